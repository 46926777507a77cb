// Start-up: the application title, the main window, the About window, then the event loop until the main
// window is closed. Nothing is saved on the way out, and no command-line argument is used.
#include <gtkmm.h>

#include "core/PosixFileSystem.h"
#include "core/Renamer.h"
#include "ui/FailureReport.h"
#include "ui/UnitPrinc.h"
#include "ui/UnitSobre.h"

int main(int argc, char** argv) {
    g_set_application_name(core::NomeDoPrograma.c_str());
    Gtk::Main kit(argc, argv);

    core::PosixFileSystem file_system;
    TfrmDaxRenomeia frmDaxRenomeia(file_system);
    TFormSobre FormSobre;
    frmDaxRenomeia.use_about_window(FormSobre);

    // A failure that leaves any handler becomes an "Ops..." box, and the program carries on.
    ui::install_failure_report(frmDaxRenomeia);

    Gtk::Main::run(frmDaxRenomeia);
    return 0;
}
