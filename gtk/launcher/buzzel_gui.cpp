// The Linux launcher's entry: answers --help and --version, else runs one GtkApplication whose
// window holds the sliders. The positions are remembered however the window ends; "Let's Fly"
// closes it only once the overlay has started.
#include "buzzel_version.h"
#include "command_words.h"
#include "gui_controls.h"
#include "gui_header.h"
#include "gui_launch.h"
#include "gui_settings.h"

#include <gtk/gtk.h>

#include <cstdio>

// The desktop entry, the icon and the metainfo carry the same name.
static const char APPLICATION_ID[] = "org.buzzel.Buzzel";
static const int EXIT_MISUSED = 2;

static GtkWidget* g_window = nullptr; // the launcher window while it is open

static void close_window()
{
    save_settings(slider_positions());
    GtkWidget* window = g_window;
    g_window = nullptr;
    gtk_window_destroy(GTK_WINDOW(window));
}

static void on_fly(GSimpleAction*, GVariant*, gpointer)
{
    if (g_window && launch_buzzel(GTK_WINDOW(g_window), slider_positions()))
        close_window();
}

static void on_quit(GSimpleAction*, GVariant*, gpointer)
{
    if (g_window)
        close_window();
}

// The close box and Alt+F4: remembered like Quit.
static gboolean on_close_request(GtkWindow*, gpointer)
{
    save_settings(slider_positions());
    g_window = nullptr;
    return FALSE;
}

static void on_activate(GtkApplication* app, gpointer)
{
    g_window = create_launcher_window(app, load_settings());
    g_signal_connect(g_window, "close-request", G_CALLBACK(on_close_request), nullptr);
    gtk_window_present(GTK_WINDOW(g_window));
}

int main(int argc, char** argv)
{
    switch (launcher_command_word(argc, argv)) {
    case CommandWord::HELP:
        std::fputs(launcher_usage_text(), stdout);
        return 0;
    case CommandWord::VERSION:
        std::printf("buzzel-gui %d.%d.%d\n", BUZZEL_VERSION_MAJOR, BUZZEL_VERSION_MINOR, BUZZEL_VERSION_PATCH);
        return 0;
    case CommandWord::RUN:
        break;
    default:
        std::fputs(launcher_usage_text(), stderr);
        return EXIT_MISUSED;
    }

    // Each start is its own launcher: no bus name to claim, so two launchers may be open at once
    // and a missing session bus does not keep the window from opening.
    GtkApplication* app = gtk_application_new(APPLICATION_ID, G_APPLICATION_NON_UNIQUE);
    const GActionEntry ACTIONS[] = {
        {"fly", on_fly, nullptr, nullptr, nullptr, {0, 0, 0}},
        {"quit", on_quit, nullptr, nullptr, nullptr, {0, 0, 0}},
    };
    g_action_map_add_action_entries(G_ACTION_MAP(app), ACTIONS, G_N_ELEMENTS(ACTIONS), nullptr);
    g_signal_connect(app, "activate", G_CALLBACK(on_activate), nullptr);
    gtk_window_set_default_icon_name(APPLICATION_ID);
    // The options were read above; GApplication is given none.
    char* programOnly[] = {argv[0], nullptr};
    const int status = g_application_run(G_APPLICATION(app), 1, programOnly);
    g_object_unref(app);
    release_header();
    return status;
}
