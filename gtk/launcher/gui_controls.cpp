// The launcher's controls, built from the core's slider table. Each slider is named for assistive
// technology by its caption and tells its value as the label shows it ("No timeout", "2.0").
#include "gui_controls.h"

#include "gui_header.h"

#include <cmath>

static GtkRange* g_sliders[LAUNCHER_SLIDER_COUNT];     // the sliders, in the table's order
static GtkLabel* g_valueLabels[LAUNCHER_SLIDER_COUNT]; // their value labels

// Keeps the value label and the accessible value text in step with slider index.
static void show_value(int index)
{
    const int position = static_cast<int>(std::lround(gtk_range_get_value(g_sliders[index])));
    const std::string text = LAUNCHER_SLIDERS[index].labelText(position);
    gtk_label_set_text(g_valueLabels[index], text.c_str());
    gtk_accessible_update_property(GTK_ACCESSIBLE(g_sliders[index]), GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT, text.c_str(), -1);
}

static void on_value_changed(GtkRange*, gpointer index)
{
    show_value(GPOINTER_TO_INT(index));
}

// One row of the grid: caption, slider, value label.
static void add_slider_row(GtkGrid* grid, int index, int position)
{
    const LauncherSlider& slider = LAUNCHER_SLIDERS[index];
    GtkWidget* caption = gtk_label_new(slider.caption);
    gtk_label_set_xalign(GTK_LABEL(caption), 1.0f);

    // Arrows move one step, Page Up and Page Down a fifth of the range.
    const double page = (slider.maximum - slider.minimum) / 5 > 1 ? (slider.maximum - slider.minimum) / 5 : 1;
    GtkAdjustment* adjustment = gtk_adjustment_new(clamp_slider_position(slider, position), slider.minimum,
                                                   slider.maximum, 1, page, 0);
    GtkWidget* scale = gtk_scale_new(GTK_ORIENTATION_HORIZONTAL, adjustment);
    gtk_scale_set_draw_value(GTK_SCALE(scale), FALSE);
    gtk_range_set_round_digits(GTK_RANGE(scale), 0);
    gtk_widget_set_size_request(scale, 440, -1);
    gtk_widget_set_hexpand(scale, TRUE);
    gtk_accessible_update_relation(GTK_ACCESSIBLE(scale), GTK_ACCESSIBLE_RELATION_LABELLED_BY, caption, nullptr, -1);

    GtkWidget* value = gtk_label_new(nullptr);
    gtk_label_set_xalign(GTK_LABEL(value), 0.0f);
    gtk_label_set_width_chars(GTK_LABEL(value), 10); // "No timeout" fits without the row moving

    g_sliders[index] = GTK_RANGE(scale);
    g_valueLabels[index] = GTK_LABEL(value);
    show_value(index);
    g_signal_connect(scale, "value-changed", G_CALLBACK(on_value_changed), GINT_TO_POINTER(index));

    gtk_grid_attach(grid, caption, 0, index + 1, 1, 1);
    gtk_grid_attach(grid, scale, 1, index + 1, 1, 1);
    gtk_grid_attach(grid, value, 2, index + 1, 1, 1);
}

// Enter flies and Escape quits from anywhere in the window; a focused button takes Enter first.
static void add_shortcuts(GtkWidget* window)
{
    GtkEventController* shortcuts = gtk_shortcut_controller_new();
    gtk_shortcut_controller_set_scope(GTK_SHORTCUT_CONTROLLER(shortcuts), GTK_SHORTCUT_SCOPE_LOCAL);
    const struct {
        const char* keys;
        const char* action;
    } SHORTCUTS[] = {{"Return|KP_Enter|ISO_Enter", "app.fly"}, {"Escape", "app.quit"}};
    for (const auto& s : SHORTCUTS)
        gtk_shortcut_controller_add_shortcut(GTK_SHORTCUT_CONTROLLER(shortcuts),
                                             gtk_shortcut_new(gtk_shortcut_trigger_parse_string(s.keys),
                                                              gtk_named_action_new(s.action)));
    gtk_widget_add_controller(window, shortcuts);
}

GtkWidget* create_launcher_window(GtkApplication* app, const LauncherPositions& positions)
{
    GtkWidget* window = gtk_application_window_new(app);
    gtk_window_set_title(GTK_WINDOW(window), "Buzzel Launcher");
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);

    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 12);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    gtk_widget_set_margin_start(grid, 18);
    gtk_widget_set_margin_end(grid, 18);
    gtk_widget_set_margin_bottom(grid, 18);
    gtk_grid_attach(GTK_GRID(grid), create_header(), 0, 0, 3, 1);
    for (int i = 0; i < LAUNCHER_SLIDER_COUNT; ++i)
        add_slider_row(GTK_GRID(grid), i, positions.position[i]);

    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    gtk_widget_set_margin_top(buttons, 6);
    GtkWidget* fly = gtk_button_new_with_label("Let's Fly");
    gtk_actionable_set_action_name(GTK_ACTIONABLE(fly), "app.fly");
    gtk_widget_add_css_class(fly, "suggested-action");
    GtkWidget* quit = gtk_button_new_with_label("Quit");
    gtk_actionable_set_action_name(GTK_ACTIONABLE(quit), "app.quit");
    gtk_box_append(GTK_BOX(buttons), fly);
    gtk_box_append(GTK_BOX(buttons), quit);
    gtk_grid_attach(GTK_GRID(grid), buttons, 1, LAUNCHER_SLIDER_COUNT + 1, 2, 1);

    gtk_window_set_child(GTK_WINDOW(window), grid);
    gtk_window_set_default_widget(GTK_WINDOW(window), fly);
    add_shortcuts(window);
    gtk_widget_grab_focus(GTK_WIDGET(g_sliders[0]));
    return window;
}

LauncherPositions slider_positions()
{
    LauncherPositions positions{};
    for (int i = 0; i < LAUNCHER_SLIDER_COUNT; ++i)
        positions.position[i] = static_cast<int>(std::lround(gtk_range_get_value(g_sliders[i])));
    return positions;
}
