// The launcher's slider table: the ranges and starts the value labels and the command text expect.
#include "launcher_sliders.h"

#include "value_labels.h"

const LauncherSlider LAUNCHER_SLIDERS[LAUNCHER_SLIDER_COUNT] = {
    {"count", "Number of flies:", 1, 50, 1, count_label_text},
    {"timeout", "Timeout (seconds):", 0, 600, 15, timeout_label_text},
    {"size", "Fly size:", 5, 30, 20, size_label_text},
    {"variation", "Size variation (%):", 0, 100, 0, variation_label_text},
};

int clamp_slider_position(const LauncherSlider& slider, int position)
{
    return position < slider.minimum ? slider.minimum : (position > slider.maximum ? slider.maximum : position);
}
