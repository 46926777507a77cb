// SPDX-License-Identifier: GPL-3.0-or-later
// The two readers of what identifies a live photo's shot: a video's QuickTime metadata and the maker
// note an iPhone writes into the photo's Exif. Each is a table of files as phones write them and as
// they come damaged, cut short or made to mislead; none may give another identifier than the file's.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "picture/QuickTimeMetadata.h"
#include "picture/camera/AppleMakerNote.h"
#include "tests/kit/CameraFiles.h"

namespace {

const std::string kId = "0A4C6E3B-1D2F-4A5B-8C7D-9E0F1A2B3C4D";

std::string u32(std::uint32_t value) {
    return {char(value >> 24), char(value >> 16 & 0xff), char(value >> 8 & 0xff), char(value & 0xff)};
}
std::string u16(std::uint32_t value) { return {char(value >> 8 & 0xff), char(value & 0xff)}; }

std::string box(const std::string& type, const std::string& content) {
    return u32(8 + content.size()) + type + content;
}

// QuickTime metadata: a key is a namespace and a name; an item holds the value of the key at its
// index (counting from 1) in a data box with its type (1: UTF-8 text) and locale.
std::string key(const std::string& name, const std::string& space = "mdta") {
    return u32(8 + name.size()) + space + name;
}
std::string keys(const std::vector<std::string>& entries) {
    std::string content = u32(0) + u32(entries.size());
    for (const std::string& entry : entries) content += entry;
    return box("keys", content);
}
std::string item(std::uint32_t index, const std::string& value, std::uint32_t type = 1) {
    return box(u32(index), box("data", u32(type) + u32(0) + value));
}

const std::string kContentKey = key("com.apple.quicktime.content.identifier");
const std::string kMakeKey = key("com.apple.quicktime.make");
const std::string kHandler = box("hdlr", u32(0) + u32(0) + "mdta" + std::string(12, '\0'));

// A video as an iPhone lays it out: file type, picture data, then the movie box with its header and
// its metadata box.
std::string video(const std::string& meta_content, const std::string& before_movie = box("mdat", "frames")) {
    return box("ftyp", "qt  " + u32(0) + "qt  ") + before_movie +
           box("moov", box("mvhd", std::string(100, '\0')) + box("meta", meta_content));
}
std::string iphone_meta(const std::string& value = kId) {
    return kHandler + keys({kContentKey, kMakeKey}) + box("ilst", item(1, value) + item(2, "Apple"));
}

std::string identifier(const std::string& file) {
    return picture::quicktime_content_identifier(reinterpret_cast<const unsigned char*>(file.data()), file.size());
}

std::string maker_note_identifier(const std::string& note) {
    return picture::camera::apple_media_group_identifier(reinterpret_cast<const unsigned char*>(note.data()),
                                                         note.size());
}

// An Apple maker note with one directory in the byte order given; its entries are tag, type, count,
// value or offset, and the text at `text_at` (from the note's first byte).
std::string maker_note(const std::vector<std::vector<std::uint32_t>>& entries, const std::string& text,
                       bool big_endian = true) {
    auto two = [&](std::uint32_t v) { return big_endian ? u16(v) : std::string{char(v & 0xff), char(v >> 8 & 0xff)}; };
    auto four = [&](std::uint32_t v) { return big_endian ? two(v >> 16) + two(v) : two(v) + two(v >> 16); };
    std::string note = std::string("Apple iOS\0", 10) + u16(1) + (big_endian ? "MM" : "II") + two(entries.size());
    for (const auto& entry : entries) note += two(entry[0]) + two(entry[1]) + four(entry[2]) + four(entry[3]);
    return note + text;
}
// Where the text of a note of n entries starts.
std::uint32_t text_at(std::uint32_t entries) { return 16 + 12 * entries; }

}  // namespace

TEST(QuickTimeMetadata, GivesTheContentIdentifierOnlyWhereTheFileRecordsIt) {
    const std::string id_item = item(1, kId);
    struct Case {
        const char* what;
        std::string file;
        std::string expected;
    };
    const Case cases[] = {
        {"as an iPhone writes it", video(iphone_meta()), kId},
        {"the iPhone's own video", kit::camera_file("IMG_3589.mov"), kit::kLivePhotoIdentifier},
        {"its key after another", video(kHandler + keys({kMakeKey, kContentKey}) + box("ilst", item(2, kId))), kId},
        {"items before keys", video(kHandler + box("ilst", id_item) + keys({kContentKey})), kId},
        {"an MP4's metadata box, with a version and flags", video(u32(0) + iphone_meta()), kId},
        {"after picture data of a 64-bit size",
         video(iphone_meta(), u32(1) + "mdat" + std::string(4, '\0') + u32(20) + "four"), kId},
        {"the movie box sized 0, to the end of the file",
         box("ftyp", "qt  ") + u32(0) + "moov" + box("meta", iphone_meta()), kId},
        {"a key of another namespace",
         video(kHandler + keys({key("com.apple.quicktime.content.identifier", "udta")}) + box("ilst", id_item)), ""},
        {"no item for the key", video(kHandler + keys({kContentKey}) + box("ilst", item(2, kId))), ""},
        {"an item under index 0", video(kHandler + keys({kContentKey}) + box("ilst", item(0, kId))), ""},
        {"a value that is no text", video(kHandler + keys({kContentKey}) + box("ilst", item(1, kId, 0x17))), ""},
        {"a control character in it", video(iphone_meta("0A4C\n6E3B")), ""},
        {"an empty value", video(iphone_meta("")), ""},
        {"a value of 257 characters", video(iphone_meta(std::string(257, 'A'))), ""},
        {"256 characters", video(iphone_meta(std::string(256, 'A'))), std::string(256, 'A')},
        {"a key of size 0", video(kHandler + box("keys", u32(0) + u32(1) + u32(0) + "mdta") + box("ilst", id_item)),
         ""},
        {"2^32 - 1 keys claimed, one there",
         video(kHandler + box("keys", u32(0) + u32(0xffffffff) + kContentKey) + box("ilst", id_item)), kId},
        {"a key claiming more than its box",
         video(kHandler + box("keys", u32(0) + u32(1) + u32(200) + "mdta") + box("ilst", id_item)), ""},
        {"a box larger than the file", box("ftyp", "qt  ") + u32(4000) + "moov" + box("meta", iphone_meta()), ""},
        {"a box smaller than its header", box("ftyp", "qt  ") + u32(4) + "free" + video(iphone_meta()), ""},
        {"a 64-bit size smaller than its header",
         u32(1) + "free" + std::string(7, '\0') + "\x08" + video(iphone_meta()), ""},
        {"a box sized 0 before the movie box, taking the rest of the file", u32(0) + "free" + video(iphone_meta()), ""},
        {"a metadata box over a megabyte", video(iphone_meta() + box("free", std::string(std::size_t{1} << 20, '\0'))),
         ""},
        {"no movie box", box("ftyp", "heic") + box("meta", iphone_meta()), ""},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(identifier(c.file), c.expected);
    }
    // A file of empty boxes is looked through only so far: each box is a read from the drive.
    std::string empty_boxes;
    for (int i = 0; i < 5000; ++i) empty_boxes += box("free", "");
    EXPECT_EQ(identifier(video(iphone_meta(), empty_boxes)), "");
    EXPECT_EQ(identifier(video(iphone_meta(), empty_boxes.substr(0, 4000 * 8))), kId);

    // Cut short anywhere, the file records nothing.
    const std::string whole = video(iphone_meta());
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(identifier(whole.substr(0, length)), "");
    }
}

TEST(AppleMakerNote, GivesTheMediaGroupIdentifierOnlyWhereTheNoteRecordsIt) {
    // The note as the iPhone wrote it: from its signature on in the photo (its offsets count from there).
    const std::string heic = kit::camera_file("IMG_3589.HEIC");
    const std::string iphone = heic.substr(heic.find(std::string("Apple iOS\0", 10)));
    const std::string id = kId + std::string(1, '\0');
    struct Case {
        const char* what;
        std::string note;
        std::string expected;
    };
    const Case cases[] = {
        {"the iPhone's own", iphone, kit::kLivePhotoIdentifier},
        {"big-endian", maker_note({{0x0001, 9, 1, 11}, {0x0011, 2, 37, text_at(2)}}, id), kId},
        {"little-endian", maker_note({{0x0011, 2, 37, text_at(1)}}, id, false), kId},
        {"four characters within the entry", maker_note({{0x0011, 2, 4, 0x41424344}}, ""), "ABCD"},
        {"another tag only", maker_note({{0x0015, 2, 37, text_at(1)}}, id), ""},
        {"not text", maker_note({{0x0011, 7, 37, text_at(1)}}, id), ""},
        {"no characters", maker_note({{0x0011, 2, 0, text_at(1)}}, id), ""},
        {"257 characters", maker_note({{0x0011, 2, 257, text_at(1)}}, std::string(257, 'A')), ""},
        {"its text beyond the note", maker_note({{0x0011, 2, 37, text_at(1) + 1}}, id), ""},
        {"its offset far beyond", maker_note({{0x0011, 2, 37, 0xfffffff0}}, id), ""},
        {"a control character", maker_note({{0x0011, 2, 5, text_at(1)}}, "AB\tC"), ""},
        {"more entries claimed than there are",
         std::string("Apple iOS\0\0\1MM", 14) + u16(0xffff) + u16(0x0015) + u16(2) + u32(1) + u32(0), ""},
        {"another byte order mark", std::string("Apple iOS\0\0\1XX\0\0", 16), ""},
        {"another maker's note", std::string("Nikon\0\2\0\0\0", 10) + iphone.substr(10), ""},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(maker_note_identifier(c.note), c.expected);
    }
    // Cut short before the end of the identifier, the note records nothing.
    const std::size_t needed = iphone.find(kit::kLivePhotoIdentifier) + kit::kLivePhotoIdentifier.size();
    for (std::size_t length = 0; length < needed; ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(maker_note_identifier(iphone.substr(0, length)), "");
    }
}
