// SPDX-License-Identifier: GPL-3.0-or-later
// The core's run state as a test sets it up directly: a list and a selection no command of the
// window leaves as they are wanted, before the command under test runs.
#pragma once

#include "core/Renamer.h"

namespace core {

class RenamerProbe {
public:
    static PhotoList& list(Renamer& renamer) { return renamer.lista; }
};

}  // namespace core
