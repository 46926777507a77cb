// SPDX-License-Identifier: GPL-3.0-or-later
// The window's watch on the folders the core keeps listed: a GIO monitor on each, telling the core of
// every file another program adds to one or takes out, and, once the core's listings have read a
// folder in the background, having the line under the list look again.
#pragma once

#include <giomm/filemonitor.h>
#include <glibmm/dispatcher.h>

#include <map>
#include <string>
#include <vector>

#include "core/FolderListings.h"
#include "core/Renamer.h"

namespace ui {

class FolderWatch {
public:
    explicit FolderWatch(core::Renamer& renamer) : m_renamer(renamer) {}
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // The listings whose readings the line under the list waits for.
    void listen_to(core::FolderListings& listings);
    // Watches exactly these folders (paths ending with "/") from now on.
    void watch(const std::vector<std::string>& folders);

private:
    void changed(const std::string& folder, const Glib::RefPtr<Gio::File>& file, const Glib::RefPtr<Gio::File>& other,
                 Gio::FileMonitorEvent event);
    // The line under the list looks again once the main loop is idle: a copy from a card brings
    // changes by the hundred, and one look after them is enough.
    void refresh_soon();

    core::Renamer& m_renamer;
    core::FolderListings* m_listings = nullptr;
    std::map<std::string, Glib::RefPtr<Gio::FileMonitor>> m_monitors;
    Glib::Dispatcher m_listed;  // the listings' thread has read a folder
    sigc::connection m_refresh_due;
};

}  // namespace ui
