// SPDX-License-Identifier: GPL-3.0-or-later
// Finds and loads the camera formats module, once.
#include <dlfcn.h>
#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>

#include "CameraFormats.h"
#include "ProgramFolder.h"

#if !defined(DAX_CAMERA_MODULE_FROM_BINDIR) || !defined(DAX_CAMERA_MODULE_BUILT)
#error "Where the camera formats module lies is a build setting: see ui/CMakeLists.txt."
#endif

namespace picture {

namespace {

// Installed, the module lies under lib/ beside bin/; in the build folder, where the build made it.
std::string module_path() {
    std::string installed = Glib::build_filename(program_folder(), DAX_CAMERA_MODULE_FROM_BINDIR);
    if (Glib::file_test(installed, Glib::FILE_TEST_EXISTS) ||
        !Glib::file_test(DAX_CAMERA_MODULE_BUILT, Glib::FILE_TEST_EXISTS))
        return installed;
    return DAX_CAMERA_MODULE_BUILT;
}

LoadedCameraFormats load() {
    LoadedCameraFormats loaded;
    // Kept loaded for the rest of the program's life.
    void* module = ::dlopen(module_path().c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = module ? ::dlsym(module, "dax_camera_formats") : nullptr;
    if (entry) {
        loaded.formats = reinterpret_cast<decltype(&dax_camera_formats)>(entry)();
    } else {
        const char* error = ::dlerror();
        loaded.error = error ? error : "no entry point";
    }
    return loaded;
}

}  // namespace

const LoadedCameraFormats& camera_formats() {
    static const LoadedCameraFormats loaded = load();
    return loaded;
}

}  // namespace picture
