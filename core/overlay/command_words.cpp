// Recognising the Linux programs' words, and their usage texts.
#include "command_words.h"

#include <cstring>

// The word argv holds, or RUN for any other argument.
static CommandWord word_of(const char* arg, bool stopAllowed)
{
    // The match is exact and case-sensitive, so "--Help", "--help=1" or "-h" is no word and falls
    // through to RUN.
    if (std::strcmp(arg, "--help") == 0)
        return CommandWord::HELP;
    if (std::strcmp(arg, "--version") == 0)
        return CommandWord::VERSION;
    // Only the overlay passes stopAllowed, so for the launcher "--stop" is just an unknown
    // argument, which launcher_command_word then turns into MISUSED.
    if (stopAllowed && std::strcmp(arg, "--stop") == 0)
        return CommandWord::STOP;
    return CommandWord::RUN;
}

CommandWord overlay_command_word(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const CommandWord word = word_of(argv[i], true);
        // The first word found decides, wherever it stands: {"buzzel", "--version"} gives VERSION,
        // while {"buzzel", "-n", "--stop"} stops at i = 2 with argc 3 and gives MISUSED;
        // {"buzzel", "-n", "3"} finds none and is RUN.
        if (word != CommandWord::RUN)
            return argc == 2 ? word : CommandWord::MISUSED;
    }
    return CommandWord::RUN;
}

CommandWord launcher_command_word(int argc, const char* const* argv)
{
    if (argc <= 1)
        return CommandWord::RUN;
    // With two or more arguments the word stays RUN on purpose, so the next line maps it to
    // MISUSED: "buzzel-gui --help -x" is MISUSED, not HELP.
    const CommandWord word = argc == 2 ? word_of(argv[1], false) : CommandWord::RUN;
    // A lone argument that is no word, such as "-n", also lands here as MISUSED.
    return word == CommandWord::RUN ? CommandWord::MISUSED : word;
}

const char* overlay_usage_text()
{
    return "Usage: buzzel [OPTION VALUE]... [COUNT]\n"
           "       buzzel --stop | --help | --version\n"
           "Puts flies on the screen until the time is over.\n"
           "\n"
           "  -n, --count N       number of flies (default 1); a bare number is the count too\n"
           "  -t, --timeout S     seconds until the flies leave; 0 means no limit (default 15)\n"
           "  -s, --size PIXELS   fly size in pixels above 5; 1 to 5 multiply the size (default 36)\n"
           "  -v, --variation P   per-fly size variation in percent, 0 to 100 (default 0)\n"
           "      --stop          end every run of buzzel of this user on this machine\n"
           "      --help          show this text\n"
           "      --version       show the version\n"
           "\n"
           "SIGINT or SIGTERM ends a run cleanly. Each run appends to buzzel_start.log in the\n"
           "current directory.\n";
}

const char* launcher_usage_text()
{
    return "Usage: buzzel-gui [--help | --version]\n"
           "Opens the Buzzel launcher: pick the number of flies, the time, the size and the size\n"
           "variation, then \"Let's Fly\" starts buzzel with them.\n"
           "\n"
           "      --help          show this text\n"
           "      --version       show the version\n";
}
