// The overlay window's class, creation and procedure. The procedure only dispatches: the tick is
// the run's (overlay_tick), the drawing update_layered_content.
#include "overlay_window.h"

#include "fly_image.h"
#include "frame.h"
#include "settings.h"
#include "swarm.h"

int virtualX = 0;     // left of the virtual screen, read once at start-up
int virtualY = 0;     // top of the virtual screen, read once at start-up
int windowWidth = 0;  // width of the virtual screen, read once at start-up
int windowHeight = 0; // height of the virtual screen, read once at start-up

static const UINT_PTR FRAME_TIMER_ID = 1;

VirtualScreen read_virtual_screen()
{
    virtualX = GetSystemMetrics(SM_XVIRTUALSCREEN);
    virtualY = GetSystemMetrics(SM_YVIRTUALSCREEN);
    windowWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    windowHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    return VirtualScreen{virtualX, virtualY, windowWidth, windowHeight};
}

// An empty virtual screen creates, draws and presents nothing, and leaves the window where it is.
void update_layered_content(HWND hwnd)
{
    if (windowWidth <= 0 || windowHeight <= 0)
        return;
    Frame frame;
    frame_acquire(&frame, windowWidth, windowHeight, virtualX, virtualY);
    frame_compose(&frame, flies, g_flyCount, g_flyBitmap);
    frame_present(hwnd, &frame);
    frame_release(&frame);
}

static void on_create(HWND hwnd)
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    start_frame_clock(now.QuadPart);
    SetTimer(hwnd, FRAME_TIMER_ID, FRAME_PERIOD_MS, nullptr);
}

static void on_timer(HWND hwnd)
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    if (!overlay_tick(now.QuadPart, VirtualScreen{virtualX, virtualY, windowWidth, windowHeight})) {
        // The run is over: the window goes with the process.
        PostQuitMessage(0);
        return;
    }
    update_layered_content(hwnd);
}

static void on_destroy(HWND hwnd)
{
    KillTimer(hwnd, FRAME_TIMER_ID);
    PostQuitMessage(0);
}

static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        on_create(hwnd);
        return 0;
    case WM_TIMER:
        if (wParam == FRAME_TIMER_ID)
            on_timer(hwnd);
        return 0;
    case WM_DESTROY:
        on_destroy(hwnd);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

bool register_overlay_class(HINSTANCE instance)
{
    WNDCLASSA wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = nullptr;
    wc.hCursor = nullptr;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = OVERLAY_CLASS_NAME;
    return RegisterClassA(&wc) != 0;
}

HWND create_overlay_window(HINSTANCE instance)
{
    return CreateWindowExA(OVERLAY_EX_STYLE, OVERLAY_CLASS_NAME, "Buzzel", WS_POPUP, virtualX, virtualY,
                           windowWidth, windowHeight, nullptr, nullptr, instance, nullptr);
}
