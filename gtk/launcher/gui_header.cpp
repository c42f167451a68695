// Painting the header with cairo and Pango: the geometry is the core's, the image the embedded
// PNG, the text in the theme's font at 28 pixels bold and in the theme's colour, so it reads on
// light and dark themes alike. GTK scales the drawing on HiDPI screens.
#include "gui_header.h"

#include "fly_image.h"
#include "fly_png_data.h"
#include "header_layout.h"

static cairo_surface_t* g_headerImage = nullptr; // the decoded fly, or null; set by create_header

static void draw_header(GtkDrawingArea* area, cairo_t* cr, int width, int, gpointer)
{
    GtkWidget* widget = GTK_WIDGET(area);
    PangoLayout* text = gtk_widget_create_pango_layout(widget, "Fly");
    PangoFontDescription* font = pango_font_description_copy(pango_context_get_font_description(pango_layout_get_context(text)));
    pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    pango_font_description_set_absolute_size(font, 28 * PANGO_SCALE);
    pango_layout_set_font_description(text, font);
    pango_font_description_free(font);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(text, nullptr, &logical);

    const int imageWidth = g_headerImage ? cairo_image_surface_get_width(g_headerImage) : 0;
    const int imageHeight = g_headerImage ? cairo_image_surface_get_height(g_headerImage) : 0;
    const HeaderLayout layout = header_layout(g_headerImage != nullptr, imageWidth, imageHeight, width,
                                              static_cast<float>(logical.width), static_cast<float>(logical.height));

    GdkRGBA colour;
    gtk_style_context_get_color(gtk_widget_get_style_context(widget), &colour);
    gdk_cairo_set_source_rgba(cr, &colour);
    if (g_headerImage && imageWidth > 0 && imageHeight > 0) {
        cairo_save(cr);
        cairo_translate(cr, layout.imageX, layout.imageY);
        cairo_scale(cr, static_cast<double>(layout.drawWidth) / imageWidth, static_cast<double>(layout.drawHeight) / imageHeight);
        cairo_set_source_surface(cr, g_headerImage, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    } else {
        cairo_set_line_width(cr, 1.0);
        cairo_rectangle(cr, layout.imageX + 0.5, layout.imageY + 0.5, HEADER_IMAGE_HEIGHT, HEADER_IMAGE_HEIGHT);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, layout.textX, layout.textY);
    pango_cairo_show_layout(cr, text);
    g_object_unref(text);
}

GtkWidget* create_header()
{
    // Null when the image does not decode: the header then shows the outline square.
    g_headerImage = decode_fly_png(FLY_PNG_DATA, FLY_PNG_SIZE);
    GtkWidget* area = GTK_WIDGET(g_object_new(GTK_TYPE_DRAWING_AREA, "accessible-role", GTK_ACCESSIBLE_ROLE_IMG, nullptr));
    gtk_drawing_area_set_content_height(GTK_DRAWING_AREA(area), GUI_HEADER_HEIGHT);
    gtk_widget_set_hexpand(area, TRUE);
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(area), draw_header, nullptr, nullptr);
    gtk_accessible_update_property(GTK_ACCESSIBLE(area), GTK_ACCESSIBLE_PROPERTY_LABEL, "Buzzel: a fly", -1);
    return area;
}

void release_header()
{
    if (g_headerImage)
        cairo_surface_destroy(g_headerImage);
    g_headerImage = nullptr;
}
