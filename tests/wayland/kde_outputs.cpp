// KWin's output management for the tests: each kde_output_device_v2 with the name it reports,
// and a kde_output_configuration_v2 per switch. Devices stay announced while their output is off,
// unlike wl_output, so the same device switches the output on again.
#include "kde_outputs.h"

#include "kde-output-device-v2-client-protocol.h"
#include "kde-output-management-v2-client-protocol.h"

#include <cstring>
#include <string>
#include <vector>

// One output device and the name it reported (empty until told).
struct KdeOutput {
    kde_output_device_v2* device;
    std::string name;
};

static kde_output_management_v2* g_management = nullptr; // makes the configurations
static std::vector<KdeOutput*> g_devices;                 // every output device announced
static std::vector<kde_output_device_mode_v2*> g_modes;   // the devices' modes, kept until the end

// Version 2 reports the device's name; nothing later is used.
static const uint32_t DEVICE_VERSION = 2;

static void on_geometry(void*, kde_output_device_v2*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                        const char*, int32_t) {}
static void on_current_mode(void*, kde_output_device_v2*, kde_output_device_mode_v2*) {}

static void on_mode(void*, kde_output_device_v2*, kde_output_device_mode_v2* mode)
{
    g_modes.push_back(mode);
}

static void on_done(void*, kde_output_device_v2*) {}
static void on_int(void*, kde_output_device_v2*, int32_t) {}
static void on_uint(void*, kde_output_device_v2*, uint32_t) {}
static void on_text(void*, kde_output_device_v2*, const char*) {}

static void on_name(void* data, kde_output_device_v2*, const char* name)
{
    static_cast<KdeOutput*>(data)->name = name;
}

static const kde_output_device_v2_listener DEVICE_LISTENER = {
    on_geometry, on_current_mode, on_mode, on_done, on_int /* scale */, on_text /* edid */,
    on_int /* enabled */, on_text /* uuid */, on_text /* serial_number */, on_text /* eisa_id */,
    on_uint /* capabilities */, on_uint /* overscan */, on_uint /* vrr_policy */, on_uint /* rgb_range */,
    on_name};

bool bind_kde_output_global(wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    if (std::strcmp(interface, kde_output_management_v2_interface.name) == 0) {
        g_management = static_cast<kde_output_management_v2*>(
            wl_registry_bind(registry, name, &kde_output_management_v2_interface, 1));
        return true;
    }
    if (std::strcmp(interface, kde_output_device_v2_interface.name) != 0 || version < DEVICE_VERSION)
        return false;
    KdeOutput* out = new KdeOutput{nullptr, ""};
    out->device = static_cast<kde_output_device_v2*>(
        wl_registry_bind(registry, name, &kde_output_device_v2_interface, DEVICE_VERSION));
    kde_output_device_v2_add_listener(out->device, &DEVICE_LISTENER, out);
    g_devices.push_back(out);
    return true;
}

// The configuration's answer: null while none came.
static void on_applied(void* data, kde_output_configuration_v2*)
{
    *static_cast<const char**>(data) = "applied";
}

static void on_failed(void* data, kde_output_configuration_v2*)
{
    *static_cast<const char**>(data) = "failed";
}

static const kde_output_configuration_v2_listener CONFIGURATION_LISTENER = {on_applied, on_failed};

const char* switch_kde_output(wl_display* display, const char* name, bool on)
{
    KdeOutput* target = nullptr;
    for (KdeOutput* out : g_devices)
        if (out->name == name)
            target = out;
    if (g_management == nullptr || target == nullptr)
        return "unknown output";
    const char* answer = nullptr;
    kde_output_configuration_v2* configuration = kde_output_management_v2_create_configuration(g_management);
    kde_output_configuration_v2_add_listener(configuration, &CONFIGURATION_LISTENER, &answer);
    kde_output_configuration_v2_enable(configuration, target->device, on ? 1 : 0);
    kde_output_configuration_v2_apply(configuration);
    while (answer == nullptr)
        if (wl_display_dispatch(display) < 0)
            break;
    kde_output_configuration_v2_destroy(configuration);
    return answer;
}

void release_kde_outputs()
{
    for (kde_output_device_mode_v2* mode : g_modes)
        kde_output_device_mode_v2_destroy(mode);
    g_modes.clear();
    for (KdeOutput* out : g_devices) {
        kde_output_device_v2_destroy(out->device);
        delete out;
    }
    g_devices.clear();
    if (g_management != nullptr)
        kde_output_management_v2_destroy(g_management);
    g_management = nullptr;
}
