// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the texts in the user's language, the command line, the application title, the main window,
// the About window, then the event loop until the main window is closed. Renames are journaled; nothing else is kept.
#include <gtkmm.h>

#include <clocale>

#include "app/CommandLine.h"
#include "core/DurableFileSystem.h"
#include "core/FolderListings.h"
#include "core/PosixFileSystem.h"
#include "core/Renamer.h"
#include "picture/ShotIdentifiersInFiles.h"
#include "ui/CommandLinePaths.h"
#include "ui/FailureReport.h"
#include "ui/FontSystem.h"
#include "ui/UnitPrinc.h"
#include "ui/UnitSobre.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    app::use_installed_translations();
    const app::CommandLine line = app::parse_command_line(argc, argv);
    if (line.exit_status) return *line.exit_status;

    // A photo named by a file manager's Open With is read from here on, while the toolkit comes up.
    ui::PictureView::HeadStart head_start = ui::read_first_photo(line.paths, TfrmDaxRenomeia::first_view_size());

    g_set_application_name(core::NomeDoPrograma.c_str());
    ui::start_font_system();
    if (!app::open_display(argc, argv)) return 1;
    Gtk::Main kit(argc, argv);

    // Every rename is announced in the journal before it is made, and the folder flushed after it.
    core::PosixFileSystem disk;
    core::Journal journal(disk, core::default_journal_folder());
    core::DurableFileSystem durable(disk, journal);
    // The folders of the photos at hand are read once, in the background, and kept up to date.
    core::FolderListings file_system(durable);
    // A live photo's video under another name is known by the shot identifier both files record.
    picture::ShotIdentifiersInFiles shot_identifiers;
    TfrmDaxRenomeia frmDaxRenomeia(file_system, std::move(head_start));
    frmDaxRenomeia.use_journal(journal);
    frmDaxRenomeia.use_folder_listings(file_system);
    frmDaxRenomeia.use_shot_identifiers(shot_identifiers);
    TFormSobre FormSobre;
    frmDaxRenomeia.use_about_window(FormSobre);

    // A failure that leaves any handler becomes an "Ops..." box, and the program carries on.
    ui::install_failure_report(frmDaxRenomeia);
    // The photos named on the command line come in once the window is on screen.
    ui::open_when_shown(frmDaxRenomeia, line.paths);

    Gtk::Main::run(frmDaxRenomeia);
    // Quitting waits until every new name is on disk.
    file_system.wait_until_durable();
    return 0;
}
