// The run record and the /proc readers that --stop trusts to tell our overlays from anything else:
// every malformed text must read as "not ours".
#include "overlay_record.h"

#include <gtest/gtest.h>

// Linux signal numbers, spelt out so the Windows tree runs these tests too.
static const int SIGHUP_NUMBER = 1, SIGINT_NUMBER = 2, SIGTERM_NUMBER = 15;

// Formatting and then parsing gives back the same start time and path, spaces included.
TEST(OverlayRecord, FormattedRecordReadsBack)
{
    const OverlayRecord written{63894, "/opt/My Tools/buzzel"};
    OverlayRecord read{};
    ASSERT_TRUE(parse_overlay_record(format_overlay_record(written), &read));
    EXPECT_EQ(read.startTime, 63894u);
    EXPECT_EQ(read.executable, "/opt/My Tools/buzzel");
}

// Every text here is refused: an empty text, a missing line, version 2, a start that is empty,
// negative, followed by letters or too large, a relative or empty path, a cut last line or an
// extra line. A refused parse leaves the output record as it was.
TEST(OverlayRecord, AnythingElseIsRefused)
{
    const char* const texts[] = {
        "", "buzzel-run 1\n", "buzzel-run 2\nstart 5\nexe /usr/bin/buzzel\n",
        "buzzel-run 1\nstart \nexe /usr/bin/buzzel\n", "buzzel-run 1\nstart -5\nexe /usr/bin/buzzel\n",
        "buzzel-run 1\nstart 5x\nexe /usr/bin/buzzel\n", "buzzel-run 1\nstart 99999999999999999999\nexe /b\n",
        "buzzel-run 1\nstart 5\nexe buzzel\n",            // not absolute
        "buzzel-run 1\nstart 5\nexe /usr/bin/buzzel",      // cut before its end
        "buzzel-run 1\nstart 5\nexe /usr/bin/buzzel\nmore\n", "buzzel-run 1\nstart 5\nexe \n",
    };
    for (const char* text : texts) {
        OverlayRecord read{7, "unchanged"};
        EXPECT_FALSE(parse_overlay_record(text, &read)) << text;
        EXPECT_EQ(read.executable, "unchanged");
    }
    OverlayRecord read{};
    // The explicit length of 30 keeps the NUL inside the path, which a plain C string would end
    // at. A path holding a NUL is refused.
    EXPECT_FALSE(parse_overlay_record(std::string("buzzel-run 1\nstart 5\nexe /a\0b\n", 30), &read));
}

// Only plain positive decimals that fit an int are pid names. A sign, a leading zero, a suffix, a
// space or 2147483648 each make the name fail.
TEST(OverlayRecord, PidNames)
{
    int pid = 0;
    EXPECT_TRUE(parse_pid_name("4242", &pid));
    EXPECT_EQ(pid, 4242);
    EXPECT_TRUE(parse_pid_name("2147483647", &pid));
    for (const char* name : {"", "0", "042", "-1", "+1", "12.tmp", "4242.tmp", "2147483648", ".", "..", "1 "})
        EXPECT_FALSE(parse_pid_name(name, &pid)) << name;
}

// The name in /proc stat may itself hold spaces and parentheses, so fields are counted after the
// last ')'. After "(cat)", S is field 3 and 63894 is field 22.
TEST(ProcStat, StartTimeIsField22CountedFromTheLastParenthesis)
{
    const char* tail = " S 21474 21474 10799 0 -1 4194304 101 0 0 0 0 0 0 0 20 0 1 0 63894 3133440 409 0\n";
    unsigned long long start = 0;
    for (const char* name : {"(cat)", "(buzzel)", "(a) b (c)", "(x) S 1 2 3)", "()"}) {
        start = 0;
        EXPECT_TRUE(stat_start_time(std::string("21481 ") + name + tail, &start)) << name;
        EXPECT_EQ(start, 63894u) << name;
    }
    EXPECT_FALSE(stat_start_time("21481 (cat) S 1 2 3\n", &start));  // too few fields
    EXPECT_FALSE(stat_start_time("21481 cat S 1 2 3", &start));       // no name at all
    EXPECT_FALSE(stat_start_time("", &start));
}

// A signal n is read as bit n-1 of the hex masks, and it counts as handled when it is set in
// SigBlk or SigCgt. 0x4002 sets bits 1 and 14, which are SIGINT (2) and SIGTERM (15), but not bit
// 0, SIGHUP.
TEST(ProcStatus, UidsAndSignals)
{
    const std::string ours = "Name:\tbuzzel\nUid:\t1000\t1000\t1000\t1000\nGid:\t1000\t1000\t1000\t1000\n"
                             "SigPnd:\t0000000000000000\nSigBlk:\t0000000000004002\nSigIgn:\t0000000000000000\n"
                             "SigCgt:\t0000000000000000\n";
    EXPECT_TRUE(status_all_uids_are(ours, 1000));
    EXPECT_FALSE(status_all_uids_are(ours, 0));
    EXPECT_TRUE(status_handles_signal(ours, SIGTERM_NUMBER)); // bit 14: blocked, read through the loop
    EXPECT_TRUE(status_handles_signal(ours, SIGINT_NUMBER));
    EXPECT_FALSE(status_handles_signal(ours, SIGHUP_NUMBER));

    // A set-user-ID program running for us is not ours to signal, nor is one whose mask is unreadable.
    EXPECT_FALSE(status_all_uids_are("Uid:\t1000\t0\t0\t1000\n", 1000));
    // A Uid line with only three fields, or no Uid line at all, is not ours either.
    EXPECT_FALSE(status_all_uids_are("Uid:\t1000\t1000\t1000\n", 1000));
    EXPECT_FALSE(status_all_uids_are("Name:\tx\n", 1000));
    const std::string caught = "SigBlk:\t0000000000000000\nSigCgt:\t0000000000004000\n";
    EXPECT_TRUE(status_handles_signal(caught, SIGTERM_NUMBER));
    EXPECT_FALSE(status_handles_signal("SigBlk:\t00000000000040zz\nSigCgt:\t0\n", SIGTERM_NUMBER));
    EXPECT_FALSE(status_handles_signal("", SIGTERM_NUMBER));
    // Signal numbers outside 1 to 64 have no bit in the 64-bit masks and are refused.
    EXPECT_FALSE(status_handles_signal(caught, 0));
    EXPECT_FALSE(status_handles_signal(caught, 65));
}

// Only a path before the mark is stripped; a text that is nothing but the mark stays as it is.
TEST(ProcExe, DeletedMarkOfAReplacedFile)
{
    EXPECT_EQ(without_deleted_mark("/usr/bin/buzzel (deleted)"), "/usr/bin/buzzel");
    EXPECT_EQ(without_deleted_mark("/usr/bin/buzzel"), "/usr/bin/buzzel");
    EXPECT_EQ(without_deleted_mark(" (deleted)"), " (deleted)");
}
