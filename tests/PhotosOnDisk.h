// A real folder of photos, listed and shown through the recording view, renamed as a user would.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "FakeView.h"
#include "TempFolder.h"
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
        for (const char* name : names) renamer.lista.add(folder.write(name, std::string("photo ") + name));
        renamer.lista.SetItemIndex(selected);
        renamer.listaClick();
    }
    void type_and_enter(const std::string& name) {
        view.name = name;
        view.log.clear();
        view.fields_read = 0;
        renamer.btVaiClick();
    }
    std::vector<std::string> entry_names() const {
        std::vector<std::string> names;
        for (const auto& entry : renamer.lista.entries()) names.push_back(entry.substr(folder.path().size()));
        return names;
    }
};
