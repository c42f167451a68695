// Answering the words: the core recognises them and writes the usage; here they are printed or,
// for --stop, acted on.
#include "program_words.h"

#include "buzzel_version.h"
#include "command_words.h"
#include "stop_runs.h"

#include <cstdio>

static const int EXIT_MISUSED = 2;

bool answer_program_word(int argc, const char* const* argv, int* exitCode)
{
    switch (overlay_command_word(argc, argv)) {
    case CommandWord::RUN:
        return false;
    case CommandWord::HELP:
        std::fputs(overlay_usage_text(), stdout);
        *exitCode = 0;
        return true;
    case CommandWord::VERSION:
        std::printf("buzzel %d.%d.%d\n", BUZZEL_VERSION_MAJOR, BUZZEL_VERSION_MINOR, BUZZEL_VERSION_PATCH);
        *exitCode = 0;
        return true;
    case CommandWord::STOP:
        *exitCode = stop_runs();
        return true;
    case CommandWord::MISUSED:
        break;
    }
    std::fputs("buzzel: --stop, --help and --version take no other arguments\n", stderr);
    std::fputs(overlay_usage_text(), stderr);
    *exitCode = EXIT_MISUSED;
    return true;
}
