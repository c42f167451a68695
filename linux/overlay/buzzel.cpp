// The Linux program's entry: the run (run_overlay) over the display path chosen at start-up,
// Wayland or X11. A failed start is told on stderr and in the start log, and ends with exit code 1.
#include "display_path.h"
#include "fly_image.h"
#include "log_file.h"
#include "log_line.h"
#include "narrow_args.h"
#include "overlay_run.h"
#include "program_words.h"
#include "run_end.h"
#include "run_registry.h"
#include "settings.h"

#include <cstdio>

static int g_argc = 0;                          // the number of the program's arguments
static const char* const* g_argv = nullptr;     // the program's arguments, as main received them
static char g_commandLine[LOG_LINE_CAPACITY];   // the arguments joined for the START line
static cairo_surface_t* g_flyImage = nullptr;   // the fly image once loaded
static const DisplayPathShell* g_path = nullptr; // the display path open_platform chose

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
    return g_path != nullptr && (g_path->open == nullptr || g_path->open(why, capacity));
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
    return g_path->read_screen();
}

static bool create_window(const VirtualScreen& screen);

static int run_loop()
{
    run_frame_loop(*g_path->loop, g_flyImage);
    return 0;
}

// The flies vanish with the path's window. Once the display is closed nothing can hold the run
// up: its last line is its own.
static void close_platform()
{
    g_path->close();
    release_fly_image(g_flyImage);
    g_flyImage = nullptr;
    claim_shutdown();
}

// The run's shell; create_window sets its windowFailure to say why a window failed.
static OverlayShell g_shell = {
    loop_clock_rate, command_line, append_log, nullptr /* write_first_start_line */, tell_user, open_platform,
    load_image, read_screen, read_settings, create_window, "cannot create the overlay window",
    nullptr /* show_window */, run_loop, close_platform, close_platform, EXIT_RUN_FAILED,
};

static bool create_window(const VirtualScreen& screen)
{
    g_shell.windowFailure = g_path->create_window(screen, g_flyCount);
    return g_shell.windowFailure == nullptr;
}

int main(int argc, char** argv)
{
    int wordExit = 0;
    if (answer_program_word(argc, argv, &wordExit)) // --help, --version, --stop
        return wordExit;
    register_run(); // so that buzzel --stop finds this run
    g_argc = argc;
    g_argv = argv;
    return run_overlay(&g_shell);
}
