// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenameStep.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>

#include "Paths.h"
#include "PhotoKinds.h"
#include "PhotoList.h"

namespace core {

namespace {

constexpr std::string_view kTemporaryPrefix = ".dax-renaming-";
// Temporary names tried for one new spelling before giving up.
constexpr int kTemporaryNames = 1000;
// Counters tried beyond one for each entry in the folder: each entry can take only one counter's
// names, so more tries mean the drive says a name is free and then that it is not.
constexpr int kSpareCounters = 1000;
// Names found taken after the check said free (another program at work in the folder) before giving up.
constexpr int kMostRaces = 10;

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

// Free for the file: no entry has the name, unless the drive finds the file itself there (a new
// spelling of its own name).
bool free_for(FileSystem& fs, const std::string& file, const std::string& target) {
    return !is_taken(fs, target) || (target != file && fs.same_file(file, target));
}

RenameStepResult refused(int error) {
    RenameStepResult result;
    result.error = error;
    return result;
}

FileMoveResult moved_as(RenameResult result, Move made = {}, bool converted = false) {
    return {result, std::move(made), converted, {}};
}

int error_of(const RenameResult& result) { return result.outcome == RenameOutcome::Taken ? EEXIST : result.error; }

// A new spelling of a file's own name on a drive that ignores letter case: the file steps aside under
// an unused name in its folder, then takes the new one. Neither step replaces anything, and when the
// second one fails the file gets its old name back.
FileMoveResult new_spelling(FileSystem& fs, const std::string& from, const std::string& to) {
    std::string temporary;
    RenameResult away = {RenameOutcome::Taken};
    for (int n = 0; away.outcome == RenameOutcome::Taken; ++n) {
        if (n == kTemporaryNames) return moved_as({RenameOutcome::Failed, EEXIST});
        temporary = folder_part(from).append(kTemporaryPrefix).append(std::to_string(n)).append(".tmp");
        away = fs.rename_no_replace(from, temporary);
    }
    if (away.outcome == RenameOutcome::Failed) return moved_as(away);

    const RenameResult moved = fs.rename_no_replace(temporary, to);
    if (moved.outcome == RenameOutcome::Renamed) {
        // Some drives accept the new spelling and store the old one (FAT short names): the file is
        // back under a name that reaches it as before, but its name did not change.
        if (fs.same_file(from, to)) return moved_as({RenameOutcome::Failed, EINVAL});
        return moved_as(moved, {from, to});
    }
    const RenameResult back = fs.rename_no_replace(temporary, from);
    if (back.outcome != RenameOutcome::Renamed) return {{RenameOutcome::Failed, error_of(back)}, {}, false, temporary};
    return moved_as(moved);
}

// What making a plan's moves came to.
struct Execution {
    std::vector<Move> made;  // the moves made, as made, in the plan's order
    bool first_converted = false;
    std::optional<FileMoveResult> failure;  // the move that could not be made
    std::vector<Stranded> stranded;         // files that could not go back after it
    std::vector<bool> standing;             // which moves stand in the end
    long id = 0;
};

// Writes the plan down, then makes its moves in order; when one cannot be made, those made go back,
// newest first, and every file that cannot is reported where it is. The record says what stands.
Execution execute(FileSystem& fs, RenameRecord& record, const RenamePlan& plan) {
    Execution done;
    done.id = record.begin(plan);
    for (const FileMove& move : plan.moves) {
        FileMoveResult made = move_file(fs, move.move.from, move.move.to);
        if (made.result.outcome != RenameOutcome::Renamed) {
            done.failure = std::move(made);
            break;
        }
        if (done.made.empty()) done.first_converted = made.converted;
        done.made.push_back(std::move(made.made));
    }
    done.standing.assign(plan.moves.size(), !done.failure);
    if (done.failure) {
        if (!done.failure->left_at.empty())
            done.stranded.push_back({{plan.moves[done.made.size()].move.from, done.failure->left_at},
                                     done.failure->result.error});
        for (size_t i = done.made.size(); i-- > 0;) {
            const Move& made = done.made[i];
            const FileMoveResult back = move_file(fs, made.to, made.from);
            if (back.result.outcome == RenameOutcome::Renamed) continue;
            done.standing[i] = back.left_at.empty();
            done.stranded.push_back({{made.from, back.left_at.empty() ? made.to : back.left_at}, error_of(back.result)});
        }
    }
    record.end(done.id, done.standing);
    return done;
}

}  // namespace

std::string target_path(const std::string& photo, const TypedName& typed, int counter) {
    std::string target = folder_part(photo) + typed.prefix + typed.name + typed.suffix;
    if (counter > 0) target += "_" + std::to_string(counter);
    return target + typed.extension;
}

FileMoveResult move_file(FileSystem& fs, const std::string& from, const std::string& to) {
    if (to != from && fs.exists(to) && fs.same_file(from, to)) return new_spelling(fs, from, to);
    FileMoveResult done = moved_as(fs.rename_no_replace(from, to), {from, to});
    if (done.result.outcome == RenameOutcome::Failed) {
        // A name the system refuses as typed may pass in its own file-name encoding.
        const Move converted = {fs.to_filename_encoding(from), fs.to_filename_encoding(to)};
        done = moved_as(fs.rename_no_replace(converted.from, converted.to), converted, true);
    }
    return done;
}

RenameStepResult rename_group(FileSystem& fs, RenameRecord& record, const std::string& photo,
                              const std::vector<std::string>& companions, const TypedName& typed, bool keep_shots_apart,
                              const std::string& typed_name) {
    // A slash would move a file out of its folder.
    if (holds_slash(typed)) return refused(EINVAL);

    // What each file keeps after the stem: the photo takes the extension typed, and so does the
    // sidecar named after it.
    const std::string folder = folder_part(photo);
    const std::string photo_name = photo.substr(folder.size());
    const std::string photo_sidecar = photo_name + ".xmp";
    std::vector<std::string> files = {photo};
    std::vector<std::string> tails = {typed.extension};
    for (const std::string& companion : companions) {
        const std::string name = companion.substr(folder.size());
        files.push_back(companion);
        tails.push_back(same_text_ignoring_ascii_case(name, photo_sidecar) ? typed.extension + ".xmp"
                                                                           : kept_after_stem(photo_name, name));
    }
    // Two files that would take one name can never both have it, whatever the counter.
    const TypedName stem_typed = {typed.prefix, typed.name, typed.suffix, ""};
    for (size_t i = 0; i < files.size(); ++i)
        for (size_t j = i + 1; j < files.size(); ++j)
            if (same_text_ignoring_ascii_case(tails[i], tails[j])) {
                RenameStepResult clash;
                clash.outcome = StepOutcome::Clash;
                clash.clash = {files[i], files[j], target_path(photo, stem_typed, 0) + tails[i]};
                return clash;
            }

    std::vector<FileIdentity> identities;
    for (const std::string& file : files) {
        std::optional<FileIdentity> identity = fs.identify(file);
        if (!identity) identity = fs.identify(fs.to_filename_encoding(file));
        if (!identity) return refused(ENOENT);
        identities.push_back(*identity);
    }
    std::vector<std::string> names;
    std::vector<std::string> old_names;
    if (keep_shots_apart) {
        names = fs.list_folder(folder);
        for (const std::string& file : files) old_names.push_back(file.substr(folder.size()));
    }

    int races = 0;
    const int last_counter = static_cast<int>(names.size()) + kSpareCounters;
    for (int counter = 0; counter <= last_counter; ++counter) {
        RenamePlan plan;
        plan.stem = target_path(photo, stem_typed, counter);
        plan.name = typed_name;
        std::vector<std::string> new_names;
        bool free = true;
        for (size_t i = 0; i < files.size() && free; ++i) {
            plan.moves.push_back({{files[i], plan.stem + tails[i]}, identities[i]});
            free = free_for(fs, files[i], plan.moves.back().move.to);
            new_names.push_back(plan.moves.back().move.to.substr(folder.size()));
        }
        if (!free || (keep_shots_apart && would_join_another_shot(names, old_names, plan.stem.substr(folder.size()),
                                                                  new_names)))
            continue;

        Execution done = execute(fs, record, plan);
        RenameStepResult result;
        result.record_id = done.id;
        for (size_t i = 0; i < plan.moves.size(); ++i)
            if (done.standing[i]) result.moves.push_back({done.made[i], identities[i]});
        if (!done.failure) {
            result.outcome = done.first_converted ? StepOutcome::RenamedUnderConvertedNames : StepOutcome::Renamed;
            result.target = plan.moves.front().move.to;
            return result;
        }
        if (!done.stranded.empty()) {
            result.outcome = StepOutcome::Split;
            result.error = error_of(done.failure->result);
            result.stranded = std::move(done.stranded);
            return result;
        }
        // Taken by an entry that appeared since the check: the next counter.
        if (done.failure->result.outcome == RenameOutcome::Taken && ++races <= kMostRaces) continue;
        return refused(error_of(done.failure->result));
    }
    return refused(EEXIST);
}

ReplayResult replay(FileSystem& fs, RenameRecord& record, const RenamePlan& plan) {
    ReplayResult result;
    for (const FileMove& move : plan.moves) {
        result.at_stake = move.move;
        const std::optional<FileIdentity> now = fs.identify(move.move.from);
        if (!now) {
            result.outcome = ReplayOutcome::Missing;
            result.error = ENOENT;
            return result;
        }
        if (!may_be_same_file(move.identity, *now)) {
            result.outcome = ReplayOutcome::FileChanged;
            return result;
        }
        if (!free_for(fs, move.move.from, move.move.to)) {
            result.outcome = ReplayOutcome::NameTaken;
            return result;
        }
    }
    Execution done = execute(fs, record, plan);
    result.record_id = done.id;
    result.standing = done.standing;
    if (!done.failure) {
        result.at_stake = {};
        return result;
    }
    result.at_stake = plan.moves[done.made.size()].move;
    result.error = error_of(done.failure->result);
    result.stranded = std::move(done.stranded);
    if (!result.stranded.empty())
        result.outcome = ReplayOutcome::Split;
    else
        result.outcome =
            done.failure->result.outcome == RenameOutcome::Taken ? ReplayOutcome::NameTaken : ReplayOutcome::Failed;
    return result;
}

bool is_temporary_name(const std::string& path) {
    return std::string_view(path).substr(folder_part(path).size()).starts_with(kTemporaryPrefix);
}

}  // namespace core
