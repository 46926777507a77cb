// SPDX-License-Identifier: GPL-3.0-or-later
// The list file: plain text, one photo path per line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace core {

// Lines of the file; LF, CR LF and a lone CR end a line, a line end at the very end adds nothing.
std::vector<std::string> parse_list(std::string_view bytes);
// Every entry followed by one LF; an empty list gives no bytes at all.
std::string format_list(const std::vector<std::string>& entries);

}  // namespace core
