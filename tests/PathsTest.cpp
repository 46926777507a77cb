// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Paths.h"

#include <gtest/gtest.h>

// Splits each path with three functions and checks the pieces side by side, on text alone, as the
// test creates none of these files. In the rows without a backslash, folder, base name and
// extension joined again give the path: "/f/" + "archive.tar" + ".gz". Only the last dot starts an
// extension.
TEST(Paths, BaseNameExtensionAndFolder) {
    struct Case {
        const char* path;
        const char* base;
        const char* ext;
        const char* folder;
    };
    const Case cases[] = {
        {"/f/IMG_1.JPG", "IMG_1", ".JPG", "/f/"},
        {"/f/archive.tar.gz", "archive.tar", ".gz", "/f/"},
        {"/f/.hidden", "", ".hidden", "/f/"},
        {"/f/noext", "noext", "", "/f/"},
        {"/f.d/noext", "noext", "", "/f.d/"},
        {"plain.png", "plain", ".png", ""},
        {"", "", "", ""},
        {"/f/", "", "", "/f/"},
        {"/f/name.", "name", ".", "/f/"},
        // A backslash ends the extension and the folder, but not the base name.
        {"/f/a.b\\c", "a", "", "/f/a.b\\"},
        {"C:\\f\\x.jpg", "C:\\f\\x", ".jpg", "C:\\f\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(core::base_name(c.path), c.base);
        EXPECT_EQ(core::extension(c.path), c.ext);
        EXPECT_EQ(core::folder_part(c.path), c.folder);
    }
}
