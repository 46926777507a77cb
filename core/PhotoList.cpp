// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoList.h"

#include <algorithm>
#include <stdexcept>

#include "Translate.h"

namespace core {

namespace {

// Keeps the entries in order beside a map that counts them per upper-cased text, so a look-up by
// text hashes once instead of walking the list. Methods that change the entries change the map
// with them. The observer is told last, when entries, map and selection already agree. Positions
// are checked before anything changes, so a thrown std::out_of_range leaves the list as it was.
char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::out_of_range index_error(int position) {
    return std::out_of_range(fill(tr("List index (%1) out of bounds"), {std::to_string(position)}));
}

}  // namespace

bool same_text_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

std::string fold_ascii_case(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = fold(c);
    return folded;
}

const std::string& PhotoList::get(int position) const {
    if (position < 0 || position >= count()) throw index_error(position);
    return m_entries[static_cast<size_t>(position)];
}

void PhotoList::add(std::string text) {
    // Counted before the move, which leaves text unspecified and would put a wrong key in the map.
    index_add(text);
    m_entries.push_back(std::move(text));
    if (m_observer) m_observer->list_inserted(m_entries, count() - 1, 1, m_selection);
}

void PhotoList::add_all(std::vector<std::string> texts) {
    if (texts.empty()) return;
    const int first = count();
    m_entries.reserve(m_entries.size() + texts.size());
    m_folded_counts.reserve(m_folded_counts.size() + texts.size());
    for (auto& text : texts) {
        index_add(text);
        m_entries.push_back(std::move(text));
    }
    if (m_observer) m_observer->list_inserted(m_entries, first, count() - first, m_selection);
}

void PhotoList::insert(int position, std::string text) {
    if (position < 0 || position > count()) throw index_error(position);
    index_add(text);
    m_entries.insert(m_entries.begin() + position, std::move(text));
    // With entry 2 selected, an insertion at 2 makes the selection 3 and one at 3 leaves it.
    // Without a selection, -1 is below every valid position and stays.
    if (position <= m_selection) ++m_selection;
    if (m_observer) m_observer->list_inserted(m_entries, position, 1, m_selection);
}

void PhotoList::add_missing(const std::vector<std::string>& texts) {
    const int first = count();
    m_entries.reserve(m_entries.size() + texts.size());
    m_folded_counts.reserve(m_folded_counts.size() + texts.size());
    for (const auto& text : texts) {
        // One folding and one look-up a text: a list of a hundred thousand must come in at once.
        if (!m_folded_counts.try_emplace(fold_ascii_case(text), 1).second) continue;
        // try_emplace has already counted this entry as 1; index_add here would count it twice and
        // keep its key after removal. As the map grows with the loop, "a.jpg" followed by "A.JPG"
        // in texts adds only the first.
        m_entries.push_back(text);
    }
    if (m_observer && count() > first) m_observer->list_inserted(m_entries, first, count() - first, m_selection);
}

void PhotoList::remove(int position) {
    if (position < 0 || position >= count()) throw index_error(position);
    // Must precede the erase, as it reads the text of the entry that goes.
    index_remove(m_entries[static_cast<size_t>(position)]);
    m_entries.erase(m_entries.begin() + position);
    // The selection follows its entry, as a list widget's does; a removed selected entry leaves none.
    if (position == m_selection)
        m_selection = -1;
    else if (position < m_selection)
        --m_selection;
    if (m_observer) m_observer->list_removed(position, m_selection);
}

void PhotoList::clear() {
    m_entries.clear();
    m_folded_counts.clear();
    m_selection = -1;
    if (m_observer) m_observer->list_cleared();
}

void PhotoList::assign(std::vector<std::string> texts) {
    // The observer gets two notices, cleared and then inserted; with empty texts only the first.
    clear();
    add_all(std::move(texts));
}

int PhotoList::IndexOf(std::string_view text) const {
    if (!contains(text)) return -1;
    for (int i = 0; i < count(); ++i)
        if (same_text_ignoring_ascii_case(m_entries[static_cast<size_t>(i)], text)) return i;
    return -1;
}

// The map ignores letter case, so it can only rule a text out: with just "B.JPG" listed, "b.jpg"
// passes the check and the walk still ends in -1.
int PhotoList::index_of_exact(std::string_view text) const {
    if (!contains(text)) return -1;
    for (int i = 0; i < count(); ++i)
        if (m_entries[static_cast<size_t>(i)] == text) return i;
    return -1;
}

bool PhotoList::contains(std::string_view text) const {
    return m_folded_counts.find(fold_ascii_case(text)) != m_folded_counts.end();
}

void PhotoList::SetItemIndex(int v) {
    if (v == m_selection) return;
    if (v >= count()) throw index_error(v);
    m_selection = v < 0 ? -1 : v;
    if (m_observer) m_observer->list_selected(m_selection);
}

void PhotoList::index_add(const std::string& text) { ++m_folded_counts[fold_ascii_case(text)]; }

void PhotoList::index_remove(const std::string& text) {
    auto it = m_folded_counts.find(fold_ascii_case(text));
    // A key must go when its count reaches 0, because contains looks for the key and not at the
    // count.
    if (it != m_folded_counts.end() && --it->second == 0) m_folded_counts.erase(it);
}

// With five entries, +1 from 4 gives 0 and sets past_the_last, while -1 from 0 gives 4 without it.
// From -1, +1 gives 0, and -1 is clamped from -2 back to -1.
Landing PhotoList::step_from(int position, int step) const {
    const int last = count() - 1;
    if (last < 0) return {-1, false};
    if (step > 0 && position == last) return {0, true};
    if (step < 0 && position == 0) return {last, false};
    return {std::clamp(position + step, -1, last), false};
}

std::vector<std::string> neighbours_of(const PhotoList& list) {
    const int selected = list.ItemIndex();
    if (selected < 0 || list.count() < 2) return {};
    const int next = list.step_from(selected, +1).position;
    const int previous = list.step_from(selected, -1).position;
    // With two entries both steps wrap to the same other one, which is listed once.
    if (next == previous) return {list.get(next)};
    return {list.get(next), list.get(previous)};
}

bool ExisteNaLista(const PhotoList& list, std::string_view text) { return list.contains(text); }

}  // namespace core
