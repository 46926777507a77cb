// SPDX-License-Identifier: GPL-3.0-or-later
// Fast typing: Enter held down or pressed again before the next photo was painted, and keys typed
// while a picture is still being read.
#include <memory>

#include "HeldDecoder.h"
#include "MainWindowFixture.h"
#include "tests/kit/RenamerProbe.h"

TEST_F(MainWindowTest, EnterHeldDownRenamesThePhotoOnScreenOnce) {
    const std::string a = photo("a.png"), b = photo("b.png"), c = photo("c.png");
    window.renamer.add_images({a, b, c});
    look();
    window.nome.set_text("x");
    // The keyboard repeats the press while the key is held; the release comes once, at the end.
    for (int repeat = 0; repeat < 5; ++repeat) send_key(window.nome, GDK_Return, GDK_KEY_PRESS);
    EXPECT_EQ(folder.contents().count("x.png"), 1u);
    EXPECT_EQ(folder.contents().count("b.png"), 1u);
    EXPECT_EQ(shown_photo(), b);
    send_key(window.nome, GDK_Return, GDK_KEY_RELEASE);

    // A fresh press renames the next photo, the one now on screen.
    window.nome.set_text("y");
    press_key(window.nome, GDK_KP_Enter);
    EXPECT_EQ(folder.contents().count("y.png"), 1u);
    EXPECT_EQ(shown_photo(), c);
    EXPECT_EQ(window.renamer.photo_list().count(), 1);
}

TEST_F(MainWindowTest, EnterRenamesOnlyAPhotoOfWhichSomethingIsOnScreen) {
    auto held = std::make_shared<HeldDecoder>();
    window.probe.use_decoders(HeldDecoder::decoders(held));
    const std::string a = photo("a.png"), b = photo("b.png"), c = photo("c.png");
    folder.write("b.xmp", "x");
    held->release(a);
    window.renamer.add_images({a, b, c});
    look();
    window.nome.set_text("first");
    press_key(window.nome, GDK_Return);
    EXPECT_EQ(folder.contents().count("first.png"), 1u);

    // b is still being read: a name typed now was typed without seeing it. The line under the list
    // says why nothing happened, until b is on screen.
    ASSERT_TRUE(held->wait_until_held(b));
    window.nome.set_text("second");
    press_key(window.nome, GDK_Return);
    EXPECT_EQ(folder.contents().count("b.png"), 1u);
    EXPECT_EQ(window.renamer.photo_list().entries(), (std::vector<std::string>{b, c}));
    EXPECT_EQ(window.nome.get_text(), "second");
    EXPECT_EQ(window.m_status.get_text(), "+ XMP  \u00b7  Photo not on screen yet");

    held->release(b);
    EXPECT_EQ(shown_photo(), b);
    EXPECT_TRUE(run_until([&] { return window.m_status.get_text() == "+ XMP"; })) << window.m_status.get_text();
    // The preview c carries is enough to see what it shows.
    const Glib::RefPtr<Gdk::Pixbuf> preview = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, 8, 6);
    held->give_preview(c, {picture::adopt_pixbuf(static_cast<GdkPixbuf*>(g_object_ref(preview->gobj()))), {40, 30}});
    press_key(window.nome, GDK_Return);
    EXPECT_EQ(folder.contents().count("second.png"), 1u);

    ASSERT_TRUE(run_until([&] { return window.probe.showing_preview(); }));
    window.nome.set_text("third");
    press_key(window.nome, GDK_Return);
    EXPECT_EQ(folder.contents().count("third.png"), 1u);
    held->release(c);
}

TEST_F(MainWindowTest, ASlowPictureNeverDelaysAKeyTypedIntoTheName) {
    auto held = std::make_shared<HeldDecoder>();
    window.probe.use_decoders(HeldDecoder::decoders(held));
    // Large enough to be read again when the window grows.
    std::vector<std::string> paths;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg"}) {
        paths.push_back(folder / name);
        Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, 1600, 1200)->save(paths.back(), "jpeg");
    }

    struct Step {
        const char* what;
        std::function<void()> act;
        int held_photo;  // the photo whose picture is being read after the step
    };
    const Step steps[] = {
        {"the first photo", [&] { window.renamer.add_images(paths); }, 0},
        {"a click in the list", [&] { press_key(window.lista, GDK_Down); }, 1},
        {"three quick Alt+Right",
         [&] {
             for (int i = 0; i < 3; ++i) press_key(window.nome, GDK_Right, GDK_MOD1_MASK);
         },
         4},
        {"the window grows",
         [&] {
             held->hold_again(paths[4]);
             window.resize(1400, 1000);
             EXPECT_TRUE(run_until([&] { return window.img.get_allocation().get_width() > 1000; }));
         },
         4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const std::string& slow = paths[static_cast<std::size_t>(step.held_photo)];
        step.act();
        ASSERT_TRUE(held->wait_until_held(slow));
        window.nome.grab_focus();
        window.nome.set_text("");
        // Through the display server and the main loop, as the keyboard sends it.
        for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE})
            gdk_test_simulate_key(window.get_window()->gobj(), -1, -1, GDK_k, GdkModifierType(0), type);
        EXPECT_TRUE(run_until([&] { return window.nome.get_text() == "k"; }));
        EXPECT_TRUE(held->holding(slow));
        held->release(slow);
        EXPECT_EQ(shown_photo(), slow);
    }
}

TEST_F(MainWindowTest, UnreadableNameNeverNamesAnotherFile) {
    const std::string a = photo("a.png");
    core::RenamerProbe::list(window.renamer).add(std::string(a) + std::string("\0b.png", 6));
    core::RenamerProbe::list(window.renamer).SetItemIndex(0);
    window.renamer.listaClick();
    EXPECT_EQ(shown_photo(), "");
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].caption, "Ops...");
}

TEST_F(MainWindowTest, EnterWithNoEntryChosenSaysSoUnderTheList) {
    const std::string a = photo("a.png"), b = photo("b.png");
    folder.write("b.xmp", "x");
    window.renamer.add_images({a, b});
    look();
    const auto before = folder.contents();

    // The user takes the selection off the entry: its photo stays on screen, but none is chosen.
    window.lista.get_selection()->unselect_all();
    window.nome.set_text("beach");
    press_key(window.nome, GDK_Return);
    EXPECT_EQ(folder.contents(), before);
    EXPECT_EQ(window.nome.get_text(), "beach");
    EXPECT_EQ(window.m_status.get_text(), "No photo selected");

    // Once a photo is chosen again, the line speaks of it, and Enter renames it.
    press_key(window.lista, GDK_End);
    EXPECT_EQ(shown_photo(), b);
    EXPECT_EQ(window.m_status.get_text(), "+ XMP");
    window.nome.set_text("beach");
    press_key(window.nome, GDK_Return);
    EXPECT_EQ(folder.contents().count("beach.png"), 1u);
}
