// SPDX-License-Identifier: GPL-3.0-or-later
// Photos and folders dropped onto the main window: which files come in, and that nothing else changes.
#include <sys/stat.h>
#include <unistd.h>

#include "MainWindowFixture.h"
#include "ui/DropTarget.h"

namespace {

// These tests exercise a drop at two depths. The DroppedImages tests hand lists of URIs straight
// to ui::dropped_images and compare the paths it returns, order included. The MainWindowTest tests
// send the drop through the window and check the photo list, the photo shown, the name box and the
// message boxes. Both lay out real files in a temporary folder first, because what a URI brings in
// depends on what is on disk, and build most of their URIs with uri_of.
std::string uri_of(const std::string& path) { return Glib::filename_to_uri(path); }

// A drop as the display server delivers it once the user lets go over the window.
void drop_onto(Gtk::Widget& widget, const std::vector<std::string>& uris) {
    // Holds borrowed pointers into uris, closed by the null that GTK's string arrays end with.
    std::vector<const gchar*> list;
    list.reserve(uris.size() + 1);
    for (const std::string& uri : uris) list.push_back(uri.c_str());
    list.push_back(nullptr);
    GtkSelectionData data{};
    data.target = gdk_atom_intern_static_string(ui::kUriListTarget);
    data.display = gdk_display_get_default();
    // The target must be set by now, since it decides the form the URIs are written in. ASSERT
    // macros return without a value, so this helper has to be void.
    ASSERT_TRUE(gtk_selection_data_set_uris(&data, const_cast<gchar**>(list.data())));
    GdkDragContext* context = gdk_drag_context_new();
    context->targets = g_list_append(nullptr, data.target);
    // With no list given, GTK matches the context's targets against those the widget registered.
    // Emitting the signal by hand skips that negotiation, so without this check a window that
    // accepts no URI drops could still pass.
    ASSERT_EQ(gtk_drag_dest_find_target(widget.gobj(), context, nullptr), data.target) << "not a drop target";
    g_signal_emit_by_name(widget.gobj(), "drag-data-received", context, 10, 10, &data, 0U, GDK_CURRENT_TIME);
    g_object_unref(context);
    // The selection data itself is on the stack; only the buffer that setting the URIs allocated
    // needs freeing.
    g_free(data.data);
    pump();
}

}  // namespace

TEST(DroppedImages, FilesAndFoldersBringEveryPhotoTheProgramShows) {
    TempFolder folder;
    for (const char* name : {"a.jpg", "B.JPG", "c.Png", "my photo.jpeg", "notes.txt", ".hidden.jpg", "jpg"})
        folder.write(name, "x");
    ::mkdir((folder / "trip").c_str(), 0700);
    ::mkdir((folder / "trip/inner").c_str(), 0700);
    ::mkdir((folder / "trip/folder.jpg").c_str(), 0700);
    // IMG_3.xmp and IMG_4.MOV share a name with a photo and are not expected as entries of their
    // own. The folder called folder.jpg checks that an image extension alone does not make an
    // entry.
    for (const char* name : {"IMG_10.jpg", "IMG_9.PNG", "IMG_1.bmp", "IMG_2.txt", "._IMG_1.bmp", "inner/IMG_0.jpg",
                             "IMG_3.HEIC", "IMG_3.xmp", "IMG_4.nef", "IMG_4.MOV", "IMG_5.webp", "IMG_6.Avif"})
        folder.write(std::string("trip/") + name, "x");
    const std::string trip = folder / "trip";

    struct Case {
        const char* what;
        std::vector<std::string> uris;
        std::vector<std::string> added;
    };
    const Case cases[] = {
        {"image files, any letter case, in the order dropped",
         {uri_of(folder / "c.Png"), uri_of(folder / "a.jpg"), uri_of(folder / "B.JPG"),
          uri_of(folder / "my photo.jpeg")},
         {folder / "c.Png", folder / "a.jpg", folder / "B.JPG", folder / "my photo.jpeg"}},
        {"a folder: its images by name, numbers by value, then a subfolder's; no hidden files or others",
         {uri_of(trip)},
         {trip + "/IMG_1.bmp", trip + "/IMG_3.HEIC", trip + "/IMG_4.nef", trip + "/IMG_5.webp", trip + "/IMG_6.Avif",
          trip + "/IMG_9.PNG", trip + "/IMG_10.jpg", trip + "/inner/IMG_0.jpg"}},
        {"a folder among files keeps its place",
         {uri_of(folder / "a.jpg"), uri_of(trip), uri_of(folder / "B.JPG")},
         {folder / "a.jpg", trip + "/IMG_1.bmp", trip + "/IMG_3.HEIC", trip + "/IMG_4.nef", trip + "/IMG_5.webp",
          trip + "/IMG_6.Avif", trip + "/IMG_9.PNG", trip + "/IMG_10.jpg", trip + "/inner/IMG_0.jpg",
          folder / "B.JPG"}},
        {"files that are no images, hidden or missing",
         {uri_of(folder / "notes.txt"), uri_of(folder / ".hidden.jpg"), uri_of(folder / "jpg"),
          uri_of(folder / "gone.jpg")},
         {}},
        {"addresses that are not files on this computer",
         {"http://example.com/a.jpg", "file://elsewhere" + folder / "a.jpg", "file:///%ZZ.jpg", "a.jpg", ""},
         {}},
        {"this computer by name", {"file://localhost" + folder / "a.jpg"}, {folder / "a.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ui::dropped_images(c.uris), c.added);
    }
}

// A card's DCIM: photos in numbered folders, a hidden folder of thumbnails, links that lead back up.
TEST(DroppedImages, AFolderBringsItsSubfoldersDepthFirstAndNeverGoesRoundALink) {
    TempFolder card;
    // Parents come before their children, because mkdir makes one level at a time.
    for (const char* folder : {"DCIM", "DCIM/100CANON", "DCIM/101CANON", "DCIM/101CANON/EDITS", "DCIM/.thumbnails",
                               "DCIM/100CANON/.trash", "empty", "empty/sub", "empty/.hidden"})
        ::mkdir((card / folder).c_str(), 0700);
    for (const char* photo : {"DCIM/100CANON/IMG_0010.JPG", "DCIM/100CANON/IMG_0009.JPG", "DCIM/101CANON/IMG_0011.JPG",
                              "DCIM/101CANON/EDITS/IMG_0011.jpg", "DCIM/101CANON/IMG_0012.JPG", "DCIM/101A.jpg",
                              "DCIM/.thumbnails/IMG_0009.JPG", "DCIM/100CANON/.trash/IMG_0001.JPG",
                              "empty/sub/notes.txt", "empty/.hidden/IMG_0002.JPG"})
        card.write(photo, "x");
    // Links to a folder above, to the folder itself and to a sibling: none is followed.
    ASSERT_EQ(::symlink("..", (card / "DCIM/100CANON/up").c_str()), 0);
    // A link's relative target is resolved from the folder that holds the link, so this one names
    // 101CANON itself and following it would never end.
    ASSERT_EQ(::symlink(".", (card / "DCIM/101CANON/self").c_str()), 0);
    // This link makes no loop, but following it would bring 100CANON's photos in a second time.
    ASSERT_EQ(::symlink("100CANON", (card / "DCIM/linked").c_str()), 0);
    const std::string dcim = card / "DCIM";

    struct Case {
        const char* what;
        std::string folder;
        std::vector<std::string> added;
    };
    // Files and subfolders are sorted together: 101A.jpg falls between 100CANON and 101CANON, and
    // EDITS comes before the IMG_ files beside it.
    const Case cases[] = {
        {"by path: each subfolder's photos in its place, its own subfolders within",
         dcim,
         {dcim + "/100CANON/IMG_0009.JPG", dcim + "/100CANON/IMG_0010.JPG", dcim + "/101A.jpg",
          dcim + "/101CANON/EDITS/IMG_0011.jpg", dcim + "/101CANON/IMG_0011.JPG", dcim + "/101CANON/IMG_0012.JPG"}},
        {"a subfolder given itself", dcim + "/101CANON/EDITS", {dcim + "/101CANON/EDITS/IMG_0011.jpg"}},
        {"photos only in a hidden folder", card / "empty", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ui::dropped_images({uri_of(c.folder)}), c.added);
    }
}

TEST_F(MainWindowTest, DroppedPhotosAreAddedAsAddImagesAddsThem) {
    const std::string a = photo("a.png"), b = photo("b.jpg");
    ::mkdir((folder / "trip").c_str(), 0700);
    const std::string c = photo("trip/c.jpg"), d = photo("trip/d.png");
    ::mkdir((folder / "trip/sub").c_str(), 0700);
    ::mkdir((folder / "trip/.cache").c_str(), 0700);
    const std::string e = photo("trip/sub/e.jpg");
    photo("trip/.cache/c.jpg");
    folder.write("trip/notes.txt", "x");
    window.renamer.add_images({a});

    // The folder expands in place to c, d and sub/e, then b follows. Photo a is already listed, so
    // it keeps its first place and is not added again; the hidden copy of c.jpg and the text file
    // are passed over without a box.
    drop_onto(window, {uri_of(folder / "trip"), uri_of(b), uri_of(a), uri_of(folder / "notes.txt")});
    EXPECT_EQ(window.renamer.photo_list().entries(), (std::vector<std::string>{a, c, d, e, b}));
    EXPECT_EQ(window.renamer.photo_list().ItemIndex(), 0);
    EXPECT_EQ(shown_photo(), a);
    EXPECT_EQ(window.nome.get_text(), "a");
    expect_list_mirrors_core();
    EXPECT_TRUE(window.boxes.empty());
}

TEST_F(MainWindowTest, ADropOfNothingUsableChangesNothing) {
    const std::string a = photo("a.png"), b = photo("b.png");
    folder.write("notes.txt", "x");
    window.renamer.add_images({a, b});
    // Moves to b and leaves a half-typed name, so that a drop which reset the selection or showed
    // the photo again would be noticed: the index would leave 1 or the box would lose "typed".
    window.btNext.clicked();
    window.nome.set_text("typed");

    // The first two calls go straight to the handler, one with unusable entries and one with an
    // empty list; the third takes the whole signal path with a file that does not exist.
    window.FormDropFiles({uri_of(folder / "notes.txt"), "http://example.com/b.png"});
    window.FormDropFiles({});
    drop_onto(window, {uri_of(folder / "missing.png")});
    EXPECT_EQ(window.renamer.photo_list().entries(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(window.renamer.photo_list().ItemIndex(), 1);
    EXPECT_EQ(shown_photo(), b);
    EXPECT_EQ(window.nome.get_text(), "typed");
    EXPECT_TRUE(window.boxes.empty());
}

TEST_F(MainWindowTest, AFolderThatCannotBeReadIsReportedAndNothingIsAdded) {
    const std::string a = photo("a.png");
    ::mkdir((folder / "locked").c_str(), 0700);
    photo("locked/b.png");
    // Permission bits do not stop the superuser, so the folder would be read and no error would
    // come up.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every folder";
    ::chmod((folder / "locked").c_str(), 0);

    drop_onto(window, {uri_of(a), uri_of(folder / "locked")});
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].caption, "Ops...");
    EXPECT_NE(window.boxes[0].text.find("locked"), std::string::npos) << window.boxes[0].text;
    // Photo a was readable and came first in the drop, yet it is not added either: one unreadable
    // folder calls off the whole drop.
    EXPECT_EQ(window.renamer.photo_list().count(), 0);
}
