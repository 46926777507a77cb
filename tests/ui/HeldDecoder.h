// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the picture decoder that holds each reading until the test lets it go, as a slow
// file would, then reads the file for real. Like the real one, it gives up when the reading is cancelled.
#pragma once

#include <gtkmm.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "picture/PictureReader.h"

class HeldDecoder {
public:
    // The decoders to give the picture view; they keep this stand-in alive while a worker uses them.
    static picture::Decoders decoders(const std::shared_ptr<HeldDecoder>& held) {
        return {[held](const std::string& path, const std::string& reader, const picture::Fit& fit,
                       GCancellable* cancellable, std::int64_t max_pixels) {
                    if (!held->hold(path, cancellable)) return picture::DecodedPicture{};
                    return picture::decode_picture(path, reader, fit, cancellable, max_pixels);
                },
                [held](const std::string& path, const std::string&) { return held->preview_of(path); }};
    }

    // Lets every reading of the file go, those held now and those to come.
    void release(const std::string& path) {
        std::lock_guard lock(m_mutex);
        m_released.insert(path);
        m_changed.notify_all();
    }

    // Holds the readings of the file to come.
    void hold_again(const std::string& path) {
        std::lock_guard lock(m_mutex);
        m_released.erase(path);
    }

    // The picture the file carries as its preview.
    void give_preview(const std::string& path, picture::DecodedPicture preview) {
        std::lock_guard lock(m_mutex);
        m_previews[path] = std::move(preview);
    }

    // Waits until a reading of the file is being held; false if none comes within a minute. What the
    // main loop has pending is handled first: the view sends its workers their orders when it is idle.
    bool wait_until_held(const std::string& path) {
        while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::minutes(1), [&] { return m_held.count(path) > 0; });
    }

    // Whether a reading of the file is being held right now.
    bool holding(const std::string& path) {
        std::lock_guard lock(m_mutex);
        return m_held.count(path) > 0;
    }

private:
    // False when the reading was cancelled while held.
    bool hold(const std::string& path, GCancellable* cancellable) {
        const gulong handler =
            g_cancellable_connect(cancellable, G_CALLBACK(&HeldDecoder::on_cancelled), this, nullptr);
        bool released = false;
        {
            std::unique_lock lock(m_mutex);
            m_held.insert(path);
            m_changed.notify_all();
            // A limit, so that a program that waits on the main loop for this fails the test instead of hanging it.
            released = m_changed.wait_for(lock, std::chrono::minutes(1), [&] {
                return m_released.count(path) > 0 || g_cancellable_is_cancelled(cancellable);
            }) && !g_cancellable_is_cancelled(cancellable);
            m_held.erase(m_held.find(path));
            m_changed.notify_all();
        }
        g_cancellable_disconnect(cancellable, handler);
        return released;
    }

    static void on_cancelled(GCancellable*, HeldDecoder* self) {
        std::lock_guard lock(self->m_mutex);
        self->m_changed.notify_all();
    }

    picture::DecodedPicture preview_of(const std::string& path) {
        std::lock_guard lock(m_mutex);
        const auto found = m_previews.find(path);
        return found == m_previews.end() ? picture::DecodedPicture{} : found->second;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::multiset<std::string> m_held;
    std::set<std::string> m_released;
    std::map<std::string, picture::DecodedPicture> m_previews;
};
