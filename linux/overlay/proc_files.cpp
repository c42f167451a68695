// /proc readers: one open and read loop for the text files, readlink for the program.
#include "proc_files.h"

#include "overlay_record.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

// stat and status are well under this; anything longer is not what we asked for.
static const size_t MAX_PROC_TEXT = 65536;

bool read_proc_text(int pid, const char* name, std::string* text)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    text->clear();
    char chunk[4096];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) > 0 && text->size() < MAX_PROC_TEXT)
        text->append(chunk, static_cast<size_t>(n));
    close(fd);
    return n == 0;
}

bool read_start_time(int pid, unsigned long long* startTime)
{
    std::string stat;
    return read_proc_text(pid, "stat", &stat) && stat_start_time(stat, startTime);
}

bool read_executable(int pid, std::string* path)
{
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    char target[PATH_MAX];
    const ssize_t n = readlink(link.c_str(), target, sizeof target);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof target)
        return false;
    *path = without_deleted_mark(std::string(target, static_cast<size_t>(n)));
    return true;
}
