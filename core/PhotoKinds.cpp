// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoKinds.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "Paths.h"
#include "PhotoList.h"

namespace core {

namespace {

enum class Kind {
    Raw,            // the camera's raw data
    ShotFile,       // recorded with the shot: a phone's video, its Photos app's edits
    CameraPicture,  // the picture a camera saves beside its RAW file
};

struct KindRow {
    std::string_view extension;
    Kind kind;
};

constexpr KindRow kKinds[] = {
    {".3fr", Kind::Raw}, {".arw", Kind::Raw},  {".cr2", Kind::Raw},  {".cr3", Kind::Raw},
    {".crw", Kind::Raw}, {".dcr", Kind::Raw},  {".dng", Kind::Raw},  {".erf", Kind::Raw},
    {".iiq", Kind::Raw}, {".kdc", Kind::Raw},  {".mrw", Kind::Raw},  {".nef", Kind::Raw},
    {".nrw", Kind::Raw}, {".orf", Kind::Raw},  {".pef", Kind::Raw},  {".raf", Kind::Raw},
    {".rw2", Kind::Raw}, {".rwl", Kind::Raw},  {".sr2", Kind::Raw},  {".srf", Kind::Raw},
    {".srw", Kind::Raw}, {".x3f", Kind::Raw},

    {".mov", Kind::ShotFile}, {".mp4", Kind::ShotFile}, {".aae", Kind::ShotFile},

    {".jpg", Kind::CameraPicture}, {".jpeg", Kind::CameraPicture}, {".heic", Kind::CameraPicture},
    {".heif", Kind::CameraPicture}, {".hif", Kind::CameraPicture},
};

const KindRow* kind_of(std::string_view name) {
    const std::string ext = extension(name);
    const auto row = std::find_if(std::begin(kKinds), std::end(kKinds),
                                  [&](const KindRow& r) { return same_text_ignoring_ascii_case(r.extension, ext); });
    return row == std::end(kKinds) ? nullptr : row;
}

bool is(std::string_view name, Kind kind) {
    const KindRow* row = kind_of(name);
    return row && row->kind == kind;
}

// Goes with a file of the same stem: a RAW file or a shot file always, a camera's picture beside a RAW file.
bool goes_with(std::string_view name, bool beside_raw) {
    return is(name, Kind::Raw) || is(name, Kind::ShotFile) || (beside_raw && is(name, Kind::CameraPicture));
}

// Whether name starts with the stem followed by a dot, letter case aside: only such names can be
// of the stem's shot.
bool under_stem(std::string_view name, std::string_view stem) {
    return name.size() > stem.size() && name[stem.size()] == '.' &&
           same_text_ignoring_ascii_case(name.substr(0, stem.size()), stem);
}

}  // namespace

const std::vector<std::string>& raw_extensions() {
    static const std::vector<std::string> extensions = [] {
        std::vector<std::string> raw;
        for (const KindRow& row : kKinds)
            if (row.kind == Kind::Raw) raw.emplace_back(row.extension);
        return raw;
    }();
    return extensions;
}

std::vector<std::string> companions_in(const std::vector<std::string>& names, const std::string& own_name) {
    const std::string stem = base_name(own_name);
    const bool own_is_raw = is(own_name, Kind::Raw);
    // Every name of the shot starts with the stem and a dot: in a camera folder of thousands only a
    // handful do, and only they are sorted and looked at closely.
    std::vector<std::string> sorted;
    std::copy_if(names.begin(), names.end(), std::back_inserter(sorted),
                 [&](const std::string& name) { return under_stem(name, stem); });
    std::sort(sorted.begin(), sorted.end());

    // Members by their own stem and extension first, then the sidecars of each.
    std::vector<std::string> members = {own_name};
    for (const std::string& name : sorted)
        if (name != own_name && same_text_ignoring_ascii_case(base_name(name), stem) && goes_with(name, own_is_raw))
            members.push_back(name);
    std::vector<std::string> companions;
    for (const std::string& name : sorted) {
        if (name == own_name) continue;
        const bool is_member = std::find(members.begin() + 1, members.end(), name) != members.end();
        bool is_sidecar = same_text_ignoring_ascii_case(name, stem + ".xmp");
        for (const std::string& member : members)
            is_sidecar = is_sidecar || same_text_ignoring_ascii_case(name, member + ".xmp");
        if (is_member || is_sidecar) companions.push_back(name);
    }
    return companions;
}

std::vector<std::string> companions_of(FileSystem& fs, const std::string& photo) {
    const std::string folder = folder_part(photo);
    std::vector<std::string> companions = companions_in(fs.list_folder(folder), photo.substr(folder.size()));
    for (std::string& name : companions) name.insert(0, folder);
    return companions;
}

std::vector<std::string> one_entry_a_shot(const std::vector<std::string>& paths) {
    // The shots that have a camera picture among the paths, by folder and stem.
    std::unordered_set<std::string> pictured;
    for (const std::string& path : paths)
        if (is(path, Kind::CameraPicture)) pictured.insert(fold_ascii_case(folder_part(path) + base_name(path)));
    std::vector<std::string> kept;
    for (const std::string& path : paths)
        if (!is(path, Kind::Raw) || !pictured.count(fold_ascii_case(folder_part(path) + base_name(path))))
            kept.push_back(path);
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
