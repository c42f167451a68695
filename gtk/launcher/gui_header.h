// The launcher's header: the fly image 48 pixels high and the word "Fly" beside it, centred
// together in a band GUI_HEADER_HEIGHT high, laid out by header_layout.
#pragma once
#include <gtk/gtk.h>

// The band as a drawing area; the image is decoded once, here, from the PNG built into the program.
GtkWidget* create_header();

// Frees the image (after the application has run).
void release_header();
