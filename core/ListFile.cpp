// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListFile.h"

namespace core {

// Turns the list file's bytes into lines and lines back into bytes. What format_list writes,
// parse_list reads again unchanged as long as no entry holds a CR or LF. Blank lines are kept as
// empty entries.
std::vector<std::string> parse_list(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r') continue;
        lines.emplace_back(bytes.substr(start, i - start));
        // Steps over the LF of a CR LF pair, so that "a\r\nb" gives two lines with no empty one
        // between.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
    return lines;
}

std::string format_list(const std::vector<std::string>& entries) {
    size_t size = 0;
    for (const auto& entry : entries) size += entry.size() + 1;
    std::string bytes;
    bytes.reserve(size);
    for (const auto& entry : entries) {
        bytes += entry;
        bytes += '\n';
    }
    return bytes;
}

}  // namespace core
