// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps a signal connection quiet for the lifetime of a scope.
#pragma once

#include <sigc++/connection.h>

namespace ui {

// A program-made change must not look like the user's: widgets fire the same signals for both.
class ScopedBlock {
public:
    explicit ScopedBlock(sigc::connection& connection) : m_connection(connection) { m_connection.block(); }
    ~ScopedBlock() { m_connection.unblock(); }
    ScopedBlock(const ScopedBlock&) = delete;
    ScopedBlock& operator=(const ScopedBlock&) = delete;

private:
    sigc::connection& m_connection;
};

}  // namespace ui
