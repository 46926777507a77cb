/*
 * Works out by modular arithmetic which entries neighbour the selected one, at most two.
 */
#include "Prefetcher.h"

namespace ui {

std::vector<std::string> neighbours_of(const core::PhotoList& list) {
    const int count = list.count();
    const int selected = list.ItemIndex();
    if (selected < 0 || count < 2) return {};
    const int next = (selected + 1) % count;
    // Adding count - 1 avoids a negative remainder: at 0 of 5, 4 % 5 gives 4.
    const int previous = (selected + count - 1) % count;
    if (next == previous) return {list.get(next)};
    return {list.get(next), list.get(previous)};
}

}  // namespace ui
