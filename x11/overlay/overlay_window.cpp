// The X11 overlay window: override-redirect, so no window manager decorates it, lists it in a
// taskbar or gives it focus; typed as a drag-and-drop icon, so that wlroots compositors do not give
// it the keyboard through Xwayland either; an empty input shape, so every click and key goes
// beneath; and a bounding shape that shows only the flies, so even without a compositing manager
// the rest of the screen is the desktop, never the window's black.
#include "overlay_window.h"

#include "run_end.h"
#include "shape.h"
#include "swarm.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

Display* g_display = nullptr;
Window g_window = 0;
Visual* g_visual = nullptr;
int g_depth = 0;
bool g_composited = false;
VirtualScreen g_screen = {0, 0, 0, 0};

// Ticks (about a second) a new compositing manager is given to set up before the window is made
// anew for it.
static const int NEW_WINDOW_TICKS = 60;

static bool g_hasXfixes = false;   // XFIXES: empty input region and selection events
static int g_xfixesEventBase = 0;  // first XFIXES event code
static Atom g_compositorSelection; // _NET_WM_CM_S<screen>, owned by a running compositing manager
static Colormap g_colormap = 0;    // the window's own colormap when its visual is not the default
static bool g_raisePending = false; // another window was mapped or restacked since the last raise
static int g_lastXError = 0;        // code of the last X error not yet taken; the handler sets it
static int g_blending = -1;         // 1 blended, 0 shaped, -1 before set_window_blending first ran
static bool g_hasComposite = false;  // Composite: a compositing manager can redirect the window
static bool g_managerOwned = false;  // the compositing manager's selection has an owner
static Window g_probeWindow = 0;     // 1x1, never mapped: redirected along with the overlay
static unsigned long g_redirectSerial = 0;   // the probe's redirect request; 0 when none is out
static unsigned long g_unredirectSerial = 0; // the request that undoes it
static bool g_redirectRefused = false; // the server refused it: a manager redirects the root's children
static int g_ticksToNewWindow = 0;       // ticks until the window is made anew for a new manager; 0: none
static int g_rootWidth = 0;          // the root's size as last reported
static int g_rootHeight = 0;

const char* display_name()
{
    const char* name = std::getenv("DISPLAY");
    return name != nullptr ? name : "";
}

static int note_x_error(Display*, XErrorEvent* error)
{
    if (g_redirectSerial != 0 && error->serial == g_redirectSerial)
        g_redirectRefused = true;
    else if (g_redirectSerial == 0 || error->serial != g_unredirectSerial)
        g_lastXError = error->error_code;
    return 0;
}

static int on_connection_lost(Display*)
{
    end_run_failed("lost the connection to the X server");
}

bool open_display()
{
    g_display = XOpenDisplay(nullptr);
    if (g_display == nullptr)
        return false;
    XSetErrorHandler(note_x_error);
    XSetIOErrorHandler(on_connection_lost);
    return true;
}

int take_x_error()
{
    const int code = g_lastXError;
    g_lastXError = 0;
    return code;
}

bool check_extensions(char* why, size_t capacity)
{
    int event, error, major = 1, minor = 0;
    // Without SHAPE the window could show nothing but black without a compositing manager, and
    // could not let clicks through without XFIXES: there is nothing to fall back to.
    if (!XShapeQueryExtension(g_display, &event, &error) || !XShapeQueryVersion(g_display, &major, &minor)) {
        std::snprintf(why, capacity, "the X server has no SHAPE extension");
        return false;
    }
    g_hasXfixes = XFixesQueryExtension(g_display, &g_xfixesEventBase, &error) != 0;
    if (g_hasXfixes) {
        int fixesMajor = 0, fixesMinor = 0;
        XFixesQueryVersion(g_display, &fixesMajor, &fixesMinor);
        g_hasXfixes = fixesMajor >= 2;
    }
    if (!g_hasXfixes && (major < 1 || (major == 1 && minor < 1))) {
        std::snprintf(why, capacity, "the X server has neither XFIXES 2 nor SHAPE 1.1 for click-through");
        return false;
    }
    return true;
}

VirtualScreen read_root_geometry()
{
    const int screen = DefaultScreen(g_display);
    g_rootWidth = DisplayWidth(g_display, screen);
    g_rootHeight = DisplayHeight(g_display, screen);
    return VirtualScreen{0, 0, g_rootWidth, g_rootHeight};
}

// A window without alpha is never blended, compositing manager or not: it is shaped.
static bool manager_owned()
{
    return g_depth == 32 && g_hasComposite && XGetSelectionOwner(g_display, g_compositorSelection) != None;
}

// A 32-bit TrueColor visual carries alpha for a compositing manager; without one the window takes
// the screen's default visual and only ever shows through its shape.
static void choose_visual()
{
    const int screen = DefaultScreen(g_display);
    XVisualInfo info;
    if (XMatchVisualInfo(g_display, screen, 32, TrueColor, &info)) {
        g_visual = info.visual;
        g_depth = 32;
        g_colormap = XCreateColormap(g_display, RootWindow(g_display, screen), g_visual, AllocNone);
        return;
    }
    g_visual = DefaultVisual(g_display, screen);
    g_depth = DefaultDepth(g_display, screen);
}

static void set_names()
{
    XClassHint hint;
    char name[] = "buzzel", className[] = "Buzzel";
    hint.res_name = name;
    hint.res_class = className;
    XSetClassHint(g_display, g_window, &hint);
    XStoreName(g_display, g_window, "Buzzel");
    const long pid = getpid();
    XChangeProperty(g_display, g_window, XInternAtom(g_display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
}

// Set before mapping: wlroots compositors decide then whether to give an override-redirect window
// the keyboard through Xwayland, and give it unless the window's type is a popup-like one. Of
// those, a drag-and-drop icon is the one X11 compositing managers leave alone: picom's usual
// configurations give tooltips and menus an opacity or a fade, and drag-and-drop icons no shadow;
// xfwm4 treats every type alike. _COMPTON_SHADOW 0 keeps picom's shadow off whatever its
// configuration: drawn behind the whole screen-wide window, it would darken all but the cells round
// the flies.
static void set_window_type()
{
    const Atom dnd = XInternAtom(g_display, "_NET_WM_WINDOW_TYPE_DND", False);
    XChangeProperty(g_display, g_window, XInternAtom(g_display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&dnd), 1);
    const long noShadow = 0;
    XChangeProperty(g_display, g_window, XInternAtom(g_display, "_COMPTON_SHADOW", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&noShadow), 1);
}

// No pointer or keyboard event ever lands on the window, flies included.
static void make_click_through()
{
    if (g_hasXfixes) {
        XserverRegion empty = XFixesCreateRegion(g_display, nullptr, 0);
        XFixesSetWindowShapeRegion(g_display, g_window, ShapeInput, 0, 0, empty);
        XFixesDestroyRegion(g_display, empty);
        return;
    }
    XShapeCombineRectangles(g_display, g_window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, YXBanded);
}

// The compositing manager is followed through selection events where XFIXES has them.
static void watch_compositor()
{
    char name[32];
    std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", DefaultScreen(g_display));
    g_compositorSelection = XInternAtom(g_display, name, False);
    if (g_hasXfixes)
        XFixesSelectSelectionInput(g_display, DefaultRootWindow(g_display), g_compositorSelection,
                                   XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                       XFixesSelectionClientCloseNotifyMask);
    int event, error, major = 0, minor = 4;
    g_hasComposite = XCompositeQueryExtension(g_display, &event, &error) != 0 &&
                     XCompositeQueryVersion(g_display, &major, &minor) != 0;
    if (g_hasComposite)
        g_probeWindow = XCreateWindow(g_display, DefaultRootWindow(g_display), -1, -1, 1, 1, 0, CopyFromParent,
                                      InputOutput, CopyFromParent, 0, nullptr);
    g_managerOwned = manager_owned();
    g_composited = false; // until the manager is seen to redirect the window
}

// The window itself over g_screen: override-redirect, named, typed, click-through and shaped empty.
static Window make_window()
{
    XSetWindowAttributes attributes;
    std::memset(&attributes, 0, sizeof attributes);
    attributes.override_redirect = True;
    attributes.background_pixel = 0; // transparent under a compositing manager until drawn
    attributes.border_pixel = 0;
    unsigned long mask = CWOverrideRedirect | CWBackPixel | CWBorderPixel;
    if (g_colormap != 0) {
        attributes.colormap = g_colormap;
        mask |= CWColormap;
    }
    g_window = XCreateWindow(g_display, DefaultRootWindow(g_display), g_screen.x, g_screen.y,
                             static_cast<unsigned>(g_screen.width), static_cast<unsigned>(g_screen.height), 0,
                             g_depth, InputOutput, g_visual, mask, &attributes);
    set_names();
    set_window_type();
    make_click_through();
    shape_empty(); // shown empty: the first frame gives it the flies
    return g_window;
}

bool create_overlay_window(const VirtualScreen& screen)
{
    choose_visual();
    g_screen = screen;
    make_window();
    XSync(g_display, False);
    if (g_window == 0 || take_x_error() != 0)
        return false;
    watch_compositor();
    XSelectInput(g_display, DefaultRootWindow(g_display), SubstructureNotifyMask | StructureNotifyMask);
    XMapRaised(g_display, g_window);
    XSync(g_display, False);
    return take_x_error() == 0;
}

// A new window in place of the old one, for a compositing manager that never takes up windows
// made before it was ready (a new xfwm4 ignores them for good, mapped anew or not). Its pixels and
// shape are sent whole with the next frame.
static void make_window_anew()
{
    const Window old = g_window;
    make_window();
    XMapRaised(g_display, g_window);
    XDestroyWindow(g_display, old);
    g_blending = -1;
}

bool set_window_blending(bool blending)
{
    if (g_blending == static_cast<int>(blending))
        return false;
    g_blending = blending;
    if (blending) {
        XSetWindowBackground(g_display, g_window, 0); // the frame is put whole next
        return true;
    }
    // Painting a background into every newly shaped part would cost the server as much again as
    // the shape itself, and the frame covers it at once.
    XSetWindowBackgroundPixmap(g_display, g_window, None);
    return true;
}

// Maps the window again; its pixels and shape are sent whole with the next frame, as after a
// change of blending, since an unmapped window may have lost them.
static void map_again()
{
    XMapRaised(g_display, g_window);
    g_blending = -1;
}

// Override-redirect windows (menus, tooltips, another overlay) are left alone: two overlays that
// raised over each other would do so thousands of times a second.
static void on_map(XEvent* event)
{
    if (event->xmap.window != g_window && !event->xmap.override_redirect)
        g_raisePending = true;
}

static void on_configure(XEvent* event)
{
    if (event->xconfigure.window == DefaultRootWindow(g_display)) {
        g_rootWidth = event->xconfigure.width;
        g_rootHeight = event->xconfigure.height;
        return;
    }
    if (event->xconfigure.window != g_window && !event->xconfigure.override_redirect)
        g_raisePending = true;
}

// Handles one event from the connection: a compositing manager that comes or goes, a window
// mapped or restacked that may now cover the overlay.
static void handle_event(XEvent* event)
{
    switch (event->type) {
    case MapNotify:
        on_map(event);
        return;
    case ConfigureNotify:
        on_configure(event);
        return;
    case UnmapNotify:
        // A window that another client unmapped would leave the run going on invisibly.
        if (event->xunmap.window == g_window)
            map_again();
        return;
    case DestroyNotify:
        if (event->xdestroywindow.window == g_window)
            end_run_failed("the overlay window was destroyed by another client");
        return;
    }
    if (g_hasXfixes && event->type == g_xfixesEventBase + XFixesSelectionNotify) {
        g_managerOwned = manager_owned();
        if (!g_managerOwned)
            g_composited = false; // at once: the window shows its shape again from this frame
        // A manager that replaces another may never look at windows made before it is ready
        // (a new xfwm4 leaves them out for good): it gets a new one once it runs.
        const XFixesSelectionNotifyEvent* notify = reinterpret_cast<XFixesSelectionNotifyEvent*>(event);
        if (notify->subtype == XFixesSetSelectionOwnerNotify && notify->owner != None)
            g_ticksToNewWindow = NEW_WINDOW_TICKS;
    }
}

// A compositing manager may own its selection for a while before it redirects the window (or
// never do it): until then the server shows the window as it is, its transparent parts black.
// A manager composites by redirecting every child of the root for itself, which only one client
// may do to a window: so it composites the overlay exactly when the server refuses the overlay's
// own probe window to this program. Asked each tick; the answer is read after the frame's sync.
static void follow_compositor()
{
    if (g_redirectSerial != 0) {
        g_composited = g_managerOwned && g_redirectRefused;
        g_redirectSerial = 0;
    }
    if (!g_managerOwned || g_probeWindow == 0) {
        g_composited = false;
        return;
    }
    // Under a grab, so that no manager starting just then finds the probe redirected by this
    // program and is refused the root's children itself.
    g_redirectRefused = false;
    XGrabServer(g_display);
    g_redirectSerial = NextRequest(g_display);
    XCompositeRedirectWindow(g_display, g_probeWindow, CompositeRedirectManual);
    g_unredirectSerial = NextRequest(g_display);
    XCompositeUnredirectWindow(g_display, g_probeWindow, CompositeRedirectManual);
    XUngrabServer(g_display);
}

void keep_on_top()
{
    // Without selection events, a compositing manager is looked for once a frame instead.
    if (!g_hasXfixes)
        g_managerOwned = manager_owned();
    follow_compositor();
    if (g_ticksToNewWindow > 0 && --g_ticksToNewWindow == 0)
        make_window_anew();
    if (!g_raisePending)
        return;
    g_raisePending = false;
    XRaiseWindow(g_display, g_window);
}

bool follow_screen_size()
{
    if (g_rootWidth == g_screen.width && g_rootHeight == g_screen.height)
        return false;
    g_screen.width = g_rootWidth;
    g_screen.height = g_rootHeight;
    XMoveResizeWindow(g_display, g_window, g_screen.x, g_screen.y, static_cast<unsigned>(g_screen.width),
                      static_cast<unsigned>(g_screen.height));
    return true;
}

bool wait_x11_events(int stopFd, int64_t timeoutNs)
{
    // Events already read into Xlib's queue would not wake poll.
    while (XPending(g_display) > 0) {
        XEvent event;
        XNextEvent(g_display, &event);
        handle_event(&event);
    }
    pollfd fds[2] = {{ConnectionNumber(g_display), POLLIN, 0}, {stopFd, POLLIN, 0}};
    const timespec timeout{static_cast<time_t>(timeoutNs / 1000000000), static_cast<long>(timeoutNs % 1000000000)};
    if (ppoll(fds, 2, &timeout, nullptr) < 0)
        return true;
    // A connection that broke or closed is left to Xlib: the next read reports it, and the
    // connection-lost handler ends the run.
    return (fds[1].revents & POLLIN) == 0;
}

void close_display()
{
    if (g_display == nullptr)
        return;
    if (g_window != 0)
        XDestroyWindow(g_display, g_window); // a window the server refused gives only an error
    if (g_probeWindow != 0)
        XDestroyWindow(g_display, g_probeWindow);
    if (g_colormap != 0)
        XFreeColormap(g_display, g_colormap);
    XCloseDisplay(g_display);
    g_display = nullptr;
    g_window = 0;
    g_probeWindow = 0;
    g_colormap = 0;
}
