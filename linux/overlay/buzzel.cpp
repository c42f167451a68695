// The Linux program's entry: the run (run_overlay) over the display path chosen at start-up,
// Wayland or X11. A failed start is told on stderr and in the start log, and ends with exit code 1.
#include "display_path.h"
#include "fly_image.h"
#include "frame.h"
#include "frame_loop.h"
#include "log_file.h"
#include "log_line.h"
#include "narrow_args.h"
#include "overlay_run.h"
#include "overlay_window.h"
#include "program_words.h"
#include "run_registry.h"
#include "wayland/overlay/wayland_path.h"

#include <cstdio>

static int g_argc = 0;                        // the number of the program's arguments
static const char* const* g_argv = nullptr;   // the program's arguments, as main received them
static char g_commandLine[LOG_LINE_CAPACITY]; // the arguments joined for the START line
static cairo_surface_t* g_flyImage = nullptr; // the fly image once loaded
static DisplayPath g_path = DISPLAY_PATH_X11; // the display path open_platform chose

// The command line as a shell would type it back.
static const char* command_line()
{
    join_command_line(g_argc, g_argv, g_commandLine, sizeof g_commandLine);
    return g_commandLine;
}

static void tell_user(const char* message)
{
    std::fprintf(stderr, "buzzel: %s\n", message);
}

static bool open_platform(char* why, size_t capacity)
{
    if (!catch_stop_signals()) {
        std::snprintf(why, capacity, "cannot catch SIGINT and SIGTERM");
        return false;
    }
    g_path = choose_display_path(why, capacity);
    if (g_path != DISPLAY_PATH_X11)
        return g_path == DISPLAY_PATH_WAYLAND;
    if (!open_display()) {
        const char* name = display_name();
        if (name[0] == '\0')
            std::snprintf(why, capacity, "cannot open display: DISPLAY is not set");
        else
            std::snprintf(why, capacity, "cannot open display \"%s\"", name);
        return false;
    }
    if (!check_extensions(why, capacity)) {
        close_display();
        return false;
    }
    return true;
}

static bool load_image(char* why, size_t capacity)
{
    g_flyImage = load_fly_image();
    if (g_flyImage == nullptr)
        std::snprintf(why, capacity, "the built-in fly image does not decode");
    return g_flyImage != nullptr;
}

static void read_settings()
{
    parse_narrow_command_line(g_argc, g_argv);
}

static VirtualScreen read_screen()
{
    return g_path == DISPLAY_PATH_WAYLAND ? read_wayland_geometry() : read_root_geometry();
}

static bool create_window(const VirtualScreen& screen)
{
    if (g_path == DISPLAY_PATH_WAYLAND)
        return create_wayland_surfaces();
    return create_overlay_window(screen) && frame_create();
}

static int run_loop()
{
    run_frame_loop(g_path == DISPLAY_PATH_WAYLAND ? WAYLAND_FRAME_LOOP : X11_FRAME_LOOP, g_flyImage);
    return 0;
}

// The frame goes before the display it was made on; the flies vanish with the window.
static void close_platform()
{
    if (g_path == DISPLAY_PATH_WAYLAND) {
        wayland_disconnect();
    } else {
        frame_destroy();
        close_display();
    }
    release_fly_image(g_flyImage);
    g_flyImage = nullptr;
}

int main(int argc, char** argv)
{
    int wordExit = 0;
    if (answer_program_word(argc, argv, &wordExit)) // --help, --version, --stop
        return wordExit;
    register_run(); // so that buzzel --stop finds this run
    g_argc = argc;
    g_argv = argv;
    OverlayShell shell{};
    shell.start_clock = loop_clock_rate;
    shell.command_line = command_line;
    shell.write_log = append_log;
    shell.tell_user = tell_user;
    shell.open_platform = open_platform;
    shell.load_image = load_image;
    shell.read_screen = read_screen;
    shell.read_settings = read_settings;
    shell.create_window = create_window;
    shell.windowFailure = "cannot create the overlay window";
    shell.run_loop = run_loop;
    shell.close_platform = close_platform;
    shell.close_after_failed_start = close_platform;
    shell.failureExitCode = 1;
    return run_overlay(&shell);
}
