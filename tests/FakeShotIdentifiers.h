// SPDX-License-Identifier: GPL-3.0-or-later
// What identifies a file's shot, as a phone records it in the file: here its content after "shot ".
#pragma once

#include <string>
#include <vector>

#include "core/PhotoKinds.h"
#include "tests/kit/TempFolder.h"

// A function of the file, as the program's reader is; says which files it was asked about.
struct FakeShotIdentifiers : core::ShotIdentifiers {
    std::vector<std::string> read;
    std::string identifier_of(const std::string& path) override {
        read.push_back(path.substr(folder_part(path).size()));
        const std::string content = entry_text(path);
        return content.rfind("shot ", 0) == 0 ? content.substr(5) : std::string();
    }
    static std::string folder_part(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }
};
