// SPDX-License-Identifier: GPL-3.0-or-later
// The program's texts in the user's language. The English texts (and the one Portuguese box) are the
// keys: where no translation is installed or the language has none, the text shows exactly as written.
// xgettext finds the texts by the two names below (po/update.sh).
#pragma once

#include <libintl.h>

#include <initializer_list>
#include <string>

namespace core {

inline constexpr const char* kTextDomain = "dax-photo-zazoruv";

// The text in the language of the user's locale; the text itself when there is no translation.
// An empty text stays empty: gettext would give the catalogue's header for it.
inline std::string tr(const char* text) { return *text == '\0' ? std::string() : dgettext(kTextDomain, text); }

inline std::string tr(const std::string& text) { return tr(text.c_str()); }

// The text for a count, in the user's language: the singular or the plural form as the language
// wants for n, with %1 replaced by n.
inline std::string tr_n(const char* singular, const char* plural, unsigned long n) {
    std::string text = dngettext(kTextDomain, singular, plural, n);
    const auto at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(n));
    return text;
}

// Marks a text for translation where it is written, for tr() to translate where it is shown.
inline constexpr const char* tr_mark(const char* text) { return text; }

// The text with %1, %2, … replaced by the values in that order, so that a translation may put them
// where its language wants them.
inline std::string fill(std::string text, std::initializer_list<std::string> values) {
    int number = 1;
    for (const std::string& value : values) {
        const std::string mark = "%" + std::to_string(number++);
        const auto at = text.find(mark);
        if (at != std::string::npos) text.replace(at, mark.size(), value);
    }
    return text;
}

}  // namespace core
