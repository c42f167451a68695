// Stop signals through a thread of their own: the frame loop only polls a descriptor, and a run
// stuck in a wait the loop cannot break (Xlib waiting on a stalled server) still ends in time.
#include "run_end.h"

#include "log_file.h"
#include "log_line.h"

#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

// How long a clean shut-down may take after a stop signal before the signal ends the process.
static const std::chrono::milliseconds CLEAN_STOP_GRACE{750};

static sigset_t g_stopSignals;           // SIGINT, SIGTERM, SIGHUP: blocked everywhere, taken by the thread
static int g_stopFd = -1;                // eventfd, readable once a stop signal came
static std::mutex g_endLock;             // held by whichever of the run and the signal thread ends it
static std::condition_variable g_claimed; // signalled when the run claims its shut-down
static bool g_shutdownClaimed = false;   // the run writes its own last line; under g_endLock

static const char* signal_name(int sig)
{
    switch (sig) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "SIGHUP";
    }
}

static void take_stop_signals()
{
    int sig = 0;
    while (sigwait(&g_stopSignals, &sig) != 0) {
    }
    const uint64_t one = 1;
    ssize_t written = write(g_stopFd, &one, sizeof one);
    (void)written; // an eventfd takes eight bytes unless it overflows, which one signal cannot do
    std::unique_lock<std::mutex> lock(g_endLock);
    if (g_claimed.wait_for(lock, CLEAN_STOP_GRACE, [] { return g_shutdownClaimed; }))
        return;
    // The lock stays held: the run can no longer write SHUTDOWN after this line.
    char line[LOG_LINE_CAPACITY];
    std::snprintf(line, sizeof line, "ERROR: %s: no clean shut-down within %d ms", signal_name(sig),
                  static_cast<int>(CLEAN_STOP_GRACE.count()));
    append_log(line);
    signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    _exit(128 + sig); // not reached: the signal's default action ends the process
}

bool catch_stop_signals()
{
    // A blocked signal is queued even where it is ignored (a shell starts background jobs with
    // SIGINT ignored), so Ctrl+C and kill reach the thread either way.
    sigemptyset(&g_stopSignals);
    sigaddset(&g_stopSignals, SIGINT);
    sigaddset(&g_stopSignals, SIGTERM);
    sigaddset(&g_stopSignals, SIGHUP);
    if (pthread_sigmask(SIG_BLOCK, &g_stopSignals, nullptr) != 0)
        return false;
    g_stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (g_stopFd < 0)
        return false;
    try {
        std::thread(take_stop_signals).detach();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

int stop_signal_fd()
{
    return g_stopFd;
}

void claim_shutdown()
{
    std::lock_guard<std::mutex> lock(g_endLock); // blocks for good when the signal thread ends the process
    g_shutdownClaimed = true;
    g_claimed.notify_all();
}

void end_run_failed(const char* message)
{
    claim_shutdown();
    std::fprintf(stderr, "buzzel: %s\n", message);
    char line[LOG_LINE_CAPACITY];
    std::snprintf(line, sizeof line, "ERROR: %s", message);
    append_log(line);
    _exit(EXIT_RUN_FAILED);
}
