// SPDX-License-Identifier: GPL-3.0-or-later
#include "BuiltIn.h"

#include <gio/gio.h>
#include <libintl.h>

#include <cstring>

#include "core/Translate.h"

namespace picture {

namespace {

const std::string kFolder = "/dax-photo-zazoruv/";

// The language the program's texts are shown in: the one of the catalogue gettext took for the
// user's locale, as its header says ("Language: pt_BR"); empty for the English texts.
std::string texts_language() {
    // The catalogue's header is the translation of the empty text.
    constexpr const char* kHeader = "";
    const std::string header = dgettext(core::kTextDomain, kHeader);
    const char* const field = "Language: ";
    std::size_t at = header.starts_with(field) ? 0 : header.find(std::string("\n") + field);
    if (at == std::string::npos) return {};
    at = header.find(field, at) + std::strlen(field);
    return header.substr(at, header.find('\n', at) - at);
}

}  // namespace

std::string built_in_path(const std::string& name) {
    const std::string language = texts_language();
    if (!language.empty()) {
        std::string translated = kFolder + language + "/" + name;
        if (g_resources_get_info(translated.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr, nullptr))
            return translated;
    }
    return kFolder + name;
}

}  // namespace picture
