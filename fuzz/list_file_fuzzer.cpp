// SPDX-License-Identifier: GPL-3.0-or-later
// The list file parser against any bytes at all: what a list file from anywhere can hold.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/ListFile.h"

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

// The file as it reads once every line end (CR LF, lone CR, LF) is a single LF and the last line
// has one too.
std::string with_lf_line_ends(std::string_view bytes) {
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            text += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            text += bytes[i];
        }
    }
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Reading: no entry holds a line end, and writing the entries back gives the same file up to
    // the form of its line ends, so nothing between two line ends is ever dropped or changed.
    const std::vector<std::string> lines = core::parse_list(bytes);
    for (const auto& line : lines) require(line.find_first_of("\r\n") == std::string::npos);
    const std::string written = core::format_list(lines);
    require(written == with_lf_line_ends(bytes));
    require(core::parse_list(written) == lines);

    // Saving then loading any list whose entries hold no line end, NUL bytes and invalid UTF-8
    // included, gives the same entries in the same order.
    FuzzedDataProvider provider(data, size);
    std::vector<std::string> entries;
    while (provider.remaining_bytes() > 0) {
        std::string entry = provider.ConsumeRandomLengthString(64);
        std::erase_if(entry, [](char c) { return c == '\r' || c == '\n'; });
        entries.push_back(entry);
    }
    require(core::parse_list(core::format_list(entries)) == entries);
    return 0;
}
