// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderWatch.h"

#include <giomm/file.h>
#include <glibmm/main.h>

#include <algorithm>

namespace ui {

FolderWatch::~FolderWatch() {
    // The listings outlive the window: their thread must not reach a dispatcher that is gone.
    if (m_listings) m_listings->when_listed(nullptr);
    m_refresh_due.disconnect();
    for (auto& [folder, monitor] : m_monitors) monitor->cancel();
}

void FolderWatch::listen_to(core::FolderListings& listings) {
    m_listings = &listings;
    m_listed.connect([this] { m_renamer.refresh_companions(); });
    listings.when_listed([this] { m_listed.emit(); });
}

void FolderWatch::watch(const std::vector<std::string>& folders) {
    for (auto watched = m_monitors.begin(); watched != m_monitors.end();) {
        if (std::find(folders.begin(), folders.end(), watched->first) != folders.end()) {
            ++watched;
            continue;
        }
        watched->second->cancel();
        watched = m_monitors.erase(watched);
    }
    for (const std::string& folder : folders) {
        if (m_monitors.count(folder)) continue;
        try {
            Glib::RefPtr<Gio::FileMonitor> monitor =
                Gio::File::create_for_path(folder.empty() ? std::string(".") : folder)
                    ->monitor_directory(Gio::FILE_MONITOR_WATCH_MOVES);
            monitor->signal_changed().connect(sigc::bind<0>(sigc::mem_fun(*this, &FolderWatch::changed), folder));
            m_monitors.emplace(folder, monitor);
        } catch (const Glib::Error&) {
            // A folder that cannot be watched is still listed; what others change in it is seen when
            // the core reads it again, once it has been out of view.
        }
    }
}

void FolderWatch::changed(const std::string& folder, const Glib::RefPtr<Gio::File>& file,
                          const Glib::RefPtr<Gio::File>& other, Gio::FileMonitorEvent event) {
    // Paths as the core writes them: its folder, then the name.
    const auto path = [&folder](const Glib::RefPtr<Gio::File>& entry) { return folder + entry->get_basename(); };
    using core::EntryChange;
    switch (event) {
        case Gio::FILE_MONITOR_EVENT_CREATED:
        case Gio::FILE_MONITOR_EVENT_MOVED_IN: m_renamer.folder_changed(path(file), EntryChange::Appeared); break;
        case Gio::FILE_MONITOR_EVENT_DELETED:
        case Gio::FILE_MONITOR_EVENT_MOVED_OUT: m_renamer.folder_changed(path(file), EntryChange::Went); break;
        case Gio::FILE_MONITOR_EVENT_RENAMED:
            m_renamer.folder_changed(path(file), EntryChange::Went);
            if (other) m_renamer.folder_changed(path(other), EntryChange::Appeared);
            break;
        case Gio::FILE_MONITOR_EVENT_CHANGED:
        case Gio::FILE_MONITOR_EVENT_CHANGES_DONE_HINT:
            m_renamer.folder_changed(path(file), EntryChange::Written);
            break;
        default: return;  // its attributes, or the drive's going: nothing the line depends on
    }
    refresh_soon();
}

void FolderWatch::refresh_soon() {
    if (m_refresh_due.connected()) return;
    m_refresh_due = Glib::signal_idle().connect([this] {
        m_renamer.refresh_companions();
        return false;
    });
}

}  // namespace ui
