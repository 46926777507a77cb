// SPDX-License-Identifier: GPL-3.0-or-later
// The main window driven through its real widgets: keys, clicks, the list box and the failure report.
#include "MainWindowFixture.h"

#include "core/Paths.h"
#include "tests/kit/RenamerProbe.h"

// The same name is given to all three photos. a.png becomes praia.png and b.jpg becomes praia.jpg,
// since the extensions keep them apart. c.jpg then finds praia.jpg taken and becomes praia_1.jpg.
TEST_F(MainWindowTest, EnterInTheNameRenamesAndBringsUpTheNextPhotoReadyToType) {
    const std::string a = photo("a.png"), b = photo("b.jpg"), c = photo("c.jpg");
    window.dialog_answers.push_back({a, b, c});
    // The button runs the file dialog, and the fixture answers it with the three paths queued
    // above, so the photos come in as a user's choice would bring them.
    window.btVai1.clicked();
    ASSERT_EQ(window.nome.get_text(), "a");
    look();

    struct Step {
        guint key;
        const char* typed;
        const char* next_name;
    };
    const Step steps[] = {{GDK_Return, "praia", "b"}, {GDK_KP_Enter, "praia", "c"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        window.nome.set_text(step.typed);
        press_key(window.nome, step.key);
        EXPECT_EQ(window.nome.get_text(), step.next_name);
        // With the whole name selected, the first key typed replaces it, so the user can go on
        // without clearing the field.
        EXPECT_TRUE(name_all_selected());
        EXPECT_TRUE(window.nome.is_focus());
        // The picture may still be on its way after Enter, and shown_photo() waits for it. Both
        // following photos are .jpg, so the path can be built from the step's name.
        EXPECT_EQ(shown_photo(), folder / (std::string(step.next_name) + ".jpg"));
        expect_list_mirrors_core();
    }
    EXPECT_EQ(window.extensao.get_text(), ".jpg");
    EXPECT_TRUE(window.boxes.empty());

    // This is the last photo left. Renaming it empties the list, which brings up the closing box
    // and clears the name and the picture.
    window.nome.set_text("praia");
    press_key(window.nome, GDK_Return);
    const std::map<std::string, std::string> renamed = folder.contents();
    // Three files in all, together with the three names below, prove that no old name stayed
    // behind and no photo was written over another.
    EXPECT_EQ(renamed.size(), 3u);
    for (const char* name : {"praia.png", "praia.jpg", "praia_1.jpg"}) EXPECT_EQ(renamed.count(name), 1u) << name;
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "Done:)");
    EXPECT_EQ(window.boxes[0].caption, "Dax Photo Zazoruv");
    EXPECT_EQ(window.boxes[0].flags, core::MB_NOICON);
    EXPECT_EQ(window.nome.get_text(), "");
    EXPECT_EQ(shown_photo(), "");
    expect_list_mirrors_core();
}

TEST_F(MainWindowTest, EnterInTheOtherFieldsDoesNothing) {
    const std::string a = photo("a.png"), b = photo("b.png");
    window.renamer.add_images({a, b});
    // A name that differs from the photo's own is put in first. An Enter that did rename would
    // then show in the folder, in the list count or in the name field.
    window.nome.set_text("praia");
    const auto before = folder.contents();
    for (Gtk::Entry* field : {&window.extensao, &window.txtPrefixo, &window.txtSufixo}) {
        SCOPED_TRACE(field == &window.extensao ? "extensao" : field == &window.txtPrefixo ? "prefix" : "suffix");
        press_key(*field, GDK_Return);
        press_key(*field, GDK_KP_Enter);
        EXPECT_EQ(folder.contents(), before);
        EXPECT_EQ(window.renamer.photo_list().count(), 2);
        EXPECT_EQ(window.nome.get_text(), "praia");
    }
}

TEST_F(MainWindowTest, TypedSpaceBecomesUnderscoreButPastedTextKeepsIt) {
    // type_text sends real key events, which is what the replacement of spaces acts on. set_text
    // and pasting reach the field by other ways and keep their spaces.
    type_text(window.nome, "a b");
    EXPECT_EQ(window.nome.get_text(), "a_b");

    // The typed space replaces a selection like any typed character does.
    window.nome.select_region(0, -1);
    press_key(window.nome, GDK_space);
    EXPECT_EQ(window.nome.get_text(), "_");

    window.nome.set_text("x y");
    Gtk::Clipboard::get()->set_text(" c d");
    // Position -1 is the end of the text, so " c d" lands after "x y" and the result is "x y c d",
    // with both the old and the pasted spaces intact.
    window.nome.set_position(-1);
    window.nome.paste_clipboard();
    // GTK hands over clipboard text through a callback, so the main loop is run before the field
    // is read.
    pump();
    EXPECT_EQ(window.nome.get_text(), "x y c d");

    // Activating a check item flips it. The option starts on, so this turns it off, and the same
    // call further down turns it on again.
    window.menuTrocarEspacoPorSub.activate();
    window.nome.set_text("");
    type_text(window.nome, "a b");
    EXPECT_EQ(window.nome.get_text(), "a b");

    // The other fields never had the filter.
    window.menuTrocarEspacoPorSub.activate();
    // The option has to be on again here. With it off, a space kept in the prefix would prove
    // nothing about which field is filtered.
    window.txtPrefixo.set_text("");
    type_text(window.txtPrefixo, "p q");
    EXPECT_EQ(window.txtPrefixo.get_text(), "p q");
}

TEST_F(MainWindowTest, ArrowKeysAndClicksInTheListShowEachEntry) {
    const std::string paths[] = {photo("a.png"), photo("b.jpg"), photo("c.png")};
    window.renamer.add_images({paths[0], paths[1], paths[2]});
    struct Move {
        guint key;
        int shown;
    };
    // Adding the photos leaves row 0 selected, so the four keys lead to rows 1, 2, 1 and 0. Ending
    // on the first row makes the later click on the third a real change.
    for (const Move& move : {Move{GDK_Down, 1}, Move{GDK_Down, 2}, Move{GDK_Up, 1}, Move{GDK_Up, 0}}) {
        SCOPED_TRACE(move.shown);
        press_key(window.lista, move.key);
        EXPECT_EQ(window.renamer.photo_list().ItemIndex(), move.shown);
        EXPECT_EQ(shown_photo(), paths[move.shown]);
        EXPECT_EQ(window.nome.get_text(), core::base_name(paths[move.shown]));
        EXPECT_EQ(window.extensao.get_text(), core::extension(paths[move.shown]));
        EXPECT_EQ(window.renamer.current_photo(), paths[move.shown]);
    }

    // A click on the third row.
    Gdk::Rectangle cell;
    Gtk::TreeModel::Path third;
    third.push_back(2);
    // The cell's area is given in the coordinates of the tree's bin window. The click is sent to
    // that same window, so no header or scroll offset has to be added.
    window.lista.get_cell_area(third, *window.lista.get_column(0), cell);
    for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        // Freeing the event also drops a reference to its window, so the event must be given one
        // of its own. Without it the list's window would lose a reference it still needs.
        event->button.window = GDK_WINDOW(g_object_ref(window.lista.get_bin_window()->gobj()));
        event->button.send_event = TRUE;
        event->button.time = GDK_CURRENT_TIME;
        event->button.x = cell.get_x() + 5;
        event->button.y = cell.get_y() + cell.get_height() / 2.0;
        event->button.button = 1;
        event->button.device = gdk_device_get_core_pointer();
        gtk_main_do_event(event);
        gdk_event_free(event);
        pump();
    }
    EXPECT_EQ(shown_photo(), paths[2]);
    EXPECT_EQ(window.nome.get_text(), "c");
    expect_list_mirrors_core();
}

TEST_F(MainWindowTest, ProgramMadeChangesToTheListDoNotShowAnEntry) {
    const std::string a = photo("a.png"), b = photo("b.png"), c = photo("c.png");
    window.renamer.add_images({a, b, c});
    ASSERT_EQ(window.nome.get_text(), "a");
    // This text serves as a marker: showing any entry would write that entry's name over it. It is
    // checked at the end, after all the changes.
    window.nome.set_text("typed");

    core::RenamerProbe::list(window.renamer).SetItemIndex(2);
    expect_list_mirrors_core();
    // The row removed is the selected one, so the view must also follow whatever selection the
    // core is left with.
    core::RenamerProbe::list(window.renamer).remove(2);
    expect_list_mirrors_core();
    core::RenamerProbe::list(window.renamer).insert(0, b);
    core::RenamerProbe::list(window.renamer).SetItemIndex(1);
    expect_list_mirrors_core();
    // Thousands of rows at once are filled with the view looking away; the selection must survive.
    std::vector<std::string> many;
    many.reserve(3000);
    // No such files exist in the folder. The list takes plain paths, and since no entry is shown,
    // none of them needs to be read.
    for (int i = 0; i < 3000; ++i) many.push_back(folder / ("IMG_" + std::to_string(i) + ".jpg"));
    core::RenamerProbe::list(window.renamer).add_all(many);
    expect_list_mirrors_core();
    // An index of -1 means that nothing is selected, and the view must drop its selection too.
    core::RenamerProbe::list(window.renamer).SetItemIndex(-1);
    expect_list_mirrors_core();
    core::RenamerProbe::list(window.renamer).clear();
    expect_list_mirrors_core();

    EXPECT_EQ(window.nome.get_text(), "typed");
    EXPECT_EQ(shown_photo(), a);
    EXPECT_EQ(window.renamer.current_photo(), a);
}

TEST_F(MainWindowTest, ListRowsShowValidShortenedTextWhileTheCoreKeepsTheBytes) {
    const std::string latin1 = "/fotos/caf\xe9.jpg";
    // The path is 1 + 5000 + 13 = 5014 bytes long. The row may show at most 300 characters of it
    // but must keep the file name, the 13 characters at the end.
    const std::string long_path = "/" + std::string(5000, 'd') + "/IMG_0001.JPG";
    core::RenamerProbe::list(window.renamer).add_all({latin1, long_path});
    // The single byte E9 is not valid UTF-8, which GTK needs for its text, so the row shows the
    // replacement character in its place.
    EXPECT_EQ(window.lista.row_text(0), "/fotos/caf\uFFFD.jpg");
    const std::string shown = window.lista.row_text(1);
    EXPECT_LE(g_utf8_strlen(shown.c_str(), -1), 300);
    EXPECT_EQ(shown.substr(shown.size() - 13), "/IMG_0001.JPG");
    EXPECT_EQ(window.renamer.photo_list().get(0), latin1);

    // The name field shows the base name made valid, and gives back the exact bytes unless edited.
    core::RenamerProbe::list(window.renamer).SetItemIndex(0);
    // Selecting through the core shows nothing by itself, so the click handler is called to bring
    // the entry up.
    window.renamer.listaClick();
    look();
    // The one box reports that the photo could not be read: the test never creates this path.
    EXPECT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.nome.get_text(), "caf\uFFFD");
    EXPECT_EQ(window.typed_name().name, "caf\xe9");
}

TEST_F(MainWindowTest, TheWindowSnapsBackToItsInitialSize) {
    int width = 0, height = 0;
    window.get_window()->get_size(width, height);
    ASSERT_EQ(width, 883);
    ASSERT_EQ(height, 590);

    struct Case {
        int width, height, kept_width, kept_height;
    };
    // Width and height are held to their minimum separately: 1000x400 keeps its width and gets the
    // height 590, while 700x800 gets the width 883 and keeps its height.
    const Case cases[] = {{500, 300, 883, 590}, {1000, 400, 1000, 590}, {700, 800, 883, 800}, {1000, 700, 1000, 700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // As a window manager that ignores the size hints would do it.
        gdk_window_resize(window.get_window()->gobj(), c.width, c.height);
        // The window may answer the first resize with one of its own, whose events must also be
        // handled before the size is read. Hence the second round.
        pump();
        pump();
        window.get_window()->get_size(width, height);
        EXPECT_EQ(width, c.kept_width);
        EXPECT_EQ(height, c.kept_height);
    }
}

TEST_F(MainWindowTest, TheProgramIconsComeOnceTheWindowIsPainted) {
    // The icons are not there as soon as the window shows, so the test waits for all four before
    // it compares their widths.
    ASSERT_TRUE(run_until([&] { return window.get_icon_list().size() == 4; }));
    std::vector<int> widths;
    for (const auto& icon : window.get_icon_list()) widths.push_back(icon->get_width());
    EXPECT_EQ(widths, (std::vector<int>{16, 32, 48, 128}));
}

TEST_F(MainWindowTest, APictureThatFailsShowsOpsWithTheFieldsFilled) {
    const std::string good = photo("good.png");
    const std::string broken = folder.write("broken.jpg", "not a picture");
    const std::string notes = folder.write("notes.txt", "a text file");
    // The good photo comes first so that a picture is already on screen, which a failure after it
    // could wrongly leave standing.
    window.renamer.add_images({good, broken, notes});
    look();

    struct Case {
        const char* name;
        const char* extension;
        const char* message;  // nullptr: the toolkit's own words
    };
    // The two files fail for different reasons: broken.jpg has a known extension but unreadable
    // content, notes.txt an extension the program does not take as a picture.
    const Case cases[] = {{"broken", ".jpg", nullptr}, {"notes", ".txt", "Unknown picture extension"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes from the step before are dropped, so the count of one below belongs to this photo
        // alone.
        window.boxes.clear();
        window.btNext.clicked();
        look();
        ASSERT_EQ(window.boxes.size(), 1u);
        EXPECT_EQ(window.boxes[0].caption, "Ops...");
        EXPECT_EQ(window.boxes[0].flags, core::MB_ICONERROR);
        if (c.message)
            EXPECT_EQ(window.boxes[0].text, c.message);
        else
            EXPECT_FALSE(window.boxes[0].text.empty());
        EXPECT_EQ(window.nome.get_text(), c.name);
        EXPECT_EQ(window.extensao.get_text(), c.extension);
        // Never the good photo's picture beside the broken one's name.
        EXPECT_EQ(shown_photo(), "");
        EXPECT_EQ(window.probe.cannot_show(), "This photo cannot be shown: " + window.boxes[0].text);
        expect_list_mirrors_core();
    }
}

TEST_F(MainWindowTest, ANextPictureThatFailsAfterARenameShowsOps) {
    const std::string good = photo("good.png");
    const std::string broken = folder.write("broken.jpg", "not a picture");
    window.renamer.add_images({good, broken});
    // The next photo's failure is known before Enter: it was read ahead.
    window.probe.wait_until_read();
    look();
    window.nome.set_text("renamed");
    window.btVai.clicked();
    look();
    EXPECT_EQ(folder.contents().count("renamed.png"), 1u);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].caption, "Ops...");
    EXPECT_EQ(window.boxes[0].flags, core::MB_ICONERROR);
    EXPECT_FALSE(window.boxes[0].text.empty());
    EXPECT_EQ(window.nome.get_text(), "broken");
    EXPECT_EQ(shown_photo(), "");
    EXPECT_NE(window.probe.cannot_show(), "");
    // It can still be named.
    window.nome.set_text("named blind");
    window.btVai.clicked();
    // Either spelling of the space is accepted. Each count is 0 or 1, so a sum of 1 means that
    // exactly one of the two files exists.
    EXPECT_EQ(folder.contents().count("named_blind.jpg") + folder.contents().count("named blind.jpg"), 1u);
    expect_list_mirrors_core();
}

TEST_F(MainWindowTest, OptionsStartOnWithTheirCheckMarksAndFollowTheMenu) {
    struct Case {
        core::Option option;
        Gtk::CheckMenuItem* item;
    };
    const Case cases[] = {{core::Option::ManterProporcao, &window.menuManterProporcao},
                          {core::Option::AjustarImagem, &window.menuAjustarImagem},
                          {core::Option::ExcluirProntas, &window.menuExcluirDaListaAsProntas},
                          {core::Option::TrocarEspaco, &window.menuTrocarEspacoPorSub}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->get_label());
        EXPECT_TRUE(window.renamer.option(c.option));
        EXPECT_TRUE(c.item->get_active());
        // Activating the item must flip the check mark and the core's option together, so both are
        // looked at before and after.
        c.item->activate();
        EXPECT_FALSE(window.renamer.option(c.option));
        EXPECT_FALSE(c.item->get_active());
    }
    // All four options are off after the loop, so the picture view must have been told about the
    // two that concern it.
    EXPECT_FALSE(window.probe.proportional());
    EXPECT_FALSE(window.probe.stretch());
    // These two entries are hidden from the menu, yet the loop above could still switch them, as
    // activating an item does not need it to be visible.
    EXPECT_FALSE(window.menuAjustarImagem.get_visible());
    EXPECT_FALSE(window.menuExcluirDaListaAsProntas.get_visible());
}

TEST(FailureReport, ShowsEveryKindOfFailureAsOps) {
    struct Case {
        const char* kind;
        void (*fail)();
        std::string text;
    };
    const Case cases[] = {
        {"Glib::Error", [] { throw Glib::FileError(Glib::FileError::NO_SUCH_ENTITY, "no /f/caf\xe9.jpg"); },
         "no /f/caf\uFFFD.jpg"},
        {"std::exception", [] { throw std::runtime_error("List index (3) out of bounds"); },
         "List index (3) out of bounds"},
        {"anything else", [] { throw 42; }, ""},
    };
    core::PosixFileSystem file_system;
    TestWindow window(file_system);
    sigc::connection report = ui::install_failure_report(window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        window.boxes.clear();
        try {
            c.fail();
        } catch (...) {
            // This must run inside the catch block: the handlers learn what failed by throwing the
            // current exception again.
            Glib::exception_handlers_invoke();  // what every signal does with a failure that leaves a handler
        }
        ASSERT_EQ(window.boxes.size(), 1u);
        EXPECT_EQ(window.boxes[0].text, c.text);
        EXPECT_EQ(window.boxes[0].caption, "Ops...");
        EXPECT_EQ(window.boxes[0].flags, core::MB_ICONERROR);
    }
    // glibmm keeps its handlers beyond this test, while the window is a local. Left connected, the
    // handler would be called with a window that is gone.
    report.disconnect();
}

TEST(MainWindowMessageBox, ShowsTheTextWithTheIconTheFlagsAsk) {
    struct Case {
        int flags;
        Gtk::MessageType icon;
    };
    core::PosixFileSystem file_system;
    // The real window class is used here, since TestWindow only records its boxes and would show
    // none.
    TfrmDaxRenomeia window(file_system);
    window.show();
    for (const Case& c : {Case{core::MB_NOICON, Gtk::MESSAGE_OTHER}, Case{core::MB_ICONERROR, Gtk::MESSAGE_ERROR}}) {
        SCOPED_TRACE(c.flags);
        std::string title, text;
        // The starting value is neither of the two expected icons, so a box that was never found
        // cannot pass the check.
        Gtk::MessageType icon = Gtk::MESSAGE_INFO;
        // Answers the box from inside its own modal loop, as the user's click on OK would.
        Glib::signal_idle().connect([&] {
            for (Gtk::Window* shown : Gtk::Window::list_toplevels()) {
                auto* box = dynamic_cast<Gtk::MessageDialog*>(shown);
                if (!box || !box->get_visible()) continue;
                title = box->get_title();
                text = box->property_text().get_value();
                icon = box->property_message_type();
                box->response(Gtk::RESPONSE_OK);
            }
            return false;
        });
        // The call returns only when the box is answered, which is why the idle handler had to be
        // connected before it.
        window.message_box("Cannot read /f/caf\xe9.jpg", "Ops...", c.flags);
        EXPECT_EQ(title, "Ops...");
        EXPECT_EQ(text, "Cannot read /f/caf\uFFFD.jpg");
        EXPECT_EQ(icon, c.icon);
    }
}

TEST_F(MainWindowTest, TheLayoutGivesThePictureTheDesignedArea) {
    pump();
    auto size_of = [](Gtk::Widget& widget) {
        const Gtk::Allocation area = widget.get_allocation();
        return std::to_string(area.get_width()) + "x" + std::to_string(area.get_height());
    };
    // The designed heights add up to the window's: 25 for the menu, 488 for the picture and 77 for
    // the panel make 590.
    EXPECT_EQ(size_of(window.menux), "883x25");
    EXPECT_EQ(size_of(window.img), "649x488");
    // The list's column keeps the designed area; under the list a line says which files go with
    // the photo shown.
    EXPECT_EQ(size_of(window.m_list_column), "229x488");
    // The line's height depends on the font, so it is measured. The scrolled list gets what is
    // left of 488, and the line starts right where the list ends.
    const int line = window.m_status.get_allocation().get_height();
    EXPECT_GT(line, 0);
    EXPECT_EQ(size_of(window.m_lista_scroll), "229x" + std::to_string(488 - line));
    EXPECT_EQ(window.m_status.get_allocation().get_y(),
              window.m_lista_scroll.get_allocation().get_y() + 488 - line);
    EXPECT_EQ(size_of(window.Panel1), "883x77");

    // Growing the window gives the room to the picture; the list keeps its width.
    window.resize(1083, 690);
    pump();
    pump();
    EXPECT_EQ(size_of(window.img), "849x588");
    EXPECT_EQ(size_of(window.m_list_column), "229x588");
}
