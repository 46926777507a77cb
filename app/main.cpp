// Start-up: the texts in the user's language, the command line, the application title, the main window,
// the About window, then the event loop until the main window is closed. Nothing is saved on the way out.
#include <gtkmm.h>

#include <clocale>

#include "app/CommandLine.h"
#include "core/PosixFileSystem.h"
#include "core/Renamer.h"
#include "ui/CommandLinePaths.h"
#include "ui/FailureReport.h"
#include "ui/UnitPrinc.h"
#include "ui/UnitSobre.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    app::use_installed_translations();
    const app::CommandLine line = app::parse_command_line(argc, argv);
    if (line.exit_status) return *line.exit_status;

    g_set_application_name(core::NomeDoPrograma.c_str());
    Gtk::Main kit(argc, argv);

    core::PosixFileSystem file_system;
    TfrmDaxRenomeia frmDaxRenomeia(file_system);
    TFormSobre FormSobre;
    frmDaxRenomeia.use_about_window(FormSobre);

    // A failure that leaves any handler becomes an "Ops..." box, and the program carries on.
    ui::install_failure_report(frmDaxRenomeia);
    // The photos named on the command line come in once the window is on screen.
    ui::open_when_shown(frmDaxRenomeia, line.paths);

    Gtk::Main::run(frmDaxRenomeia);
    return 0;
}
