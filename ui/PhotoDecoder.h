// Reading a picture file at the size the picture view will draw it.
//
// This works on plain gdk-pixbuf objects rather than gtkmm wrappers: the prefetch thread decodes with
// it too, and glibmm's wrappers are not meant to be made or shared outside the main thread.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Placement.h"

namespace ui {

// Shared ownership of a gdk-pixbuf picture; its reference count is atomic, so it may cross threads.
using PixbufPtr = std::shared_ptr<GdkPixbuf>;

// Takes over one reference the caller owns; null stays null.
PixbufPtr adopt_pixbuf(GdkPixbuf* owned);

Size size_of(const PixbufPtr& pixbuf);

// How the view will draw a picture: its size and the two options.
struct Fit {
    Size view;
    bool proportional = true;
    bool stretch = true;

    friend bool operator==(const Fit&, const Fit&) = default;
    Size placed(Size natural) const { return place_picture(natural, view, proportional, stretch); }
};

struct DecodedPicture {
    PixbufPtr pixels;  // upright; null when the decoding was cancelled or refused
    Size natural;      // the upright size of the whole picture, which placement works on
};

// The gdk-pixbuf reader ("jpeg", "png", …) that the path's extension names, without regard to case.
// Throws std::runtime_error("Unknown picture extension") when no installed reader handles it.
std::string reader_for(const std::string& path);

// Reads the file with the named reader, turns it upright as its Exif orientation says, and keeps no
// more pixels than the fit draws (see decode_size). Throws Glib::Error with the toolkit's message
// when the file cannot be read or holds no picture of that kind. Returns no pixels when `cancellable`
// is cancelled, or when the kept picture would exceed `max_pixels` (0: no limit).
// Safe to call from any thread.
DecodedPicture decode_picture(const std::string& path, const std::string& reader, const Fit& fit,
                              GCancellable* cancellable = nullptr, std::int64_t max_pixels = 0);

// The Exif orientation (1 to 8) recorded near the start of a JPEG file, or 1 when none is found.
int jpeg_exif_orientation(const unsigned char* data, std::size_t length);

}  // namespace ui
