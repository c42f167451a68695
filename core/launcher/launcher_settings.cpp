// Formatting and strict reading of the launcher's remembered slider positions.
#include "launcher_settings.h"

#include <charconv>

LauncherPositions default_positions()
{
    LauncherPositions positions{};
    for (int i = 0; i < LAUNCHER_SLIDER_COUNT; ++i)
        positions.position[i] = LAUNCHER_SLIDERS[i].start;
    return positions;
}

std::string format_launcher_settings(const LauncherPositions& positions)
{
    std::string text = "# Buzzel launcher: the sliders' last positions\n";
    for (int i = 0; i < LAUNCHER_SLIDER_COUNT; ++i)
        text += std::string(LAUNCHER_SLIDERS[i].key) + "=" + std::to_string(positions.position[i]) + "\n";
    return text;
}

static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The text between begin and end without blanks at either side.
static std::string trimmed(const char* begin, const char* end)
{
    while (begin < end && is_blank(*begin))
        ++begin;
    while (end > begin && is_blank(end[-1]))
        --end;
    return std::string(begin, end);
}

// One non-comment line: true when it sets a known slider to a whole decimal number.
static bool read_line(const std::string& line, LauncherPositions* positions)
{
    const size_t equals = line.find('=');
    if (equals == std::string::npos)
        return false;
    const std::string key = trimmed(line.data(), line.data() + equals);
    const std::string value = trimmed(line.data() + equals + 1, line.data() + line.size());
    for (int i = 0; i < LAUNCHER_SLIDER_COUNT; ++i) {
        if (key != LAUNCHER_SLIDERS[i].key)
            continue;
        // from_chars takes no '+', no blanks and no locale; a number beyond int is out of range.
        int number = 0;
        const char* end = value.data() + value.size();
        const auto read = std::from_chars(value.data(), end, number);
        if (value.empty() || read.ec != std::errc() || read.ptr != end)
            return false;
        positions->position[i] = clamp_slider_position(LAUNCHER_SLIDERS[i], number);
        return true;
    }
    return false;
}

bool parse_launcher_settings(const std::string& text, LauncherPositions* positions)
{
    *positions = default_positions();
    LauncherPositions read = default_positions();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = trimmed(text.data() + start, text.data() + end);
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        if (line.find('\0') != std::string::npos || !read_line(line, &read))
            return false;
    }
    *positions = read;
    return true;
}
