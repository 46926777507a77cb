// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a picture file at the size the picture view will draw it.
//
// This works on plain gdk-pixbuf objects rather than the toolkit's C++ wrappers: the picture reader's
// workers decode with it, and those wrappers are not meant to be made or shared outside the main thread.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Placement.h"

namespace picture {

class PhotoFile;

// Shared ownership of a gdk-pixbuf picture; its reference count is atomic, so it may cross threads.
using PixbufPtr = std::shared_ptr<GdkPixbuf>;

// Takes over one reference the caller owns; null stays null.
PixbufPtr adopt_pixbuf(GdkPixbuf* owned);

Size size_of(const PixbufPtr& pixbuf);

// The size of a picture stored at `stored` once turned upright as an Exif orientation (1 to 8) says.
Size upright(Size stored, int orientation);

// The picture turned upright as an Exif orientation says: a new reference, or null when short of memory.
GdkPixbuf* turned_upright(GdkPixbuf* stored, int orientation);

// How the view will draw a picture: its size and the two options.
struct Fit {
    Size view;
    bool proportional = true;
    bool stretch = true;

    friend bool operator==(const Fit&, const Fit&) = default;
    Size placed(Size natural) const { return place_picture(natural, view, proportional, stretch); }
    // How much of the placed picture the view shows, from its top-left corner.
    Size visible(Size natural) const {
        const Size at = placed(natural);
        return {std::min(at.width, view.width), std::min(at.height, view.height)};
    }
};

struct DecodedPicture {
    PixbufPtr pixels;  // upright; null when the decoding was cancelled or refused
    Size natural;      // the upright size of the whole picture, which placement works on
    // The pixels are only the top-left part of the picture, unscaled: all a view that draws it at its
    // natural size shows, where the whole would not fit in memory.
    bool top_left_only = false;
};

// Whether the picture's pixels can draw it as the fit places it without losing detail.
bool covers(const DecodedPicture& picture, const Fit& fit);

// The reader that the path's extension names, without regard to case: a gdk-pixbuf reader ("jpeg",
// "png", "heif/avif", …) or "raw" for camera RAW files, read with LibRaw. This is the one place that
// says which files the program shows. Throws std::runtime_error("Unknown picture extension") when no
// installed reader handles it.
std::string reader_for(const std::string& path);

// Every extension (".jpg", ".nef", …, lower case, dot included) that reader_for gives an installed reader.
std::vector<std::string> shown_extensions();

// Whether the reader is the one for camera RAW files.
bool is_raw_reader(const std::string& reader);

// The reader of the pictures built into the program, which are named by their resource path.
inline const std::string kBuiltInReader = "built-in";

// The picture built into the program at the resource path, whole. Throws Glib::Error when the program
// lacks it. Safe to call from any thread.
DecodedPicture read_built_in_picture(const std::string& resource_path);

// Reads the file with the named reader, turns it upright, and keeps no more pixels than the fit draws
// (see decode_size). Upright is what the file's orientation data says: its Exif orientation, read
// with exiv2; the turning and mirroring HEIF and AVIF carry themselves; a RAW file's own as LibRaw
// reads it. A RAW file shows its largest embedded preview when that is large enough for the fit,
// otherwise its raw data developed at half size.
// Throws Glib::Error with a message a person understands when the file cannot be read or holds no
// picture of that kind. Returns no pixels when `cancellable` is cancelled, or when the kept picture
// would exceed `max_pixels` (0: no limit). Safe to call from any thread.
DecodedPicture decode_picture(const std::string& path, const std::string& reader, const Fit& fit,
                              GCancellable* cancellable = nullptr, std::int64_t max_pixels = 0);
// The same from a file opened as the reader allows (see whole_file_limit).
DecodedPicture decode_picture(const PhotoFile& file, const std::string& reader, const Fit& fit,
                              GCancellable* cancellable = nullptr, std::int64_t max_pixels = 0);

// A small picture that can stand for the photo while it is being read: the preview the file carries
// (a JPEG's Exif thumbnail; a RAW file's preview when it is only 100 to 1024 pixels long), upright,
// with the natural size of the whole photo when the file records it. No pixels when the file carries
// none that small, or cannot be opened. Much cheaper than decode_picture; never throws. Safe to call
// from any thread.
DecodedPicture read_embedded_preview(const std::string& path, const std::string& reader);

}  // namespace picture
