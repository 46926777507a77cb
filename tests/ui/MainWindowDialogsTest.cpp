// SPDX-License-Identifier: GPL-3.0-or-later
// The three file dialogs: their filters, what a chosen name does, and that cancelling does nothing.
#include <sys/stat.h>

#include "MainWindowFixture.h"

#include "ui/FileDialogs.h"
#include "tests/kit/RefusedThenOpened.h"
#include "tests/kit/RenamerProbe.h"

namespace {

bool filter_shows(Gtk::FileFilter& filter, const std::string& name) {
    GtkFileFilterInfo info{};
    info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
    info.display_name = name.c_str();
    return gtk_file_filter_filter(filter.gobj(), &info);
}

std::vector<Gtk::FileFilter*> filters_of(Gtk::FileChooser& chooser) {
    std::vector<Gtk::FileFilter*> filters;
    for (Gtk::FileFilter* filter : chooser.list_filters()) filters.push_back(filter);
    return filters;
}

}  // namespace

TEST(FileDialogFilters, TheImageFilterTextBecomesTwoFiltersWithTrimmedPatterns) {
    const auto filters = ui::parse_filter_text(ui::kImageFilter);
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].caption, "Image files (JPEG, BMP ou PNG)");
    EXPECT_EQ(filters[0].patterns,
              (std::vector<std::string>{"*.jpg", "*.jpeg", "*.bmp", "*.png", "*.JPG", "*.JPEG", "*.PNG", "*.BMP"}));
    EXPECT_EQ(filters[1].caption, "All files (warning!)");
    EXPECT_EQ(filters[1].patterns, std::vector<std::string>{"*"});
}

TEST_F(MainWindowTest, TheImageDialogFiltersBehaveAsThePatternsSay) {
    window.MenuItem13Click();
    ASSERT_EQ(window.dialogs_run.size(), 1u);
    EXPECT_EQ(window.dialogs_run[0], &window.abreMulti());
    EXPECT_TRUE(window.abreMulti().get_select_multiple());
    const auto filters = filters_of(window.abreMulti());
    ASSERT_EQ(filters.size(), 3u);
    // The dialog opens on every photo the program shows, the two older filters after it.
    EXPECT_EQ(filters[0]->get_name(), "All photos");
    EXPECT_EQ(filters[1]->get_name(), "Image files (JPEG, BMP ou PNG)");
    EXPECT_EQ(filters[2]->get_name(), "All files (warning!)");
    EXPECT_EQ(window.abreMulti().get_filter(), filters[0]);

    struct Case {
        const char* name;
        bool image_filter_shows;
        bool all_photos_shows;
    };
    const Case cases[] = {
        {"a.jpg", true, true},   {"a.JPEG", true, true},  {"a.png", true, true},   {"a.BMP", true, true},
        {"a.Jpg", false, true},  {"a.gif", false, true},  {"a.HEIC", false, true}, {"a.heif", false, true},
        {"a.avif", false, true}, {"a.WebP", false, true}, {"a.CR2", false, true},  {"a.cr3", false, true},
        {"a.NEF", false, true},  {"a.nrw", false, true},  {"a.ARW", false, true},  {"a.sr2", false, true},
        {"a.dng", false, true},  {"a.RAF", false, true},  {"a.orf", false, true},  {"a.RW2", false, true},
        {"a.pef", false, true},  {"a.SRW", false, true},  {"a.kdc", false, true},  {"a.3FR", false, true},
        {"a.txt", false, false}, {"a jpg", false, false}, {"a.xmp", false, false}, {"a.MOV", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(filter_shows(*filters[0], c.name), c.all_photos_shows);
        EXPECT_EQ(filter_shows(*filters[1], c.name), c.image_filter_shows);
        EXPECT_TRUE(filter_shows(*filters[2], c.name));
    }

    // Set afresh every time: opening it again does not pile up filters, and it is back on "All photos"
    // whichever filter the user left it on.
    window.abreMulti().set_filter(*filters[2]);
    window.MenuItem13Click();
    const auto again = filters_of(window.abreMulti());
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(window.abreMulti().get_filter(), again[0]);
}

// What the user does in the Add images dialog: types a name into its location field and presses
// Open. The field completes what is typed to the part the names in the folder share, "IMG_100" for
// IMG_1001 and IMG_1002, which names no file: the dialog stays open and says so, and the list is
// what it was. The next time the dialog opens, the name typed last is gone from the field.
TEST_F(MainWindowTest, AddImagesRefusesANameThatIsNoFileAndForgetsWhatWasTyped) {
    const std::string a = photo("a.png"), first = photo("IMG_1001.jpg");
    photo("IMG_1002.jpg");
    const std::string phantom = folder / "IMG_100";
    window.renamer.add_images({a});
    // Opened on a folder without files: a file listed there could be chosen whatever was typed.
    ::mkdir((folder / "empty").c_str(), 0700);
    window.abreMulti().set_current_folder(folder / "empty");
    window.real_file_dialogs = true;
    Gtk::FileChooserDialog& dialog = window.abreMulti();

    GtkWidget* chooser = widget_of_type(GTK_WIDGET(dialog.gobj()), "GtkFileChooserDefault");
    auto location = [&] { return GTK_ENTRY(widget_of_type(chooser, "GtkFileChooserEntry")); };
    // The dialog sets its location field up in the background as it comes up, so the name is typed
    // again until it stands there; then Open is pressed, from a source of its own: the watcher below
    // must keep running inside the box's loop.
    sigc::connection typing;
    auto type_and_open = [&](const std::string& path) {
        g_signal_emit_by_name(chooser, "location-popup", "");
        typing = Glib::signal_timeout().connect(
            [&, path] {
                GtkEntry* field = location();
                if (!field) return true;
                if (gtk_entry_get_text(field) != path || !gtk_widget_is_focus(GTK_WIDGET(field))) {
                    gtk_entry_set_text(field, path.c_str());
                    gtk_widget_grab_focus(GTK_WIDGET(field));
                    return true;
                }
                dialog.response(Gtk::RESPONSE_OK);
                return false;
            },
            10);
    };
    const kit::RefusedThenOpened user(dialog, type_and_open, phantom, first);
    // A dialog that never answers as expected is closed after a minute, and the test fails.
    sigc::connection limit = Glib::signal_timeout().connect(
        [&] {
            for (Gtk::Window* shown : Gtk::Window::list_toplevels())
                if (auto* box = dynamic_cast<Gtk::MessageDialog*>(shown); box && box->get_mapped())
                    box->response(Gtk::RESPONSE_OK);
            dialog.response(Gtk::RESPONSE_CANCEL);
            ADD_FAILURE() << "the dialog was still open after a minute";
            return false;
        },
        60000);
    window.MenuItem13Click();
    for (sigc::connection* source : {&typing, &limit}) source->disconnect();

    EXPECT_TRUE(user.open_after_refusal());
    EXPECT_NE(user.box_text().find(phantom), std::string::npos) << user.box_text();
    EXPECT_EQ(window.renamer.photo_list().entries(), (std::vector<std::string>{a, first}));
    EXPECT_TRUE(window.boxes.empty());

    // Opened again, the field the name was typed into is empty; cancelled, nothing changes.
    std::string left_in_field = "(not looked at)";
    sigc::connection watch = Glib::signal_timeout().connect(
        [&] {
            if (!dialog.get_mapped()) return true;
            GtkEntry* field = location();
            left_in_field = field ? gtk_entry_get_text(field) : "";
            dialog.response(Gtk::RESPONSE_CANCEL);
            return false;
        },
        10);
    window.MenuItem13Click();
    watch.disconnect();
    EXPECT_EQ(left_in_field, "");
    EXPECT_EQ(window.renamer.photo_list().entries(), (std::vector<std::string>{a, first}));
}

TEST_F(MainWindowTest, CancelledDialogsChangeNothing) {
    const std::string a = photo("a.png"), b = photo("b.png");
    const std::string list_file = folder.write("list.txt", a + "\n");
    window.renamer.add_images({a, b});
    window.btNext.clicked();
    window.nome.set_text("typed");
    window.txtPrefixo.set_text("p-");
    const auto files = folder.contents();

    struct Case {
        const char* handler;
        void (TfrmDaxRenomeia::*run)();
        Gtk::FileChooserDialog* dialog;
    };
    const Case cases[] = {{"add images (menu)", &TfrmDaxRenomeia::MenuItem13Click, &window.abreMulti()},
                          {"save list", &TfrmDaxRenomeia::MenuItem17Click, &window.salva()},
                          {"load list", &TfrmDaxRenomeia::MenuItem16Click, &window.abre()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        window.dialogs_run.clear();
        (window.*c.run)();
        ASSERT_EQ(window.dialogs_run, std::vector<Gtk::FileChooserDialog*>{c.dialog});
        EXPECT_EQ(window.renamer.photo_list().entries(), (std::vector<std::string>{a, b}));
        EXPECT_EQ(window.renamer.photo_list().ItemIndex(), 1);
        EXPECT_EQ(shown_photo(), b);
        EXPECT_EQ(window.nome.get_text(), "typed");
        EXPECT_EQ(window.txtPrefixo.get_text(), "p-");
        EXPECT_EQ(folder.contents(), files);
        EXPECT_TRUE(window.boxes.empty());
    }
    // The button runs the same dialog as the menu entry.
    window.dialogs_run.clear();
    window.btVai1.clicked();
    EXPECT_EQ(window.dialogs_run, std::vector<Gtk::FileChooserDialog*>{&window.abreMulti()});
    EXPECT_EQ(window.renamer.photo_list().count(), 2);
}

TEST_F(MainWindowTest, SavingAddsTxtToANameWithoutExtensionAndAsksBeforeReplacingThatFile) {
    const std::string a = photo("a.png"), b = photo("b.png");
    window.renamer.add_images({a, b});
    EXPECT_TRUE(window.salva().get_do_overwrite_confirmation());

    window.dialog_answers = {{folder / "mylist"}};
    window.MenuItem17Click();
    EXPECT_EQ(folder.contents()["mylist.txt"], a + "\n" + b + "\n");
    EXPECT_TRUE(window.questions.empty());

    // mylist.txt exists now: the user is asked, says no and cancels the dialog shown again.
    core::RenamerProbe::list(window.renamer).remove(1);
    window.dialog_answers = {{folder / "mylist"}};
    window.yes_no_answers = {false};
    window.MenuItem17Click();
    EXPECT_EQ(window.questions.size(), 1u);
    EXPECT_EQ(window.dialogs_run.size(), 3u);
    EXPECT_EQ(folder.contents()["mylist.txt"], a + "\n" + b + "\n");

    // A name with an extension of its own is kept as it is.
    window.dialog_answers = {{folder / "mylist.lst"}};
    window.MenuItem17Click();
    EXPECT_EQ(folder.contents()["mylist.lst"], a + "\n");
}

TEST_F(MainWindowTest, LoadingAListShowsItsFirstEntry) {
    const std::string a = photo("a.png"), b = photo("b.jpg");
    const std::string list_file = folder.write("list.txt", b + "\r\n" + a + "\r\n");
    window.dialog_answers = {{list_file}};
    window.MenuItem16Click();
    EXPECT_EQ(window.renamer.photo_list().entries(), (std::vector<std::string>{b, a}));
    EXPECT_EQ(window.nome.get_text(), "b");
    EXPECT_EQ(shown_photo(), b);
    expect_list_mirrors_core();

    // A list file that cannot be read goes to the failure report and leaves the list alone.
    window.dialog_answers = {{folder / "missing.txt"}};
    window.dialogs_run.clear();
    window.MenuItem16.activate();
    ASSERT_EQ(window.dialogs_run.size(), 1u);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].caption, "Ops...");
    EXPECT_EQ(window.renamer.photo_list().count(), 2);
}
