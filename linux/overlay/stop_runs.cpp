// A process is signalled only when it is the run its record describes: the record sits in this
// user's private registry, the process has that start time and program file, and all its user IDs
// are ours. A process that merely has the same name never registered and is never looked at. The
// process is held by a pidfd from before the checks, so the signal cannot reach another process
// that took over its ID. Records whose process has gone are removed.
#include "stop_runs.h"

#include "overlay_record.h"
#include "proc_files.h"
#include "run_registry.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
// glibc 2.36 declares the pidfd calls without C linkage for C++.
extern "C" {
#include <sys/pidfd.h>
}

#include <string>
#include <vector>

// A record is a few dozen bytes.
static const off_t MAX_RECORD_BYTES = 8192;
// How long a run that has just started may take to make SIGTERM its own, and how long all
// signalled runs together may take to end.
static const int READY_WAIT_MS = 2000;
static const int END_WAIT_MS = 5000;
static const int POLL_STEP_MS = 20;

// A run being stopped.
struct Run {
    int pid;
    int pidfd;
};

static int64_t now_ms()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

static bool read_record(const std::string& path, OverlayRecord* record)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    std::string text;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == getuid() && info.st_size <= MAX_RECORD_BYTES) {
        text.resize(static_cast<size_t>(info.st_size));
        if (read(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            text.clear();
    }
    close(fd);
    return parse_overlay_record(text, record);
}

// Whether the process now at pid is the run of the record, and ours.
static bool is_registered_run(int pid, const OverlayRecord& record)
{
    unsigned long long startTime = 0;
    std::string executable, status;
    return read_start_time(pid, &startTime) && startTime == record.startTime && read_executable(pid, &executable) &&
           executable == record.executable && read_proc_text(pid, "status", &status) &&
           status_all_uids_are(status, getuid());
}

// Waits until the run takes SIGTERM through its loop rather than dying of it: a run registers
// itself a moment before it blocks the signal.
static bool wait_until_ready(int pid)
{
    const int64_t deadline = now_ms() + READY_WAIT_MS;
    std::string status;
    while (read_proc_text(pid, "status", &status)) {
        if (status_handles_signal(status, SIGTERM))
            return true;
        if (now_ms() >= deadline)
            return false;
        poll(nullptr, 0, POLL_STEP_MS);
    }
    return false;
}

// Checks the record at dir/name and signals its run; the run is added to signalled. False when a
// live run of ours could not be signalled.
static bool signal_run(const std::string& dir, const char* name, std::vector<Run>* signalled)
{
    int pid = 0;
    if (!parse_pid_name(name, &pid) || pid == getpid())
        return true;
    const std::string path = dir + "/" + name;
    OverlayRecord record{};
    if (!read_record(path, &record))
        return true; // not a record of ours: left alone
    const int pidfd = static_cast<int>(pidfd_open(pid, 0));
    if (pidfd < 0 && errno != ESRCH) {
        std::fprintf(stderr, "buzzel: cannot hold process %d: %s\n", pid, std::strerror(errno));
        return false;
    }
    if (pidfd < 0 || !is_registered_run(pid, record)) {
        unlink(path.c_str()); // its run has gone; the ID may now be anyone's
        if (pidfd >= 0)
            close(pidfd);
        return true;
    }
    if (!wait_until_ready(pid) || pidfd_send_signal(pidfd, SIGTERM, nullptr, 0) != 0) {
        std::fprintf(stderr, "buzzel: could not stop the run with process ID %d\n", pid);
        close(pidfd);
        return false;
    }
    signalled->push_back(Run{pid, pidfd});
    return true;
}

// Waits for the signalled runs to end; returns how many did. Each pidfd is closed.
static int wait_for_ends(std::vector<Run>* runs)
{
    const int64_t deadline = now_ms() + END_WAIT_MS;
    int ended = 0;
    for (const Run& run : *runs) {
        pollfd fd{run.pidfd, POLLIN, 0};
        const int64_t left = deadline - now_ms();
        if (poll(&fd, 1, left > 0 ? static_cast<int>(left) : 0) == 1)
            ++ended;
        else
            std::fprintf(stderr, "buzzel: the run with process ID %d has not ended yet\n", run.pid);
        close(run.pidfd);
    }
    return ended;
}

int stop_runs()
{
    const std::string dir = registry_dir(false);
    if (dir.empty()) {
        if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
            std::fprintf(stderr, "buzzel: XDG_RUNTIME_DIR is not set, so no run of buzzel can be found\n");
            return 1;
        }
        std::printf("buzzel: no flies to stop\n");
        return 0;
    }
    DIR* folder = opendir(dir.c_str());
    if (folder == nullptr) {
        std::fprintf(stderr, "buzzel: cannot read %s: %s\n", dir.c_str(), std::strerror(errno));
        return 1;
    }
    std::vector<Run> signalled;
    bool allSignalled = true;
    while (const dirent* entry = readdir(folder))
        allSignalled = signal_run(dir, entry->d_name, &signalled) && allSignalled;
    closedir(folder);

    const int found = static_cast<int>(signalled.size());
    const int ended = wait_for_ends(&signalled);
    if (found == 0 && allSignalled)
        std::printf("buzzel: no flies to stop\n");
    else
        std::printf("buzzel: stopped %d run%s of buzzel\n", ended, ended == 1 ? "" : "s");
    return allSignalled && ended == found ? 0 : 1;
}
