// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <glib.h>
#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>
#include <glibmm/optioncontext.h>
#include <gtk/gtk.h>
#include <libintl.h>

#include "core/Renamer.h"
#include "core/Translate.h"
#include "picture/ProgramFolder.h"

#if !defined(DAX_VERSION) || !defined(DAX_LOCALEDIR_FROM_BINDIR)
#error "The version and the translations' folder are build settings: see app/CMakeLists.txt."
#endif

namespace app {

namespace {

// Takes the program from its raw arguments to an open display, answering on the terminal what
// needs no window. main binds the translations first, since the option texts are looked up while
// the parser is being built, then parses, and opens the display only when no exit status came
// back. argc and argv pass through by reference, so options the parser has consumed are gone
// before GTK sees them. Failures go to standard error, prefixed with the program's name.
constexpr const char* kProgram = "dax-photo-zazoruv";

}  // namespace

void use_installed_translations() {
    const std::string folder = picture::program_folder();
    // Installed, the translations lie under share/ beside bin/; in the build folder, next to the program.
    std::string translations = Glib::build_filename(folder, DAX_LOCALEDIR_FROM_BINDIR);
    // The fallback is not checked: if neither folder exists, gettext finds no catalogue there and
    // hands back the untranslated texts.
    if (!Glib::file_test(translations, Glib::FILE_TEST_IS_DIR)) translations = Glib::build_filename(folder, "locale");
    bindtextdomain(core::kTextDomain, translations.c_str());
    // The toolkit takes UTF-8 whatever the locale's character set.
    bind_textdomain_codeset(core::kTextDomain, "UTF-8");
}

// An empty exit_status means go on to the window. main tests whether a status is present, not its
// value, so the 0 set for --version ends the program just as the 2 for a bad option does. --help
// does not come back here: GLib prints the text and exits inside parse.
CommandLine parse_command_line(int& argc, char**& argv) {
    CommandLine line;
    bool show_version = false;

    Glib::OptionGroup main_group("main", "");
    Glib::OptionEntry version;
    version.set_long_name("version");
    version.set_description(core::tr("Show the program's version and exit"));
    // The group keeps the addresses of show_version and line.paths and fills them during parse, so
    // both have to outlive that call.
    main_group.add_entry(version, show_version);
    Glib::OptionEntry paths;
    // G_OPTION_REMAINING gathers the arguments that are not options. The filename entry keeps them
    // in the file system's encoding, so a name that is not valid UTF-8 is not refused.
    paths.set_long_name(G_OPTION_REMAINING);
    main_group.add_entry_filename(paths, line.paths);

    Glib::OptionContext context(core::tr("[PHOTO|FOLDER…]"));
    context.set_summary(
        core::tr("Opens the program with these photos in the list, and the photos in these folders "
                 "and their subfolders, in the order given."));
    // The keys and the files, in brief: the manual page and the README are the long form.
    context.set_description(
        core::tr("Keys:\n"
                 "  Enter                 rename the photo and go to the next one\n"
                 "  Alt+Right, Alt+Left   next and previous photo (also Page Down, Page Up)\n"
                 "  Ctrl+Z, Ctrl+Shift+Z  undo and redo a rename, of this run or an earlier one\n"
                 "  Ctrl+O, Ctrl+Shift+O  add images, load a list\n"
                 "  Ctrl+S, Ctrl+Q        save the list, quit\n"
                 "  Tab, Up, Down         take the name offered, step through the names typed before\n"
                 "\n"
                 "Names:\n"
                 "  The prefix and suffix may hold {date} {time} {year} {month} {day} {camera} {n} {n:3},\n"
                 "  replaced for each photo from the day it was taken: {date}_ gives 2026-07-14_beach.jpg\n"
                 "\n"
                 "Files:\n"
                 "  Files beside a photo with its name and a RAW, video, .aae or .xmp extension\n"
                 "  are renamed with it (Settings \u203A Rename companion files switches it off).\n"
                 "  Every rename is noted in a journal, so that undo works after a restart:\n"
                 "  $XDG_STATE_HOME/dax-photo-zazoruv/ (unset: ~/.local/state/dax-photo-zazoruv/)\n"
                 "\n"
                 "The manual page (man dax-photo-zazoruv) and the README say more."));
    context.set_main_group(main_group);
    // The display is opened later, when the window is wanted: --help and --version need none.
    Glib::OptionGroup toolkit_group(gtk_get_option_group(FALSE));
    context.add_group(toolkit_group);

    try {
        context.parse(argc, argv);
    } catch (const Glib::Error& error) {
        g_printerr("%s: %s\n", kProgram, error.what().c_str());
        g_printerr(core::tr("Try '%s --help' for more information.\n").c_str(), kProgram);
        line.exit_status = 2;
        return line;
    }
    if (show_version) {
        g_print("%s (%s) %s\n", kProgram, core::NomeDoPrograma.c_str(), DAX_VERSION);
        g_print("%s\n", core::tr("Copyright \u00A9 2026 Orvanto.\n"
                                 "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                                 "This is free software: you are free to change and redistribute it.\n"
                                 "There is NO WARRANTY, to the extent permitted by law.")
                            .c_str());
        // Paths given beside --version stay in line.paths, but main returns before using them.
        line.exit_status = 0;
    }
    return line;
}

bool open_display(int& argc, char**& argv) {
    // Unlike gtk_init, this returns false when no display opens, which leaves room for the message
    // below and for main to return 1.
    if (gtk_init_check(&argc, &argv)) return true;
    // GTK alone would say no more than "cannot open display:" and end the program.
    const char* display = gdk_get_display_arg_name();
    // GDK gives the --display value, or null without one. An empty DISPLAY counts as unset; with
    // DISPLAY=:5 and no server there, the message names :5.
    if (!display) display = g_getenv("DISPLAY");
    const std::string why =
        display && *display
            ? core::fill(core::tr("needs a desktop (an X11 display), and the display %1 cannot be opened."), {display})
            : core::tr("needs a desktop (an X11 display), and DISPLAY is not set.");
    g_printerr("%s: %s\n", kProgram, why.c_str());
    return false;
}

}  // namespace app
