// SPDX-License-Identifier: GPL-3.0-or-later
// The list box `lista`: shows the photo list the core holds, and tells of the selections the user makes.
#pragma once

#include <gtkmm.h>

#include <string>
#include <vector>

namespace ui {

class PhotoListView : public Gtk::TreeView {
public:
    PhotoListView();

    // Mirrors of the core list's changes. None of them counts as the user's choice, and each leaves
    // the rows unselected until show_selected says otherwise.
    // entries[first … first+count-1] have been inserted at their own positions.
    void insert_rows(const std::vector<std::string>& entries, int first, int count);
    void remove_row(int position);
    void clear_rows();
    // Highlights the row and scrolls it into view; -1 highlights none.
    void show_selected(int position);

    // The highlighted row, or -1.
    int selected_row() const;
    int row_count() const;
    // What the row shows: the entry made valid UTF-8, its middle cut out when very long.
    std::string row_text(int position) const;

    // Emitted when the user changes the selection with the mouse or the keyboard.
    sigc::signal<void>& signal_user_selected() { return m_user_selected; }

private:
    Gtk::TreeModel::iterator row(int position) const;

    Gtk::TreeModelColumnRecord m_columns;
    Gtk::TreeModelColumn<Glib::ustring> m_text;
    Glib::RefPtr<Gtk::ListStore> m_store;
    Gtk::TreeViewColumn m_column;
    Gtk::CellRendererText m_renderer;
    sigc::connection m_selection_changed;
    sigc::signal<void> m_user_selected;
};

}  // namespace ui
