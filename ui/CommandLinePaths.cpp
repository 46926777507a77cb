// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLinePaths.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <glibmm/convert.h>
#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>

#include <cerrno>
#include <memory>
#include <stdexcept>

#include "core/Translate.h"
#include "picture/PhotoDecoder.h"
#include "ui/DisplayText.h"
#include "ui/DropTarget.h"
#include "ui/OnScreen.h"
#include "ui/UnitPrinc.h"

namespace ui {

namespace {

// Turns paths given to the program into photos in the window's list. open_when_shown puts off
// open_paths until the window is on screen; open_paths has photos_at sort the paths into images
// and refusals, adds the images, then names the refusals in one box. read_first_photo starts
// reading the first path by itself.
std::string absolute(const std::string& path) {
    // Worked out on the text alone, from the current folder: in /tmp, "a/../b.png" becomes
    // "/tmp/b.png". Links are not followed and the file need not exist.
    const std::unique_ptr<gchar, decltype(&g_free)> full(g_canonicalize_filename(path.c_str(), nullptr), g_free);
    return full.get();
}

// Whether the picture view has a reader for the file.
bool is_shown(const std::string& path) {
    try {
        return Glib::file_test(path, Glib::FILE_TEST_IS_REGULAR) && !picture::reader_for(path).empty();
    } catch (const std::runtime_error&) {
        // A file whose reader cannot be determined counts as not shown, so one bad path does not
        // stop the others.
        return false;
    }
}

}  // namespace

PathsOpened photos_at(const std::vector<std::string>& paths) {
    PathsOpened opened;
    for (const std::string& given : paths) {
        const std::string path = absolute(given);
        std::string reason;
        GStatBuf status;
        if (g_stat(path.c_str(), &status) != 0) {
            reason = g_strerror(errno);
        } else if (Glib::file_test(path, Glib::FILE_TEST_IS_DIR)) {
            try {
                // A folder brings exactly what dropping it onto the window brings.
                const std::vector<std::string> images = dropped_images({Glib::filename_to_uri(path)});
                opened.images.insert(opened.images.end(), images.begin(), images.end());
                if (images.empty()) reason = core::tr("no photo found in this folder or below it");
            } catch (const Glib::Error& error) {
                reason = error.what();
            }
        } else if (is_shown(path)) {
            opened.images.push_back(path);
        } else {
            reason = core::tr("not a picture the program shows");
        }
        // An empty reason means the path was taken. A refused one is listed as the user gave it,
        // not in its absolute form.
        if (!reason.empty()) opened.not_opened.push_back(valid_utf8(given) + " (" + reason + ")");
    }
    return opened;
}

void open_paths(TfrmDaxRenomeia& window, const std::vector<std::string>& paths) {
    const PathsOpened opened = photos_at(paths);
    // The box comes after the photos, over the first one shown, even when that one cannot be shown.
    std::exception_ptr failure;
    try {
        if (!opened.images.empty()) window.renamer.add_images(opened.images);
    } catch (...) {
        // Held back so that the refusals are still reported; rethrown once the box is done.
        failure = std::current_exception();
    }
    if (!opened.not_opened.empty()) {
        std::string text = core::tr("These were not added to the list:");
        for (const std::string& line : opened.not_opened) text += "\n" + line;
        window.message_box(text, window.caption(), core::MB_ICONERROR);
    }
    if (failure) std::rethrow_exception(failure);
}

PictureView::HeadStart read_first_photo(const std::vector<std::string>& paths, picture::Size view) {
    if (paths.empty()) return {};
    // Named as open_paths will list it, so that the view finds what was read under that name.
    const std::string path = absolute(paths.front());
    // A folder given first gets no head start, though open_paths may find photos in it.
    if (!is_shown(path)) return {};
    return PictureView::start_reading(path, view);
}

void open_when_shown(TfrmDaxRenomeia& window, const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    // The paths are copied because the call may run after this function returns; the window is
    // held by reference and must still exist then.
    once_on_screen(window, [&window, paths] { open_paths(window, paths); });
}

}  // namespace ui
