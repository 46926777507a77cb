// SPDX-License-Identifier: GPL-3.0-or-later
// What identifies the shot a file belongs to, read from the file: a video's content identifier with
// the program's own QuickTime reader, a photo's media group identifier with exiv2 in the camera formats
// module. The renaming core asks it when a live photo's video may stand under another name.
#pragma once

#include <string>

#include "core/PhotoKinds.h"

namespace picture {

// The shot identifier the file at path records; empty when it records none, or is no regular file or
// cannot be read. Only a regular file is opened (see PhotoFile), and a video only where its boxes lie.
// A function of the file alone: its result can be kept for as long as the file stays the same. Safe to
// call from any thread.
std::string read_shot_identifier(const std::string& path);

class ShotIdentifiersInFiles final : public core::ShotIdentifiers {
public:
    std::string identifier_of(const std::string& path) override { return read_shot_identifier(path); }
};

}  // namespace picture
