#include "RenameStep.h"

#include <cerrno>
#include <string_view>
#include <system_error>

#include "Paths.h"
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
