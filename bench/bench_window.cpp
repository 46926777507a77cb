// SPDX-License-Identifier: GPL-3.0-or-later
// The main window under a real X server: Enter to the next photo on screen, with and without reading
// ahead, beside gdk-pixbuf's scaled loading of the same file, and with a {date} prefix beside none;
// the same in a camera folder of 9,999 photos on a memory card beside one of 16; peak memory while
// browsing 24-megapixel photos; start-up to the first paint beside a gtkmm window with one label and
// an empty one, and to the first photo of a start from a file manager beside an empty window's
// start-up and gdk-pixbuf's loading of it.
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
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>

#include "BenchSupport.h"
#include "core/DurableFileSystem.h"
#include "core/FolderListings.h"
#include "core/Journal.h"
#include "core/PosixFileSystem.h"
#include "picture/PictureReader.h"
#include "picture/ShotIdentifiersInFiles.h"
#include "tests/kit/ExifDate.h"
#include "tests/kit/PictureViewProbe.h"
#include "tests/kit/RenamerProbe.h"
#include "tests/kit/ScratchMount.h"
#include "ui/CommandLinePaths.h"
#include "ui/FailureReport.h"
#include "ui/FontSystem.h"
#include "ui/UnitPrinc.h"
#include "ui/UnitSobre.h"

namespace {

// The main window as the program runs it; it reads ahead after each photo shown.
class BenchWindow : public TfrmDaxRenomeia {
public:
    using TfrmDaxRenomeia::TfrmDaxRenomeia;
    // Stepping past the last photo says "Done:)"; a box would wait for a click nobody gives.
    void message_box(const std::string&, const std::string&, int) override {}

    kit::PictureViewProbe probe{img};
};

// Shows the window and returns once its picture view has painted.
void show_and_wait(BenchWindow& window) {
    int paints = 0;
    sigc::connection counting = window.probe.signal_painted().connect([&] { ++paints; });
    window.show();
    bench::run_until([&] { return paints > 0; });
    counting.disconnect();
}

// Lists the photos and returns once the first is painted, with the name field focused; from then on
// painted_path names the photo of each paint at full quality, empty while a preview stands in.
void list_and_wait_for_first(BenchWindow& window, const std::vector<std::string>& paths, std::string& painted_path) {
    window.probe.signal_painted().connect(
        [&] { painted_path = window.probe.showing_preview() ? std::string() : window.probe.shown_path(); });
    window.renamer.add_images(paths);
    bench::run_until([&] { return painted_path == paths[0]; });
    window.nome.grab_focus();
}

struct EnterFigures {
    std::map<bench::PhotoKind, std::vector<double>> enter, floor;
};

// The program's own decoders, noting each photo whose picture they have read: a user who looks at a
// photo before typing its name gives the read-ahead the time it takes, and a 12 MP HEIC can take
// seconds on a busy machine, longer than any fixed wait.
class ReadLog {
public:
    picture::Decoders decoders() {
        picture::Decoders decoders = picture::standard_decoders();
        decoders.picture = [this, read = decoders.picture](const std::string& path, const std::string& reader,
                                                           const picture::Fit& fit, GCancellable* cancellable,
                                                           std::int64_t max_pixels) {
            picture::DecodedPicture picture = read(path, reader, fit, cancellable, max_pixels);
            if (picture.pixels) {
                const std::lock_guard lock(m_mutex);
                m_read.insert(path);
            }
            return picture;
        };
        return decoders;
    }
    bool has_read(const std::string& path) {
        const std::lock_guard lock(m_mutex);
        return m_read.contains(path);
    }

private:
    std::mutex m_mutex;
    std::set<std::string> m_read;
};

// Far longer than any photo takes to read, even on a loaded machine.
constexpr double kReadLimitMs = 120000;

// Renames photo after photo with Enter, the way a user does, and times each until the next photo is painted.
EnterFigures press_enter_through(const std::map<bench::PhotoKind, std::string>& sources, int rounds, bool prefetch,
                                 double dwell_ms, const bench::TempDir& folder) {
    std::vector<std::string> paths;
    std::vector<bench::PhotoKind> kinds;
    const std::string tag = prefetch ? "with" : "without";
    for (int round = 0; round <= rounds; ++round) {
        for (const bench::PhotoKind kind : bench::all_kinds()) {
            const std::string path = folder / (tag + "_" + std::to_string(round) + "_" + std::to_string(int(kind)) +
                                               bench::extension_of(kind));
            if (::link(sources.at(kind).c_str(), path.c_str()) != 0) throw std::runtime_error("cannot link " + path);
            paths.push_back(path);
            kinds.push_back(kind);
        }
    }

    core::PosixFileSystem file_system;
    BenchWindow window(file_system);
    ReadLog read_log;
    window.probe.use_decoders(read_log.decoders());
    window.probe.set_prefetch_enabled(prefetch);
    show_and_wait(window);
    std::string painted_path;
    list_and_wait_for_first(window, paths, painted_path);

    EnterFigures figures;
    // The last photo stays: renaming it would end the list with the completion notice.
    for (std::size_t i = 0; i + 1 < paths.size(); ++i) {
        const std::string& next = paths[i + 1];
        // Read ahead, the next photo is ready before Enter; the limit only keeps a fault from hanging the run.
        if (prefetch && !bench::run_until([&] { return read_log.has_read(next); }, kReadLimitMs))
            std::fprintf(stderr, "bench_window: %s was not read ahead within %.0f s\n", next.c_str(),
                         kReadLimitMs / 1000);
        bench::dwell(dwell_ms);
        window.set_name_text("renamed_" + tag + "_" + std::to_string(i));
        const double start = bench::now_ms();
        gdk_test_simulate_key(window.get_window()->gobj(), -1, -1, GDK_Return, GdkModifierType(0), GDK_KEY_PRESS);
        if (!bench::run_until([&] { return painted_path == next; }, kReadLimitMs))
            throw std::runtime_error("the next photo was never painted: " + next);
        figures.enter[kinds[i + 1]].push_back(bench::now_ms() - start);
        gdk_test_simulate_key(window.get_window()->gobj(), -1, -1, GDK_Return, GdkModifierType(0), GDK_KEY_RELEASE);

        const double floor_start = bench::now_ms();
        const std::string floor = bench::floor_file(sources.at(kinds[i + 1]), kinds[i + 1]);
        g_object_unref(gdk_pixbuf_new_from_file_at_scale(floor.c_str(), 649, 488, TRUE, nullptr));
        figures.floor[kinds[i + 1]].push_back(bench::now_ms() - floor_start);
    }
    return figures;
}

// The machine's load average over the last minute: other jobs on a shared machine slow every figure.
double load_average() {
    double load = 0;
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1) load = 0;
        std::fclose(file);
    }
    return load;
}

void report_enter(const std::map<bench::PhotoKind, std::string>& sources, int rounds, double dwell_ms,
                  const bench::TempDir& folder) {
    const double load_before = load_average();
    const EnterFigures with = press_enter_through(sources, rounds, true, dwell_ms, folder);
    const EnterFigures without = press_enter_through(sources, rounds, false, dwell_ms, folder);
    std::printf(
        "\nEnter to next photo painted, %d photos of each kind; with prefetch Enter comes once the next photo\n"
        "has been read ahead, and %.0f ms on each photo before Enter (ms)\n",
        rounds, dwell_ms);
    std::printf("load average %.1f before, %.1f after\n", load_before, load_average());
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
// <prefix>_0<extension> … in the folder with ">>", each shown whole before the next, and prints the
// resident memory before and at its peak. At natural size: with both picture options off.
int browse(const std::string& folder, const std::string& prefix, const std::string& extension, int count,
           double dwell_ms, bool natural_size) {
    Gtk::Main kit(nullptr, nullptr);
    std::vector<std::string> paths;
    paths.reserve(count);
    for (int i = 0; i < count; ++i) paths.push_back(folder + "/" + prefix + "_" + std::to_string(i) + extension);
    core::PosixFileSystem file_system;
    BenchWindow window(file_system);
    show_and_wait(window);
    if (natural_size) {
        window.renamer.toggle_option(core::Option::ManterProporcao);
        window.renamer.toggle_option(core::Option::AjustarImagem);
    }
    const double before = bench::rss_mib();
    bench::reset_peak_rss();
    window.renamer.add_images(paths);
    for (int i = 0; i < count; ++i) {
        if (i > 0) window.btNextClick();
        bench::run_until([&] { return window.probe.waiting_path().empty(); }, 120000);
        bench::dwell(dwell_ms);
    }
    std::printf("%.1f %.1f\n", before, bench::peak_rss_mib());
    return 0;
}

void report_memory(const std::string& self, const bench::TempDir& folder) {
    struct Case {
        const char* what;
        const char* prefix;
        const char* extension;
        int count;
        std::vector<std::string> sources;
        bool natural_size = false;
    };
    std::vector<Case> cases = {{"50 JPEGs of 24 MP", "jpeg24", ".jpg", 50, {}},
                               {"10 PNGs of 12 MP", "png12", ".png", 10, {}},
                               {"panorama PNG 24000 x 12000, twice", "panorama", ".png", 2, {}},
                               {"the panorama at natural size, twice", "natural", ".png", 2, {}, true},
                               {"10 JPEGs of 24 MP at natural size", "natural24", ".jpg", 10, {}, true},
                               {"4 progressive 24 MP JPEGs, natural", "progressive24", ".jpg", 4, {}, true},
                               {"JPEG panorama at natural size, twice", "natural_jpeg", ".jpg", 2, {}, true},
                               {"4 progressive 24 MP JPEGs, fitted", "progressive24f", ".jpg", 4, {}}};
    for (unsigned seed = 0; seed < 3; ++seed) {
        cases[0].sources.push_back(folder / ("jpeg24_source_" + std::to_string(seed) + ".jpg"));
        bench::make_photo(cases[0].sources.back(), bench::PhotoKind::Jpeg24, 10 + seed);
    }
    for (unsigned seed = 0; seed < 2; ++seed) {
        cases[1].sources.push_back(folder / ("png12_source_" + std::to_string(seed) + ".png"));
        bench::make_photo(cases[1].sources.back(), bench::PhotoKind::Png12, 20 + seed);
    }
    cases[2].sources.push_back(folder / "panorama_source.png");
    bench::make_panorama(cases[2].sources.back(), 24000, 12000);
    cases[3].sources = cases[2].sources;
    cases[4].sources = cases[0].sources;
    cases[5].sources.push_back(folder / "progressive24_source.jpg");
    bench::make_photo(cases[5].sources.back(), bench::PhotoKind::Progressive24, 30);
    cases[6].sources.push_back(folder / "panorama_source.jpg");
    bench::make_panorama(cases[6].sources.back(), 24000, 12000);
    cases[7].sources = cases[5].sources;

    std::printf("\nPeak resident memory stepping through photos with >>, each painted whole, 150 ms on each (MiB)\n");
    std::printf("%-36s %8s %8s %16s\n", "photos", "before", "peak", "target <=100");
    const std::string folder_path = folder / "";
    for (const Case& c : cases) {
        for (int i = 0; i < c.count; ++i) {
            const std::string path = folder / (std::string(c.prefix) + "_" + std::to_string(i) + c.extension);
            const std::string& source = c.sources[std::size_t(i) % c.sources.size()];
            if (::link(source.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot link " + path);
        }
        std::string out;
        int status = 0;
        Glib::spawn_sync(
            "",
            std::vector<std::string>{self, "--browse", folder_path.substr(0, folder_path.size() - 1), c.prefix,
                                     c.extension, std::to_string(c.count), c.natural_size ? "natural" : "fitted"},
            Glib::SpawnFlags(0), {}, &out, nullptr, &status);
        double before = 0, peak = 0;
        std::sscanf(out.c_str(), "%lf %lf", &before, &peak);
        std::printf("%-36s %8.1f %8.1f %16s\n", c.what, before, peak, bench::verdict(peak > 0 && peak <= 100).c_str());
    }
}

// Types one letter into the name field through the display server, as the keyboard sends it, and
// returns the time until the field has been painted with it.
double time_typed_letter(BenchWindow& window) {
    window.nome.grab_focus();
    window.nome.set_text("");
    bool painted = false;
    double at = 0;
    sigc::connection watching = window.nome.signal_expose_event().connect(
        [&](GdkEventExpose*) {
            if (!painted && window.nome.get_text() == "k") {
                painted = true;
                at = bench::now_ms();
            }
            return false;
        },
        true);
    const double start = bench::now_ms();
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE})
        gdk_test_simulate_key(window.get_window()->gobj(), -1, -1, GDK_k, GdkModifierType(0), type);
    if (!bench::run_until([&] { return painted; })) throw std::runtime_error("the typed letter was never painted");
    watching.disconnect();
    return at - start;
}

void press_alt_right(BenchWindow& window) {
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE})
        gdk_test_simulate_key(window.get_window()->gobj(), -1, -1, GDK_Right, GDK_MOD1_MASK, type);
}

// A letter typed right after a step that needs a picture read, nothing read ahead: the time until it
// is painted, beside the same letter typed with nothing being read.
void report_typing(const std::map<bench::PhotoKind, std::string>& sources, const std::string& panorama, int rounds,
                   const bench::TempDir& folder) {
    struct Case {
        const char* what;
        std::string source;
        std::function<void(BenchWindow&)> before;  // not timed
        std::function<void(BenchWindow&)> step;
    };
    const std::string& jpeg = sources.at(bench::PhotoKind::Jpeg24);
    const auto next = [](BenchWindow& window) { press_alt_right(window); };
    const std::vector<Case> cases = {
        {"nothing being read (baseline)", jpeg, nullptr, nullptr},
        {"a click in the list, 24 MP JPEG", jpeg, nullptr,
         [](BenchWindow& window) {
             core::RenamerProbe::list(window.renamer).SetItemIndex((window.renamer.photo_list().ItemIndex() + 2) % window.renamer.photo_list().count());
             window.renamer.listaClick();
         }},
        {"three quick Alt+Right, 24 MP JPEG", jpeg, nullptr,
         [](BenchWindow& window) {
             for (int i = 0; i < 3; ++i) press_alt_right(window);
         }},
        {"the window grows, 24 MP JPEG", jpeg,
         [](BenchWindow& window) {
             window.resize(883, 590);
             bench::run_until([&] { return window.img.get_allocation().get_width() < 700; });
         },
         [](BenchWindow& window) { window.resize(1500, 1100); }},
        {"progressive JPEG 24 MP", sources.at(bench::PhotoKind::Progressive24), nullptr, next},
        {"PNG 12 MP", sources.at(bench::PhotoKind::Png12), nullptr, next},
        {"PNG 24000 x 12000", panorama, nullptr, next},
    };
    std::printf(
        "\nA letter typed into the name field right after a step that needs a picture read, to the letter painted\n");
    std::printf("(%d rounds, nothing read ahead; ms)\n", rounds);
    std::printf("%-36s %8s %8s %22s\n", "step", "median", "p95", "target <=16 / <=33");
    int serial = 0;
    for (const Case& c : cases) {
        std::vector<std::string> paths;
        for (int i = 0; i < 6; ++i) {
            paths.push_back(folder / ("typing_" + std::to_string(serial++) + c.source.substr(c.source.rfind('.'))));
            if (::link(c.source.c_str(), paths.back().c_str()) != 0) throw std::runtime_error("cannot link");
        }
        core::PosixFileSystem file_system;
        BenchWindow window(file_system);
        window.probe.set_prefetch_enabled(false);
        show_and_wait(window);
        window.renamer.add_images(paths);
        std::vector<double> samples;
        for (int round = 0; round < rounds; ++round) {
            bench::run_until([&] { return window.probe.waiting_path().empty(); }, 120000);
            if (c.before) c.before(window);
            bench::run_until([&] { return window.probe.waiting_path().empty(); }, 120000);
            bench::settle();
            if (c.step) c.step(window);
            samples.push_back(time_typed_letter(window));
        }
        bench::run_until([&] { return window.probe.waiting_path().empty(); }, 120000);
        const bench::Figures f = bench::figures(samples);
        std::printf("%-36s %8.1f %8.1f %22s\n", c.what, f.median, f.p95,
                    bench::verdict(f.median <= 16 && f.p95 <= 33).c_str());
    }
}

// A fast typist: Enter every 250 ms through 30 photos of 24 MP, each time until the next photo is
// painted at full quality.
void report_fast_typist(const std::string& source, const bench::TempDir& folder) {
    constexpr int kPhotos = 31;
    std::vector<std::string> paths;
    // Copies, not links: a rename changes the change time of every link to the file, and a photo
    // read ahead is used only while its file is unchanged.
    for (int i = 0; i < kPhotos; ++i) {
        paths.push_back(folder / ("typist_" + std::to_string(i) + ".jpg"));
        Gio::File::create_for_path(source)->copy(Gio::File::create_for_path(paths.back()));
    }
    core::PosixFileSystem file_system;
    BenchWindow window(file_system);
    show_and_wait(window);
    std::string painted_path;
    list_and_wait_for_first(window, paths, painted_path);
    std::vector<double> samples;
    for (int i = 0; i + 1 < kPhotos; ++i) {
        bench::dwell(250);
        window.set_name_text("typist_renamed_" + std::to_string(i));
        const double start = bench::now_ms();
        gdk_test_simulate_key(window.get_window()->gobj(), -1, -1, GDK_Return, GdkModifierType(0), GDK_KEY_PRESS);
        if (!bench::run_until([&] { return painted_path == paths[std::size_t(i) + 1]; }))
            throw std::runtime_error("the next photo was never painted");
        samples.push_back(bench::now_ms() - start);
        gdk_test_simulate_key(window.get_window()->gobj(), -1, -1, GDK_Return, GdkModifierType(0), GDK_KEY_RELEASE);
    }
    const bench::Figures f = bench::figures(samples);
    std::printf(
        "\nFast typist: Enter every 250 ms through 30 photos of 24 MP, to the next photo painted at full quality "
        "(ms)\n");
    std::printf("median %.1f, p95 %.1f  (target <=16 / <=33: %s)\n", f.median, f.p95,
                bench::verdict(f.median <= 16 && f.p95 <= 33).c_str());
}

// Renames photos that say when they were taken with Enter, read ahead, one without a prefix and the
// next with the prefix {date}_ in turn, in one window, so that both meet the machine as it is; and
// times each Enter until the next photo is painted. The date comes with the photo read ahead: the
// prefix must not make Enter wait for the file.
void report_date_prefix(const std::string& source, int rounds, double dwell_ms, const bench::TempDir& folder) {
    std::string jpeg;
    {
        std::ifstream in(source, std::ios::binary);
        jpeg.assign(std::istreambuf_iterator<char>(in), {});
    }
    const int photos = std::max(rounds, 6) * 4;
    std::vector<std::string> paths;
    // Copies, not links: a rename changes the change time of every link to the file.
    for (int i = 0; i <= photos; ++i) {
        paths.push_back(folder / ("dated_" + std::to_string(i) + ".jpg"));
        std::ofstream(paths.back(), std::ios::binary) << kit::with_exif_date(jpeg, "2026:07:14 09:30:00");
    }
    core::PosixFileSystem file_system;
    BenchWindow window(file_system);
    ReadLog read_log;
    window.probe.use_decoders(read_log.decoders());
    show_and_wait(window);
    std::string painted_path;
    list_and_wait_for_first(window, paths, painted_path);
    std::vector<double> plain, dated;
    for (std::size_t i = 0; i + 1 < paths.size(); ++i) {
        const std::string& next = paths[i + 1];
        if (!bench::run_until([&] { return read_log.has_read(next); }, kReadLimitMs))
            std::fprintf(stderr, "bench_window: %s was not read ahead within %.0f s\n", next.c_str(),
                         kReadLimitMs / 1000);
        const bool with_date = i % 2 == 1;
        window.txtPrefixo.set_text(with_date ? "{date}_" : "");
        bench::dwell(dwell_ms);
        window.set_name_text("renamed_" + std::to_string(i));
        const double start = bench::now_ms();
        gdk_test_simulate_key(window.get_window()->gobj(), -1, -1, GDK_Return, GdkModifierType(0), GDK_KEY_PRESS);
        if (!bench::run_until([&] { return painted_path == next; }, kReadLimitMs))
            throw std::runtime_error("the next photo was never painted: " + next);
        (with_date ? dated : plain).push_back(bench::now_ms() - start);
        gdk_test_simulate_key(window.get_window()->gobj(), -1, -1, GDK_Return, GdkModifierType(0), GDK_KEY_RELEASE);
    }
    if (!Glib::file_test(folder / "2026-07-14_renamed_1.jpg", Glib::FILE_TEST_EXISTS))
        std::fprintf(stderr, "bench_window: the {date} prefix did not give the date taken\n");
    const bench::Figures without = bench::figures(plain);
    const bench::Figures with = bench::figures(dated);
    std::printf(
        "\nEnter to next photo painted, read ahead, JPEGs of 24 MP that say when they were taken, %zu with\n"
        "no prefix and %zu with {date}_ in turn, %.0f ms on each photo before Enter (ms), load average %.1f\n",
        plain.size(), dated.size(), dwell_ms, load_average());
    std::printf("%-32s %8s %8s\n", "prefix", "median", "p95");
    std::printf("%-32s %8.1f %8.1f\n", "none", without.median, without.p95);
    std::printf("%-32s %8.1f %8.1f\n", "{date}_", with.median, with.p95);
    std::printf("ratio of the medians %.2f  (target <= 1.2: %s)\n", with.median / without.median,
                bench::verdict(with.median <= 1.2 * without.median).c_str());
}

// The program's file system as app/main.cpp stacks it: the journal (in the run's own state folder),
// folders flushed behind the user, and the folder listings in front.
struct ProgramFileSystem {
    core::PosixFileSystem disk;
    core::Journal journal{disk, core::default_journal_folder()};
    core::DurableFileSystem durable{disk, journal};
    core::FolderListings listings{durable};
};

// Enter through the first `presses` photos listed, the way a user does: each photo read ahead, a look
// at it, the name typed, Enter; milliseconds from Enter to the next photo painted at full quality.
std::vector<double> enter_through(const std::vector<std::string>& listed, int presses, double dwell_ms) {
    ProgramFileSystem file_system;
    picture::ShotIdentifiersInFiles shot_identifiers;
    BenchWindow window(file_system.listings);
    window.use_folder_listings(file_system.listings);
    window.use_shot_identifiers(shot_identifiers);
    ReadLog read_log;
    window.probe.use_decoders(read_log.decoders());
    show_and_wait(window);
    std::string painted_path;
    list_and_wait_for_first(window, listed, painted_path);
    std::vector<double> samples;
    for (int i = 0; i < presses; ++i) {
        const std::string& next = listed[std::size_t(i) + 1];
        if (!bench::run_until([&] { return read_log.has_read(next); }, kReadLimitMs))
            std::fprintf(stderr, "bench_window: %s was not read ahead\n", next.c_str());
        bench::dwell(dwell_ms);
        window.set_name_text("card_" + std::to_string(i));
        const double start = bench::now_ms();
        gdk_test_simulate_key(window.get_window()->gobj(), -1, -1, GDK_Return, GdkModifierType(0), GDK_KEY_PRESS);
        if (!bench::run_until([&] { return painted_path == next; }, kReadLimitMs))
            throw std::runtime_error("the next photo was never painted: " + next);
        samples.push_back(bench::now_ms() - start);
        gdk_test_simulate_key(window.get_window()->gobj(), -1, -1, GDK_Return, GdkModifierType(0), GDK_KEY_RELEASE);
    }
    return samples;
}

// A camera's folder of 9,999 photos on an exFAT memory card (FUSE), and one of 16 on the same card:
// Enter through 24 MP photos in each, in the same run. The other photos of the large folder are
// small, so that the card image stays small; the folder is listed whole, as opening it lists it.
void report_card_folder(const std::string& jpeg, int presses, double dwell_ms, const bench::TempDir& folder) {
    std::printf(
        "\nEnter to the next 24 MP photo painted, read ahead, on an exFAT card (FUSE), %d photos, %.0f ms on\n"
        "each before Enter (ms)\n",
        presses, dwell_ms);
    ExfatCard card(off_t(1) << 30);
    if (!card.why().empty()) {
        std::printf("not measured: %s\n", card.why().c_str());
        return;
    }
    const std::string small = folder / "card_small.jpg";
    Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, 40, 30)->save(small, "jpeg");
    const std::string large_bytes = entry_text(jpeg), small_bytes = entry_text(small);
    struct Folder {
        const char* what;
        std::string path;
        int photos;
        std::vector<std::string> listed;
    };
    std::vector<Folder> folders = {{"folder of 16 photos", card.path() + "DCIM/101CANON/", 16, {}},
                                   {"folder of 9,999 photos", card.path() + "DCIM/100CANON/", 9999, {}}};
    ::mkdir((card.path() + "DCIM").c_str(), 0755);
    for (Folder& f : folders) {
        ::mkdir(f.path.c_str(), 0755);
        for (int i = 1; i <= f.photos; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "IMG_%04d.JPG", i);
            f.listed.push_back(f.path + name);
            std::ofstream(f.listed.back(), std::ios::binary) << (i <= presses + 1 ? large_bytes : small_bytes);
        }
    }
    // As a card just put in: the driver reads each folder afresh.
    card.remount();
    std::printf("load average %.1f\n", load_average());
    std::printf("%-24s %8s %8s %10s %18s\n", "", "median", "p95", "first", "target <=16 / <=33");
    std::vector<double> medians;
    for (const Folder& f : folders) {
        const std::vector<double> samples = enter_through(f.listed, presses, dwell_ms);
        const bench::Figures figures = bench::figures(samples);
        medians.push_back(figures.median);
        std::printf("%-24s %8.1f %8.1f %10.1f %18s\n", f.what, figures.median, figures.p95, samples.front(),
                    bench::verdict(figures.median <= 16 && figures.p95 <= 33).c_str());
    }
    std::printf("9,999 photos to 16, median: %.2f\n", medians[1] / medians[0]);
}

// In a fresh process: builds the main window as the program does, shows it and prints the steady
// clock at the first paint that drew the instruction picture, not the background before it came.
int first_paint() {
    ui::start_font_system();
    Gtk::Main kit(nullptr, nullptr);
    core::PosixFileSystem file_system;
    TfrmDaxRenomeia window(file_system);
    TFormSobre about;
    window.use_about_window(about);
    kit::PictureViewProbe probe(window.img);
    probe.signal_painted().connect([&] {
        if (!probe.has_picture()) return;
        std::printf("%.3f\n", bench::now_ms());
        std::fflush(stdout);
        std::_Exit(0);
    });
    window.show();
    Gtk::Main::run(window);
    return 1;
}

// In a fresh process, as the program starts from a file manager's Open With: the window built as
// app/main.cpp builds it, the photo named as on the command line, and the steady clock printed at the
// first paint of that photo at full quality, not a preview standing in for it.
int first_photo(const std::string& photo) {
    ui::PictureView::HeadStart head_start = ui::read_first_photo({photo}, TfrmDaxRenomeia::first_view_size());
    ui::start_font_system();
    Gtk::Main kit(nullptr, nullptr);
    core::PosixFileSystem disk;
    core::Journal journal(disk, core::default_journal_folder());
    core::DurableFileSystem durable(disk, journal);
    core::FolderListings file_system(durable);
    picture::ShotIdentifiersInFiles shot_identifiers;
    TfrmDaxRenomeia window(file_system, std::move(head_start));
    window.use_journal(journal);
    window.use_folder_listings(file_system);
    window.use_shot_identifiers(shot_identifiers);
    TFormSobre about;
    window.use_about_window(about);
    ui::install_failure_report(window);
    ui::open_when_shown(window, {photo});
    kit::PictureViewProbe probe(window.img);
    probe.signal_painted().connect([&] {
        if (probe.shown_path() != photo || probe.showing_preview()) return;
        std::printf("%.3f\n", bench::now_ms());
        std::fflush(stdout);
        std::_Exit(0);
    });
    window.show();
    Gtk::Main::run(window);
    return 1;
}

// Milliseconds from spawning the command to the clock it prints at its first paint.
double spawn_to_paint(const std::vector<std::string>& command) {
    std::string out;
    int status = 0;
    const double start = bench::now_ms();
    Glib::spawn_sync("", command, Glib::SpawnFlags(0), {}, &out, nullptr, &status);
    return std::stod(out) - start;
}

// A start from a file manager with one 24 MP JPEG, to that photo painted, beside what an empty
// gtkmm window's start-up and gdk-pixbuf's own scaled loading of the photo take together.
void report_first_photo(const std::string& self, const std::string& photo, int runs) {
    const std::string plain_window = Glib::build_filename(Glib::path_get_dirname(self), "plain_window");
    std::vector<double> program, empty, load;
    for (int run = 0; run < runs; ++run) {
        empty.push_back(spawn_to_paint({plain_window, "empty"}));
        program.push_back(spawn_to_paint({self, "--first-photo", photo}));
        const double start = bench::now_ms();
        g_object_unref(gdk_pixbuf_new_from_file_at_scale(photo.c_str(), 649, 488, TRUE, nullptr));
        load.push_back(bench::now_ms() - start);
    }
    const double e = bench::figures(empty).median;
    const double l = bench::figures(load).median;
    const double p = bench::figures(program).median;
    std::printf(
        "\nFirst photo of a start from a file manager (a 24 MP JPEG), median of %d fresh processes (ms),\n"
        "load average %.1f\n",
        runs, load_average());
    std::printf(
        "empty gtkmm window %.1f + gdk-pixbuf scaled load %.1f = %.1f; the program to the photo painted %.1f,\n"
        "ratio %.2f  (target <= 1.2: %s)\n",
        e, l, e + l, p, p / (e + l), bench::verdict(p <= 1.2 * (e + l)).c_str());
}

void report_start_up(const std::string& self, int runs) {
    // The plain windows are a program of their own, built beside this one, that links gtkmm alone.
    const std::string plain_window = Glib::build_filename(Glib::path_get_dirname(self), "plain_window");
    std::map<std::string, std::vector<double>> samples;
    for (int run = 0; run < runs; ++run) {
        for (const std::string which : {"empty", "label", "main"}) {
            const std::vector<std::string> command = which == "main" ? std::vector<std::string>{self, "--first-paint"}
                                                                     : std::vector<std::string>{plain_window, which};
            std::string out;
            int status = 0;
            const double start = bench::now_ms();
            Glib::spawn_sync("", command, Glib::SpawnFlags(0), {}, &out, nullptr, &status);
            samples[which].push_back(std::stod(out) - start);
        }
    }
    const double empty = bench::figures(samples["empty"]).median;
    const double label = bench::figures(samples["label"]).median;
    const double main = bench::figures(samples["main"]).median;
    std::printf("\nStart-up to first paint, median of %d fresh processes (ms), load average %.1f\n", runs,
                load_average());
    // The target is set against the window with one label: the least a window showing text costs,
    // starting the font system and drawing a line. The empty window stays beside it for comparison.
    std::printf("gtkmm window with one label %.1f, main window %.1f, ratio %.2f  (target <= 1.15: %s)\n", label,
                main, main / label, bench::verdict(main <= 1.15 * label).c_str());
    std::printf("empty gtkmm window %.1f, main window to it %.2f, the one-label window to it %.2f\n", empty,
                main / empty, label / empty);
}

int run(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--first-paint") == 0) return first_paint();
    if (argc == 3 && std::strcmp(argv[1], "--first-photo") == 0) return first_photo(argv[2]);
    if (argc == 7 && std::strcmp(argv[1], "--browse") == 0)
        return browse(argv[2], argv[3], argv[4], std::atoi(argv[5]), 150, std::strcmp(argv[6], "natural") == 0);
    // --part start-up|memory|typing|card|first-photo|typist|enter|date runs one measure only.
    std::string part;
    double dwell_ms = 1000;
    int rounds = 6;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--dwell-ms") == 0) dwell_ms = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--part") == 0) part = argv[i + 1];
    }
    const auto wanted = [&](const char* name) { return part.empty() || part == name; };
    gchar* exe = g_file_read_link("/proc/self/exe", nullptr);
    const std::string self = exe;
    g_free(exe);
    Gtk::Main kit(argc, argv);
    // The journal of the renames and starts measured goes to a folder of the run's own, not the user's.
    const bench::TempDir state;
    Glib::setenv("XDG_STATE_HOME", state.path());

    if (wanted("start-up")) report_start_up(self, 15);
    bench::TempDir folder;
    if (wanted("memory")) report_memory(self, folder);
    std::map<bench::PhotoKind, std::string> sources;
    // Each kind is needed to type and to press Enter through; the other parts need a 24 MP JPEG only.
    const bool every_kind = part.empty() || part == "typing" || part == "enter";
    for (const bench::PhotoKind kind : bench::all_kinds()) {
        if (part == "start-up" || part == "memory") break;
        if (!every_kind && kind != bench::PhotoKind::Jpeg24) continue;
        sources[kind] = folder / ("source_" + std::to_string(int(kind)) + bench::extension_of(kind));
        bench::make_photo(sources[kind], kind, unsigned(kind));
    }
    if (wanted("typing")) {
        const std::string panorama = folder / "typing_panorama.png";
        bench::make_panorama(panorama, 24000, 12000);
        report_typing(sources, panorama, rounds, folder);
    }
    if (wanted("card")) report_card_folder(sources.at(bench::PhotoKind::Jpeg24), 15, dwell_ms, folder);
    if (wanted("first-photo")) report_first_photo(self, sources.at(bench::PhotoKind::Jpeg24), 15);
    if (wanted("typist")) report_fast_typist(sources.at(bench::PhotoKind::Jpeg24), folder);
    if (wanted("enter")) report_enter(sources, rounds, dwell_ms, folder);
    if (wanted("date")) report_date_prefix(sources.at(bench::PhotoKind::Jpeg24), rounds, dwell_ms, folder);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    // The memory card is mounted in a mount table of the benchmark's own, which only threads started
    // after it see: the toolkit's threads must start in it too.
    (void)private_mounts();
    try {
        return run(argc, argv);
    } catch (const Glib::Error& e) {
        std::fprintf(stderr, "bench_window: %s\n", e.what().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_window: %s\n", e.what());
    }
    return 1;
}
