// Registering this run: the record is written under a temporary name and renamed into place, so
// --stop never reads half of one, and it is removed by an exit handler on every normal way out.
#include "run_registry.h"

#include "overlay_record.h"
#include "proc_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static char g_recordPath[4096]; // this run's record, removed at exit; set by register_run

std::string registry_dir(bool create)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/')
        return std::string();
    // Only a folder of ours that no one else can write into is trusted with the records.
    struct stat info {};
    if (stat(runtime, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 022) != 0)
        return std::string();
    const std::string dir = std::string(runtime) + "/buzzel";
    if (create && mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return std::string();
    if (lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 077) != 0)
        return std::string();
    return dir;
}

static void remove_record()
{
    unlink(g_recordPath);
}

void register_run()
{
    // Without a runtime folder (no login session: a cron job, a container) there is nowhere to
    // register, and nothing to say about it.
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr)
        return;
    const std::string dir = registry_dir(true);
    OverlayRecord record{};
    const int pid = static_cast<int>(getpid());
    if (dir.empty() || !read_start_time(pid, &record.startTime) || !read_executable(pid, &record.executable)) {
        std::fprintf(stderr, "buzzel: cannot register this run in $XDG_RUNTIME_DIR/buzzel; buzzel --stop will not see it\n");
        return;
    }
    const std::string path = dir + "/" + std::to_string(pid);
    const std::string temporary = path + ".tmp";
    const std::string text = format_overlay_record(record);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    const bool written = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0)
        close(fd);
    if (!written || path.size() >= sizeof g_recordPath || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        std::fprintf(stderr, "buzzel: cannot register this run in %s; buzzel --stop will not see it\n", dir.c_str());
        return;
    }
    std::memcpy(g_recordPath, path.c_str(), path.size() + 1);
    std::atexit(remove_record);
}
