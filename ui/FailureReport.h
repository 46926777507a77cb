// SPDX-License-Identifier: GPL-3.0-or-later
// The one application-wide report of failures that leave an event handler.
#pragma once

#include <sigc++/connection.h>

#include <string>

#include "core/MainView.h"
#include "core/Translate.h"

namespace ui {

inline const std::string kFailureCaption = core::tr_mark("Ops...");

// The message of the failure being handled, as valid UTF-8; empty when it carries none.
// Call it only inside a catch block.
std::string current_failure_message();

// From now on every failure that leaves a signal handler is shown in an "Ops..." box with the error
// icon through view, and the program carries on with the next event.
sigc::connection install_failure_report(core::MainView& view);

}  // namespace ui
