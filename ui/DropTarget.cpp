// SPDX-License-Identifier: GPL-3.0-or-later
#include "DropTarget.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <glibmm/fileutils.h>
#include <glibmm/main.h>
#include <glibmm/miscutils.h>
#include <gtkmm/selectiondata.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <tuple>

#include "picture/PhotoDecoder.h"

namespace ui {

namespace {

using GString = std::unique_ptr<gchar, decltype(&g_free)>;

// The local path a file address names, or "" for any other address.
std::string local_path(const std::string& uri) {
    gchar* host = nullptr;
    // A malformed or non-file address is simply not a photo: the error is not wanted.
    const GString path(g_filename_from_uri(uri.c_str(), &host, nullptr), g_free);
    const GString host_owner(host, g_free);
    const bool on_this_computer = host == nullptr || std::string_view(host) == "localhost";
    return path && on_this_computer ? std::string(path.get()) : std::string();
}

bool is_image_file(const std::string& path) {
    return is_image_name(Glib::path_get_basename(path)) && Glib::file_test(path, Glib::FILE_TEST_IS_REGULAR);
}

// The key the file chooser sorts names by: numbers in their value, so IMG_9 comes before IMG_10.
std::string sort_key(const std::string& file_name) {
    const GString display(g_filename_display_name(file_name.c_str()), g_free);
    const GString key(g_utf8_collate_key_for_filename(display.get(), -1), g_free);
    return key.get();
}

// Adds the photos in the folder and in its subfolders to `photos`, everything sorted by path: the
// names in a folder by sort key, a subfolder's photos in its name's place. Hidden files and folders
// are left out. A subfolder that is a symbolic link is not followed, so a link to a folder above
// never leads round in a loop; a link to a photo is taken like the photo. A subfolder that cannot be
// read is passed over; the folder itself that cannot be read throws.
void add_images_below(const std::string& folder, std::vector<std::string>& photos, bool top = true) {
    struct Found {
        std::string key, path;
        bool folder;
    };
    std::vector<Found> found;
    try {
        Glib::Dir listing(folder);
        for (const std::string& name : listing) {
            if (name.front() == '.') continue;
            std::string path = Glib::build_filename(folder, name);
            GStatBuf status;
            if (g_lstat(path.c_str(), &status) != 0) continue;
            const bool subfolder = S_ISDIR(status.st_mode);
            if (subfolder || is_image_file(path)) found.push_back({sort_key(name), std::move(path), subfolder});
        }
    } catch (const Glib::FileError&) {
        if (top) throw;
        return;
    }
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return std::tie(a.key, a.path) < std::tie(b.key, b.path); });
    for (Found& entry : found) {
        if (entry.folder)
            add_images_below(entry.path, photos, false);
        else
            photos.push_back(std::move(entry.path));
    }
}

}  // namespace

bool is_image_name(const std::string& file_name) {
    if (file_name.empty() || file_name.front() == '.') return false;
    try {
        picture::reader_for(file_name);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

std::vector<std::string> dropped_images(const std::vector<std::string>& uris) {
    std::vector<std::string> images;
    for (const std::string& uri : uris) {
        const std::string path = local_path(uri);
        if (path.empty()) continue;
        if (Glib::file_test(path, Glib::FILE_TEST_IS_DIR)) {
            add_images_below(path, images);
        } else if (is_image_file(path)) {
            images.push_back(path);
        }
    }
    return images;
}

void accept_dropped_uris(Gtk::Widget& widget, const sigc::slot<void, std::vector<std::string>>& take) {
    widget.drag_dest_set(std::vector<Gtk::TargetEntry>{Gtk::TargetEntry(kUriListTarget)}, Gtk::DEST_DEFAULT_ALL,
                         Gdk::ACTION_COPY);
    widget.signal_drag_data_received().connect(
        [take](const Glib::RefPtr<Gdk::DragContext>&, int, int, const Gtk::SelectionData& data, guint, guint) {
            const std::vector<Glib::ustring> uris = data.get_uris();
            Glib::signal_idle().connect_once(sigc::bind(take, std::vector<std::string>(uris.begin(), uris.end())));
        });
}

}  // namespace ui
