// SPDX-License-Identifier: GPL-3.0-or-later
// A real folder of photos, listed and shown through the recording view, renamed as a user would
// (the kit's driver, with the recording cleared before each Enter).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "FakeView.h"
#include "tests/kit/EnterDriver.h"
#include "tests/kit/TempFolder.h"
#include "core/PosixFileSystem.h"
#include "core/Renamer.h"

template <class FileSystem = core::PosixFileSystem>
struct PhotosOnDisk : ::testing::Test {
    TempFolder folder;
    FakeView view;
    FileSystem fs;
    core::Renamer renamer{view, fs};

    // Puts files with these names in the folder, lists them and shows the one at `selected`.
    void photos(std::initializer_list<const char*> names, int selected = 0) {
        std::vector<std::string> paths;
        for (const char* name : names) paths.push_back(folder.write(name, std::string("photo ") + name));
        kit::list_and_show(renamer, paths, selected);
    }
    void type_and_enter(const std::string& name) {
        view.log.clear();
        view.fields_read = 0;
        kit::type_and_enter(renamer, view, name);
    }
    std::vector<std::string> entry_names() const {
        std::vector<std::string> names;
        for (const auto& entry : renamer.photo_list().entries()) names.push_back(entry.substr(folder.path().size()));
        return names;
    }
};
