// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmark programs share: clocks, medians, memory figures and generated photos.
#pragma once

#include <gtkmm.h>

#include <string>
#include <vector>

#include "tests/kit/MainLoop.h"
#include "tests/kit/TempFolder.h"

namespace bench {

// Milliseconds on a steady clock.
double now_ms();

struct Figures {
    double median = 0;
    double p95 = 0;
};
Figures figures(std::vector<double> samples);

// Resident memory of this process in MiB: now, and the highest since the last reset.
double rss_mib();
double peak_rss_mib();
void reset_peak_rss();

// "pass" or "MISS" beside a figure and its target.
std::string verdict(bool met);

// The kinds of generated photo; each looks like a photo to a JPEG encoder: smooth gradients under
// fine noise, so that it compresses like a real one (about 8 MB at 24 megapixels, quality 90).
enum class PhotoKind { Jpeg24, Jpeg12, Progressive24, Png12, Turned24, Heic12, RawPreview24 };
const char* kind_name(PhotoKind kind);
const std::vector<PhotoKind>& all_kinds();
// The file name extension of a photo of that kind (".jpg", ".heic", …).
const char* extension_of(PhotoKind kind);

// A folder under /tmp removed with everything in it at the end: the test kit's.
using TempDir = TempFolder;

// Writes a photo of that kind at path; the seed varies its content.
void make_photo(const std::string& path, PhotoKind kind, unsigned seed);
// The file whose scaled loading by gdk-pixbuf is the floor for showing the photo made at path: the
// photo itself, or for a RAW file its embedded preview, which make_photo leaves beside it.
std::string floor_file(const std::string& path, PhotoKind kind);

// Writes a panorama of width × height, row by row, so that it is never whole in memory here either: a
// JPEG at quality 90 when the path ends in ".jpg", else a PNG.
void make_panorama(const std::string& path, int width, int height);

// The test kit's main-loop runner: until done() holds or its time limit passes; false then.
using kit::run_until;
// Runs the main loop for that long, as a user who is looking at the screen.
void dwell(double ms);
// Handles every pending event and paint, so that the window is on screen and ready for the next one.
inline void settle() { kit::pump(); }

}  // namespace bench
