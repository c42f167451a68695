// Reading and writing the settings file with plain POSIX calls and GLib's atomic write; the
// text's format is the core's.
#include "gui_settings.h"

#include <gtk/gtk.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

// A settings file is a few dozen bytes; anything much larger is not one.
static const off_t MAX_SETTINGS_BYTES = 4096;

static bool g_settingsBroken = false; // the file there is not ours to overwrite; set by load_settings

static std::string settings_dir() { return std::string(g_get_user_config_dir()) + "/buzzel"; }
static std::string settings_path() { return settings_dir() + "/launcher.conf"; }

// The whole file into text; false with why filled in. Opened without blocking, so a FIFO or a
// device put in its place cannot hang the launcher.
static bool read_settings_file(const std::string& path, std::string* text, std::string* why)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= MAX_SETTINGS_BYTES;
    if (!ok)
        *why = "not a small regular file";
    char chunk[1024];
    ssize_t n = 0;
    while (ok && (n = read(fd, chunk, sizeof chunk)) > 0) {
        text->append(chunk, static_cast<size_t>(n));
        ok = text->size() <= static_cast<size_t>(MAX_SETTINGS_BYTES);
        if (!ok)
            *why = "not a small regular file";
    }
    if (ok && n < 0) {
        *why = std::strerror(errno);
        ok = false;
    }
    close(fd);
    return ok;
}

LauncherPositions load_settings()
{
    const std::string path = settings_path();
    std::string text, why;
    LauncherPositions positions = default_positions();
    if (!read_settings_file(path, &text, &why)) {
        // No file yet is the first run, nothing to tell.
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 && errno == ENOENT)
            return positions;
        g_settingsBroken = true;
    } else if (!parse_launcher_settings(text, &positions)) {
        g_settingsBroken = true;
        why = "not in the launcher's format";
    }
    if (g_settingsBroken)
        std::fprintf(stderr, "buzzel-gui: %s: %s; the sliders start at their defaults and the file is kept\n",
                     path.c_str(), why.c_str());
    return positions;
}

void save_settings(const LauncherPositions& positions)
{
    const std::string path = settings_path();
    if (g_mkdir_with_parents(settings_dir().c_str(), 0700) != 0) {
        std::fprintf(stderr, "buzzel-gui: cannot create %s: %s\n", settings_dir().c_str(), std::strerror(errno));
        return;
    }
    if (g_settingsBroken) {
        const std::string aside = path + ".broken";
        if (rename(path.c_str(), aside.c_str()) != 0 && errno != ENOENT) {
            std::fprintf(stderr, "buzzel-gui: cannot move %s aside (%s); the settings are not saved\n", path.c_str(),
                         std::strerror(errno));
            return;
        }
        std::fprintf(stderr, "buzzel-gui: the old settings file is kept as %s\n", aside.c_str());
        g_settingsBroken = false;
    }
    const std::string text = format_launcher_settings(positions);
    GError* error = nullptr;
    if (!g_file_set_contents_full(path.c_str(), text.data(), static_cast<gssize>(text.size()),
                                  G_FILE_SET_CONTENTS_CONSISTENT, 0600, &error)) {
        std::fprintf(stderr, "buzzel-gui: cannot save the settings: %s\n", error->message);
        g_error_free(error);
    }
}
