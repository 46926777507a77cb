// The program's texts in the user's language. The English texts (and the one Portuguese box) are the
// keys: where no translation is installed or the language has none, the text shows exactly as written.
// xgettext finds the texts by the two names below (po/update.sh).
#pragma once

#include <libintl.h>

#include <string>

namespace core {

inline constexpr const char* kTextDomain = "dax-photo-zazoruv";

// The text in the language of the user's locale; the text itself when there is no translation.
// An empty text stays empty: gettext would give the catalogue's header for it.
inline std::string tr(const char* text) { return *text == '\0' ? std::string() : dgettext(kTextDomain, text); }

// Marks a text for translation where it is written, for tr() to translate where it is shown.
inline constexpr const char* tr_mark(const char* text) { return text; }

}  // namespace core
