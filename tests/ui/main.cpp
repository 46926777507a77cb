// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the window tests with a real GTK under the virtual display; any GTK warning fails the run.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include "tests/kit/TempFolder.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The file chooser records the files it opened and keeps its settings (such as whether its
    // location field is shown); both go to folders of the tests' own, never into the user's, where
    // another run would find them.
    const TempFolder data_home("/tmp/dax-ui-tests-XXXXXX");
    g_setenv("XDG_DATA_HOME", data_home.path().c_str(), TRUE);
    const TempFolder config_home("/tmp/dax-ui-tests-XXXXXX");
    g_setenv("XDG_CONFIG_HOME", config_home.path().c_str(), TRUE);
    Gtk::Main gtk(argc, argv);
    g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING));
    return RUN_ALL_TESTS();
}
