// The main window under a real X server: Enter to the next photo on screen, with and without reading
// ahead, beside gdk-pixbuf's scaled loading of the same file; peak memory while browsing 24-megapixel
// photos; start-up to the first paint beside an empty window.
//
// Usage: bench_window [--dwell-ms N] [--rounds N]; the program runs itself with --first-paint to time
// start-ups in fresh processes.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "BenchSupport.h"
#include "core/PosixFileSystem.h"
#include "ui/Prefetcher.h"
#include "ui/UnitPrinc.h"
#include "ui/UnitSobre.h"

namespace {

// The main window reading ahead after each photo shown. When the window does so itself, the second
// request names the same photos and changes nothing.
class BenchWindow : public TfrmDaxRenomeia {
public:
    using TfrmDaxRenomeia::TfrmDaxRenomeia;
    void load_picture(const std::string& path) override {
        TfrmDaxRenomeia::load_picture(path);
        img.prefetch(ui::neighbours_of(renamer.lista));
    }
};

// Shows the window and returns once its picture view has painted.
void show_and_wait(BenchWindow& window) {
    int paints = 0;
    sigc::connection counting = window.img.signal_painted().connect([&] { ++paints; });
    window.show();
    bench::run_until([&] { return paints > 0; });
    counting.disconnect();
}

std::string extension_of(bench::PhotoKind kind) { return kind == bench::PhotoKind::Png12 ? ".png" : ".jpg"; }

struct EnterFigures {
    std::map<bench::PhotoKind, std::vector<double>> enter, floor;
};

// Renames photo after photo with Enter, the way a user does, and times each until the next photo is painted.
EnterFigures press_enter_through(const std::map<bench::PhotoKind, std::string>& sources, int rounds, bool prefetch,
                                 double dwell_ms, const bench::TempDir& folder) {
    std::vector<std::string> paths;
    std::vector<bench::PhotoKind> kinds;
    const std::string tag = prefetch ? "with" : "without";
    for (int round = 0; round <= rounds; ++round) {
        for (const bench::PhotoKind kind : bench::all_kinds()) {
            const std::string path =
                folder / (tag + "_" + std::to_string(round) + "_" + std::to_string(int(kind)) + extension_of(kind));
            if (::link(sources.at(kind).c_str(), path.c_str()) != 0) throw std::runtime_error("cannot link " + path);
            paths.push_back(path);
            kinds.push_back(kind);
        }
    }

    core::PosixFileSystem file_system;
    BenchWindow window(file_system);
    window.img.set_prefetch_enabled(prefetch);
    show_and_wait(window);
    std::string painted_path;
    window.img.signal_painted().connect([&] { painted_path = window.img.shown_path(); });
    window.renamer.add_images(paths);
    bench::run_until([&] { return painted_path == paths[0]; });
    window.nome.grab_focus();

    EnterFigures figures;
    // The last photo stays: renaming it would end the list with the completion notice.
    for (std::size_t i = 0; i + 1 < paths.size(); ++i) {
        bench::dwell(dwell_ms);
        window.set_name_text("renamed_" + tag + "_" + std::to_string(i));
        const std::string& next = paths[i + 1];
        const double start = bench::now_ms();
        gdk_test_simulate_key(window.get_window()->gobj(), -1, -1, GDK_Return, GdkModifierType(0), GDK_KEY_PRESS);
        if (!bench::run_until([&] { return painted_path == next; }))
            throw std::runtime_error("the next photo was never painted: " + next);
        figures.enter[kinds[i + 1]].push_back(bench::now_ms() - start);
        gdk_test_simulate_key(window.get_window()->gobj(), -1, -1, GDK_Return, GdkModifierType(0), GDK_KEY_RELEASE);

        const double floor_start = bench::now_ms();
        g_object_unref(gdk_pixbuf_new_from_file_at_scale(next.c_str(), 649, 488, TRUE, nullptr));
        figures.floor[kinds[i + 1]].push_back(bench::now_ms() - floor_start);
    }
    return figures;
}

void report_enter(const std::map<bench::PhotoKind, std::string>& sources, int rounds, double dwell_ms,
                  const bench::TempDir& folder) {
    const EnterFigures with = press_enter_through(sources, rounds, true, dwell_ms, folder);
    const EnterFigures without = press_enter_through(sources, rounds, false, dwell_ms, folder);
    std::printf("\nEnter to next photo painted, %d photos of each kind, %.0f ms on each photo before Enter (ms)\n",
                rounds, dwell_ms);
    std::printf("%-32s %14s %11s %16s %8s %6s %11s\n", "photo", "prefetch: med", "p95", "target <=16/<=50", "no pref.",
                "floor", "<=1.2 floor");
    for (const bench::PhotoKind kind : bench::all_kinds()) {
        const bench::Figures w = bench::figures(with.enter.at(kind));
        const bench::Figures wo = bench::figures(without.enter.at(kind));
        std::vector<double> floors = with.floor.at(kind);
        floors.insert(floors.end(), without.floor.at(kind).begin(), without.floor.at(kind).end());
        const bench::Figures floor = bench::figures(floors);
        std::printf("%-32s %14.1f %11.1f %16s %8.1f %6.1f %5.2f %5s\n", bench::kind_name(kind), w.median, w.p95,
                    bench::verdict(w.median <= 16 && w.p95 <= 50).c_str(), wo.median, floor.median,
                    wo.median / floor.median, bench::verdict(wo.median <= 1.2 * floor.median).c_str());
    }
}

// In a fresh process, so that nothing earlier in the run counts: steps through the photos
// browse_0.jpg … in the folder with ">>" and prints the resident memory before and at its peak.
int browse(const std::string& folder, int count, double dwell_ms) {
    Gtk::Main kit(nullptr, nullptr);
    std::vector<std::string> paths;
    paths.reserve(count);
    for (int i = 0; i < count; ++i) paths.push_back(folder + "/browse_" + std::to_string(i) + ".jpg");
    core::PosixFileSystem file_system;
    BenchWindow window(file_system);
    show_and_wait(window);
    const double before = bench::rss_mib();
    bench::reset_peak_rss();
    window.renamer.add_images(paths);
    for (int i = 1; i < count; ++i) {
        bench::dwell(dwell_ms);
        window.btNextClick();
    }
    bench::dwell(dwell_ms);
    std::printf("%.1f %.1f\n", before, bench::peak_rss_mib());
    return 0;
}

void report_memory(const std::string& self, const bench::TempDir& folder) {
    constexpr int kPhotos = 50;
    std::vector<std::string> sources;
    for (unsigned seed = 0; seed < 3; ++seed) {
        sources.push_back(folder / ("browse_source_" + std::to_string(seed) + ".jpg"));
        bench::make_photo(sources.back(), bench::PhotoKind::Jpeg24, 10 + seed);
    }
    for (int i = 0; i < kPhotos; ++i) {
        const std::string path = folder / ("browse_" + std::to_string(i) + ".jpg");
        if (::link(sources[i % 3].c_str(), path.c_str()) != 0) throw std::runtime_error("cannot link " + path);
    }
    std::string out;
    int status = 0;
    const std::string folder_path = folder / "";
    Glib::spawn_sync("", std::vector<std::string>{self, "--browse", folder_path.substr(0, folder_path.size() - 1)},
                     Glib::SpawnFlags(0), {}, &out, nullptr, &status);
    double before = 0, peak = 0;
    std::sscanf(out.c_str(), "%lf %lf", &before, &peak);
    std::printf("\nMemory while stepping through %d photos of 24 MP with >>, 150 ms on each (MiB)\n", kPhotos);
    std::printf("resident before %.1f, peak %.1f  (target peak <= 60: %s)\n", before, peak,
                bench::verdict(peak > 0 && peak <= 60).c_str());
}

// In a fresh process: builds the window, shows it and prints the steady clock at its first paint.
int first_paint(const std::string& which) {
    Gtk::Main kit(nullptr, nullptr);
    auto print_and_exit = [] {
        std::printf("%.3f\n", bench::now_ms());
        std::fflush(stdout);
        std::_Exit(0);
    };
    if (which == "main") {
        core::PosixFileSystem file_system;
        TfrmDaxRenomeia window(file_system);
        TFormSobre about;
        window.use_about_window(about);
        window.img.signal_painted().connect(print_and_exit);
        window.show();
        Gtk::Main::run(window);
    } else {
        Gtk::Window window;
        window.set_default_size(883, 590);
        window.signal_expose_event().connect([&](GdkEventExpose*) {
            print_and_exit();
            return false;
        });
        window.show();
        Gtk::Main::run(window);
    }
    return 1;
}

void report_start_up(const std::string& self, int runs) {
    std::map<std::string, std::vector<double>> samples;
    for (int run = 0; run < runs; ++run) {
        for (const std::string which : {"empty", "main"}) {
            std::string out;
            int status = 0;
            const double start = bench::now_ms();
            Glib::spawn_sync("", std::vector<std::string>{self, "--first-paint", which}, Glib::SpawnFlags(0), {}, &out,
                             nullptr, &status);
            samples[which].push_back(std::stod(out) - start);
        }
    }
    const double empty = bench::figures(samples["empty"]).median;
    const double main = bench::figures(samples["main"]).median;
    std::printf("\nStart-up to first paint, median of %d fresh processes (ms)\n", runs);
    std::printf("empty gtkmm window %.1f, main window %.1f, ratio %.2f  (target <= 1.5: %s)\n", empty, main,
                main / empty, bench::verdict(main <= 1.5 * empty).c_str());
}

int run(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--first-paint") == 0) return first_paint(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--browse") == 0) return browse(argv[2], 50, 150);
    const bool start_up_only = argc == 2 && std::strcmp(argv[1], "--start-up") == 0;
    double dwell_ms = 1000;
    int rounds = 6;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--dwell-ms") == 0) dwell_ms = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::atoi(argv[i + 1]);
    }
    gchar* exe = g_file_read_link("/proc/self/exe", nullptr);
    const std::string self = exe;
    g_free(exe);
    Gtk::Main kit(argc, argv);

    report_start_up(self, 9);
    if (start_up_only) return 0;
    bench::TempDir folder;
    report_memory(self, folder);
    std::map<bench::PhotoKind, std::string> sources;
    for (const bench::PhotoKind kind : bench::all_kinds()) {
        sources[kind] = folder / ("source_" + std::to_string(int(kind)) + extension_of(kind));
        bench::make_photo(sources[kind], kind, unsigned(kind));
    }
    report_enter(sources, rounds, dwell_ms, folder);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const Glib::Error& e) {
        std::fprintf(stderr, "bench_window: %s\n", e.what().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_window: %s\n", e.what());
    }
    return 1;
}
