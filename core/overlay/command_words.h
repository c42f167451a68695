// The words the Linux programs answer instead of running: --help, --version and the overlay's
// --stop, and the usage texts they print. Pure code: the shells only print and act.
#pragma once

// What a command line asks for.
enum class CommandWord {
    RUN,     // no such word: run as usual, every argument read as options
    HELP,    // print the usage on stdout, exit 0
    VERSION, // print the name and version on stdout, exit 0
    STOP,    // the overlay: end this user's running overlays
    MISUSED, // a word among other arguments, or (the launcher) an unknown argument: usage on stderr, exit 2
};

// The overlay program: a word counts only as the one argument; with other arguments beside it
// the line is MISUSED rather than read as options, so "buzzel --stop -n 3" never starts flies.
// Any line without the words is RUN, whatever else it holds.
CommandWord overlay_command_word(int argc, const char* const* argv);

// The launcher takes no options: no argument is RUN, "--help" or "--version" alone that word,
// anything else MISUSED.
CommandWord launcher_command_word(int argc, const char* const* argv);

// Usage texts, each ending in a line feed.
const char* overlay_usage_text();
const char* launcher_usage_text();
