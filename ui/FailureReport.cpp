// SPDX-License-Identifier: GPL-3.0-or-later
#include "FailureReport.h"

#include <glibmm/error.h>
#include <glibmm/exceptionhandler.h>

#include <exception>

#include "DisplayText.h"

namespace ui {

// Rethrows the exception being handled to pick its text by type; the installed handler uses this
// for its box.
std::string current_failure_message() {
    try {
        throw;
    } catch (const Glib::Error& error) {  // not a std::exception in this glibmm
        return valid_utf8(error.what());
    } catch (const std::exception& error) {
        return valid_utf8(error.what());
    } catch (...) {
        return {};
    }
}

sigc::connection install_failure_report(core::MainView& view) {
    // The handler holds view by reference, so view must outlive the connection or be disconnected
    // first.
    return Glib::add_exception_handler(
        [&view] { view.message_box(current_failure_message(), core::tr(kFailureCaption), core::MB_ICONERROR); });
}

}  // namespace ui
