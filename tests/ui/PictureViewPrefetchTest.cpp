// SPDX-License-Identifier: GPL-3.0-or-later
// Reading photos ahead must never change what is shown: the photo on screen is always the file the
// selected entry names, as it is on disk now.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>

#include "PictureViewTest.h"
#include "core/PosixFileSystem.h"
#include "core/Renamer.h"
#include "tests/kit/TempFolder.h"

using namespace picture_test;

namespace {

// What a test expects on screen for one file: `colour` is 0xRRGGBBAA as `solid` takes it, and the
// two lengths are the picture's natural size, not the size it is drawn at.
struct Photo {
    std::string path;
    guint32 colour;
    int width, height;
};

// Each photo has its own colour and size, so the screen tells which one is shown.
Photo write_photo(const TempFolder& folder, const std::string& name, int index) {
    // Index 0 gives red at 300 × 200, index 4 cyan at 340 × 240. From index 6 the colours repeat,
    // but the size still tells the photos apart.
    static const guint32 colours[] = {kRed, kGreen, kBlue, 0xffff00ff, 0x00ffffff, 0xff00ffff};
    Photo photo{folder / name, colours[index % 6], 300 + 10 * index, 200 + 10 * index};
    save(solid(photo.width, photo.height, photo.colour), photo.path, "jpeg");
    return photo;
}

// Waits first, since path and size are settled only once reading has ended, and repaints before
// looking at a pixel, since that comes from the window itself. The picture is drawn from the top
// left corner, so (10, 10) lies inside it. JPEG shifts colours a little, which `near` allows for
// with 12 per channel.
void expect_shown(ViewWindow& window, const Photo& photo) {
    window.probe.wait_until_read();
    EXPECT_EQ(window.probe.shown_path(), photo.path);
    EXPECT_EQ(text(window.probe.picture_size()), text({photo.width, photo.height}));
    window.repaint();
    EXPECT_TRUE(near(window.pixel(10, 10), photo.colour));
}

}  // namespace

TEST(PictureViewPrefetch, ShowsAFileAsItIsNowEvenWhenItWasReadAhead) {
    struct Case {
        const char* what;
        // Runs between the reading ahead and the loading, and must leave a picture of the given
        // colour and size at the same path.
        std::function<void(const TempFolder&, const std::string&)> change;
        guint32 colour;
        int width, height;
    };
    const Case cases[] = {
        {"rewritten in place with a larger picture",
         [](const TempFolder&, const std::string& path) { save(solid(320, 240, kBlue), path, "bmp"); }, kBlue, 320,
         240},
        {"another file moved over it",
         [](const TempFolder& folder, const std::string& path) {
             // An uncompressed BMP of the same dimensions takes the same number of bytes, so the
             // file's length cannot give the exchange away.
             save(solid(300, 200, kBlue), folder / "other.bmp", "bmp");
             std::rename((folder / "other.bmp").c_str(), path.c_str());
         },
         kBlue, 300, 200},
        {"rewritten at the same size, with another modification time",
         [](const TempFolder&, const std::string& path) {
             save(solid(300, 200, kBlue), path, "bmp");
             // Same path, same length, rewritten in place: setting the time by hand makes it
             // differ even when both writes fall within one tick of the file system's clock. The
             // first entry is the access time, the second the modification time.
             const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
             ::utimensat(AT_FDCWD, path.c_str(), times, 0);
         },
         kBlue, 300, 200},
    };
    ViewWindow window;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = save(solid(300, 200, kRed), folder / "photo.bmp", "bmp");
        window.view.prefetch({path});
        // The red picture must have been read before the file changes; a read that came after the
        // change would find the blue one and the case would prove nothing.
        window.probe.wait_until_read();
        c.change(folder, path);
        window.load_and_wait(path);
        expect_shown(window, {path, c.colour, c.width, c.height});
    }
}

TEST(PictureViewPrefetch, AFailureReadAheadFailsTheSameWhenShown) {
    TempFolder folder;
    const Photo shown = write_photo(folder, "shown.jpg", 0);
    const std::string broken = folder.write("broken.jpg", "not a picture");
    ViewWindow window;
    window.load_and_wait(shown.path);
    window.view.prefetch({broken});
    // Outside the `try`: a failure while reading ahead must not be thrown here, where another
    // photo is being shown.
    window.probe.wait_until_read();
    try {
        window.load_and_wait(broken);
        ADD_FAILURE() << "a broken file was shown";
    } catch (const Glib::Error& e) {
        // 0x6e 0x6f are the letters "no", the first two bytes of "not a picture".
        EXPECT_EQ(e.what(), "Error interpreting JPEG image file (Not a JPEG file: starts with 0x6e 0x6f)");
    }
    // The photo loaded before must be gone as well, not left standing under the name of the broken
    // one.
    EXPECT_EQ(window.probe.shown_path(), "");
    EXPECT_EQ(window.probe.cannot_show(),
              "This photo cannot be shown: Error interpreting JPEG image file (Not a JPEG file: starts with 0x6e 0x6f)");
}

// The view behind the renaming core, reading ahead where the main window does: after each photo shown.
class PrefetchingView : public core::MainView {
public:
    // Keeps only a reference, so the window has to be declared before this view and outlive it.
    explicit PrefetchingView(ViewWindow& window) : m_window(window) {}

    // Stand in for the text fields: the renamer fills them through the setters and reads them back
    // through `typed_name`, and a test types by assigning to `name`.
    std::string name, extension;

    core::TypedName typed_name() const override { return {"", name, "", extension}; }
    void set_name_text(const std::string& text) override { name = text; }
    void set_extension_text(const std::string& text) override { extension = text; }
    void select_all_name() override {}
    void focus_name() override {}
    // The selected photo is asked for first, then those to read ahead. Nothing is waited for here,
    // so the test decides when reading has to be finished.
    void load_picture(const std::string& path, const std::vector<std::string>& read_ahead) override {
        m_window.view.load(path);
        m_window.view.prefetch(read_ahead);
    }
    void clear_picture() override { m_window.view.clear(); }
    void set_proportional(bool on) override { m_window.view.set_proportional(on); }
    void set_stretch(bool on) override { m_window.view.set_stretch(on); }
    void set_checked(core::Option, bool) override {}
    // Messages are dropped, so a rename that fails shows up only as a wrong entry or photo in the
    // checks after the step.
    void message_box(const std::string&, const std::string&, int) override {}
    std::string caption() const override { return "test"; }
    void list_inserted(const std::vector<std::string>&, int, int, int) override {}
    void list_removed(int, int) override {}
    void list_cleared() override {}
    void list_selected(int) override {}

private:
    ViewWindow& m_window;
};

TEST(PictureViewPrefetch, TheSelectedEntryIsShownThroughRenamesStepsClearingAndNewLists) {
    // Once with the reading ahead finished before each step, once racing it.
    for (const bool let_prefetch_finish : {true, false}) {
        SCOPED_TRACE(let_prefetch_finish ? "prefetched" : "racing the prefetch");
        TempFolder folder;
        std::vector<Photo> photos;
        std::vector<std::string> paths;
        for (int i = 0; i < 5; ++i) {
            photos.push_back(write_photo(folder, "p" + std::to_string(i) + ".jpg", i));
            paths.push_back(photos.back().path);
        }
        ViewWindow window;
        PrefetchingView view(window);
        core::PosixFileSystem file_system;
        core::Renamer renamer(view, file_system);

        // Checks the list and the screen separately: the selected entry must name the expected
        // file, and the view must show that same file.
        auto step = [&](const char* what, const std::function<void()>& action, const Photo& expected) {
            SCOPED_TRACE(what);
            action();
            if (let_prefetch_finish) window.probe.wait_until_read();
            EXPECT_EQ(renamer.photo_list().get(renamer.photo_list().ItemIndex()), expected.path);
            expect_shown(window, expected);
        };
        step(
            "add", [&] { renamer.add_images(paths); }, photos[0]);
        step(
            "rename",
            [&] {
                view.name = "renamed0";
                renamer.btVaiClick();
            },
            photos[1]);
        step(
            ">>", [&] { renamer.VaiPraFoto(+1, false); }, photos[2]);
        step(
            "<<", [&] { renamer.VaiPraFoto(-1, false); }, photos[1]);
        // Photo 0 has been renamed and is no longer stepped to, so going back from photo 1 wraps
        // round to photo 4.
        step(
            "<< past the first", [&] { renamer.VaiPraFoto(-1, false); }, photos[4]);
        // With the last entry renamed, the selection wraps forward to photo 1, the first one still
        // to be renamed.
        step(
            "rename the last",
            [&] {
                view.name = "renamed4";
                renamer.btVaiClick();
            },
            photos[1]);

        renamer.clear_list();
        EXPECT_EQ(window.probe.shown_path(), "");
        EXPECT_EQ(text(window.probe.picture_size()), "0x0");

        // Photos 2 and 3 still have their first names, so their paths are valid. Listing 3 before
        // 2 shows that the order comes from the list file.
        const std::string list = folder.write("list.txt", photos[3].path + "\n" + photos[2].path + "\n");
        step(
            "load a list", [&] { renamer.load_list(list); }, photos[3]);
        step(
            ">> in the new list", [&] { renamer.VaiPraFoto(+1, false); }, photos[2]);
    }
}

TEST(PictureViewPrefetch, ReadsAheadAtTheSizeTheViewHasWhenShown) {
    TempFolder folder;
    // In a view of 649 × 488 the width decides: 1200 × 649 / 1600 = 486.75, truncated to 486. In
    // 1000 × 800 it decides again and gives 1000 × 750.
    const std::string path = save(halves(1600, 1200, kRed, kBlue), folder / "big.jpg", "jpeg");
    ViewWindow window;
    window.view.prefetch({path});
    window.probe.wait_until_read();
    // Read ahead at 649 × 486; the view then grows, so that copy is too small to be used.
    window.resize_and_wait(1000, 800);
    window.load_and_wait(path);
    // Using the copy read ahead would give 649x486 here.
    EXPECT_EQ(text(window.probe.decoded_size()), "1000x750");
    window.repaint();
    // The last pixel of the placed picture, in its blue right half: the larger copy fills the
    // whole placement.
    EXPECT_TRUE(near(window.pixel(999, 749), kBlue));
}
