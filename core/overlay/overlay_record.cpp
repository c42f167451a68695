// The run record's text, and the readers of /proc's per-process texts.
#include "overlay_record.h"

#include <charconv>
#include <climits>
#include <cstring>

static const char RECORD_HEAD[] = "buzzel-run 1\nstart ";
static const char DELETED_MARK[] = " (deleted)";

// With startTime 42 and executable /a/b the text is "buzzel-run 1\nstart 42\nexe /a/b\n", which
// parse_overlay_record reads back.
std::string format_overlay_record(const OverlayRecord& record)
{
    return RECORD_HEAD + std::to_string(record.startTime) + "\nexe " + record.executable + "\n";
}

// A whole unsigned decimal number in [begin, end): no sign, no blanks.
static bool whole_number(const char* begin, const char* end, unsigned long long* value)
{
    // from_chars for an unsigned type takes no sign and no leading blank, and it reports an error
    // for a value beyond 64 bits, so each of these fails; so does an empty range.
    const auto read = std::from_chars(begin, end, *value);
    return begin != end && read.ec == std::errc() && read.ptr == end;
}

bool parse_overlay_record(const std::string& text, OverlayRecord* record)
{
    // sizeof counts the array's terminating NUL, so 1 is taken off.
    const size_t headLength = sizeof RECORD_HEAD - 1;
    if (text.compare(0, headLength, RECORD_HEAD) != 0)
        return false;
    const size_t startEnd = text.find('\n', headLength);
    // The start line ends at the first line feed after the head, and the exe line must follow it
    // directly.
    if (startEnd == std::string::npos || text.compare(startEnd, 5, "\nexe ") != 0)
        return false;
    unsigned long long startTime = 0;
    if (!whole_number(text.data() + headLength, text.data() + startEnd, &startTime))
        return false;
    const size_t exeStart = startEnd + 5;
    const size_t exeEnd = text.find('\n', exeStart);
    // An absolute path, ending the text with its line feed.
    if (exeEnd != text.size() - 1 || exeEnd == exeStart || text[exeStart] != '/' ||
        text.find('\0') != std::string::npos)
        return false;
    // The record is written only after every check has passed, so a rejected text leaves it
    // untouched.
    record->startTime = startTime;
    record->executable = text.substr(exeStart, exeEnd - exeStart);
    return true;
}

bool parse_pid_name(const char* name, int* pid)
{
    const char* end = name + std::strlen(name);
    unsigned long long value = 0;
    // The leading-zero test rejects both "0" and "007"; an empty name fails in whole_number, and
    // values above INT_MAX are refused before the cast.
    if (name[0] == '0' || !whole_number(name, end, &value) || value > INT_MAX)
        return false;
    *pid = static_cast<int>(value);
    return true;
}

bool stat_start_time(const std::string& statText, unsigned long long* startTime)
{
    // After the name: " S ppid ..." where the state is field 3 and the start time field 22.
    const size_t nameEnd = statText.rfind(')');
    if (nameEnd == std::string::npos)
        return false;
    size_t p = nameEnd + 1;
    // Exactly one space must come before each field. The function returns false when the text runs
    // out before field 22, or when two spaces in a row leave field 22 empty.
    for (int field = 3; field <= 22; ++field) {
        if (p >= statText.size() || statText[p] != ' ')
            return false;
        const size_t begin = p + 1;
        size_t end = statText.find_first_of(" \n", begin);
        if (end == std::string::npos)
            end = statText.size();
        // Field 22 ends at a blank or a line feed, and it must be digits only.
        if (field == 22)
            return whole_number(statText.data() + begin, statText.data() + end, startTime);
        p = end;
    }
    return false;
}

// The value of the status line that starts with key ("Uid:"), or npos when there is none.
static size_t status_value(const std::string& statusText, const char* key)
{
    const size_t keyLength = std::strlen(key);
    for (size_t line = 0; line < statusText.size();) {
        // Keys match only at the start of a line, so "Uid:" inside another line's value is not
        // taken.
        if (statusText.compare(line, keyLength, key) == 0)
            return line + keyLength;
        const size_t next = statusText.find('\n', line);
        if (next == std::string::npos)
            break;
        line = next + 1;
    }
    return std::string::npos;
}

bool status_all_uids_are(const std::string& statusText, unsigned uid)
{
    size_t p = status_value(statusText, "Uid:");
    if (p == std::string::npos)
        return false;
    for (int i = 0; i < 4; ++i) { // real, effective, saved, file system
        // Tabs and spaces between the values are skipped. A line with fewer than four values
        // leaves an empty value, and the empty value fails.
        while (p < statusText.size() && (statusText[p] == '\t' || statusText[p] == ' '))
            ++p;
        size_t end = statusText.find_first_of("\t \n", p);
        if (end == std::string::npos)
            end = statusText.size();
        unsigned long long value = 0;
        if (!whole_number(statusText.data() + p, statusText.data() + end, &value) || value != uid)
            return false;
        p = end;
    }
    return true;
}

// The 64-bit hexadecimal mask of a status line; false when missing or malformed.
static bool status_mask(const std::string& statusText, const char* key, unsigned long long* mask)
{
    size_t p = status_value(statusText, key);
    if (p == std::string::npos)
        return false;
    while (p < statusText.size() && (statusText[p] == '\t' || statusText[p] == ' '))
        ++p;
    size_t end = statusText.find('\n', p);
    if (end == std::string::npos)
        end = statusText.size();
    // The mask is read in base 16 up to the end of the line; a value wider than 64 bits, or
    // anything after it, fails.
    const auto read = std::from_chars(statusText.data() + p, statusText.data() + end, *mask, 16);
    return p != end && read.ec == std::errc() && read.ptr == statusText.data() + end;
}

bool status_handles_signal(const std::string& statusText, int signal)
{
    if (signal < 1 || signal > 64)
        return false;
    // Signal n is bit n - 1 of the masks, so signal 15 is 0x4000.
    const unsigned long long bit = 1ULL << (signal - 1);
    unsigned long long blocked = 0, caught = 0;
    const bool hasBlocked = status_mask(statusText, "SigBlk:", &blocked);
    const bool hasCaught = status_mask(statusText, "SigCgt:", &caught);
    // A missing or malformed mask line counts as not handling the signal; it does not fail the
    // whole check.
    return (hasBlocked && (blocked & bit)) || (hasCaught && (caught & bit));
}

std::string without_deleted_mark(const std::string& exeLink)
{
    const size_t markLength = sizeof DELETED_MARK - 1;
    // Only a path longer than the mark loses it; a link that is the mark alone comes back
    // unchanged.
    if (exeLink.size() > markLength && exeLink.compare(exeLink.size() - markLength, markLength, DELETED_MARK) == 0)
        return exeLink.substr(0, exeLink.size() - markLength);
    return exeLink;
}
