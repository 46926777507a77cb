// Fast typing: Enter held down or pressed again before the next photo was painted.
#include "MainWindowFixture.h"

TEST_F(MainWindowTest, EnterHeldDownRenamesThePhotoOnScreenOnce) {
    const std::string a = photo("a.png"), b = photo("b.png"), c = photo("c.png");
    window.renamer.add_images({a, b, c});
    window.nome.set_text("x");
    // The keyboard repeats the press while the key is held; the release comes once, at the end.
    for (int repeat = 0; repeat < 5; ++repeat) send_key(window.nome, GDK_Return, GDK_KEY_PRESS);
    EXPECT_EQ(folder.contents().count("x.png"), 1u);
    EXPECT_EQ(folder.contents().count("b.png"), 1u);
    EXPECT_EQ(window.img.shown_path(), b);
    send_key(window.nome, GDK_Return, GDK_KEY_RELEASE);

    // A fresh press renames the next photo, the one now on screen.
    window.nome.set_text("y");
    press_key(window.nome, GDK_KP_Enter);
    EXPECT_EQ(folder.contents().count("y.png"), 1u);
    EXPECT_EQ(window.img.shown_path(), c);
    EXPECT_EQ(window.renamer.lista.count(), 1);
}

TEST_F(MainWindowTest, UnreadableNameNeverNamesAnotherFile) {
    const std::string a = photo("a.png");
    window.renamer.lista.add(std::string(a) + std::string("\0b.png", 6));
    window.renamer.lista.SetItemIndex(0);
    EXPECT_THROW(window.renamer.listaClick(), Glib::Error);
    EXPECT_TRUE(window.img.shown_path().empty());
}
