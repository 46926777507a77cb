// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled with the flags of a library below the windows, this must fail: that library sees no toolkit.
#include <gtkmm.h>
