// SPDX-License-Identifier: GPL-3.0-or-later
#include "Recovery.h"

#include <algorithm>
#include <map>
#include <optional>

#include "Paths.h"
#include "PhotoList.h"
#include "Translate.h"

namespace core {

namespace {

// Where a file of the transaction is now.
enum class Where {
    Old,        // under its old name
    New,        // under its new name
    Both,       // under both, as one file with two links (a rename by link and unlink cut short)
    Elsewhere,  // under a temporary name
    Missing,    // not to be found
};

struct Place {
    Where where = Where::Missing;
    std::string path;
};

// The folder's names, each folder listed once; a folder that cannot be listed is asked name by name.
class Listings {
public:
    explicit Listings(FileSystem& fs) : m_fs(fs) {}

    const std::vector<std::string>& names_in(const std::string& folder) {
        auto it = m_names.find(folder);
        if (it == m_names.end()) it = m_names.emplace(folder, m_fs.list_folder(folder)).first;
        return it->second;
    }
    // Whether an entry has exactly this name: on a drive that ignores letter case the system finds a
    // file under any spelling, the listing only under the one it keeps.
    bool listed(const std::string& path) {
        const std::vector<std::string>& names = names_in(folder_part(path));
        if (names.empty()) return m_fs.exists(path);
        return std::find(names.begin(), names.end(), path.substr(folder_part(path).size())) != names.end();
    }
    void forget() { m_names.clear(); }

private:
    FileSystem& m_fs;
    std::map<std::string, std::vector<std::string>> m_names;
};

class Recoverer {
public:
    Recoverer(FileSystem& fs, const Transaction& t) : m_fs(fs), m_t(t), m_listings(fs) {}

    Recovery run();
    std::vector<std::string> describe_damaged();

private:
    // The file of the move, exactly under this name.
    bool here(const FileMove& move, const std::string& path) {
        if (!m_listings.listed(path)) return false;
        const std::optional<FileIdentity> now = m_fs.identify(path);
        return now && may_be_same_file(move.identity, *now);
    }
    bool two_links(const std::string& a, const std::string& b) {
        const std::optional<FileIdentity> one = m_fs.identify(a);
        const std::optional<FileIdentity> other = m_fs.identify(b);
        return one && other && one->inode != 0 && one->inode == other->inode && one->device == other->device;
    }
    Place locate(size_t i);
    // A name the file may take: no entry has it, or only the file itself under another spelling.
    bool free_for(const std::string& file, const std::string& name) {
        return !m_fs.exists(name) || (file != name && m_fs.same_file(file, name));
    }
    void remove_leftovers(const std::vector<Place>& places);
    // Moves each file from where it is to names[i]; what stands is noted with the sentence `done`.
    void move_all(std::vector<Place>& places, const std::vector<std::string>& names, const std::string& done);
    std::vector<std::string> names_with_counter();
    std::string file_names() const;

    FileSystem& m_fs;
    const Transaction& m_t;
    Listings m_listings;
    Recovery m_result;
};

Place Recoverer::locate(size_t i) {
    const FileMove& move = m_t.moves[i];
    const bool at_old = here(move, move.move.from);
    const bool at_new = here(move, move.move.to);
    if (at_old && at_new)
        return two_links(move.move.from, move.move.to) ? Place{Where::Both, move.move.to}
                                                       : Place{Where::New, move.move.to};
    if (at_new) return {Where::New, move.move.to};
    if (at_old) return {Where::Old, move.move.from};
    for (const std::string& name : i < m_t.via.size() ? m_t.via[i] : std::vector<std::string>())
        if (here(move, name)) return {Where::Elsewhere, name};
    // Stepped aside for a new spelling: a temporary name this file's identity can be told by.
    if (move.identity.known()) {
        const std::string folder = folder_part(move.move.from);
        for (const std::string& name : m_listings.names_in(folder))
            if (is_temporary_name(folder + name) && here(move, folder + name)) return {Where::Elsewhere, folder + name};
    }
    return {};
}

void Recoverer::remove_leftovers(const std::vector<Place>& places) {
    // A name reserved for a rename that never came is an empty file under exactly that name, as is a
    // temporary name taken for a new spelling that never came; a file of the group is never one.
    auto of_the_group = [&](const std::string& path) {
        return std::any_of(places.begin(), places.end(), [&](const Place& p) { return p.path == path; });
    };
    for (size_t i = 0; i < places.size(); ++i) {
        const Move& move = m_t.moves[i].move;
        if (places[i].where != Where::New && places[i].where != Where::Both && m_listings.listed(move.to) &&
            !of_the_group(move.to) && !m_fs.same_file(places[i].path, move.to))
            (void)m_fs.remove_reservation(move.to);
    }
    const std::string folder = folder_part(m_t.moves.front().move.from);
    for (const std::string& name : m_listings.names_in(folder))
        if (is_temporary_name(folder + name) && !of_the_group(folder + name)) (void)m_fs.remove_reservation(folder + name);
    m_listings.forget();
}

std::vector<std::string> Recoverer::names_with_counter() {
    // Every new name is the plan's stem, in its own letter case, and a tail of its own.
    const size_t stem = m_t.stem.size();
    for (const FileMove& move : m_t.moves)
        if (stem == 0 || move.move.to.size() < stem ||
            !same_text_ignoring_ascii_case(move.move.to.substr(0, stem), m_t.stem))
            return {};
    const int last = static_cast<int>(m_listings.names_in(folder_part(m_t.stem)).size()) + 1000;
    for (int counter = 1; counter <= last; ++counter) {
        std::vector<std::string> names;
        bool free = true;
        for (const FileMove& move : m_t.moves) {
            names.push_back(move.move.to.substr(0, stem) + "_" + std::to_string(counter) + move.move.to.substr(stem));
            free = free && !m_fs.exists(names.back());
        }
        if (free) return names;
    }
    return {};
}

void Recoverer::move_all(std::vector<Place>& places, const std::vector<std::string>& names, const std::string& done) {
    for (size_t i = places.size(); i-- > 0;) {
        Place& place = places[i];
        const Move& move = m_t.moves[i].move;
        if (place.where == Where::Both) {
            // One file under two names: the name not wanted goes, and nothing is lost with it.
            const bool keep_old = names[i] == move.from;
            if (!m_fs.remove_extra_link(keep_old ? move.to : move.from, keep_old ? move.from : move.to)) continue;
            place.path = keep_old ? move.from : move.to;
        }
        if (place.path == names[i]) continue;
        if (move_file(m_fs, place.path, names[i]).result.outcome == RenameOutcome::Renamed) {
            (void)m_fs.sync_folder(names[i]);
            place.path = names[i];
        }
    }
    m_listings.forget();
    for (size_t i = 0; i < places.size(); ++i) {
        const FileMove& move = m_t.moves[i];
        // Checked on the disk, not taken from the moves' answers: the file under the name wanted, and
        // under no other name of the move.
        bool there = here(move, names[i]);
        for (const std::string& other : {move.move.from, move.move.to})
            there = there && (other == names[i] || !m_listings.listed(other) || !two_links(other, names[i]));
        if (there && names[i] == move.move.from) {
            m_result.put_right.push_back(fill(tr("\"%1\" has its old name again."), {move.move.from}));
        } else if (there) {
            m_result.put_right.push_back(fill(done, {move.move.from, names[i]}));
            m_result.standing[i] = true;
            m_result.moves[i].move.to = names[i];
        } else {
            m_result.put_right.push_back(
                fill(tr("\"%1\" could not be put right and is now called \"%2\"."), {move.move.from, places[i].path}));
            m_result.standing[i] = places[i].path == move.move.to;
        }
    }
}

std::string Recoverer::file_names() const {
    std::string names;
    for (const FileMove& move : m_t.moves) names += (names.empty() ? "\"" : ", \"") + move.move.from + "\"";
    return names;
}

Recovery Recoverer::run() {
    m_result.standing.assign(m_t.moves.size(), false);
    m_result.moves = m_t.moves;
    const std::string folder = folder_part(m_t.moves.front().move.from);
    if (!m_fs.exists(folder)) {
        m_result.try_later = true;
        m_result.left_alone.push_back(fill(tr("A rename of \"%1\" was cut short when the program stopped, and its folder "
                                              "cannot be reached now (a memory card not in its slot?); it will be put "
                                              "right at a later start."),
                                           {m_t.moves.front().move.from}));
        return m_result;
    }
    std::vector<Place> places;
    for (size_t i = 0; i < m_t.moves.size(); ++i) places.push_back(locate(i));

    const auto missing = std::find_if(places.begin(), places.end(), [](const Place& p) { return p.where == Where::Missing; });
    if (missing != places.end()) {
        const FileMove& lost = m_t.moves[static_cast<size_t>(missing - places.begin())];
        m_result.left_alone.push_back(fill(tr("A rename was cut short when the program stopped, but \"%1\" is neither "
                                              "under its old name nor under \"%2\"; its files were left as they are: %3."),
                                           {lost.move.from, lost.move.to, file_names()}));
        for (size_t i = 0; i < places.size(); ++i) m_result.standing[i] = places[i].where == Where::New;
        return m_result;
    }
    remove_leftovers(places);
    const auto all = [&](Where where) {
        return std::all_of(places.begin(), places.end(), [&](const Place& p) { return p.where == where; });
    };
    // Nothing had moved yet, or everything had: there is nothing to put right.
    if (all(Where::Old)) return m_result;
    if (all(Where::New)) {
        m_result.standing.assign(places.size(), true);
        return m_result;
    }

    std::vector<std::string> old_names, new_names;
    bool back = true, forth = true;
    for (size_t i = 0; i < places.size(); ++i) {
        const FileMove& move = m_t.moves[i];
        old_names.push_back(move.move.from);
        new_names.push_back(move.move.to);
        back = back && (places[i].where == Where::Old || places[i].where == Where::Both || free_for(places[i].path, move.move.from));
        forth = forth && (places[i].where == Where::New || places[i].where == Where::Both || free_for(places[i].path, move.move.to));
    }
    if (back) {
        move_all(places, old_names, tr("\"%1\" is now called \"%2\"."));
    } else if (forth) {
        move_all(places, new_names,
                 tr("\"%1\" is now called \"%2\": an old name of the files renamed together was taken meanwhile."));
    } else if (const std::vector<std::string> counted = names_with_counter(); !counted.empty()) {
        move_all(places, counted,
                 tr("\"%1\" is now called \"%2\": the old and the new names of the files renamed together were "
                    "taken meanwhile."));
    } else {
        m_result.left_alone.push_back(
            fill(tr("A rename cut short when the program stopped could not be put right, because the names its files "
                    "need are taken; its files were left as they are: %1."),
                 {file_names()}));
        for (size_t i = 0; i < places.size(); ++i) m_result.standing[i] = places[i].where == Where::New;
    }
    return m_result;
}

std::vector<std::string> Recoverer::describe_damaged() {
    for (size_t i = 0; i < m_t.moves.size(); ++i)
        if (locate(i).where != Where::Old)
            return {fill(tr("A damaged line in an earlier rename journal leaves a rename of \"%1\" uncertain; "
                            "its files were left as they are."),
                         {m_t.moves.front().move.from})};
    return {};
}

}  // namespace

Recovery recover(FileSystem& fs, const Transaction& transaction) { return Recoverer(fs, transaction).run(); }

std::vector<std::string> describe_damaged(FileSystem& fs, const Transaction& transaction) {
    return Recoverer(fs, transaction).describe_damaged();
}

}  // namespace core
