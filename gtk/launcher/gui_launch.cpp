// The launch: the core's command text, split into an argument list and started without a shell,
// so no setting or path can be read as shell syntax. The overlay inherits the launcher's current
// directory (where its fly image and start log are looked for) and environment.
#include "gui_launch.h"

#include "launch_command.h"

#include <cstdio>

#include <string>
#include <vector>

// The buzzel in the launcher's own folder, when there is one; else the installed one.
static std::string overlay_path()
{
    gchar* self = g_file_read_link("/proc/self/exe", nullptr);
    if (self) {
        gchar* folder = g_path_get_dirname(self);
        const std::string beside = std::string(folder) + "/buzzel";
        g_free(folder);
        g_free(self);
        if (g_file_test(beside.c_str(), G_FILE_TEST_IS_REGULAR) && g_file_test(beside.c_str(), G_FILE_TEST_IS_EXECUTABLE))
            return beside;
    }
    return BUZZEL_INSTALLED_OVERLAY;
}

static void show_failure(GtkWindow* parent, const std::string& path, const char* why)
{
    GtkWidget* dialog = gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                               GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "Failed to launch: %s",
                                               path.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", why);
    gtk_window_set_title(GTK_WINDOW(dialog), "Error");
    g_signal_connect(dialog, "response", G_CALLBACK(gtk_window_destroy), nullptr);
    gtk_window_present(GTK_WINDOW(dialog));
}

bool launch_buzzel(GtkWindow* parent, const LauncherPositions& positions)
{
    const LauncherPositions& p = positions;
    const std::string commandText = compose_command_text(p.position[0], p.position[1], p.position[2], p.position[3]);
    const std::string path = overlay_path();
    std::vector<std::string> words = command_text_arguments(commandText);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // Not reaped by us: GLib starts it through an intermediate child, so it outlives the launcher
    // as no one's zombie. A program that cannot be executed is reported here, synchronously.
    GError* error = nullptr;
    if (g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_STDIN_FROM_DEV_NULL, nullptr, nullptr, nullptr, &error))
        return true;
    std::fprintf(stderr, "buzzel-gui: %s\n", error->message);
    show_failure(parent, path, error->message);
    g_error_free(error);
    return false;
}
