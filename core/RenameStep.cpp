// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenameStep.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>

#include "Paths.h"
#include "PhotoList.h"
#include "Translate.h"

namespace core {

namespace {

bool holds_slash(const TypedName& typed) {
    for (const std::string* text : {&typed.prefix, &typed.name, &typed.suffix, &typed.extension})
        if (text->find('/') != std::string::npos) return true;
    return false;
}

// Any entry counts, under the name as typed or as the system spells it.
bool is_taken(FileSystem& fs, const std::string& path) {
    const std::string encoded = fs.to_filename_encoding(path);
    return fs.exists(path) || (encoded != path && fs.exists(encoded));
}

constexpr std::string_view kTemporaryPrefix = ".dax-renaming-";

RenameStepResult refused(int error) { return {StepOutcome::Refused, {}, {}, error}; }

std::string lower(std::string_view text) {
    std::string folded(text);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return folded;
}

bool is_raw(std::string_view extension) {
    const std::vector<std::string>& raw = raw_extensions();
    return std::find(raw.begin(), raw.end(), lower(extension)) != raw.end();
}

// Beside a photo: videos a phone records with it, and the file of edits its Photos app keeps.
bool is_shot_file(std::string_view extension) {
    const std::string folded = lower(extension);
    return is_raw(folded) || folded == ".mov" || folded == ".mp4" || folded == ".aae";
}

// The picture a camera saves beside its RAW file of the same shot.
bool is_camera_picture(std::string_view extension) {
    const std::string folded = lower(extension);
    return folded == ".jpg" || folded == ".jpeg" || folded == ".heic" || folded == ".heif" || folded == ".hif";
}

// A file gives its old name back; the caller is told where it is when it cannot.
void give_back(FileSystem& fs, const Move& move) {
    const RenameResult back = take_back(fs, move);
    if (back.outcome != RenameOutcome::Renamed)
        throw std::system_error(
            back.outcome == RenameOutcome::Taken ? EEXIST : back.error, std::generic_category(),
            fill(tr("The file \"%1\" could not get its name back and is now called \"%2\""), {move.from, move.to}));
}

RenameStepResult renamed(StepOutcome outcome, const std::string& target, Move move) {
    return {outcome, target, {std::move(move)}, 0};
}

}  // namespace

std::string target_path(const std::string& photo, const TypedName& typed, int counter) {
    std::string target = folder_part(photo) + typed.prefix + typed.name + typed.suffix;
    if (counter > 0) target += "_" + std::to_string(counter);
    return target + typed.extension;
}

RenameStepResult rename_step(FileSystem& fs, const std::string& photo, const TypedName& typed) {
    // A slash would move the photo out of its folder.
    if (holds_slash(typed)) return refused(EINVAL);

    for (int counter = 0;; ++counter) {
        const std::string target = target_path(photo, typed, counter);
        RenameResult result = {RenameOutcome::Taken};
        if (!is_taken(fs, target)) {
            result = fs.rename_no_replace(photo, target);
            if (result.outcome == RenameOutcome::Failed) {
                // A name the system refuses as typed may pass in its own file-name encoding.
                Move converted = {fs.to_filename_encoding(photo), fs.to_filename_encoding(target)};
                result = fs.rename_no_replace(converted.from, converted.to);
                if (result.outcome == RenameOutcome::Renamed)
                    return renamed(StepOutcome::RenamedUnderConvertedNames, target, std::move(converted));
            }
        } else if (target != photo && fs.same_file(photo, target)) {
            // A drive that ignores letter case finds the photo itself under its new spelling: a new
            // spelling, not a taken name, so no counter.
            result = rename_through_temporary(fs, photo, target);
        }
        // Taken, perhaps by a file that appeared since the check: the next counter.
        if (result.outcome == RenameOutcome::Taken) continue;
        if (result.outcome == RenameOutcome::Failed) return refused(result.error);
        return renamed(StepOutcome::Renamed, target, {photo, target});
    }
}

const std::vector<std::string>& raw_extensions() {
    static const std::vector<std::string> extensions = {".3fr", ".arw", ".cr2", ".cr3", ".crw", ".dcr", ".dng", ".erf",
                                                        ".iiq", ".kdc", ".mrw", ".nef", ".nrw", ".orf", ".pef", ".raf",
                                                        ".rw2", ".rwl", ".sr2", ".srf", ".srw", ".x3f"};
    return extensions;
}

std::vector<std::string> companions_of(FileSystem& fs, const std::string& photo) {
    const std::string folder = folder_part(photo);
    const std::string own_name = photo.substr(folder.size());
    const std::string stem = base_name(photo);
    const bool photo_is_raw = is_raw(extension(photo));
    std::vector<std::string> names = fs.list_folder(folder);
    std::sort(names.begin(), names.end());

    // Members by their own stem and extension first, then the sidecars of each.
    std::vector<std::string> members = {own_name};
    for (const std::string& name : names) {
        if (name == own_name || !same_text_ignoring_ascii_case(base_name(name), stem)) continue;
        const std::string ext = extension(name);
        if (is_shot_file(ext) || (photo_is_raw && is_camera_picture(ext))) members.push_back(name);
    }
    std::vector<std::string> companions;
    for (const std::string& name : names) {
        if (name == own_name) continue;
        const bool is_member = std::find(members.begin() + 1, members.end(), name) != members.end();
        bool is_sidecar = same_text_ignoring_ascii_case(name, stem + ".xmp");
        for (const std::string& member : members)
            is_sidecar = is_sidecar || same_text_ignoring_ascii_case(name, member + ".xmp");
        if (is_member || is_sidecar) companions.push_back(folder + name);
    }
    return companions;
}

RenameStepResult rename_group_step(FileSystem& fs, const std::string& photo, const std::vector<std::string>& companions,
                                   const TypedName& typed) {
    if (companions.empty()) return rename_step(fs, photo, typed);
    if (holds_slash(typed)) return refused(EINVAL);

    // What each file keeps after the stem: the photo takes the extension typed, and so does the
    // sidecar named after it.
    const std::string folder = folder_part(photo);
    const std::string stem = base_name(photo);
    const std::string photo_sidecar = stem + extension(photo) + ".xmp";
    std::vector<std::string> files = {photo};
    std::vector<std::string> tails = {typed.extension};
    for (const std::string& companion : companions) {
        const std::string name = companion.substr(folder.size());
        files.push_back(companion);
        tails.push_back(same_text_ignoring_ascii_case(name, photo_sidecar) ? typed.extension + ".xmp"
                                                                           : name.substr(stem.size()));
    }

    for (int counter = 0;; ++counter) {
        const std::string new_stem = target_path(photo, {typed.prefix, typed.name, typed.suffix, ""}, counter);
        std::vector<std::string> targets;
        bool all_free = true;
        for (std::size_t i = 0; i < files.size() && all_free; ++i) {
            targets.push_back(new_stem + tails[i]);
            // Taken, unless the drive finds the file itself there: a new spelling of its own name.
            all_free = !is_taken(fs, targets[i]) || (targets[i] != files[i] && fs.same_file(files[i], targets[i]));
        }
        if (!all_free) continue;

        std::vector<Move> done;
        StepOutcome outcome = StepOutcome::Renamed;
        RenameResult result = {RenameOutcome::Renamed};
        for (std::size_t i = 0; i < files.size() && result.outcome == RenameOutcome::Renamed; ++i) {
            Move move = {files[i], targets[i]};
            if (fs.exists(targets[i])) {
                result = rename_through_temporary(fs, files[i], targets[i]);
            } else {
                result = fs.rename_no_replace(files[i], targets[i]);
                if (result.outcome == RenameOutcome::Failed) {
                    // A name the system refuses as typed may pass in its own file-name encoding.
                    Move converted = {fs.to_filename_encoding(files[i]), fs.to_filename_encoding(targets[i])};
                    result = fs.rename_no_replace(converted.from, converted.to);
                    if (result.outcome == RenameOutcome::Renamed) {
                        move = std::move(converted);
                        if (i == 0) outcome = StepOutcome::RenamedUnderConvertedNames;
                    }
                }
            }
            if (result.outcome == RenameOutcome::Renamed) done.push_back(std::move(move));
        }
        if (result.outcome == RenameOutcome::Renamed) return {outcome, targets.front(), std::move(done), 0};
        for (auto move = done.rbegin(); move != done.rend(); ++move) give_back(fs, *move);
        // Taken by a file that appeared since the check: the next counter.
        if (result.outcome == RenameOutcome::Failed) return refused(result.error);
    }
}

RenameResult rename_through_temporary(FileSystem& fs, const std::string& from, const std::string& to) {
    // Neither step replaces anything, and when the second one fails the photo gets its old name back.
    constexpr int kTemporaryNames = 1000;
    std::string temporary;
    RenameResult away = {RenameOutcome::Taken};
    for (int n = 0; away.outcome == RenameOutcome::Taken; ++n) {
        if (n == kTemporaryNames) return {RenameOutcome::Failed, EEXIST};
        temporary = folder_part(from).append(kTemporaryPrefix).append(std::to_string(n)).append(".tmp");
        away = fs.rename_no_replace(from, temporary);
    }
    if (away.outcome == RenameOutcome::Failed) return away;

    const RenameResult moved = fs.rename_no_replace(temporary, to);
    if (moved.outcome == RenameOutcome::Renamed) {
        // Some drives accept the new spelling and store the old one (FAT short names): the photo
        // is back under a name that reaches it as before, but its name did not change.
        if (fs.same_file(from, to)) return {RenameOutcome::Failed, EINVAL};
        return moved;
    }
    const RenameResult back = fs.rename_no_replace(temporary, from);
    if (back.outcome != RenameOutcome::Renamed)
        throw std::system_error(
            back.outcome == RenameOutcome::Taken ? EEXIST : back.error, std::generic_category(),
            fill(tr("The photo \"%1\" could not get its name back and is now called \"%2\""), {from, temporary}));
    return moved;
}

bool is_temporary_name(const std::string& path) {
    return std::string_view(path).substr(folder_part(path).size()).starts_with(kTemporaryPrefix);
}

RenameResult take_back(FileSystem& fs, const Move& move) {
    if (!fs.exists(move.from)) return fs.rename_no_replace(move.to, move.from);
    // Only letter case changed, on a drive that ignores it: the old spelling finds the file itself.
    if (fs.same_file(move.to, move.from)) return rename_through_temporary(fs, move.to, move.from);
    return {RenameOutcome::Taken};
}

}  // namespace core
