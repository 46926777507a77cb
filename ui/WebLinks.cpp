// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebLinks.h"

#include <gtk/gtk.h>

#include <stdexcept>

#include "core/Translate.h"

#if !defined(DAX_HELP_URL) || !defined(DAX_HOME_URL) || !defined(DAX_PARTNER_URL) || !defined(DAX_PARTNER_NAME)
#error "The web addresses are build settings: see app/CMakeLists.txt."
#endif

namespace ui {

// The extern declarations in the header give these const arrays external linkage; without them
// each would be private to this source file.
const char kHelpAddress[] = DAX_HELP_URL;
const char kHomeAddress[] = DAX_HOME_URL;
const char kPartnerAddress[] = DAX_PARTNER_URL;
const char kPartnerName[] = DAX_PARTNER_NAME;

void open_web_address(Gtk::Widget& from, const std::string& address) {
    GError* error = nullptr;
    // Outside an event the time is GDK_CURRENT_TIME. Success leaves error null, so there is
    // nothing to free.
    if (gtk_show_uri(from.get_screen()->gobj(), address.c_str(), gtk_get_current_event_time(), &error)) return;
    // The desktop's own words ("Operation not supported") do not say what was being tried.
    const std::string reason = error->message;
    // Freed after reason has copied the message, and before the throw, which would skip it.
    g_error_free(error);
    throw std::runtime_error(core::fill(core::tr("Could not open %1 in a web browser: %2"), {address, reason}));
}

}  // namespace ui
