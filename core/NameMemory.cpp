// SPDX-License-Identifier: GPL-3.0-or-later
#include "NameMemory.h"

#include <algorithm>
#include <map>
#include <set>

namespace core {

namespace {

// Offers names typed before, from one list kept oldest first, where position stands for age. Both
// ways of adding store a name beside its folded key from key_of. The suggestion compares keys but
// returns the name as it was typed, and newest_first walks the list backwards.
std::string key_of(std::string_view name) {
    std::string key(name);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '_') c = ' ';
    }
    return key;
}

}  // namespace

void NameMemory::remember_earlier(std::string name) {
    if (name.empty()) return;
    // Made before the name is moved into the entry, as the move may leave it empty.
    std::string key = key_of(name);
    m_uses.push_back({std::move(name), std::move(key), false});
}

void NameMemory::remember(std::string name) {
    if (name.empty()) return;
    std::string key = key_of(name);
    m_uses.push_back({std::move(name), std::move(key), true});
}

std::string NameMemory::suggestion(std::string_view typed) const {
    if (typed.empty()) return {};
    const std::string wanted = key_of(typed);
    // Strictly longer, so a name typed in full is not offered again: "beach" completes "Bea" but
    // not "Beach".
    auto completes = [&](const Use& use) { return use.key.size() > wanted.size() && use.key.starts_with(wanted); };
    for (auto use = m_uses.rbegin(); use != m_uses.rend(); ++use)
        if (use->this_run && completes(*use)) return use->name;

    // How often each name was typed, and when last: the later the use, the larger its index.
    struct Tally {
        int count = 0;
        size_t last = 0;
    };
    // Grouped by the name as typed, not by its key, so "Beach" and "beach" count apart. The views
    // point into m_uses, which stays unchanged here.
    std::map<std::string_view, Tally> tallies;
    for (size_t i = 0; i < m_uses.size(); ++i) {
        if (!completes(m_uses[i])) continue;
        Tally& tally = tallies[m_uses[i].name];
        ++tally.count;
        tally.last = i;
    }
    // The count decides first, then the later use: of two names typed twice, last at 5 and at 7,
    // the second wins.
    const auto best = std::max_element(tallies.begin(), tallies.end(), [](const auto& a, const auto& b) {
        return a.second.count != b.second.count ? a.second.count < b.second.count : a.second.last < b.second.last;
    });
    return best == tallies.end() ? std::string() : std::string(best->first);
}

std::vector<std::string> NameMemory::newest_first() const {
    std::vector<std::string> names;
    std::set<std::string_view> seen;
    for (auto use = m_uses.rbegin(); use != m_uses.rend(); ++use)
        if (seen.insert(use->name).second) names.push_back(use->name);
    return names;
}

}  // namespace core
