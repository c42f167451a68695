// The launcher's remembered slider positions as text: one "key=value" line per slider, read back
// strictly so that a file someone broke is noticed instead of half-read. Pure code.
#pragma once
#include "launcher_sliders.h"

#include <string>

// Positions in the order of LAUNCHER_SLIDERS.
struct LauncherPositions {
    int position[LAUNCHER_SLIDER_COUNT];
};

// Every slider at its start.
LauncherPositions default_positions();

// The file's text: a comment line, then "key=position" for each slider.
std::string format_launcher_settings(const LauncherPositions& positions);

// Reads text written by format_launcher_settings, or edited by hand: blank lines and lines
// starting with '#' are skipped, a missing key keeps its start, a value outside the slider's range
// is held inside it. Any other line (no '=', an unknown key, a value that is not a whole decimal
// int) makes the text broken: false, and *positions holds every start.
bool parse_launcher_settings(const std::string& text, LauncherPositions* positions);
