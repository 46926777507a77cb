// SPDX-License-Identifier: GPL-3.0-or-later
// Lists of ten and a hundred thousand photos in the real main window: adding them through the
// add-images path, saving and loading the list file, clearing; each until the window has painted.
#include <cstdio>
#include <map>

#include "BenchSupport.h"
#include "core/PosixFileSystem.h"
#include "ui/UnitPrinc.h"

namespace {

constexpr int kRounds = 3;

struct Operation {
    std::vector<double> ms;
    double peak_mib = 0;  // the highest resident memory of the process during a run of it
};

// Times one run of the operation until the window has settled, and how far resident memory rose.
void measure(Operation& operation, const std::function<void()>& run) {
    bench::reset_peak_rss();
    const double start = bench::now_ms();
    run();
    bench::settle();
    operation.ms.push_back(bench::now_ms() - start);
    operation.peak_mib = std::max(operation.peak_mib, bench::peak_rss_mib());
}

}  // namespace

int main(int argc, char** argv) {
    Gtk::Main kit(argc, argv);
    bench::TempDir folder;
    // The first entry is shown when a list comes in, so it is a real photo; the others only have to be listed.
    const std::string first = folder / "first.jpg";
    Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, 640, 480)->save(first, "jpeg");
    const std::string list_file = folder / "list.txt";

    core::PosixFileSystem file_system;
    TfrmDaxRenomeia window(file_system);
    window.show();
    bench::settle();
    const double at_start = bench::rss_mib();

    const char* names[] = {"add images", "save list", "clear", "load list"};
    std::map<int, std::map<std::string, Operation>> results;
    for (const int count : {10'000, 100'000}) {
        std::vector<std::string> paths = {first};
        char name[96];
        for (int i = 1; i < count; ++i) {
            std::snprintf(name, sizeof name, "/home/someone/Pictures/Holiday 2024/Day %02d/IMG_%06d.JPG", i / 500, i);
            paths.emplace_back(name);
        }
        auto& ops = results[count];
        for (int round = 0; round < kRounds; ++round) {
            measure(ops["add images"], [&] { window.renamer.add_images(paths); });
            measure(ops["save list"], [&] { window.renamer.save_list(list_file); });
            measure(ops["clear"], [&] { window.renamer.clear_list(); });
            measure(ops["load list"], [&] { window.renamer.load_list(list_file); });
            window.renamer.clear_list();
            bench::settle();
        }
    }

    std::printf(
        "Lists in the main window, median of %d, until painted (ms; memory: peak resident MiB, %.1f "
        "with the window alone)\n",
        kRounds, at_start);
    std::printf("%-11s %9s %7s %9s %7s %13s %9s\n", "operation", "10k", "MiB", "100k", "MiB", "100k/10k", "target");
    for (const char* op : names) {
        const double small = bench::figures(results[10'000][op].ms).median;
        const double large = bench::figures(results[100'000][op].ms).median;
        const double growth = large / small;
        std::string target = "growth <=12 " + bench::verdict(growth <= 12);
        if (std::string(op) == "add images" || std::string(op) == "load list")
            target += ", 100k <=500 ms " + bench::verdict(large <= 500);
        std::printf("%-11s %9.1f %7.1f %9.1f %7.1f %13.1f  %s\n", op, small, results[10'000][op].peak_mib, large,
                    results[100'000][op].peak_mib, growth, target.c_str());
    }
    return 0;
}
