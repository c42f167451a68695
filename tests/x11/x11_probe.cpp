// What the X11 black-box tests cannot see or do with the stock tools.
//   x11_probe window X Y W H [override]  maps a plain white window (override-redirect when asked);
//                              prints "mapped", then "press X Y" (root coordinates) for each
//                              button press, until it is killed
//   x11_probe shape WINDOW     prints "bounding_shaped 0|1 input_rects N bounding_rects M"
//   x11_probe rects WINDOW     prints the window's bounding rectangles, "X Y W H" a line
//   x11_probe compositor       prints 1 when _NET_WM_CM_S<screen> has an owner, else 0
//   x11_probe cm-selection     owns _NET_WM_CM_S<screen> without compositing anything; prints
//                              "owned", then holds it until killed
//   x11_probe first-shape      prints "ready", waits for the next override-redirect window to
//                              map and prints its shape at once, as the shape command does
//   x11_probe restacks SECONDS prints how many times windows on the root were restacked or
//                              reconfigured in that time
//   x11_probe reshapes WINDOW SECONDS
//                              prints how many times a second the window's bounding shape changed
//                              in that time, a burst of changes less than 9 ms apart counting
//                              once (a frame's shape goes out in steps)
//   x11_probe destroy WINDOW   destroys another client's window
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

static Display* open_or_exit()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x11_probe: cannot open the display\n");
        std::exit(1);
    }
    return display;
}

static int show_window(int x, int y, unsigned w, unsigned h, bool overrideRedirect)
{
    Display* display = open_or_exit();
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = overrideRedirect;
    attributes.background_pixel = WhitePixel(display, screen);
    attributes.event_mask = StructureNotifyMask | ButtonPressMask;
    const Window window = XCreateWindow(display, RootWindow(display, screen), x, y, w, h, 0, CopyFromParent,
                                        InputOutput, CopyFromParent,
                                        CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XMapWindow(display, window);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify)
            std::printf("mapped\n");
        else if (event.type == ButtonPress)
            std::printf("press %d %d\n", event.xbutton.x_root, event.xbutton.y_root);
        std::fflush(stdout);
    }
}

static void print_window_shape(Display* display, Window window)
{
    Bool boundingShaped = False, clipShaped = False;
    int bx, by, cx, cy;
    unsigned bw, bh, cw, ch;
    XShapeQueryExtents(display, window, &boundingShaped, &bx, &by, &bw, &bh, &clipShaped, &cx, &cy, &cw, &ch);
    int inputCount = 0, boundingCount = 0, ordering = 0;
    XFree(XShapeGetRectangles(display, window, ShapeInput, &inputCount, &ordering));
    XFree(XShapeGetRectangles(display, window, ShapeBounding, &boundingCount, &ordering));
    std::printf("bounding_shaped %d input_rects %d bounding_rects %d\n", boundingShaped ? 1 : 0, inputCount,
                boundingShaped ? boundingCount : -1);
    std::fflush(stdout);
}

static int print_shape(Window window)
{
    Display* display = open_or_exit();
    print_window_shape(display, window);
    XCloseDisplay(display);
    return 0;
}

static int print_rects(Window window)
{
    Display* display = open_or_exit();
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(display, window, ShapeBounding, &count, &ordering);
    for (int i = 0; i < count; ++i)
        std::printf("%d %d %d %d\n", rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    XFree(rects);
    XCloseDisplay(display);
    return 0;
}

static Atom compositor_selection(Display* display)
{
    char name[32];
    std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", DefaultScreen(display));
    return XInternAtom(display, name, False);
}

static int print_compositor()
{
    Display* display = open_or_exit();
    std::printf("%d\n", XGetSelectionOwner(display, compositor_selection(display)) != None ? 1 : 0);
    XCloseDisplay(display);
    return 0;
}

static int own_compositor_selection()
{
    Display* display = open_or_exit();
    const Window owner = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, compositor_selection(display), owner, CurrentTime);
    XSync(display, False);
    std::printf("owned\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

static int print_first_shape()
{
    Display* display = open_or_exit();
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.override_redirect) {
            print_window_shape(display, event.xmap.window);
            return 0;
        }
    }
}

static double now_seconds()
{
    timeval t{};
    gettimeofday(&t, nullptr);
    return t.tv_sec + t.tv_usec / 1e6;
}

static int count_restacks(double seconds)
{
    Display* display = open_or_exit();
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const double end = now_seconds() + seconds;
    long count = 0;
    while (now_seconds() < end) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ConfigureNotify)
                ++count;
        }
        timeval pause{0, 10000};
        select(0, nullptr, nullptr, nullptr, &pause);
    }
    std::printf("%ld\n", count);
    XCloseDisplay(display);
    return 0;
}

static int count_reshapes(Window window, double seconds)
{
    Display* display = open_or_exit();
    int event, error;
    XShapeQueryExtension(display, &event, &error);
    XShapeSelectInput(display, window, ShapeNotifyMask);
    XSync(display, False);
    const double end = now_seconds() + seconds;
    long bursts = 0;
    Time last = 0;
    while (now_seconds() < end) {
        while (XPending(display) > 0) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type != event + ShapeNotify)
                continue;
            const XShapeEvent* shape = reinterpret_cast<XShapeEvent*>(&e);
            if (shape->kind == ShapeBounding && (bursts == 0 || shape->time - last > 8))
                ++bursts;
            if (shape->kind == ShapeBounding)
                last = shape->time;
        }
        timeval pause{0, 2000};
        select(0, nullptr, nullptr, nullptr, &pause);
    }
    std::printf("%.1f\n", bursts / seconds);
    XCloseDisplay(display);
    return 0;
}

static int destroy_window(Window window)
{
    Display* display = open_or_exit();
    XDestroyWindow(display, window);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}

int main(int argc, char** argv)
{
    const bool window = argc >= 6 && std::strcmp(argv[1], "window") == 0;
    if (window && (argc == 6 || (argc == 7 && std::strcmp(argv[6], "override") == 0)))
        return show_window(std::atoi(argv[2]), std::atoi(argv[3]), static_cast<unsigned>(std::atoi(argv[4])),
                           static_cast<unsigned>(std::atoi(argv[5])), argc == 7);
    if (argc == 3 && std::strcmp(argv[1], "shape") == 0)
        return print_shape(static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
    if (argc == 3 && std::strcmp(argv[1], "rects") == 0)
        return print_rects(static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
    if (argc == 2 && std::strcmp(argv[1], "compositor") == 0)
        return print_compositor();
    if (argc == 2 && std::strcmp(argv[1], "cm-selection") == 0)
        return own_compositor_selection();
    if (argc == 2 && std::strcmp(argv[1], "first-shape") == 0)
        return print_first_shape();
    if (argc == 3 && std::strcmp(argv[1], "restacks") == 0)
        return count_restacks(std::atof(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "reshapes") == 0)
        return count_reshapes(static_cast<Window>(std::strtoul(argv[2], nullptr, 0)), std::atof(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "destroy") == 0)
        return destroy_window(static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
    std::fprintf(stderr, "usage: x11_probe window X Y W H [override] | shape WINDOW | rects WINDOW | compositor |"
                         " cm-selection |"
                         " first-shape | restacks SECONDS | reshapes WINDOW SECONDS | destroy WINDOW\n");
    return 2;
}
