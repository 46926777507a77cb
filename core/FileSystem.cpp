// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileSystem.h"

namespace core {

bool may_be_same_file(const FileIdentity& recorded, const FileIdentity& now) {
    if (!recorded.known()) return true;
    if (recorded.size != now.size || recorded.modified_ns != now.modified_ns) return false;
    // On another device (the card mounted again) inode numbers say nothing.
    const bool inodes_compare = recorded.inode != 0 && now.inode != 0 && recorded.device == now.device;
    return !inodes_compare || recorded.inode == now.inode;
}

}  // namespace core
