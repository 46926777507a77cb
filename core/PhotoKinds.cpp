// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoKinds.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_set>

#include "Paths.h"
#include "PhotoList.h"

namespace core {

namespace {

enum class Kind {
    Raw,            // the camera's raw data
    Video,          // a phone's live photo video, a camera's clip of the shot
    Edits,          // the phone's Photos app's edits of the shot (.aae)
    Thumbnail,      // the small picture a camera writes beside a RAW file or a video (.THM)
    CameraPicture,  // the picture a camera or a phone saves: beside a RAW file, or with a live photo's video
};

// A kind of file by how its name ends: its extension, or a longer ending after the shot's name.
struct KindRow {
    std::string_view ending;
    Kind kind;
};

// The first row whose ending a name has gives its kind. First Google Pixel's RAW shot, which ends as
// the extensions do: PXL_20240101_120000123.RAW-01.COVER.jpg (RAW-01.MP.COVER.jpg when it holds a
// motion photo) with PXL_20240101_120000123.RAW-02.ORIGINAL.dng, both named after the shot.
constexpr KindRow kKinds[] = {
    {".raw-01.cover.jpg", Kind::CameraPicture},
    {".raw-01.mp.cover.jpg", Kind::CameraPicture},
    {".raw-02.original.dng", Kind::Raw},

    {".3fr", Kind::Raw},
    {".arw", Kind::Raw},
    {".cr2", Kind::Raw},
    {".cr3", Kind::Raw},
    {".crw", Kind::Raw},
    {".dcr", Kind::Raw},
    {".dng", Kind::Raw},
    {".erf", Kind::Raw},
    {".iiq", Kind::Raw},
    {".kdc", Kind::Raw},
    {".mrw", Kind::Raw},
    {".nef", Kind::Raw},
    {".nrw", Kind::Raw},
    {".orf", Kind::Raw},
    {".pef", Kind::Raw},
    {".raf", Kind::Raw},
    {".rw2", Kind::Raw},
    {".rwl", Kind::Raw},
    {".sr2", Kind::Raw},
    {".srf", Kind::Raw},
    {".srw", Kind::Raw},
    {".x3f", Kind::Raw},

    {".mov", Kind::Video},
    {".mp4", Kind::Video},
    {".aae", Kind::Edits},
    {".thm", Kind::Thumbnail},

    {".jpg", Kind::CameraPicture},
    {".jpeg", Kind::CameraPicture},
    {".heic", Kind::CameraPicture},
    {".heif", Kind::CameraPicture},
    {".hif", Kind::CameraPicture},
};

bool begins_with(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && same_text_ignoring_ascii_case(text.substr(0, start.size()), start);
}

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && same_text_ignoring_ascii_case(text.substr(text.size() - end.size()), end);
}

const KindRow* kind_of(std::string_view name) {
    const auto row =
        std::find_if(std::begin(kKinds), std::end(kKinds), [&](const KindRow& r) { return ends_with(name, r.ending); });
    return row == std::end(kKinds) ? nullptr : row;
}

bool is(std::string_view name, Kind kind) {
    const KindRow* row = kind_of(name);
    return row && row->kind == kind;
}

// The name of the shot a file belongs to, by its name: before an ending of the table (PXL_1 of
// PXL_1.RAW-02.ORIGINAL.dng), otherwise the base name.
std::string shot_stem(std::string_view name) {
    const KindRow* row = kind_of(name);
    return row ? std::string(name.substr(0, name.size() - row->ending.size())) : base_name(name);
}

// Goes with a file of the same stem: a RAW file, a video or edits always, a camera's picture beside a RAW file.
bool goes_with(std::string_view name, bool beside_raw) {
    return is(name, Kind::Raw) || is(name, Kind::Video) || is(name, Kind::Edits) ||
           (beside_raw && is(name, Kind::CameraPicture));
}

// Whether name starts with the stem followed by a dot, letter case aside: only such names can be
// of the stem's shot.
bool under_stem(std::string_view name, std::string_view stem) {
    return name.size() > stem.size() && name[stem.size()] == '.' && begins_with(name, stem);
}

// How many characters the two begin with alike, letter case aside.
std::size_t alike_at_start(std::string_view a, std::string_view b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && same_text_ignoring_ascii_case(a.substr(n, 1), b.substr(n, 1))) ++n;
    return n;
}

bool is_ascii_letter_or_digit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether one stem is the other followed by a character that is no letter or digit, and more:
// IMG_1234 and IMG_1234_HEVC or "IMG_1234 (1)", but not IMG_1234 and IMG_12345. Names that phones,
// export tools and copies give a live photo's video beside its picture.
bool one_extends_the_other(std::string_view a, std::string_view b) {
    const std::string_view shorter = a.size() < b.size() ? a : b;
    const std::string_view longer = a.size() < b.size() ? b : a;
    return !shorter.empty() && longer.size() > shorter.size() && !is_ascii_letter_or_digit(longer[shorter.size()]) &&
           begins_with(longer, shorter);
}

// Whether the name can be of the shot whose name is `shot`, of the picture whose stem is `stem`, by
// any rule below, or a sidecar of such a file: only a name that begins with the shot's name, or one
// whose part before its first dot begins the stem (a live photo's video under a shorter name).
bool may_be_of_shot(std::string_view name, std::string_view shot, std::string_view stem) {
    if (begins_with(name, shot)) return true;
    const std::size_t first_dot = name.find('.');
    return first_dot != std::string_view::npos && first_dot <= alike_at_start(name, stem);
}

// Whether a picture or RAW file of the video's own stem stands among the names: the video is its.
bool claimed(const std::vector<std::string>& names, const std::string& video) {
    const std::string stem = base_name(video);
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        return name != video && (is(name, Kind::CameraPicture) || is(name, Kind::Raw)) &&
               same_text_ignoring_ascii_case(base_name(name), stem);
    });
}

// The videos under other names that record the same shot identifier as the picture own_name: the
// live photo's video when an export or a copy changed its name. Only videos whose names could be
// its are read, and the picture only when there are such videos.
std::vector<std::string> live_videos_by_identifier(const std::vector<std::string>& names, const std::string& own_name,
                                                   ShotIdentifiers& identifiers, const std::string& folder) {
    std::vector<std::string> videos;
    const std::string stem = base_name(own_name);
    std::optional<std::string> own_identifier;
    for (const std::string& name : names) {
        // Cheap first, as a card's folder holds thousands of names: one stem must begin the other.
        const std::size_t shared = alike_at_start(name, stem);
        const std::size_t name_stem_size = name.rfind('.');
        if (shared < stem.size() && (name_stem_size == std::string::npos || name_stem_size > shared)) continue;
        if (!is(name, Kind::Video) || !one_extends_the_other(base_name(name), stem) || claimed(names, name)) continue;
        if (!own_identifier) own_identifier = identifiers.identifier_of(folder + own_name);
        if (own_identifier->empty()) break;
        if (identifiers.identifier_of(folder + name) == *own_identifier) videos.push_back(name);
    }
    return videos;
}

}  // namespace

const std::vector<std::string>& raw_extensions() {
    static const std::vector<std::string> extensions = [] {
        std::vector<std::string> raw;
        // Extensions only: a longer ending is no extension a file can be recognised by.
        for (const KindRow& row : kKinds)
            if (row.kind == Kind::Raw && row.ending.find('.', 1) == std::string_view::npos)
                raw.emplace_back(row.ending);
        return raw;
    }();
    return extensions;
}

bool is_video(std::string_view name) { return is(name, Kind::Video); }

std::vector<std::string> companions_in(const std::vector<std::string>& names, const std::string& own_name,
                                       ShotIdentifiers* identifiers, const std::string& folder) {
    const std::string stem = base_name(own_name);
    const std::string shot = shot_stem(own_name);
    const bool own_is_raw = is(own_name, Kind::Raw);
    // In a camera folder of thousands only a handful of names can be of the shot: only they are
    // sorted and looked at closely.
    std::vector<std::string> sorted;
    for (const std::string& name : names)
        if (may_be_of_shot(name, shot, stem)) sorted.push_back(name);
    std::sort(sorted.begin(), sorted.end());

    // Members by their own stem and kind first, then the sidecars of each. The shot's name begins
    // every name of its stem: a cheap test before the others.
    auto same_stem = [&](const std::string& name) {
        return begins_with(name, shot) && (same_text_ignoring_ascii_case(base_name(name), stem) ||
                                           same_text_ignoring_ascii_case(shot_stem(name), shot));
    };
    std::vector<std::string> members = {own_name};
    for (const std::string& name : sorted)
        if (name != own_name && same_stem(name) && goes_with(name, own_is_raw)) members.push_back(name);
    const bool raw_or_video = std::any_of(members.begin(), members.end(), [](const std::string& member) {
        return is(member, Kind::Raw) || is(member, Kind::Video);
    });
    if (raw_or_video)
        for (const std::string& name : sorted)
            if (is(name, Kind::Thumbnail) && same_stem(name)) members.push_back(name);
    if (identifiers && is(own_name, Kind::CameraPicture))
        for (std::string& video : live_videos_by_identifier(sorted, own_name, *identifiers, folder))
            members.push_back(std::move(video));

    std::vector<std::string> sidecars;
    for (const std::string& member : members) {
        sidecars.push_back(base_name(member) + ".xmp");
        sidecars.push_back(member + ".xmp");
    }
    auto among = [](const std::vector<std::string>& group, const std::string& name) {
        return std::any_of(group.begin(), group.end(),
                           [&](const std::string& one) { return same_text_ignoring_ascii_case(one, name); });
    };
    std::vector<std::string> companions;
    for (const std::string& name : sorted)
        if (name != own_name &&
            (std::find(members.begin() + 1, members.end(), name) != members.end() || among(sidecars, name)))
            companions.push_back(name);
    return companions;
}

std::vector<std::string> companions_of(FileSystem& fs, const std::string& photo, ShotIdentifiers* identifiers) {
    const std::string folder = folder_part(photo);
    std::vector<std::string> companions =
        companions_in(fs.list_folder(folder), photo.substr(folder.size()), identifiers, folder);
    for (std::string& name : companions) name.insert(0, folder);
    return companions;
}

std::string kept_after_stem(const std::string& own_name, const std::string& companion) {
    const std::string stem = base_name(own_name);
    if (under_stem(companion, stem)) return companion.substr(stem.size());
    // A sidecar keeps the extension of the file it is named after.
    std::string ending = extension(companion);
    const std::string_view described = std::string_view(companion).substr(0, companion.size() - ending.size());
    if (same_text_ignoring_ascii_case(ending, ".xmp") && kind_of(described)) return extension(described) + ending;
    return ending;
}

std::vector<std::string> one_entry_a_shot(const std::vector<std::string>& paths) {
    // A path's shot by folder and stem, by either of the names companions_in knows it by.
    auto keys_of = [](const std::string& path) {
        const std::string folder = folder_part(path);
        const std::string_view name = std::string_view(path).substr(folder.size());
        return std::array<std::string, 2>{fold_ascii_case(folder + base_name(name)),
                                          fold_ascii_case(folder + shot_stem(name))};
    };
    // The shots that have a camera picture among the paths.
    std::unordered_set<std::string> pictured;
    for (const std::string& path : paths)
        if (is(path, Kind::CameraPicture))
            for (std::string& key : keys_of(path)) pictured.insert(std::move(key));
    std::vector<std::string> kept;
    for (const std::string& path : paths) {
        const bool goes_with_its_picture =
            is(path, Kind::Raw) &&
            std::ranges::any_of(keys_of(path), [&](const std::string& key) { return pictured.count(key) > 0; });
        if (!goes_with_its_picture) kept.push_back(path);
    }
    return kept;
}

bool would_join_another_shot(const std::vector<std::string>& names, const std::vector<std::string>& old_names,
                             const std::string& stem, const std::vector<std::string>& new_names) {
    // The folder as it would be, narrowed to the names a group under the new stem can hold.
    std::vector<std::string> strangers;
    for (const std::string& name : names)
        if (under_stem(name, stem) && std::find(old_names.begin(), old_names.end(), name) == old_names.end())
            strangers.push_back(name);
    if (strangers.empty()) return false;
    std::vector<std::string> after = strangers;
    after.insert(after.end(), new_names.begin(), new_names.end());

    auto holds_any = [](const std::vector<std::string>& group, const std::vector<std::string>& wanted) {
        return std::any_of(group.begin(), group.end(), [&](const std::string& name) {
            return std::find(wanted.begin(), wanted.end(), name) != wanted.end();
        });
    };
    for (const std::string& name : new_names)
        if (holds_any(companions_in(after, name), strangers)) return true;
    for (const std::string& stranger : strangers)
        if (holds_any(companions_in(after, stranger), new_names)) return true;
    return false;
}

}  // namespace core
