// SPDX-License-Identifier: GPL-3.0-or-later
// Tokens in the prefix and the suffix, replaced for each photo when it is renamed: {date} 2026-07-14,
// {time} 09.30.00 (09.30.00.25 with sub-seconds), {year}, {month}, {day}, {camera}, {n} 1, 2, 3 …
// and {n:3} 001. Pure: what a token gives comes from the caller, read from the photo beforehand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// What a photo's metadata says of the shot, as the camera wrote it; empty where it says nothing.
struct PhotoDetails {
    std::string taken;       // Exif DateTimeOriginal: "2026:07:14 09:30:00"
    std::string subseconds;  // Exif SubSecTimeOriginal: "25"
    std::string camera;      // Exif Model: "Canon EOS R6"
    friend bool operator==(const PhotoDetails&, const PhotoDetails&) = default;
};

// A moment as the tokens write it.
struct ShotTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::string subseconds;  // digits only; empty when unknown
    bool from_file = false;  // the file's modification time: the photo does not say when it was taken
};

// The moment an Exif date gives ("2026:07:14 09:30:00"), with the sub-seconds when they are digits;
// nothing for a text that is no date, such as the zeros of a camera whose clock was never set.
std::optional<ShotTime> parse_exif_time(std::string_view taken, std::string_view subseconds = {});
// A file's modification time (nanoseconds since 1970) in the local time zone, as cameras keep theirs.
std::optional<ShotTime> local_file_time(std::int64_t modified_ns);
// Whether two moments fall in the same second.
bool same_second(const ShotTime& a, const ShotTime& b);
// "2026-07-14 09:30", as the line under the list shows a moment.
std::string shown_time(const ShotTime& when);

// The camera's model as a file name can hold it: trimmed, at most 64 characters, anything a memory
// card refuses (" * / : < > ? \ | and control characters) or that is not plain ASCII made "_", and
// spaces made "_" when asked.
std::string camera_text(std::string_view model, bool spaces_to_underscores);

// What the tokens of one rename give.
struct TokenValues {
    std::optional<ShotTime> when;  // without it, the date and time tokens stay as typed
    bool with_subseconds = false;  // {time} ends with the sub-seconds, when there are any
    std::string camera;            // as camera_text gives it
    int n = 1;                     // the rename's position among this run's
};

// The text with every token replaced. An unknown token and a brace without its pair stay as typed,
// and so does a token whose value is not known. Letter case does not matter: {Date} is {date}.
std::string expand_tokens(std::string_view text, const TokenValues& values);

// Whether the text holds any token; and one of those that the photo's date or time gives.
bool uses_tokens(std::string_view text);
bool uses_date_tokens(std::string_view text);
// Whether the text holds {time}, which may need the sub-seconds.
bool uses_time_token(std::string_view text);
// Whether the text holds {camera}.
bool uses_camera_token(std::string_view text);

}  // namespace core
