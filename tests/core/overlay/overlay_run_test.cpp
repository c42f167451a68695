// The overlay's run over a fake shell that records every call: the start-up order, a failure at
// each step that can fail, the log lines and exit codes, and ticks that end at the limit.
#include "overlay_run.h"

#include "settings.h"
#include "swarm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A clock of 1000 ticks a second: readings are milliseconds.
const int64_t CLOCK_RATE = 1000;
const VirtualScreen SCREEN = {-1280, -200, 3200, 1280};

// Which step of the fake shell fails.
enum Failing { NONE, OPEN_SILENT, OPEN, IMAGE, ALLOCATION, WINDOW };

std::vector<std::string> g_calls; // the shell's calls in order, "name" or "name:argument"
Failing g_failing = NONE;          // the step the current case fails
const char* g_commandLine = nullptr; // what command_line gives

void record(const std::string& call)
{
    g_calls.push_back(call);
}

int64_t start_clock()
{
    record("clock");
    return CLOCK_RATE;
}
const char* command_line()
{
    return g_commandLine;
}
void write_log(const char* message)
{
    record(std::string("log:") + message);
}
void write_first_start_line(const char* message)
{
    record(std::string("first:") + message);
}
void tell_user(const char* message)
{
    record(std::string("tell:") + message);
}
bool open_platform(char* why, size_t capacity)
{
    record("open");
    if (g_failing == OPEN)
        std::snprintf(why, capacity, "no display");
    return g_failing != OPEN && g_failing != OPEN_SILENT;
}
bool load_image(char* why, size_t capacity)
{
    record("image");
    if (g_failing == IMAGE)
        std::snprintf(why, capacity, "no image");
    return g_failing != IMAGE;
}
VirtualScreen read_screen()
{
    record("screen");
    return SCREEN;
}
// No flies to allocate fails the allocation as an exhausted heap would.
void read_settings()
{
    record("settings");
    g_flyCount = g_failing == ALLOCATION ? 0 : 5;
    g_timeoutSeconds = 0.1;
}
bool create_window(const VirtualScreen& screen)
{
    record("window");
    EXPECT_EQ(screen.x, SCREEN.x);
    EXPECT_EQ(screen.width, SCREEN.width);
    return g_failing != WINDOW;
}
void show_window()
{
    record("show");
}
// Ticks 16 ms apart until the run ends; records how many frames were to be presented, and
// whether every fly was spawned on the screen read.
int run_loop()
{
    bool onScreen = true;
    for (int i = 0; i < g_flyCount; ++i)
        onScreen = onScreen && flies[i].x >= SCREEN.x && flies[i].x < SCREEN.x + SCREEN.width &&
                   flies[i].y >= SCREEN.y && flies[i].y < SCREEN.y + SCREEN.height;
    record(onScreen ? "loop" : "loop:flies off the screen");
    start_frame_clock(1000);
    int presented = 0;
    for (int64_t now = 1016; overlay_tick(now, SCREEN); now += 16)
        ++presented;
    record("presented:" + std::to_string(presented));
    return 7;
}
void close_platform()
{
    record(flies != nullptr ? "close" : "close:flies already freed");
}
void close_after_failed_start()
{
    record("abandon");
}

// Linux-like: one START line, failures told and closed; Windows-like: two START lines, silent.
OverlayShell fake_shell(bool windowsLike)
{
    OverlayShell shell{};
    shell.start_clock = start_clock;
    shell.command_line = command_line;
    shell.write_log = write_log;
    shell.write_first_start_line = windowsLike ? write_first_start_line : nullptr;
    shell.tell_user = windowsLike ? nullptr : tell_user;
    shell.open_platform = open_platform;
    shell.load_image = load_image;
    shell.read_screen = read_screen;
    shell.read_settings = read_settings;
    shell.create_window = create_window;
    shell.windowFailure = "no window";
    shell.show_window = windowsLike ? show_window : nullptr;
    shell.run_loop = run_loop;
    shell.close_platform = close_platform;
    shell.close_after_failed_start = windowsLike ? nullptr : close_after_failed_start;
    shell.failureExitCode = windowsLike ? -1 : 1;
    return shell;
}

class OverlayRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_settings();
        g_runTime = 0.0;
        g_calls.clear();
        g_failing = NONE;
        g_commandLine = "buzzel -n 5";
    }
    void TearDown() override
    {
        reset_settings();
    }
};

} // namespace

TEST_F(OverlayRun, StartsInOrderAndEndsEachWayWithItsLogAndExitCode)
{
    using Calls = std::vector<std::string>;
    const Calls windowsStart = {"clock", "first:START (winapi) cmd=buzzel -n 5", "log:START cmd=buzzel -n 5",
                                "open"};
    const Calls linuxStart = {"clock", "log:START cmd=buzzel -n 5", "open"};
    const struct {
        const char* name;
        bool windowsLike;
        Failing failing;
        int exitCode;
        Calls after; // the calls after the start's common part
    } cases[] = {
        // The run's exit code is the loop's; the tick at 112 ms passes the 0.1 s limit.
        {"a whole run, Windows", true, NONE, 7,
         {"image", "screen", "settings", "window", "show", "loop", "presented:6", "close", "log:SHUTDOWN"}},
        {"a whole run, Linux", false, NONE, 7,
         {"image", "screen", "settings", "window", "loop", "presented:6", "close", "log:SHUTDOWN"}},
        {"the platform refuses silently", true, OPEN_SILENT, -1, {}},
        {"the platform refuses with a reason", false, OPEN, 1, {"tell:no display", "log:ERROR: no display"}},
        {"no image", false, IMAGE, 1, {"image", "abandon", "tell:no image", "log:ERROR: no image"}},
        {"no memory for the flies, Windows", true, ALLOCATION, -1,
         {"image", "screen", "settings", "log:ERROR: malloc(flies) failed"}},
        {"no memory for the flies, Linux", false, ALLOCATION, 1,
         {"image", "screen", "settings", "abandon", "tell:malloc(flies) failed", "log:ERROR: malloc(flies) failed"}},
        {"no window, Windows", true, WINDOW, -1, {"image", "screen", "settings", "window", "log:ERROR: no window"}},
        {"no window, Linux", false, WINDOW, 1,
         {"image", "screen", "settings", "window", "abandon", "tell:no window", "log:ERROR: no window"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_failing = c.failing;
        const OverlayShell shell = fake_shell(c.windowsLike);
        EXPECT_EQ(run_overlay(&shell), c.exitCode);
        Calls want = c.windowsLike ? windowsStart : linuxStart;
        want.insert(want.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(g_calls, want);
        // Whatever the ending, the flies are not left allocated.
        EXPECT_EQ(flies, nullptr);
    }
}

TEST_F(OverlayRun, NoCommandLineSaysSoInBothStartLines)
{
    g_commandLine = nullptr;
    g_failing = OPEN_SILENT;
    const OverlayShell shell = fake_shell(true);
    EXPECT_EQ(run_overlay(&shell), -1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"clock", "first:START (winapi) cmd=(none)",
                                                 "log:START (cmdline unavailable)", "open"}));
}

// The tick that reaches the limit neither moves a fly nor asks for a frame; without a limit the
// run time stays 0 and every tick goes on.
TEST_F(OverlayRun, TickEndsAtTheLimitWithoutAdvancing)
{
    g_flyCount = 3;
    ASSERT_TRUE(allocate_flies());
    spawn_flies(SCREEN);
    freq = CLOCK_RATE;

    g_timeoutSeconds = 0.001;
    start_frame_clock(0);
    const std::vector<Fly> spawned(flies, flies + g_flyCount);
    EXPECT_FALSE(overlay_tick(16, SCREEN));
    EXPECT_EQ(std::memcmp(flies, spawned.data(), sizeof(Fly) * spawned.size()), 0);

    g_timeoutSeconds = 0.0;
    g_runTime = 0.0;
    for (int64_t now = 32; now < 32 + 100 * 16; now += 16)
        ASSERT_TRUE(overlay_tick(now, SCREEN));
    EXPECT_EQ(g_runTime, 0.0);
    EXPECT_NE(std::memcmp(flies, spawned.data(), sizeof(Fly) * spawned.size()), 0);
    free_flies();
}
