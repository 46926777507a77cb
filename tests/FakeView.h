// SPDX-License-Identifier: GPL-3.0-or-later
// A main window that records what the core asks of it, in order.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/MainView.h"

class FakeView : public core::MainView {
public:
    std::string name, ext, prefix, suffix;
    std::string picture;                  // path of the picture on screen, "" when blank
    std::set<std::string> unreadable;     // paths whose picture fails to load
    std::vector<std::string> log;         // "box Done:)", "picture /a.jpg", "focus", …
    std::vector<int> list_selections;     // every selection the list widget was told of
    std::vector<std::string> read_ahead;  // what the last picture shown asked to read ahead
    std::map<std::string, core::PhotoDetails> details;  // what has been read of each photo's shot
    bool name_selected = false;
    mutable int fields_read = 0;  // how often the core read what was typed

    core::TypedName typed_name() const override {
        ++fields_read;
        return {prefix, name, suffix, ext};
    }
    void set_name_text(const std::string& text) override {
        name = text;
        name_selected = false;
    }
    void set_extension_text(const std::string& text) override { ext = text; }
    void select_all_name() override {
        name_selected = !name.empty();
        log.push_back("select name");
    }
    void focus_name() override { log.push_back("focus"); }
    void name_cursor_to_end() override {
        name_selected = false;
        log.push_back("cursor at end");
    }

    void load_picture(const std::string& path, const std::vector<std::string>& ahead) override {
        read_ahead = ahead;
        if (unreadable.count(path)) throw std::runtime_error("cannot read " + path);
        picture = path;
        log.push_back("picture " + path);
    }
    std::optional<core::PhotoDetails> photo_details(const std::string& path) override {
        const auto found = details.find(path);
        return found == details.end() ? std::nullopt : std::optional<core::PhotoDetails>(found->second);
    }
    void clear_picture() override {
        picture.clear();
        log.push_back("clear picture");
    }
    void set_proportional(bool on) override { log.push_back(std::string("proportional ") + (on ? "on" : "off")); }
    void set_stretch(bool on) override { log.push_back(std::string("stretch ") + (on ? "on" : "off")); }
    void set_checked(core::Option option, bool on) override {
        static const char* const names[] = {"ManterProporcao", "AjustarImagem",    "ExcluirProntas",
                                            "TrocarEspaco",    "RenameCompanions", "SuggestNames"};
        log.push_back(std::string("check ") + names[static_cast<int>(option)] + (on ? " on" : " off"));
    }
    void message_box(const std::string& text, const std::string& caption, int flags) override {
        log.push_back("box " + text);
        last_box_caption = caption;
        last_box_flags = flags;
    }
    std::string caption() const override { return "Dax Photo Zazoruv"; }
    void set_status_text(const std::string& text) override { status = text; }
    bool confirm(const std::string& question) override {
        log.push_back("ask " + question);
        return answer;
    }
    void beep() override { log.push_back("beep"); }
    void watch_folders(const std::vector<std::string>& folders) override { watched = folders; }

    void list_inserted(const std::vector<std::string>&, int, int, int) override {}
    void list_removed(int, int) override {}
    void list_cleared() override {}
    void list_selected(int position) override { list_selections.push_back(position); }

    std::string status;   // the line under the list
    std::vector<std::string> watched;  // the folders the window is to watch
    bool answer = true;   // to every question asked
    std::string last_box_caption;
    int last_box_flags = -1;
};
