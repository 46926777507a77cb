// SPDX-License-Identifier: GPL-3.0-or-later
#include "NameTokens.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace core {

namespace {

// Replaces tokens in braces by a photo's values, and prepares those values. pieces_of cuts a text
// into typed stretches and tokens; expand_tokens and the uses_ functions all go through it, so
// they agree on what counts as a token. parse_exif_time and local_file_time each fill a ShotTime,
// and camera_text makes the camera's name that expand_tokens is to insert as it stands.
enum class Token { Date, Time, Year, Month, Day, Camera, Counter };

// A piece of a prefix or suffix: text as typed, or a token.
struct Piece {
    // A view into the text given to pieces_of, so a piece must not outlive that text.
    std::string_view typed;  // what the user typed for it, braces included
    std::optional<Token> token = {};
    int width = 0;  // {n:3}: the counter's digits at the least
};

std::string lower_ascii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Looks the name between the braces up in the table, then tries a counter with a width. "{N:3}"
// gives a Counter of width 3; "{n:0}", "{n:12}" and "{ date}" give nothing.
std::optional<Piece> token_named(std::string_view typed, std::string_view name) {
    static constexpr std::pair<std::string_view, Token> kTokens[] = {
        {"date", Token::Date}, {"time", Token::Time},     {"year", Token::Year}, {"month", Token::Month},
        {"day", Token::Day},   {"camera", Token::Camera}, {"n", Token::Counter},
    };
    const std::string lower = lower_ascii(name);
    for (const auto& [word, token] : kTokens)
        if (lower == word) return Piece{typed, token, 0};
    // {n:1} to {n:9}: wider would only make names no one reads.
    if (lower.size() == 3 && lower.starts_with("n:") && lower[2] >= '1' && lower[2] <= '9')
        return Piece{typed, Token::Counter, lower[2] - '0'};
    return std::nullopt;
}

// The text cut into typed text and tokens. A "{" that does not start a known token is typed text,
// and the scan goes on after it, so that "{{date}" holds a "{" and then {date}.
std::vector<Piece> pieces_of(std::string_view text) {
    std::vector<Piece> pieces;
    // Where the typed text not yet put in a piece begins. It goes in just before the next token,
    // so the typed parts of all pieces, joined in order, give the text again.
    size_t plain_from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') continue;
        // Stopping at either brace keeps a token from spanning another "{": from the first brace
        // of "{a{n}" the search meets the second one, and {n} is still found.
        const size_t end = text.find_first_of("{}", i + 1);
        if (end == std::string_view::npos || text[end] != '}') continue;
        std::optional<Piece> token = token_named(text.substr(i, end - i + 1), text.substr(i + 1, end - i - 1));
        if (!token) continue;
        if (i > plain_from) pieces.push_back({text.substr(plain_from, i - plain_from)});
        pieces.push_back(*token);
        plain_from = end + 1;
        // The loop's own step then goes on right after the closing brace.
        i = end;
    }
    if (plain_from < text.size()) pieces.push_back({text.substr(plain_from)});
    return pieces;
}

bool holds(std::string_view text, std::initializer_list<Token> wanted) {
    for (const Piece& piece : pieces_of(text))
        if (piece.token && std::find(wanted.begin(), wanted.end(), *piece.token) != wanted.end()) return true;
    return false;
}

std::string padded(int value, int width) {
    char text[32];
    // Zeros fill up to the width but a longer number is not cut: with width 3, 7 gives 007 and
    // 1234 stays 1234. Width 0, as a plain {n} has, adds no zeros.
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

// The digits of a fixed-width number at text[at …], or -1.
int digits_at(std::string_view text, size_t at, size_t count) {
    if (at + count > text.size()) return -1;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

// Works by fixed positions: the separators first, then the digits between them. Only the first 19
// characters are read, so whatever follows them is ignored.
std::optional<ShotTime> parse_exif_time(std::string_view taken, std::string_view subseconds) {
    // "YYYY:MM:DD HH:MM:SS"; some writers put "-" in the date or "T" before the time.
    if (taken.size() < 19) return std::nullopt;
    auto separator_at = [&](size_t at, std::string_view allowed) { return allowed.find(taken[at]) != allowed.npos; };
    if (!separator_at(4, ":-") || !separator_at(7, ":-") || !separator_at(10, " T") || !separator_at(13, ":") ||
        !separator_at(16, ":"))
        return std::nullopt;
    ShotTime when;
    when.year = digits_at(taken, 0, 4);
    when.month = digits_at(taken, 5, 2);
    when.day = digits_at(taken, 8, 2);
    when.hour = digits_at(taken, 11, 2);
    when.minute = digits_at(taken, 14, 2);
    when.second = digits_at(taken, 17, 2);
    // The -1 that digits_at gives for a character that is no digit fails the lower bounds here.
    // Seconds go up to 60, as a leap second has.
    if (when.year < 1 || when.month < 1 || when.month > 12 || when.day < 1 || when.day > 31 || when.hour < 0 ||
        when.hour > 23 || when.minute < 0 || when.minute > 59 || when.second < 0 || when.second > 60)
        return std::nullopt;
    // Cameras pad the sub-seconds with spaces; anything else than digits is no time.
    while (!subseconds.empty() && (subseconds.back() == ' ' || subseconds.back() == '\0')) subseconds.remove_suffix(1);
    while (!subseconds.empty() && subseconds.front() == ' ') subseconds.remove_prefix(1);
    const bool digits = !subseconds.empty() && subseconds.size() <= 9 &&
                        std::all_of(subseconds.begin(), subseconds.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Kept as text, so leading zeros survive: "05" stays "05". Sub-seconds that are refused are
    // left empty, and the moment still counts.
    if (digits) when.subseconds = subseconds;
    return when;
}

std::optional<ShotTime> local_file_time(std::int64_t modified_ns) {
    const time_t seconds = static_cast<time_t>(modified_ns / 1'000'000'000);
    tm local{};
    // The _r form fills the caller's struct instead of a shared one, and gives null when the time
    // cannot be converted.
    if (!::localtime_r(&seconds, &local)) return std::nullopt;
    ShotTime when;
    // tm counts years from 1900 and months from 0: a tm_year of 126 with a tm_mon of 6 is July
    // 2026.
    when.year = local.tm_year + 1900;
    when.month = local.tm_mon + 1;
    when.day = local.tm_mday;
    when.hour = local.tm_hour;
    when.minute = local.tm_min;
    when.second = local.tm_sec;
    when.from_file = true;
    if (when.year < 1 || when.year > 9999) return std::nullopt;
    return when;
}

// Sub-seconds and from_file are left out, so a moment from the metadata and one from a file's time
// can match.
bool same_second(const ShotTime& a, const ShotTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second;
}

std::string shown_time(const ShotTime& when) {
    return padded(when.year, 4) + "-" + padded(when.month, 2) + "-" + padded(when.day, 2) + " " + padded(when.hour, 2) +
           ":" + padded(when.minute, 2);
}

std::string camera_text(std::string_view model, bool spaces_to_underscores) {
    auto blank = [](char c) { return c == ' ' || c == '\0' || c == '\t' || c == '\n' || c == '\r'; };
    while (!model.empty() && blank(model.back())) model.remove_suffix(1);
    while (!model.empty() && blank(model.front())) model.remove_prefix(1);
    // Cut after trimming, so blanks in front do not use up the 64. The loop below swaps byte for
    // byte and keeps the length.
    std::string text(model.substr(0, 64));
    for (char& c : text) {
        // Unsigned, so that bytes of 0x80 and up compare as large whether or not char is signed.
        // Each byte is replaced by itself: an "é" in UTF-8 gives "__".
        const auto byte = static_cast<unsigned char>(c);
        const bool refused =
            byte < 0x20 || byte >= 0x7f || std::string_view("\"*/:<>?\\|").find(c) != std::string_view::npos;
        if (refused || (spaces_to_underscores && c == ' ')) c = '_';
    }
    return text;
}

// The pieces come from the text alone, so braces inside an inserted value, such as a camera's
// name, are not expanded in turn.
std::string expand_tokens(std::string_view text, const TokenValues& values) {
    std::string expanded;
    for (const Piece& piece : pieces_of(text)) {
        const std::optional<ShotTime>& when = values.when;
        // Keeps the switch from reading an empty moment: the date and time cases use when without
        // a check. Without a moment and with n at 4, "{date}_{n}" gives "{date}_4".
        if (!piece.token || (!when && *piece.token != Token::Camera && *piece.token != Token::Counter)) {
            expanded += piece.typed;
            continue;
        }
        switch (*piece.token) {
            case Token::Date:
                expanded += padded(when->year, 4) + "-" + padded(when->month, 2) + "-" + padded(when->day, 2);
                break;
            case Token::Time:
                // Dots, not colons: a memory card takes no ":" in a name.
                expanded += padded(when->hour, 2) + "." + padded(when->minute, 2) + "." + padded(when->second, 2);
                if (values.with_subseconds && !when->subseconds.empty()) expanded += "." + when->subseconds;
                break;
            case Token::Year: expanded += padded(when->year, 4); break;
            case Token::Month: expanded += padded(when->month, 2); break;
            case Token::Day: expanded += padded(when->day, 2); break;
            case Token::Camera: expanded += values.camera; break;
            case Token::Counter: expanded += padded(values.n, piece.width); break;
        }
    }
    return expanded;
}

bool uses_tokens(std::string_view text) {
    for (const Piece& piece : pieces_of(text))
        if (piece.token) return true;
    return false;
}

// The same tokens that expand_tokens leaves as typed without a moment; a new token that reads the
// moment belongs in this list too.
bool uses_date_tokens(std::string_view text) {
    return holds(text, {Token::Date, Token::Time, Token::Year, Token::Month, Token::Day});
}

bool uses_time_token(std::string_view text) { return holds(text, {Token::Time}); }

bool uses_camera_token(std::string_view text) { return holds(text, {Token::Camera}); }

}  // namespace core
