// SPDX-License-Identifier: GPL-3.0-or-later
// The ordered list of photo paths the user works through, with one optional selection.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace core {

// Told of every change so that a list widget can mirror the list without keeping a copy of its own logic.
// Each notice carries what the widget needs, the selection after the change among it.
class ListObserver {
public:
    virtual ~ListObserver() = default;
    // entries[first … first+count-1] now stand at their own positions; later entries moved down.
    virtual void list_inserted(const std::vector<std::string>& entries, int first, int count, int selection) = 0;
    virtual void list_removed(int position, int selection) = 0;
    virtual void list_cleared() = 0;
    virtual void list_selected(int position) = 0;  // -1 for none
};

// Where a step through the list lands.
struct Landing {
    int position;        // -1 for no entry
    bool past_the_last;  // stepped forward from the last entry back to the first
};

class PhotoList {
public:
    void set_observer(ListObserver* observer) { m_observer = observer; }

    int count() const { return static_cast<int>(m_entries.size()); }
    // The entry at position; std::out_of_range outside 0 … count-1.
    const std::string& get(int position) const;
    const std::vector<std::string>& entries() const { return m_entries; }

    // Appends after the last entry; the selection stays.
    void add(std::string text);
    // Appends all texts at once, one notice to the observer.
    void add_all(std::vector<std::string> texts);
    // Appends, at once, the texts that no entry equals under IndexOf's comparison yet, each once.
    void add_missing(const std::vector<std::string>& texts);
    // Puts text at position (0 … count), moving later entries down; the selection follows its entry.
    void insert(int position, std::string text);
    // Removes the entry at position; std::out_of_range outside 0 … count-1, the list unchanged.
    void remove(int position);
    // Removes every entry; the selection becomes -1.
    void clear();
    // Replaces every entry by texts; the selection becomes -1.
    void assign(std::vector<std::string> texts);

    // First position whose text equals under ASCII-only letter-case folding, or -1.
    int IndexOf(std::string_view text) const;
    // First position whose text is byte-for-byte the same, or -1.
    int index_of_exact(std::string_view text) const;
    // True when some entry equals text under IndexOf's comparison; constant time.
    bool contains(std::string_view text) const;

    int ItemIndex() const { return m_selection; }
    // Selects entry v; v ≥ count throws std::out_of_range and keeps the selection; v < 0 clears it.
    void SetItemIndex(int v);

    // Where a step of -1, 0 or +1 from position lands, wrapping around at both ends: after the last
    // entry comes the first, before the first the last. From -1, only a step forward finds an entry.
    Landing step_from(int position, int step) const;

private:
    void index_add(const std::string& text);
    void index_remove(const std::string& text);

    std::vector<std::string> m_entries;
    int m_selection = -1;
    // How many entries share each case-folded text, so duplicate checks stay constant time.
    std::unordered_map<std::string, int> m_folded_counts;
    ListObserver* m_observer = nullptr;
};

// The entries that can be shown after the selected one, most likely first: the next, which a rename
// or ">>" brings up, then the previous, for "<<"; each once, none without a selection.
std::vector<std::string> neighbours_of(const PhotoList& list);

// True when the two texts are equal once ASCII letters are folded to upper case.
bool same_text_ignoring_ascii_case(std::string_view a, std::string_view b);

// The text with ASCII letters folded to upper case; other bytes unchanged.
std::string fold_ascii_case(std::string_view text);

// True when the list holds an entry equal to text under IndexOf's comparison.
bool ExisteNaLista(const PhotoList& list, std::string_view text);

}  // namespace core
