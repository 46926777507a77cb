// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures are read by worker threads: what the view shows while a photo is being read, and that a
// picture coming late for a photo no longer wanted never reaches the screen.
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>

#include "HeldDecoder.h"
#include "PictureViewTest.h"
#include "picture/PictureReader.h"
#include "tests/kit/MainLoop.h"
#include "tests/kit/TempFolder.h"

using namespace picture_test;

namespace {

constexpr guint32 kYellow = 0xffff00ff;

// The background where no picture is drawn: below the instruction picture, which is 649 × 486 here.
guint32 background_of(ViewWindow& window) { return window.pixel(648, 487); }

// A reading stuck in the system, as on a network share that went away: cancelling it changes nothing,
// it returns only when let go (or after a minute, so that a view that waits for it fails the test
// instead of hanging it).
class StuckReading {
public:
    static picture::Decoders decoders(const std::shared_ptr<StuckReading>& stuck) {
        return {[stuck](const std::string&, const std::string&, const picture::Fit&, GCancellable*, std::int64_t) {
                    stuck->stick();
                    return picture::DecodedPicture{};
                },
                [](const std::string&, const std::string&) { return picture::DecodedPicture{}; }};
    }

    // Waits until a reading is stuck; false if none is within a minute. What the main loop has pending
    // is handled first: the view sends its workers their orders when it is idle.
    bool wait_until_stuck() {
        while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::minutes(1), [&] { return m_stuck; });
    }
    bool stuck() {
        std::lock_guard lock(m_mutex);
        return m_stuck;
    }
    void let_go() {
        std::lock_guard lock(m_mutex);
        m_let_go = true;
        m_changed.notify_all();
    }
    bool wait_until_returned() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::minutes(1), [&] { return m_returned; });
    }

private:
    void stick() {
        std::unique_lock lock(m_mutex);
        m_stuck = true;
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::minutes(1), [&] { return m_let_go; });
        m_stuck = false;
        m_returned = true;
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stuck = false;
    bool m_let_go = false;
    bool m_returned = false;
};

}  // namespace

TEST(PictureViewWorkers, APictureThatComesLateForAnotherPhotoIsNeverShown) {
    struct Case {
        const char* what;
        bool still_read_ahead;  // the late photo is still wanted, as the one that can come next
    };
    for (const Case& c : {Case{"no longer wanted", false}, Case{"still read ahead", true}}) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string red = save(solid(400, 300, kRed), folder / "red.png", "png");
        const std::string blue = save(solid(400, 300, kBlue), folder / "blue.png", "png");
        const std::string green = save(solid(400, 300, kGreen), folder / "green.png", "png");
        auto held = std::make_shared<HeldDecoder>();
        ViewWindow window;
        window.probe.use_decoders(HeldDecoder::decoders(held));
        const guint32 background = background_of(window);
        held->release(red);
        window.load_and_wait(red);

        // While blue is being read, the screen shows nothing of red: the fields already name blue.
        window.view.load(blue);
        ASSERT_TRUE(held->wait_until_held(blue));
        EXPECT_EQ(window.probe.shown_path(), "");
        EXPECT_EQ(window.probe.waiting_path(), blue);
        EXPECT_TRUE(window.view.showing_nothing_of_waited_photo());
        window.repaint();
        EXPECT_EQ(window.pixel(10, 10), background);

        // The user moves on to green before blue is read; green comes first, blue after it.
        window.view.load(green);
        window.view.prefetch(c.still_read_ahead ? std::vector<std::string>{blue} : std::vector<std::string>{});
        held->release(green);
        ASSERT_TRUE(kit::run_until([&] { return window.probe.shown_path() == green; }));
        held->release(blue);
        window.probe.wait_until_read();
        EXPECT_EQ(window.probe.shown_path(), green);
        EXPECT_EQ(window.probe.waiting_path(), "");
        window.repaint();
        EXPECT_TRUE(near(window.pixel(10, 10), kGreen));
    }
}

TEST(PictureViewWorkers, TheFilesPreviewStandsInUntilItsPictureIsRead) {
    TempFolder folder;
    const std::string blue = save(solid(400, 300, kBlue), folder / "blue.png", "png");
    auto held = std::make_shared<HeldDecoder>();
    const Glib::RefPtr<Gdk::Pixbuf> preview = solid(40, 30, kYellow);
    held->give_preview(blue,
                       {picture::adopt_pixbuf(static_cast<GdkPixbuf*>(g_object_ref(preview->gobj()))), {400, 300}});
    ViewWindow window;
    window.probe.use_decoders(HeldDecoder::decoders(held));

    window.view.load(blue);
    ASSERT_TRUE(kit::run_until([&] { return window.probe.showing_preview(); }));
    EXPECT_EQ(window.probe.shown_path(), blue);
    EXPECT_FALSE(window.view.showing_nothing_of_waited_photo());
    window.repaint();
    EXPECT_TRUE(near(window.pixel(10, 10), kYellow));
    EXPECT_TRUE(near(window.pixel(648, 485), kYellow));  // scaled to where the whole photo goes

    held->release(blue);
    window.probe.wait_until_read();
    EXPECT_FALSE(window.probe.showing_preview());
    window.repaint();
    EXPECT_TRUE(near(window.pixel(10, 10), kBlue));
}

TEST(PictureViewWorkers, AGrownViewScalesUpWhatItHasUntilTheLargerPictureIsRead) {
    TempFolder folder;
    const std::string photo = save(halves(1600, 1200, kRed, kBlue), folder / "photo.jpg", "jpeg");
    auto held = std::make_shared<HeldDecoder>();
    ViewWindow window;
    window.probe.use_decoders(HeldDecoder::decoders(held));
    held->release(photo);
    window.load_and_wait(photo);
    EXPECT_EQ(text(window.probe.decoded_size()), "649x486");

    held->hold_again(photo);
    window.resize_to(1000, 800);
    ASSERT_TRUE(held->wait_until_held(photo));
    window.repaint();
    EXPECT_EQ(window.probe.shown_path(), photo);
    EXPECT_EQ(text(window.probe.decoded_size()), "649x486");
    EXPECT_TRUE(near(window.pixel(999, 749), kBlue));

    held->release(photo);
    window.probe.wait_until_read();
    EXPECT_EQ(text(window.probe.decoded_size()), "1000x750");
}

TEST(PictureViewWorkers, LargeReadingsTakeTurnsAndAReadingCancelledWhileWaitingGivesUp) {
    picture::Turns turns;
    std::unique_lock first = turns.wait(nullptr);
    ASSERT_TRUE(first);
    // While the first holds the turn, a second waits until it is cancelled, and then goes without.
    GCancellable* cancel = g_cancellable_new();
    auto second = std::async(std::launch::async, [&] { return turns.wait(cancel).owns_lock(); });
    g_cancellable_cancel(cancel);
    EXPECT_FALSE(second.get());
    g_object_unref(cancel);
    // Once the first is done, the next one's turn comes.
    auto third = std::async(std::launch::async, [&] { return turns.wait(nullptr).owns_lock(); });
    first.unlock();
    EXPECT_TRUE(third.get());
}

TEST(PictureViewWorkers, TheViewGoesWithoutWaitingForAReadingStuckInTheSystem) {
    TempFolder folder;
    const std::string photo = save(solid(400, 300, kRed), folder / "photo.png", "png");
    auto stuck = std::make_shared<StuckReading>();
    auto window = std::make_unique<ViewWindow>();
    window->probe.use_decoders(StuckReading::decoders(stuck));
    window->view.load(photo);
    ASSERT_TRUE(stuck->wait_until_stuck());

    // As when the program quits: the view goes while its worker is still stuck in the reading.
    window.reset();
    EXPECT_TRUE(stuck->stuck());
    // Let go, the worker ends by itself, telling no one.
    stuck->let_go();
    EXPECT_TRUE(stuck->wait_until_returned());
}
