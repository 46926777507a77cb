// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoListView.h"

#include "DisplayText.h"
#include "ScopedBlock.h"

namespace ui {

namespace {

// A view watching the store updates itself for every row; for a change to many rows it is much faster
// to let the store change alone and show it again afterwards. Doing so forgets the scroll position and
// the selection, so a change to a few rows keeps the view attached.
class DetachedModel {
public:
    DetachedModel(Gtk::TreeView& view, int rows) : m_view(rows >= kManyRows ? &view : nullptr) {
        if (m_view) m_model = m_view->get_model(), m_view->unset_model();
    }
    ~DetachedModel() {
        if (m_view) m_view->set_model(m_model);
    }
    DetachedModel(const DetachedModel&) = delete;
    DetachedModel& operator=(const DetachedModel&) = delete;

private:
    static constexpr int kManyRows = 1000;
    Gtk::TreeView* m_view;
    Glib::RefPtr<Gtk::TreeModel> m_model;
};

}  // namespace

PhotoListView::PhotoListView() {
    m_columns.add(m_text);
    m_store = Gtk::ListStore::create(m_columns);
    set_model(m_store);

    // Rows of one height and one fixed-width column let the view skip measuring every row, which keeps
    // lists of many thousands of photos quick.
    m_column.pack_start(m_renderer, true);
    m_column.add_attribute(m_renderer.property_text(), m_text);
    m_column.set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
    m_column.set_expand(true);
    // The end of a path names the photo; the folder is the part worth losing when the list is narrow.
    m_renderer.property_ellipsize() = Pango::ELLIPSIZE_START;
    append_column(m_column);
    set_headers_visible(false);
    set_fixed_height_mode(true);
    // No pop-up search: what is typed in the list is a name for the photo, which the window sends to
    // the name field. Without a search column even Ctrl+F finds nothing to search.
    set_enable_search(false);
    set_search_column(-1);

    m_selection_changed = get_selection()->signal_changed().connect([this] { m_user_selected.emit(); });
}

void PhotoListView::insert_rows(const std::vector<std::string>& entries, int first, int count) {
    ScopedBlock quiet(m_selection_changed);
    DetachedModel detached(*this, count);
    GtkListStore* store = m_store->gobj();
    for (int i = first; i < first + count; ++i) {
        const std::string text = shortened_for_display(entries[static_cast<std::size_t>(i)]);
        gtk_list_store_insert_with_values(store, nullptr, i, 0, text.c_str(), -1);
    }
}

void PhotoListView::remove_row(int position) {
    ScopedBlock quiet(m_selection_changed);
    m_store->erase(row(position));
    get_selection()->unselect_all();
}

void PhotoListView::clear_rows() {
    ScopedBlock quiet(m_selection_changed);
    DetachedModel detached(*this, row_count());
    m_store->clear();
}

void PhotoListView::show_selected(int position) {
    ScopedBlock quiet(m_selection_changed);
    if (position < 0) {
        get_selection()->unselect_all();
        return;
    }
    Gtk::TreeModel::Path path;
    path.push_back(position);
    set_cursor(path);
    scroll_to_row(path);
}

int PhotoListView::selected_row() const {
    const auto selected = const_cast<PhotoListView*>(this)->get_selection()->get_selected();
    return selected ? m_store->get_path(selected)[0] : -1;
}

int PhotoListView::row_count() const { return static_cast<int>(m_store->children().size()); }

std::string PhotoListView::row_text(int position) const { return Glib::ustring((*row(position))[m_text]).raw(); }

Gtk::TreeModel::iterator PhotoListView::row(int position) const {
    Gtk::TreeModel::Path path;
    path.push_back(position);
    return m_store->get_iter(path);
}

}  // namespace ui
