// Runs the window tests with a real GTK under the virtual display; any GTK warning fails the run.
#include <gtest/gtest.h>
#include <gtkmm.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Gtk::Main kit(argc, argv);
    g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING));
    return RUN_ALL_TESTS();
}
