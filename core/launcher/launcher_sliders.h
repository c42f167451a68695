// The launcher's four sliders as data: caption, range, starting position and value-label text,
// in the order the window shows them. Pure code, for a shell that builds its controls from a table.
#pragma once
#include <string>

// One slider of the launcher.
struct LauncherSlider {
    const char* key;     // its name in the remembered settings
    const char* caption; // the caption beside it
    int minimum, maximum;
    int start;           // position at the first start, the overlay program's own default
    std::string (*labelText)(int position); // its value label's text
};

// Count, timeout, size, variation: the order of compose_command_text's arguments.
constexpr int LAUNCHER_SLIDER_COUNT = 4;
extern const LauncherSlider LAUNCHER_SLIDERS[LAUNCHER_SLIDER_COUNT];

// The position held inside the slider's range.
int clamp_slider_position(const LauncherSlider& slider, int position);
