// SPDX-License-Identifier: GPL-3.0-or-later
// Names that write themselves, on the real window: the names typed before offered under the list
// and taken with Tab, Right or Up, Enter renaming with exactly what the field shows; and a prefix
// with the date each photo was taken, read from the photos themselves.
#include <glibmm/spawn.h>

#include "MainWindowFixture.h"

namespace {

// What the line under the list offers, "" for nothing.
std::string offered(TestWindow& window) {
    const std::string status = window.m_status.get_text();
    if (status.rfind("Tab: ", 0) != 0) return {};
    return status.substr(5, status.find("  \u00b7  ") - 5);
}

bool cursor_at_end(Gtk::Entry& field) {
    int start = 0, end = 0;
    return !field.get_selection_bounds(start, end) && field.get_position() == field.get_text_length();
}

}  // namespace

TEST_F(MainWindowTest, NamesTypedBeforeAreOfferedAndEnterRenamesWithWhatIsTyped) {
    std::vector<std::string> photos;
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"}) photos.push_back(photo(name));
    window.renamer.add_images(photos);
    look();
    // Tab pressed in the name field, released wherever the focus went.
    auto tab_away = [&] {
        send_key(window.nome, GDK_Tab, GDK_KEY_PRESS);
        EXPECT_TRUE(window.extensao.has_focus());
        send_key(window.extensao, GDK_Tab, GDK_KEY_RELEASE);
        window.nome.grab_focus();
    };
    type_text(window.nome, "beach");
    EXPECT_EQ(offered(window), "");
    press_key(window.nome, GDK_Return);
    ASSERT_EQ(folder.contents().count("beach.png"), 1u);

    // Typing "be" offers "beach"; Enter renames with "be", as the field shows.
    look();
    type_text(window.nome, "be");
    EXPECT_EQ(offered(window), "beach");
    EXPECT_EQ(window.nome.get_text(), "be");
    press_key(window.nome, GDK_Return);
    EXPECT_EQ(folder.contents().count("be.png"), 1u);
    EXPECT_EQ(folder.contents().count("beach_1.png"), 0u);

    // Tab takes what is offered, the cursor after it, the focus staying in the field.
    look();
    type_text(window.nome, "bea");
    EXPECT_EQ(offered(window), "beach");
    press_key(window.nome, GDK_Tab);
    EXPECT_EQ(window.nome.get_text(), "beach");
    EXPECT_TRUE(window.nome.has_focus());
    EXPECT_TRUE(cursor_at_end(window.nome));
    press_key(window.nome, GDK_Return);
    EXPECT_EQ(folder.contents().count("beach_1.png"), 1u);

    // Right takes it only at the end of the text; elsewhere it moves the cursor.
    look();
    type_text(window.nome, "hotel");
    window.nome.set_position(1);
    press_key(window.nome, GDK_Right);
    EXPECT_EQ(window.nome.get_text(), "hotel");
    EXPECT_EQ(window.nome.get_position(), 2);
    window.nome.set_text("bea");
    window.nome.set_position(-1);
    press_key(window.nome, GDK_Right);
    EXPECT_EQ(window.nome.get_text(), "beach");

    // Up brings back the name typed last; Down what was typed.
    window.nome.set_text("du");
    window.nome.set_position(-1);
    press_key(window.nome, GDK_Up);
    EXPECT_EQ(window.nome.get_text(), "beach");
    EXPECT_EQ(offered(window), "");
    press_key(window.nome, GDK_Up);
    EXPECT_EQ(window.nome.get_text(), "be");
    press_key(window.nome, GDK_Down);
    press_key(window.nome, GDK_Down);
    EXPECT_EQ(window.nome.get_text(), "du");
    EXPECT_TRUE(window.nome.has_focus());

    // Nothing offered: Tab moves on to the next field, as it always did.
    window.nome.set_text("zz");
    EXPECT_EQ(offered(window), "");
    tab_away();
    EXPECT_EQ(window.nome.get_text(), "zz");

    // Switched off in the Settings menu, nothing is offered and Tab moves on.
    window.nome.set_text("bea");
    EXPECT_EQ(offered(window), "beach");
    window.m_suggest_item.activate();
    pump();
    EXPECT_EQ(offered(window), "");
    tab_away();
    EXPECT_EQ(window.nome.get_text(), "bea");
}

TEST_F(MainWindowTest, APrefixWithTheDateNamesEachPhotoByTheDayItWasTaken) {
    // Three photos of two days, with the dates cameras write: two share a day, the third is of the next.
    const std::vector<std::pair<const char*, const char*>> shots = {{"IMG_1.jpg", "2026:07:14 09:30:00"},
                                                                    {"IMG_2.jpg", "2026:07:14 18:02:11"},
                                                                    {"IMG_3.jpg", "2026:07:15 08:00:00"}};
    std::vector<std::string> photos;
    for (const auto& [name, taken] : shots) {
        photos.push_back(photo(name));
        std::string err;
        int status = -1;
        Glib::spawn_sync(
            "",
            std::vector<std::string>{"exiftool", "-q", "-overwrite_original", std::string("-DateTimeOriginal=") + taken,
                                     "-Model=Canon EOS R6", photos.back()},
            Glib::SPAWN_SEARCH_PATH, {}, nullptr, &err, &status);
        ASSERT_EQ(status, 0) << err;
    }
    window.txtPrefixo.set_text("{date}_");
    window.renamer.add_images(photos);
    for (const char* day : {"2026-07-14", "2026-07-14", "2026-07-15"}) {
        SCOPED_TRACE(day);
        look();
        // The line under the list says what {date} will give before Enter.
        EXPECT_EQ(window.m_status.get_text().substr(0, 16), std::string("Taken ") + day) << window.m_status.get_text();
        type_text(window.nome, "beach");
        press_key(window.nome, GDK_Return);
    }
    std::set<std::string> names;
    for (const auto& [name, content] : folder.contents()) names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"2026-07-14_beach.jpg", "2026-07-14_beach_1.jpg", "2026-07-15_beach.jpg"}));
}
