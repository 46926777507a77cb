// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's parser against any bytes at all, as a journal damaged on disk may hold, and the
// journal's lines against any paths and files: what is written is read back exactly.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/JournalFormat.h"

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

// Writes a transaction read back as this program writes it, and reads that again.
core::Transaction written_again(const core::Transaction& t) {
    const core::RenamePlan plan = {t.kind, t.of, t.stem, t.moves, t.name};
    const core::JournalContents again =
        core::parse_journal(core::plan_lines(t.when, t.id, plan) + core::end_line(t.when, t.id, t.standing));
    require(again.damaged_lines == 0 && again.transactions.size() == 1);
    return again.transactions.front();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Any bytes: whatever is read of a group is the whole group, or marked damaged, and what is read
    // whole is written back the same.
    const core::JournalContents contents = core::parse_journal(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const core::Transaction& t : contents.transactions) {
        require(t.via.size() == t.moves.size());
        if (!t.ended) continue;
        require(t.standing.size() == t.moves.size());
        if (t.damaged || t.when.find_first_of(" \n") != std::string::npos) continue;
        const core::Transaction again = written_again(t);
        require(again.moves == t.moves && again.standing == t.standing && again.kind == t.kind && again.of == t.of &&
                again.stem == t.stem && again.name == t.name);
    }
    for (const core::RecordedRename& rename : core::standing_renames(contents.transactions, contents.passed_over))
        require(!rename.moves.empty());

    // Any paths and files: a plan written down reads back as it was.
    FuzzedDataProvider provider(data, size);
    core::RenamePlan plan;
    plan.kind = provider.PickValueInArray({core::TransactionKind::Rename, core::TransactionKind::Undo,
                                          core::TransactionKind::Redo});
    plan.of = plan.kind == core::TransactionKind::Rename ? 0 : provider.ConsumeIntegralInRange<long>(0, 1 << 30);
    plan.stem = provider.ConsumeRandomLengthString(64);
    // Only a rename was typed for.
    if (plan.kind == core::TransactionKind::Rename) plan.name = provider.ConsumeRandomLengthString(32);
    std::vector<bool> standing;
    while (provider.remaining_bytes() > 0 && plan.moves.size() < 8) {
        core::FileMove move;
        move.move.from = provider.ConsumeRandomLengthString(64);
        move.move.to = provider.ConsumeRandomLengthString(64);
        if (provider.ConsumeBool()) {
            move.identity = {provider.ConsumeIntegral<std::uint64_t>() >> 1, provider.ConsumeIntegral<std::uint64_t>() >> 1,
                             provider.ConsumeIntegralInRange<std::int64_t>(0, INT64_MAX),
                             provider.ConsumeIntegralInRange<std::int64_t>(0, INT64_MAX)};
        }
        plan.moves.push_back(move);
        standing.push_back(provider.ConsumeBool());
    }
    if (plan.moves.empty()) return 0;
    const core::JournalContents read = core::parse_journal(core::plan_lines("2026-01-01T10:00:00.000Z", 3, plan) +
                                                           core::end_line("2026-01-01T10:00:00.000Z", 3, standing));
    require(read.damaged_lines == 0 && read.transactions.size() == 1);
    const core::Transaction& t = read.transactions.front();
    require(!t.damaged && t.ended && t.moves == plan.moves && t.standing == standing && t.stem == plan.stem &&
            t.kind == plan.kind && t.of == plan.of && t.name == plan.name);
    return 0;
}
