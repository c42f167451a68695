// The Wayland tests' input: a virtual pointer and a virtual keyboard, which the compositor treats
// as real devices (wlroots compositors), or KWin's fake input where that is offered instead, with
// KWin's outputs switched off and on as well. The keyboard is made at start, so it exists before
// the program under test does.
//   wayland_input          then, one command a line on stdin, each answered "ok" once delivered:
//     click X Y W H        moves to (X, Y) of a W x H layout (logical pixels) and clicks the left button
//     key CODE             presses and releases an evdev key
//     output NAME on|off   switches KWin's output NAME on or off ("ok" once applied, else "refused: WHY")
#include "fake-input-client-protocol.h"
#include "kde_outputs.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

static const uint32_t BUTTON_LEFT = 0x110;

static wl_seat* g_seat = nullptr;                                   // the seat the devices join
static zwlr_virtual_pointer_manager_v1* g_pointerManager = nullptr; // makes the pointer
static zwp_virtual_keyboard_manager_v1* g_keyboardManager = nullptr; // makes the keyboard
static org_kde_kwin_fake_input* g_fakeInput = nullptr;               // KWin's pointer and keys
static uint32_t g_time = 0;                                         // event time, ms, rising

static void on_global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && g_seat == nullptr)
        g_seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        g_pointerManager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        g_keyboardManager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        g_fakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
    else
        bind_kde_output_global(registry, name, interface, version);
}

static void on_global_remove(void*, wl_registry*, uint32_t) {}

static const wl_registry_listener REGISTRY_LISTENER = {on_global, on_global_remove};

// The US keymap as XKB text in a memory file, as the keyboard protocol takes it.
static bool send_keymap(zwp_virtual_keyboard_v1* keyboard)
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
    xkb_keymap* keymap = context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    bool sent = false;
    const int fd = text ? memfd_create("keymap", MFD_CLOEXEC) : -1;
    const size_t size = text ? std::strlen(text) + 1 : 0;
    if (fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size)) {
        zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<uint32_t>(size));
        sent = true;
    }
    if (fd >= 0)
        close(fd);
    std::free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return sent;
}

// KWin's fake input: absolute positions in logical pixels, so W and H of a click are not needed.
static int run_fake_input(wl_display* display)
{
    org_kde_kwin_fake_input_authenticate(g_fakeInput, "buzzel tests", "clicks and keys for the tests");
    wl_display_roundtrip(display);
    std::printf("ready\n");
    std::fflush(stdout);
    char line[256];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        unsigned x, y, w, h, code;
        char output[64], state[4];
        if (std::sscanf(line, "output %63s %3s", output, state) == 2 &&
            (std::strcmp(state, "on") == 0 || std::strcmp(state, "off") == 0)) {
            const char* answer = switch_kde_output(display, output, std::strcmp(state, "on") == 0);
            if (answer == nullptr)
                return 1;
            if (std::strcmp(answer, "applied") != 0) {
                std::printf("refused: %s\n", answer);
                std::fflush(stdout);
                continue;
            }
        } else if (std::sscanf(line, "click %u %u %u %u", &x, &y, &w, &h) == 4) {
            org_kde_kwin_fake_input_pointer_motion_absolute(g_fakeInput, wl_fixed_from_int(static_cast<int>(x)),
                                                            wl_fixed_from_int(static_cast<int>(y)));
            org_kde_kwin_fake_input_button(g_fakeInput, BUTTON_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
            org_kde_kwin_fake_input_button(g_fakeInput, BUTTON_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (std::sscanf(line, "key %u", &code) == 1) {
            org_kde_kwin_fake_input_keyboard_key(g_fakeInput, code, WL_KEYBOARD_KEY_STATE_PRESSED);
            org_kde_kwin_fake_input_keyboard_key(g_fakeInput, code, WL_KEYBOARD_KEY_STATE_RELEASED);
        } else {
            std::fprintf(stderr, "wayland_input: unknown command %s", line);
            return 2;
        }
        if (wl_display_roundtrip(display) < 0)
            return 1;
        std::printf("ok\n");
        std::fflush(stdout);
    }
    org_kde_kwin_fake_input_destroy(g_fakeInput);
    release_kde_outputs();
    return 0;
}

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "wayland_input: no compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &REGISTRY_LISTENER, nullptr);
    wl_display_roundtrip(display);
    if ((g_pointerManager == nullptr || g_keyboardManager == nullptr) && g_fakeInput != nullptr) {
        const int code = run_fake_input(display);
        if (g_seat != nullptr)
            wl_seat_destroy(g_seat);
        wl_registry_destroy(registry);
        wl_display_disconnect(display);
        return code;
    }
    if (g_seat == nullptr || g_pointerManager == nullptr || g_keyboardManager == nullptr) {
        std::fprintf(stderr, "wayland_input: the compositor offers no virtual pointer or keyboard\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g_pointerManager, g_seat);
    zwp_virtual_keyboard_v1* keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(g_keyboardManager, g_seat);
    if (!send_keymap(keyboard)) {
        std::fprintf(stderr, "wayland_input: no keymap\n");
        return 1;
    }
    wl_display_roundtrip(display);
    std::printf("ready\n");
    std::fflush(stdout);

    char line[256];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        unsigned x, y, w, h, code;
        if (std::sscanf(line, "click %u %u %u %u", &x, &y, &w, &h) == 4) {
            zwlr_virtual_pointer_v1_motion_absolute(pointer, g_time += 10, x, y, w, h);
            zwlr_virtual_pointer_v1_frame(pointer);
            zwlr_virtual_pointer_v1_button(pointer, g_time += 10, BUTTON_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
            zwlr_virtual_pointer_v1_frame(pointer);
            zwlr_virtual_pointer_v1_button(pointer, g_time += 10, BUTTON_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (std::sscanf(line, "key %u", &code) == 1) {
            zwp_virtual_keyboard_v1_key(keyboard, g_time += 10, code, WL_KEYBOARD_KEY_STATE_PRESSED);
            zwp_virtual_keyboard_v1_key(keyboard, g_time += 10, code, WL_KEYBOARD_KEY_STATE_RELEASED);
        } else {
            std::fprintf(stderr, "wayland_input: unknown command %s", line);
            return 2;
        }
        if (wl_display_roundtrip(display) < 0)
            return 1;
        std::printf("ok\n");
        std::fflush(stdout);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwp_virtual_keyboard_v1_destroy(keyboard);
    zwlr_virtual_pointer_manager_v1_destroy(g_pointerManager);
    zwp_virtual_keyboard_manager_v1_destroy(g_keyboardManager);
    wl_seat_destroy(g_seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
