// Runs the window tests with a real GTK under the virtual display; any GTK warning fails the run.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <stdlib.h>

#include <filesystem>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The file chooser records the files it opened; that goes to a folder of the tests' own, never
    // into the user's recent files.
    char data_home[] = "/tmp/dax-ui-tests-XXXXXX";
    if (!::mkdtemp(data_home)) return 1;
    g_setenv("XDG_DATA_HOME", data_home, TRUE);
    Gtk::Main kit(argc, argv);
    g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING));
    const int failed = RUN_ALL_TESTS();
    std::filesystem::remove_all(data_home);
    return failed;
}
