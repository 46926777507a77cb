// SPDX-License-Identifier: GPL-3.0-or-later
// The photos and folders named on the command line, brought into the list as "Add images..." brings
// the chosen files.
#pragma once

#include <string>
#include <vector>

#include "ui/PictureView.h"

class TfrmDaxRenomeia;

namespace ui {

struct PathsOpened {
    // Image files as named, and the image files in each folder and its subfolders sorted by path, in
    // the order the paths were given.
    std::vector<std::string> images;
    // One line for each path that brought no photo: the path and why.
    std::vector<std::string> not_opened;
};

// What the paths bring; a relative path is taken from the current folder. Never throws for a path.
PathsOpened photos_at(const std::vector<std::string>& paths);

// Adds the photos the paths bring and shows the first entry of the list, then names every path that
// brought none in one box. A first photo that cannot be shown fails as it does after "Add images...".
void open_paths(TfrmDaxRenomeia& window, const std::vector<std::string>& paths);

// open_paths once the window is on screen, so that the box has a window to stand on; no paths, no change.
void open_when_shown(TfrmDaxRenomeia& window, const std::vector<std::string>& paths);

// The photo the first path names, read from now on for a view of that size, so that a start from a
// file manager shows it sooner; nothing when the first path names a folder or no photo. Needs no
// toolkit: it is called before the toolkit starts.
PictureView::HeadStart read_first_photo(const std::vector<std::string>& paths, picture::Size view);

}  // namespace ui
