// The words of the Linux programs: which lines they take over, which stay ordinary runs.
#include "command_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct WordCase {
    std::vector<const char*> args; // after the program name
    CommandWord overlay;
    CommandWord launcher;
};

TEST(CommandWords, Table)
{
    using W = CommandWord;
    const WordCase cases[] = {
        {{}, W::RUN, W::RUN},
        {{"--help"}, W::HELP, W::HELP},
        {{"--version"}, W::VERSION, W::VERSION},
        {{"--stop"}, W::STOP, W::MISUSED},             // the launcher stops nothing
        {{"-n", "3", "-t", "0"}, W::RUN, W::MISUSED},  // the overlay's options, read as today
        {{"12"}, W::RUN, W::MISUSED},
        {{"--stopp"}, W::RUN, W::MISUSED},             // words match whole
        {{"--STOP"}, W::RUN, W::MISUSED},
        {{"-h"}, W::RUN, W::MISUSED},
        {{""}, W::RUN, W::MISUSED},
        {{"--stop", "-n", "3"}, W::MISUSED, W::MISUSED}, // never flies when a word is there
        {{"-n", "3", "--help"}, W::MISUSED, W::MISUSED},
        {{"-t", "--version"}, W::MISUSED, W::MISUSED},
        {{"--help", "--help"}, W::MISUSED, W::MISUSED},
    };
    for (const WordCase& c : cases) {
        std::vector<const char*> argv{"prog"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string line;
        for (const char* a : c.args)
            line += std::string(a) + " ";
        const int argc = static_cast<int>(argv.size());
        EXPECT_EQ(overlay_command_word(argc, argv.data()), c.overlay) << line;
        EXPECT_EQ(launcher_command_word(argc, argv.data()), c.launcher) << line;
    }
}

// The usage texts name every option and word, and end with a line feed.
TEST(CommandWords, UsageNamesEveryOption)
{
    const std::string overlay = overlay_usage_text();
    for (const char* word : {"--count", "--timeout", "--size", "--variation", "--stop", "--help", "--version"})
        EXPECT_NE(overlay.find(word), std::string::npos) << word;
    EXPECT_EQ(overlay.back(), '\n');
    const std::string launcher = launcher_usage_text();
    EXPECT_NE(launcher.find("--version"), std::string::npos);
    EXPECT_EQ(launcher.back(), '\n');
}
