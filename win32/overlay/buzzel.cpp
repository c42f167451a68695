// The overlay program's entry: the Win32 side of the run (run_overlay). A failed class registration
// ends the program with -1 and no log line; GDI+ and the fly image may fail silently.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <shellapi.h>

#include "fly_image.h"
#include "log_file.h"
#include "overlay_run.h"
#include "overlay_window.h"
#include "settings.h"

static HINSTANCE g_instance = nullptr; // the program's instance, for the window class and the window
static HWND g_overlayWindow = nullptr; // the overlay window once created
static ULONG_PTR g_gdiplusToken = 0;  // GDI+ start-up token, 0 when GDI+ did not start

static int64_t start_clock()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

// Exactly as the platform keeps it: quotation marks and runs of blanks stay.
static const char* command_line()
{
    return GetCommandLineA();
}

// A GDI+ that does not start is no error: the run goes on and the frames take the vector fly.
static bool open_platform(char*, size_t)
{
    if (!register_overlay_class(g_instance))
        return false;
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&g_gdiplusToken, &input, nullptr) != Gdiplus::Ok)
        g_gdiplusToken = 0;
    return true;
}

// Without any image the frames draw the vector fly.
static bool load_image(char*, size_t)
{
    load_fly_image();
    return true;
}

// When the platform cannot split the command line, the settings keep their defaults.
static void read_settings()
{
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr)
        return;
    parse_command_line(argc, argv);
    LocalFree(argv);
}

// The window lies over the virtual screen that read_virtual_screen kept in virtualX and the rest.
static bool create_window(const VirtualScreen&)
{
    g_overlayWindow = create_overlay_window(g_instance);
    return g_overlayWindow != nullptr;
}

// Shown without activation, whatever the caller asked for: the keyboard stays with the user's
// window, which keeps the foreground. The per-frame move does not activate it either.
static void show_window()
{
    ShowWindow(g_overlayWindow, SW_SHOWNOACTIVATE);
    UpdateWindow(g_overlayWindow);
}

// The ticks arrive as WM_TIMER through this loop; the quit message's value is the exit code.
static int run_loop()
{
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) != 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

// The image goes before GDI+ ends; the window goes with the process.
static void close_platform()
{
    release_fly_image();
    if (g_gdiplusToken != 0)
        Gdiplus::GdiplusShutdown(g_gdiplusToken);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    g_instance = instance;
    OverlayShell shell{};
    shell.start_clock = start_clock;
    shell.command_line = command_line;
    shell.write_log = append_log_crt;
    shell.write_first_start_line = append_log_winapi;
    shell.open_platform = open_platform;
    shell.load_image = load_image;
    shell.read_screen = read_virtual_screen;
    shell.read_settings = read_settings;
    shell.create_window = create_window;
    shell.windowFailure = "CreateWindowEx failed";
    shell.show_window = show_window;
    shell.run_loop = run_loop;
    shell.close_platform = close_platform;
    // After a failed late start step the image and GDI+ go with the process.
    shell.failureExitCode = -1;
    return run_overlay(&shell);
}
