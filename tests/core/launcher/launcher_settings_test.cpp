// The launcher's remembered positions: what is read back, what counts as broken, and that a
// broken text always gives every slider its start.
#include "launcher_settings.h"

#include <gtest/gtest.h>

#include <string>

static std::string positions_text(const LauncherPositions& p)
{
    return std::to_string(p.position[0]) + " " + std::to_string(p.position[1]) + " " +
           std::to_string(p.position[2]) + " " + std::to_string(p.position[3]);
}

TEST(LauncherSettings, StartsAreTheOverlayDefaults)
{
    EXPECT_EQ(positions_text(default_positions()), "1 15 20 0");
}

TEST(LauncherSettings, FormattedTextReadsBack)
{
    const LauncherPositions written{{50, 0, 5, 100}};
    LauncherPositions read{};
    ASSERT_TRUE(parse_launcher_settings(format_launcher_settings(written), &read));
    EXPECT_EQ(positions_text(read), "50 0 5 100");
}

struct SettingsCase {
    const char* text;
    bool ok;
    const char* positions;
};

TEST(LauncherSettings, ReadsStrictly)
{
    const SettingsCase cases[] = {
        {"", true, "1 15 20 0"},                                      // empty file: every start
        {"timeout=0\n", true, "1 0 20 0"},                            // missing keys keep their start
        {"# note\n\n  count = 7 \r\nsize=30", true, "7 15 30 0"},     // blanks, CR LF, no last LF
        {"count=0\ntimeout=9999\nsize=-4\nvariation=101\n", true, "1 600 5 100"}, // held in range
        {"count=3\ncount=4\n", true, "4 15 20 0"},                    // the last one counts
        {"count=3\nspeed=2\n", false, "1 15 20 0"},                   // unknown key
        {"count=3\ntimeout\n", false, "1 15 20 0"},                   // no '='
        {"count=3x\n", false, "1 15 20 0"},                           // not a whole number
        {"count=+3\n", false, "1 15 20 0"},
        {"count=2.5\n", false, "1 15 20 0"},
        {"count=\n", false, "1 15 20 0"},
        {"count=99999999999\n", false, "1 15 20 0"},                  // beyond int
        {"Count=3\n", false, "1 15 20 0"},                            // keys are exact
        {"\x89PNG\r\n\x1a\n", false, "1 15 20 0"},                    // not text at all
    };
    for (const SettingsCase& c : cases) {
        LauncherPositions read{{-1, -1, -1, -1}};
        EXPECT_EQ(parse_launcher_settings(c.text, &read), c.ok) << c.text;
        EXPECT_EQ(positions_text(read), c.positions) << c.text;
    }
}

TEST(LauncherSettings, NulInsideALineIsBroken)
{
    LauncherPositions read{};
    EXPECT_FALSE(parse_launcher_settings(std::string("count=3\0junk\n", 13), &read));
    EXPECT_EQ(positions_text(read), "1 15 20 0");
}
