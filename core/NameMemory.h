// SPDX-License-Identifier: GPL-3.0-or-later
// The names typed for earlier renames, of this run and of earlier runs, and what they offer while a
// new name is typed: the best completion, and the names to step through with Up and Down. Pure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace core {

class NameMemory {
public:
    // A name typed for a rename of an earlier run; oldest first.
    void remember_earlier(std::string name);
    // A name typed for a rename of this run.
    void remember(std::string name);

    // The best completion of what is typed: the name of this run typed last that begins with it,
    // else among earlier runs' the one typed most often (the latest of those typed as often). Letter
    // case aside, and a space and "_" alike, since the space option may have made one the other. ""
    // when nothing is typed or no longer name begins with it.
    std::string suggestion(std::string_view typed) const;

    // Every name typed before, newest first, each once.
    std::vector<std::string> newest_first() const;
    bool empty() const { return m_uses.empty(); }

private:
    struct Use {
        std::string name;
        std::string key;  // as names are compared
        bool this_run;
    };
    std::vector<Use> m_uses;  // oldest first
};

}  // namespace core
