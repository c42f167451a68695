// The overlay window: a borderless, topmost, click-through layered window over the whole virtual
// screen, and the frame clock that its 16 ms timer drives.
#pragma once
#include <windows.h>

#include "overlay_run.h"

// The virtual screen (every monitor), read once at start-up and never updated.
extern int virtualX;     // left, negative when a monitor lies left of the primary one
extern int virtualY;     // top, negative when a monitor lies above the primary one
extern int windowWidth;  // width
extern int windowHeight; // height

// The window class name; tests find the running overlay by it.
constexpr char OVERLAY_CLASS_NAME[] = "BuzzelClass";

// Layered, tool window (no taskbar button), transparent to the mouse, topmost: 0x800A8.
constexpr DWORD OVERLAY_EX_STYLE = WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST;

// Reads the virtual screen from the system metrics into virtualX, virtualY, windowWidth and
// windowHeight, and returns it.
VirtualScreen read_virtual_screen();

// Registers "BuzzelClass"; false when the platform refuses.
bool register_overlay_class(HINSTANCE instance);

// Creates the overlay window over the virtual screen, which starts the frame clock; null on failure.
HWND create_overlay_window(HINSTANCE instance);

// Builds and shows one whole frame of the current flies on the overlay window.
void update_layered_content(HWND hwnd);
