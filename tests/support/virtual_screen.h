// The screen a test's flies live on, set in one call the way a shell reads it at start-up, for the
// tests, fuzz targets and benches that pick their own screens.
#pragma once
#include "swarm.h"

inline VirtualScreen g_testScreen = {0, 0, 0, 0}; // the screen set_virtual_screen set last

inline void set_virtual_screen(int x, int y, int width, int height)
{
    g_testScreen = VirtualScreen{x, y, width, height};
}
