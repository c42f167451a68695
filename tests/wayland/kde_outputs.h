// KWin's output management, for the tests' input client: the output devices by name, and one
// switched on or off through a configuration that KWin applies or refuses.
#pragma once
#include <wayland-client.h>

#include <cstdint>

// Binds the global if it is KWin's output management or one of its output devices; false for
// any other interface.
bool bind_kde_output_global(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);

// Switches the output device called name on or off and waits for KWin's answer: "applied",
// "failed", "unknown output" when no device has that name, or null when the connection broke.
const char* switch_kde_output(wl_display* display, const char* name, bool on);

// Destroys the management, the devices and their modes.
void release_kde_outputs();
