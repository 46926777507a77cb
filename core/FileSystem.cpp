// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileSystem.h"

namespace core {

bool may_be_same_file(const FileIdentity& recorded, const FileIdentity& now) {
    if (!recorded.known()) return true;
    if (recorded.size != now.size) return false;
    // On another device (the card mounted again) inode numbers say nothing.
    const bool inodes_compare = recorded.inode != 0 && now.inode != 0 && recorded.device == now.device;
    if (inodes_compare) return recorded.inode == now.inode && recorded.modified_ns == now.modified_ns;
    // Memory cards keep times to 10 ms (exFAT) or 2 s (FAT); the system may show a finer time until
    // it reads the card again.
    constexpr std::int64_t kCardTime = 2'000'000'000;
    const std::int64_t apart = recorded.modified_ns - now.modified_ns;
    return apart < kCardTime && apart > -kCardTime;
}

}  // namespace core
