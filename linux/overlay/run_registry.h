// The runs of buzzel of this user: each registers itself in $XDG_RUNTIME_DIR/buzzel (a file named
// by its process ID holding its start time and program file) for as long as it runs, which is how
// "buzzel --stop" finds them.
#pragma once
#include <string>

// The user's registry folder, made private (0700) when missing; empty when $XDG_RUNTIME_DIR is not
// set, is not absolute, or is not a folder of this user that only this user can write to.
std::string registry_dir(bool create);

// Registers this run until the program exits (the record goes at exit). A run that cannot
// register goes on, only out of --stop's reach; a line on stderr says so unless $XDG_RUNTIME_DIR
// is not set at all.
void register_run();
