// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding one photo for a 649 × 488 view: the picture view's reader beside gdk-pixbuf's own scaled
// loading (the floor for a cold decode) and a naive decoding of the whole photo.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>

#include <cstdio>

#include "BenchSupport.h"
#include "picture/PhotoDecoder.h"

namespace {

// Makes one photo of each kind and times three ways of decoding it, printing a row per kind. The
// floor and the whole decoding read floor_file, which for RAW is the JPEG preview, while the view
// reads the photo itself. Only the ratio of view to floor is judged; the whole decoding is there
// for comparison.
constexpr int kRounds = 7;
const picture::Fit kFit{{649, 488}, true, true};

template <typename Decode>
bench::Figures time_it(Decode decode) {
    std::vector<double> samples;
    for (int round = 0; round < kRounds; ++round) {
        const double start = bench::now_ms();
        decode();
        samples.push_back(bench::now_ms() - start);
    }
    return bench::figures(samples);
}

}  // namespace

int main(int argc, char** argv) {
    Gtk::Main kit(argc, argv);
    bench::TempDir folder;
    std::printf("Decoding for a 649 x 488 view, median of %d (ms)\n", kRounds);
    std::printf("%-32s %8s %8s %8s %7s %9s %8s\n", "photo", "file MB", "floor", "view", "ratio", "target", "whole");
    for (const bench::PhotoKind kind : bench::all_kinds()) {
        const std::string path = folder / (std::string("photo") + bench::extension_of(kind));
        // Kinds sharing an extension share this path, so each photo is measured before the next
        // one overwrites it.
        bench::make_photo(path, kind, 1);
        struct stat info {};
        ::stat(path.c_str(), &info);

        // TRUE keeps the proportions, so 6000 × 4000 comes out about 649 × 433. Freeing the result
        // is part of the time.
        const bench::Figures floor = time_it([&] {
            g_object_unref(gdk_pixbuf_new_from_file_at_scale(bench::floor_file(path, kind).c_str(), kFit.view.width,
                                                             kFit.view.height, TRUE, nullptr));
        });
        // Chosen once outside the timed rounds, so the view's figure holds the decoding alone.
        const std::string reader = picture::reader_for(path);
        const bench::Figures view = time_it([&] { picture::decode_picture(path, reader, kFit); });
        const bench::Figures whole =
            time_it([&] { g_object_unref(gdk_pixbuf_new_from_file(bench::floor_file(path, kind).c_str(), nullptr)); });
        // The verdict uses the unrounded ratio: 1.204 prints as 1.20 and is still a MISS.
        const double ratio = view.median / floor.median;
        std::printf("%-32s %8.1f %8.1f %8.1f %7.2f %4s %4s %8.1f\n", bench::kind_name(kind), info.st_size / 1048576.0,
                    floor.median, view.median, ratio, "<=1.2", bench::verdict(ratio <= 1.2).c_str(), whole.median);
    }
    return 0;
}
