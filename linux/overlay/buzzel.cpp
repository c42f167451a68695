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
#include "run_end.h"
#include "run_registry.h"
#include "settings.h"
#include "wayland/overlay/wayland_path.h"

#include <cstdio>

static int g_argc = 0;                        // the number of the program's arguments
static const char* const* g_argv = nullptr;   // the program's arguments, as main received them
static char g_commandLine[LOG_LINE_CAPACITY]; // the arguments joined for the START line
static cairo_surface_t* g_flyImage = nullptr; // the fly image once loaded
static DisplayPath g_path = DISPLAY_PATH_X11; // the display path open_platform chose
static OverlayShell g_shell{};                // the run's shell; its windowFailure says why a window failed

// The command line as a shell would type it back.
static const char* command_line()
{
    join_command_line(g_argc, g_argv, g_commandLine, sizeof g_commandLine);
    return g_commandLine;
}

// A failed start ends the run by itself: a stop signal now changes nothing.
static void tell_user(const char* message)
{
    claim_shutdown();
    std::fprintf(stderr, "buzzel: %s\n", message);
}

static bool open_platform(char* why, size_t capacity)
{
    if (!catch_stop_signals()) {
        std::snprintf(why, capacity, "cannot catch SIGINT, SIGTERM and SIGHUP");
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

// On X11 the frame holds what each tick needs for every fly, allocated here once the count is known.
static bool create_window(const VirtualScreen& screen)
{
    g_shell.windowFailure = "cannot create the overlay window";
    if (g_path == DISPLAY_PATH_WAYLAND)
        return create_wayland_surfaces();
    if (!create_overlay_window(screen))
        return false;
    g_shell.windowFailure = frame_create(g_flyCount);
    return g_shell.windowFailure == nullptr;
}

static int run_loop()
{
    run_frame_loop(g_path == DISPLAY_PATH_WAYLAND ? WAYLAND_FRAME_LOOP : X11_FRAME_LOOP, g_flyImage);
    return 0;
}

// The frame goes before the display it was made on; the flies vanish with the window. Once the
// display is closed nothing can hold the run up: its last line is its own.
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
    claim_shutdown();
}

int main(int argc, char** argv)
{
    int wordExit = 0;
    if (answer_program_word(argc, argv, &wordExit)) // --help, --version, --stop
        return wordExit;
    register_run(); // so that buzzel --stop finds this run
    g_argc = argc;
    g_argv = argv;
    g_shell.start_clock = loop_clock_rate;
    g_shell.command_line = command_line;
    g_shell.write_log = append_log;
    g_shell.tell_user = tell_user;
    g_shell.open_platform = open_platform;
    g_shell.load_image = load_image;
    g_shell.read_screen = read_screen;
    g_shell.read_settings = read_settings;
    g_shell.create_window = create_window;
    g_shell.windowFailure = "cannot create the overlay window";
    g_shell.run_loop = run_loop;
    g_shell.close_platform = close_platform;
    g_shell.close_after_failed_start = close_platform;
    g_shell.failureExitCode = EXIT_RUN_FAILED;
    return run_overlay(&g_shell);
}
