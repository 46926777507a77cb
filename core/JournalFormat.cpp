// SPDX-License-Identifier: GPL-3.0-or-later
#include "JournalFormat.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

namespace core {

namespace {

// FNV-1a: enough to tell a line torn or damaged on disk from one written whole.
std::string check_of(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", hash);
    return hex;
}

// Splits an event into words; a word in double quotes may hold spaces and escapes.
bool split_words(std::string_view text, std::vector<std::string>& words) {
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::string word;
        if (text[i] != '"') {
            while (i < text.size() && text[i] != ' ') word += text[i++];
            words.push_back(word);
            continue;
        }
        for (++i;; ++i) {
            if (i >= text.size()) return false;
            const char c = text[i];
            if (c == '"') break;
            if (c != '\\') {
                word += c;
                continue;
            }
            if (++i >= text.size()) return false;
            if (text[i] == 'x') {
                const std::string hex(text.substr(i + 1, 2));
                char* end = nullptr;
                const long byte = std::strtol(hex.c_str(), &end, 16);
                if (hex.size() != 2 || end != hex.c_str() + 2) return false;
                word += static_cast<char>(byte);
                i += 2;
            } else {
                word += text[i];
            }
        }
        ++i;
        words.push_back(word);
    }
    return true;
}

// A whole decimal number and nothing else; nothing for anything else.
std::optional<long long> number(std::string_view text) {
    if (text.empty() || text.size() > 19) return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "-" for a file nothing is known of (a rename carried over from a journal older than identities).
std::string identity_text(const FileIdentity& identity) {
    if (!identity.known()) return "-";
    return std::to_string(identity.device) + ":" + std::to_string(identity.inode) + ":" +
           std::to_string(identity.size) + ":" + std::to_string(identity.modified_ns);
}

std::optional<FileIdentity> identity_from(std::string_view text) {
    if (text == "-") return FileIdentity{};
    std::vector<long long> parts;
    while (parts.size() < 4) {
        const size_t colon = text.find(':');
        const std::optional<long long> part = number(text.substr(0, colon));
        if (!part) return std::nullopt;
        parts.push_back(*part);
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);
    }
    if (parts.size() != 4) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(parts[0]), static_cast<std::uint64_t>(parts[1]), parts[2],
                        parts[3]};
}

const char* kind_word(TransactionKind kind) {
    switch (kind) {
        case TransactionKind::Undo: return "undo";
        case TransactionKind::Redo: return "redo";
        case TransactionKind::Rename: break;
    }
    return "rename";
}

// A step of an older journal: announced, then what became of it.
struct OldStep {
    Move move;
    enum class State { Announced, Moved, NotMoved } state = State::Announced;
};

// A transaction while its lines are read.
struct Reading {
    Transaction transaction;
    int expected_moves = -1;  // -1: an older journal's, its steps announced one at a time
    std::vector<OldStep> steps;
    size_t first_line = 0;
};

// Where an older journal's steps took each file: its first name, the names it was given on the way,
// and the last one. Steps not known to have been made count only where `announced_count` says so.
void take_old_steps(Reading& reading, bool announced_count) {
    Transaction& t = reading.transaction;
    struct Chain {
        Move move;
        std::vector<std::string> via;
    };
    std::vector<Chain> chains;
    for (const OldStep& step : reading.steps) {
        const bool made = step.state == OldStep::State::Moved ||
                          (announced_count && step.state == OldStep::State::Announced && &step == &reading.steps.back());
        if (!made) continue;
        auto chain = std::find_if(chains.begin(), chains.end(), [&](const Chain& c) { return c.move.to == step.move.from; });
        if (chain == chains.end()) {
            chain = chains.insert(chains.end(), Chain{{step.move.from, step.move.from}, {}});
        } else {
            chain->via.push_back(chain->move.to);
        }
        chain->move.to = step.move.to;
    }
    for (Chain& chain : chains) {
        if (chain.move.from == chain.move.to) continue;
        t.moves.push_back({chain.move, {}});
        t.via.push_back(std::move(chain.via));
    }
}

// Takes one event into the transaction it belongs to; false when it makes no sense there.
bool take_event(Reading& reading, const std::string& event, const std::vector<std::string>& words) {
    Transaction& t = reading.transaction;
    if (t.ended) return false;
    if (event == "move" && words.size() >= 5) {
        const Move move = {words[3], words[4]};
        if (reading.expected_moves < 0) {
            reading.steps.push_back({move});
            return true;
        }
        if (words.size() != 7 || words[5] != "file") return false;
        const std::optional<FileIdentity> identity = identity_from(words[6]);
        if (!identity) return false;
        t.moves.push_back({move, *identity});
        t.via.emplace_back();
        return true;
    }
    if (event == "end" && words.size() == 4 && words[3] == "unsettled" && reading.expected_moves >= 0) {
        if (t.unsettled) return false;
        t.unsettled = true;
        return true;
    }
    if (event == "end" && words.size() >= 4) {
        const size_t count = reading.expected_moves < 0 ? reading.steps.size() : t.moves.size();
        if (words[3] == "kept" && words.size() == 5 && reading.expected_moves >= 0) {
            t.standing.assign(count, false);
            std::string_view list = words[4];
            while (!list.empty()) {
                const size_t comma = list.find(',');
                const std::optional<long long> index = number(list.substr(0, comma));
                if (!index || static_cast<size_t>(*index) >= count) return false;
                t.standing[static_cast<size_t>(*index)] = true;
                list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
            }
        } else if (words[3] == "renamed" || words[3] == "unchanged") {
            if (reading.expected_moves < 0) take_old_steps(reading, false);
            t.standing.assign(t.moves.size(), words[3] == "renamed");
        } else {
            return false;
        }
        t.ended = true;
        return true;
    }
    if ((event == "moved" || event == "taken" || event == "failed") && reading.expected_moves < 0) {
        // After a damaged "move" line the outcome has no step left to go with.
        if (!reading.steps.empty())
            reading.steps.back().state = event == "moved" ? OldStep::State::Moved : OldStep::State::NotMoved;
        return true;
    }
    return false;
}

// Reads a "begin" event: "begin rename|undo N|redo N", then "files COUNT STEM" in this version's
// journals, and for a rename "name NAME" when the user typed one.
std::optional<Reading> begin_of(long id, const std::string& when, const std::vector<std::string>& words) {
    Reading reading;
    Transaction& t = reading.transaction;
    t.id = id;
    t.when = when;
    size_t next = 4;
    if (words[3] == "undo" || words[3] == "redo") {
        t.kind = words[3] == "undo" ? TransactionKind::Undo : TransactionKind::Redo;
        if (words.size() < 5) return std::nullopt;
        const std::optional<long long> of = number(words[4]);
        if (!of) return std::nullopt;
        t.of = static_cast<long>(*of);
        next = 5;
    } else if (words[3] != "rename") {
        return std::nullopt;
    }
    if (words.size() == next) return reading;  // an older journal's
    const bool named = t.kind == TransactionKind::Rename && words.size() == next + 5 && words[next + 3] == "name";
    if ((words.size() != next + 3 && !named) || words[next] != "files") return std::nullopt;
    if (named) t.name = words[next + 4];
    const std::optional<long long> count = number(words[next + 1]);
    if (!count) return std::nullopt;
    reading.expected_moves = static_cast<int>(std::min<long long>(*count, 1'000'000));
    t.stem = words[next + 2];
    return reading;
}

}  // namespace

std::string quoted(std::string_view path) {
    std::string text = "\"";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            text += escaped;
        } else {
            text += c;
        }
    }
    return text + "\"";
}

std::string journal_line(std::string_view when, long id, std::string_view event) {
    std::string line = std::string(when) + " " + std::to_string(id) + " " + std::string(event);
    return line + " ~" + check_of(line) + "\n";
}

std::string plan_lines(std::string_view when, long id, const RenamePlan& plan) {
    std::string begin = std::string("begin ") + kind_word(plan.kind);
    if (plan.kind != TransactionKind::Rename) begin += " " + std::to_string(plan.of);
    begin += " files " + std::to_string(plan.moves.size()) + " " + quoted(plan.stem);
    if (plan.kind == TransactionKind::Rename && !plan.name.empty()) begin += " name " + quoted(plan.name);
    std::string lines = journal_line(when, id, begin);
    for (const FileMove& move : plan.moves)
        lines += journal_line(when, id,
                              "move " + quoted(move.move.from) + " " + quoted(move.move.to) + " file " +
                                  identity_text(move.identity));
    return lines;
}

std::string unsettled_line(std::string_view when, long id) { return journal_line(when, id, "end unsettled"); }

std::string end_line(std::string_view when, long id, const std::vector<bool>& standing) {
    const auto stands = std::count(standing.begin(), standing.end(), true);
    if (stands == static_cast<long>(standing.size())) return journal_line(when, id, "end renamed");
    if (stands == 0) return journal_line(when, id, "end unchanged");
    std::string kept;
    for (size_t i = 0; i < standing.size(); ++i)
        if (standing[i]) kept += (kept.empty() ? "" : ",") + std::to_string(i);
    return journal_line(when, id, "end kept " + kept);
}

JournalContents parse_journal(std::string_view text) {
    JournalContents contents;
    std::vector<Reading> readings;
    // Where the damaged lines were, by the number of the line.
    std::vector<size_t> damaged_at;
    size_t line_number = 0;
    auto reading_of = [&](long id) -> Reading* {
        for (auto it = readings.rbegin(); it != readings.rend(); ++it)
            if (it->transaction.id == id) return &*it;
        return nullptr;
    };
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // A last line without its line end was being written when the program stopped.
        if (end == std::string_view::npos) {
            contents.torn_end = true;
            break;
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        ++line_number;
        if (line.empty() || line.front() == '#') continue;
        const size_t mark = line.rfind(" ~");
        std::vector<std::string> words;
        bool taken = mark != std::string_view::npos && line.substr(mark + 2) == check_of(line.substr(0, mark)) &&
                     split_words(line.substr(0, mark), words) && words.size() >= 3 && number(words[1]);
        if (taken) {
            const long id = static_cast<long>(*number(words[1]));
            const std::string& event = words[2];
            Reading* open = reading_of(id);
            if (event == "begin" && words.size() >= 4) {
                std::optional<Reading> begun = begin_of(id, words[0], words);
                taken = begun.has_value();
                if (taken) {
                    begun->first_line = line_number;
                    readings.push_back(std::move(*begun));
                }
            } else if (event == "took-over" && words.size() == 4) {
                contents.took_over.push_back(words[3]);
            } else if (event == "pass-over" && words.size() == 4 && number(words[3])) {
                contents.passed_over.push_back(static_cast<long>(*number(words[3])));
            } else {
                taken = open && take_event(*open, event, words);
            }
        }
        if (!taken) {
            ++contents.damaged_lines;
            damaged_at.push_back(line_number);
        }
    }

    for (size_t i = 0; i < readings.size(); ++i) {
        Reading& reading = readings[i];
        Transaction& t = reading.transaction;
        const bool last = i + 1 == readings.size();
        if (reading.expected_moves >= 0 && static_cast<int>(t.moves.size()) != reading.expected_moves) {
            // A move line missing: what the plan was cannot be known whole.
            t.damaged = true;
        } else if (!t.ended) {
            // Only the last transaction of a run can be cut short. One followed by others lost its
            // end; one followed by a damaged line may have had it there.
            const bool damaged_after = std::any_of(damaged_at.begin(), damaged_at.end(),
                                                   [&](size_t at) { return at > reading.first_line; });
            t.damaged = !t.unsettled && (!last || damaged_after);
            if (reading.expected_moves < 0) take_old_steps(reading, true);
        }
        contents.transactions.push_back(std::move(t));
    }
    return contents;
}

std::vector<RecordedRename> standing_renames(const std::vector<Transaction>& transactions,
                                             const std::vector<long>& passed_over) {
    std::vector<RecordedRename> standing;
    // The name typed for each rename, by its number.
    std::map<long, std::string> names;
    for (const Transaction& t : transactions) {
        if (t.kind == TransactionKind::Rename) names[t.id] = t.name;
        if (!t.ended || t.damaged) continue;
        std::vector<FileMove> moves;
        for (size_t i = 0; i < t.moves.size() && i < t.standing.size(); ++i)
            if (t.standing[i]) moves.push_back(t.moves[i]);
        if (moves.empty()) continue;
        if (t.kind != TransactionKind::Undo) {
            // A redo was typed for as the rename it makes again.
            if (t.kind == TransactionKind::Redo) names[t.id] = names[t.of];
            standing.push_back({t.id, t.when, std::move(moves), names[t.id]});
            continue;
        }
        // The files taken back are no longer the rename's; a rename with none left is gone.
        const auto rename = std::find_if(standing.begin(), standing.end(), [&](const RecordedRename& r) { return r.id == t.of; });
        if (rename == standing.end()) continue;
        std::erase_if(rename->moves, [&](const FileMove& done) {
            return std::any_of(moves.begin(), moves.end(),
                               [&](const FileMove& back) { return back.move.from == done.move.to; });
        });
        if (rename->moves.empty()) standing.erase(rename);
    }
    std::erase_if(standing, [&](const RecordedRename& r) {
        return std::find(passed_over.begin(), passed_over.end(), r.id) != passed_over.end();
    });
    return standing;
}

}  // namespace core
