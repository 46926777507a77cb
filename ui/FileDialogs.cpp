// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileDialogs.h"

#include <optional>
#include <utility>
#include <vector>

#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>
#include <gtkmm/filefilter.h>
#include <gtkmm/stock.h>

#include "MessageBox.h"
#include "core/Paths.h"
#include "core/Translate.h"
#include "picture/PhotoDecoder.h"

namespace ui {

namespace {

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto end = text.find(separator);
        parts.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return parts;
        text.remove_prefix(end + 1);
    }
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The filters' captions written out for the translators' tools; set_filters shows them translated.
[[maybe_unused]] constexpr const char* kFilterCaptions[] = {
    core::tr_mark("Image files (JPEG, BMP ou PNG)"), core::tr_mark("All files (warning!)"),
    core::tr_mark("Text files (*.txt)"), core::tr_mark("All files (*)")};

// Empties every edit field inside the widget, the file chooser's location field among them.
void clear_entries(GtkWidget* widget, gpointer /*unused*/) {
    // Only deleted: setting the text, even to nothing, makes the location field complete it to what
    // the names in its folder share, and in a folder of hidden files that is ".".
    if (GTK_IS_ENTRY(widget))
        gtk_editable_delete_text(GTK_EDITABLE(widget), 0, -1);
    else if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), clear_entries, nullptr);
}

// The location field completes an empty text, as its folder loads, to what the names there share
// ("." in a folder of hidden files). Until the user types in the dialog or asks for the field, what
// it completes on its own is taken away again.
class KeepLocationEmpty {
public:
    explicit KeepLocationEmpty(Gtk::FileChooserDialog& dialog) {
        m_key = dialog.signal_key_press_event().connect([this](GdkEventKey*) { return m_asked = true, false; }, false);
        watch(GTK_WIDGET(dialog.gobj()));
    }
    ~KeepLocationEmpty() {
        m_key.disconnect();
        m_clearing.disconnect();
        for (const auto& [object, handler] : m_handlers) g_signal_handler_disconnect(object, handler);
    }
    KeepLocationEmpty(const KeepLocationEmpty&) = delete;
    KeepLocationEmpty& operator=(const KeepLocationEmpty&) = delete;

private:
    void watch(GtkWidget* widget) {
        // The chooser's inner widget, which takes Ctrl+L and the like, has no public type.
        if (g_strcmp0(G_OBJECT_TYPE_NAME(widget), "GtkFileChooserDefault") == 0)
            m_handlers.emplace_back(widget, g_signal_connect_swapped(widget, "location-popup",
                                                                     G_CALLBACK(+[](KeepLocationEmpty* self) {
                                                                         self->m_asked = true;
                                                                     }),
                                                                     this));
        if (GTK_IS_ENTRY(widget))
            m_handlers.emplace_back(widget, g_signal_connect_swapped(widget, "changed", G_CALLBACK(changed), this));
        else if (GTK_IS_CONTAINER(widget))
            gtk_container_forall(
                GTK_CONTAINER(widget), +[](GtkWidget* child, gpointer self) { static_cast<KeepLocationEmpty*>(self)->watch(child); },
                this);
    }
    static void changed(KeepLocationEmpty* self, GtkEditable* field) {
        if (self->m_asked || self->m_clearing.connected()) return;
        // Not while the field is in the middle of changing its text, but before anything else is
        // drawn or handled.
        self->m_clearing = Glib::signal_idle().connect(
            [self, field] {
                if (!self->m_asked) gtk_editable_delete_text(field, 0, -1);
                return false;
            },
            Glib::PRIORITY_HIGH);
    }

    bool m_asked = false;
    sigc::connection m_key, m_clearing;
    std::vector<std::pair<gpointer, gulong>> m_handlers;
};

}  // namespace

std::vector<FilterSpec> parse_filter_text(std::string_view text) {
    const auto fields = split(text, '|');
    std::vector<FilterSpec> filters;
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        FilterSpec filter{std::string(fields[i]), {}};
        for (std::string_view pattern : split(fields[i + 1], ';'))
            if (!trimmed(pattern).empty()) filter.patterns.emplace_back(trimmed(pattern));
        filters.push_back(std::move(filter));
    }
    return filters;
}

void set_filters(Gtk::FileChooser& chooser, std::string_view text) {
    for (Gtk::FileFilter* old : chooser.list_filters()) chooser.remove_filter(*old);
    for (const FilterSpec& described : parse_filter_text(text)) {
        // The chooser takes the filter over and frees it with itself.
        auto* filter = Gtk::manage(new Gtk::FileFilter);
        filter->set_name(core::tr(described.caption));
        for (const std::string& pattern : described.patterns) filter->add_pattern(pattern);
        chooser.add_filter(*filter);
    }
}

void accept_only_existing_files(Gtk::FileChooserDialog& dialog) {
    // Before the handler of a running dialog, so that stopping the answer here keeps the dialog open.
    dialog.signal_response().connect(
        [&dialog](int response) {
            if (response != Gtk::RESPONSE_OK) return;
            for (const Glib::ustring& name : dialog.get_filenames()) {
                if (Glib::file_test(name, Glib::FILE_TEST_IS_REGULAR)) continue;
                g_signal_stop_emission_by_name(dialog.gobj(), "response");
                run_message_box(
                    dialog,
                    Glib::ustring::compose(core::tr("\"%1\" was not found. Check the file name and try again."), name),
                    dialog.get_title(), true);
                return;
            }
        },
        false);
}

Gtk::FileChooserDialog& FileDialogs::abreMulti() {
    if (m_abreMulti) return *m_abreMulti;
    build(m_abreMulti, core::tr_mark("Add images"), Gtk::FILE_CHOOSER_ACTION_OPEN).set_select_multiple(true);
    // The location field completes a typed name to what the files in its folder share ("IMG_1"),
    // which names no file: such a name is refused, as Load list refuses it.
    accept_only_existing_files(*m_abreMulti);
    return *m_abreMulti;
}

Gtk::FileChooserDialog& FileDialogs::abre() {
    if (m_abre) return *m_abre;
    set_filters(build(m_abre, core::tr_mark("Load list"), Gtk::FILE_CHOOSER_ACTION_OPEN), kListFilter);
    accept_only_existing_files(*m_abre);
    return *m_abre;
}

Gtk::FileChooserDialog& FileDialogs::salva() {
    if (m_salva) return *m_salva;
    set_filters(build(m_salva, core::tr_mark("Save list"), Gtk::FILE_CHOOSER_ACTION_SAVE), kListFilter);
    m_salva->set_do_overwrite_confirmation(true);
    return *m_salva;
}

Gtk::FileChooserDialog& FileDialogs::build(std::optional<Gtk::FileChooserDialog>& dialog, const char* title,
                                           Gtk::FileChooserAction action) {
    dialog.emplace(m_parent, core::tr(title), action);
    dialog->add_button(Gtk::Stock::CANCEL, Gtk::RESPONSE_CANCEL);
    dialog->add_button(action == Gtk::FILE_CHOOSER_ACTION_SAVE ? Gtk::Stock::SAVE : Gtk::Stock::OPEN, Gtk::RESPONSE_OK);
    dialog->set_default_response(Gtk::RESPONSE_OK);
    return *dialog;
}

void clear_location(Gtk::FileChooserDialog& dialog) { clear_entries(GTK_WIDGET(dialog.gobj()), nullptr); }

std::vector<std::string> run_file_dialog(Gtk::FileChooserDialog& dialog) {
    if (dialog.get_current_folder().empty()) dialog.set_current_folder(Glib::get_home_dir());
    // A name left in the location field would be chosen over the files the user sees selected.
    const bool opening = static_cast<Gtk::FileChooser&>(dialog).get_action() == Gtk::FILE_CHOOSER_ACTION_OPEN;
    if (opening) clear_location(dialog);
    std::optional<KeepLocationEmpty> keep_empty;
    if (opening) keep_empty.emplace(dialog);
    const int response = dialog.run();
    dialog.hide();
    if (response != Gtk::RESPONSE_OK) return {};
    const std::vector<Glib::ustring> chosen = dialog.get_filenames();
    return {chosen.begin(), chosen.end()};
}

std::string image_filter_text() {
    std::string text = core::tr("All photos") + "|";
    for (const std::string& extension : picture::shown_extensions()) {
        // The chooser's patterns tell letter case apart; a class of both cases for each letter does not.
        text += '*';
        for (const char c : extension) {
            const bool letter = c >= 'a' && c <= 'z';
            text += letter ? std::string{'[', c, char(c - 'a' + 'A'), ']'} : std::string{c};
        }
        text += ';';
    }
    return text + "|" + std::string(kImageFilter);
}

std::string with_default_extension(const std::string& path, std::string_view extension) {
    if (!core::extension(path).empty()) return path;
    return path + std::string(extension);
}

}  // namespace ui
