// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageBox.h"

#include <gtkmm/label.h>

#include <algorithm>
#include <vector>

#include "DisplayText.h"

namespace ui {

namespace {

// What a title bar takes beside its caption: the window menu, the close button and the margins.
constexpr int kTitleBarRoom = 120;
// A box is never narrower than this, so that "Done:)" does not come up as a sliver.
constexpr int kSmallestWidth = 300;
// What a box leaves free at each edge of the screen's work area.
constexpr int kScreenMargin = 24;
// The most characters a box shows: far more than anyone reads in one, and few enough that Pango
// lays them out at once (a list line of 100 KB without a space takes it many seconds).
constexpr std::size_t kLongestText = 2000;

// The desktop's work area the window manager announces on the root window: the screen less its
// panels, for the current desktop. Empty where no window manager says.
Gdk::Rectangle announced_work_area(const Glib::RefPtr<Gdk::Screen>& screen) {
    GdkWindow* root = screen->get_root_window()->gobj();
    auto cardinals = [root](const char* name) {
        std::vector<long> values;
        GdkAtom type = GDK_NONE;
        gint format = 0;
        gint length = 0;
        guchar* data = nullptr;
        if (gdk_property_get(root, gdk_atom_intern_static_string(name), gdk_atom_intern_static_string("CARDINAL"), 0,
                             G_MAXLONG, FALSE, &type, &format, &length, &data) &&
            format == 32) {
            // Xlib hands 32-bit items over as longs.
            const auto* items = reinterpret_cast<const long*>(data);
            values.assign(items, items + length / sizeof(long));
        }
        g_free(data);
        return values;
    };
    const std::vector<long> desktop = cardinals("_NET_CURRENT_DESKTOP");
    const std::vector<long> areas = cardinals("_NET_WORKAREA");
    const std::size_t first = desktop.empty() ? 0 : std::size_t(desktop.front()) * 4;
    if (areas.size() < first + 4) return {};
    return Gdk::Rectangle(int(areas[first]), int(areas[first + 1]), int(areas[first + 2]), int(areas[first + 3]));
}

// The room a box has: the monitor its parent is on, within the desktop's work area.
Gdk::Rectangle work_area(Gtk::Window& box) {
    const Glib::RefPtr<Gdk::Screen> screen = box.get_screen();
    Gtk::Window* parent = box.get_transient_for();
    const int monitor = parent && parent->get_window() ? screen->get_monitor_at_window(parent->get_window()) : 0;
    Gdk::Rectangle area;
    screen->get_monitor_geometry(monitor, area);
    const Gdk::Rectangle announced = announced_work_area(screen);
    if (announced.get_width() > 0 && announced.get_height() > 0) {
        bool overlap = false;
        const Gdk::Rectangle both = area.intersect(announced, overlap);
        if (overlap) area = both;
    }
    return area;
}

}  // namespace

void set_up_message_box(Gtk::MessageDialog& box, const std::string& caption) {
    const std::string title = valid_utf8(caption);
    box.set_title(title);

    // A name without a space or a "/" to break at, such as a long file name, wraps between any two
    // characters rather than running off the box.
    std::vector<Gtk::Label*> texts;
    for (Gtk::Widget* child : box.get_message_area()->get_children())
        if (auto* label = dynamic_cast<Gtk::Label*>(child)) texts.push_back(label);
    for (Gtk::Label* label : texts) label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    if (texts.empty()) return;
    Gtk::Label& text = *texts.front();
    // The box's own text property keeps the whole text; only what the label shows loses its middle.
    const std::string whole = text.get_text();
    if (g_utf8_strlen(whole.c_str(), -1) > glong(kLongestText))
        text.set_text(shortened_for_display(whole, kLongestText));
    // Where a name wraps between two letters no hyphen is added: it would read as part of the name.
    PangoAttrList* no_hyphens = pango_attr_list_new();
    pango_attr_list_insert(no_hyphens, pango_attr_insert_hyphens_new(FALSE));
    for (Gtk::Label* label : texts) gtk_label_set_attributes(label->gobj(), no_hyphens);
    pango_attr_list_unref(no_hyphens);

    const Gdk::Rectangle area = work_area(box);
    const int widest = std::max(kSmallestWidth, area.get_width() - 2 * kScreenMargin);
    const int tallest = area.get_height() - 2 * kScreenMargin;

    int caption_width = 0;
    int caption_height = 0;
    box.create_pango_layout(title)->get_pixel_size(caption_width, caption_height);
    // Only ever widen: a box held narrower than the text it asks for cuts every line at its edge.
    const int wanted = std::min(widest, std::max(kSmallestWidth, caption_width + kTitleBarRoom));
    if (box.size_request().width < wanted) box.set_size_request(wanted, -1);

    // Never wider than the screen: the text wraps within what is left of it.
    const int too_wide = box.size_request().width - widest;
    if (too_wide > 0) text.set_size_request(std::max(1, text.size_request().width - too_wide), -1);
    // Never taller: on a small screen a long text loses more of its middle, so that the OK button
    // stays on screen.
    if (box.size_request().height <= tallest) return;
    std::size_t fits = 2;
    std::size_t too_many = std::min(kLongestText, std::size_t(g_utf8_strlen(whole.c_str(), -1)));
    while (too_many - fits > 1) {
        const std::size_t middle = fits + (too_many - fits) / 2;
        text.set_text(shortened_for_display(whole, middle));
        (box.size_request().height <= tallest ? fits : too_many) = middle;
    }
    text.set_text(shortened_for_display(whole, fits));
}

void run_message_box(Gtk::Window& parent, const std::string& text, const std::string& caption, bool error_icon) {
    Gtk::MessageDialog box(parent, valid_utf8(text), false, error_icon ? Gtk::MESSAGE_ERROR : Gtk::MESSAGE_OTHER,
                           Gtk::BUTTONS_OK, true);
    set_up_message_box(box, caption);
    box.run();
}

bool ask_yes_no(Gtk::Window& parent, const std::string& question) {
    Gtk::MessageDialog box(parent, valid_utf8(question), false, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_YES_NO, true);
    set_up_message_box(box, parent.get_title());
    return box.run() == Gtk::RESPONSE_YES;
}

}  // namespace ui
