// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ListFile.h"

#include <gtest/gtest.h>

using Lines = std::vector<std::string>;

// A line end closes a line and does not open another: "a\n" is one line, "\n" one empty line, ""
// none. CR LF counts as one end, so "a\r\r\nb" has a lone CR after a and then a CR LF closing an
// empty line.
TEST(ListFile, ReadsEveryLineEnd) {
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    };
    const Case cases[] = {
        {"LF", "a.jpg\nb.jpg\n", {"a.jpg", "b.jpg"}},
        {"CR LF", "a.jpg\r\nb.jpg\r\n", {"a.jpg", "b.jpg"}},
        {"lone CR", "a.jpg\rb.jpg", {"a.jpg", "b.jpg"}},
        {"empty line", "a.jpg\n\nb.jpg", {"a.jpg", "", "b.jpg"}},
        {"LF then CR", "a\n\rb", {"a", "", "b"}},
        {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"no end on the last line", "a\nb", {"a", "b"}},
        {"empty file", "", {}},
        {"just a line end", "\n", {""}},
        {"spaces kept", " a \t\n", {" a \t"}},
        {"bytes kept", std::string("\xFF\x00z\n", 4), {std::string("\xFF\x00z", 3)}},
        {"duplicates kept", "a\na\n", {"a", "a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::parse_list(c.bytes), c.lines);
    }
}

TEST(ListFile, WritesOneLfAfterEveryEntry) {
    EXPECT_EQ(core::format_list({"/p/a.jpg", "/p/b.jpg"}), "/p/a.jpg\n/p/b.jpg\n");
    // Each entry is 8 characters and one LF, so 2 times 9 is 18.
    EXPECT_EQ(core::format_list({"/p/a.jpg", "/p/b.jpg"}).size(), 18u);
    EXPECT_EQ(core::format_list({}), "");
    EXPECT_EQ(core::format_list({""}), "\n");
}

TEST(ListFile, RoundTripKeepsEntriesAndOrder) {
    // Holds an empty entry and a duplicate, which must both survive. None contains CR or LF, as
    // such an entry would come back split.
    const Lines entries = {"/z/b.jpg", "", "/a/\xC3\xA9 t.png", "/z/b.jpg", "rel"};
    EXPECT_EQ(core::parse_list(core::format_list(entries)), entries);
}
