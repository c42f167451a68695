// Reading what the kernel tells about a process under /proc: small text files and the program link.
#pragma once
#include <string>

// The whole of /proc/PID/<name> (a few kilobytes at most); false when it cannot be read.
bool read_proc_text(int pid, const char* name, std::string* text);

// The process's start time (field 22 of its stat file).
bool read_start_time(int pid, unsigned long long* startTime);

// The process's program file, without the mark of a file replaced since; false when the link
// cannot be read (another user's process, or one that has gone).
bool read_executable(int pid, std::string* path);
