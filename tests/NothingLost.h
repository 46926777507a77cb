// SPDX-License-Identifier: GPL-3.0-or-later
// "Nothing lost", asserted the same way by every test that puts a photo or a list in harm's way.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/kit/TempFolder.h"

// Relative path → content of every entry under a folder, sub-folders included. A folder shows as
// "<dir>", a symbolic link as "-> target".
using Tree = std::map<std::string, std::string>;

// What a folder (its path ending with "/") holds now.
inline Tree snapshot(const std::string& folder, const std::string& prefix = "") {
    Tree tree;
    DIR* dir = ::opendir((folder + prefix).c_str());
    if (!dir) return tree;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string relative = prefix + name;
        const std::string full = folder + relative;
        tree[relative] = entry_text(full);
        if (tree[relative] == "<dir>") tree.merge(snapshot(folder, relative + "/"));
    }
    ::closedir(dir);
    return tree;
}

inline std::string folder_of_entry(const std::string& relative) {
    const size_t slash = relative.rfind('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash + 1);
}

// Holds when the same contents are there as before, each entry that stayed holds what it held, and
// the only entries gone are among `renamed`, each back exactly once, with its content, in its own
// folder. Anything else that appeared is a stray (a temporary file left behind, a copy).
inline ::testing::AssertionResult NothingLost(const Tree& before, const Tree& after,
                                              const std::set<std::string>& renamed = {}) {
    std::vector<std::string> contents_before, contents_after;
    for (const auto& [name, content] : before) contents_before.push_back(content);
    for (const auto& [name, content] : after) contents_after.push_back(content);
    std::sort(contents_before.begin(), contents_before.end());
    std::sort(contents_after.begin(), contents_after.end());
    if (contents_before != contents_after)
        return ::testing::AssertionFailure() << "the contents in the folder are not the same as before";

    std::set<std::string> appeared;
    for (const auto& [name, content] : after)
        if (!before.count(name)) appeared.insert(name);
    for (const auto& [name, content] : before) {
        const auto now = after.find(name);
        if (now != after.end() && now->second != content)
            return ::testing::AssertionFailure() << "\"" << name << "\" was overwritten";
    }
    for (const auto& [name, content] : before) {
        if (after.count(name)) continue;
        if (!renamed.count(name)) return ::testing::AssertionFailure() << "\"" << name << "\" disappeared";
        const auto back = std::find_if(appeared.begin(), appeared.end(), [&](const std::string& other) {
            return folder_of_entry(other) == folder_of_entry(name) && after.at(other) == content;
        });
        if (back == appeared.end())
            return ::testing::AssertionFailure() << "\"" << name << "\" did not reappear in its folder";
        appeared.erase(back);
    }
    if (!appeared.empty()) return ::testing::AssertionFailure() << "stray entry \"" << *appeared.begin() << "\"";
    return ::testing::AssertionSuccess();
}

// Holds when a group of files renamed as one stands whole: every member under its old name or every
// member under its new name (old_names[i] became new_names[i]), never a mix, each with its content,
// and no temporary name left in the folder.
inline ::testing::AssertionResult GroupWhole(const Tree& before, const Tree& after,
                                             const std::vector<std::string>& old_names,
                                             const std::vector<std::string>& new_names) {
    for (const auto& [name, content] : after)
        if (name.find(".dax-renaming-") != std::string::npos)
            return ::testing::AssertionFailure() << "temporary name \"" << name << "\" left";
    size_t under_old = 0, under_new = 0;
    for (size_t i = 0; i < old_names.size(); ++i) {
        const auto old_there = after.find(old_names[i]);
        const auto new_there = after.find(new_names[i]);
        if (old_there != after.end() && old_there->second == before.at(old_names[i])) ++under_old;
        else if (new_there != after.end() && new_there->second == before.at(old_names[i])) ++under_new;
    }
    if (under_old != old_names.size() && under_new != new_names.size())
        return ::testing::AssertionFailure() << under_old << " of " << old_names.size() << " files under their old names, "
                                             << under_new << " under their new names";
    return ::testing::AssertionSuccess();
}
