// What the two modes' command tables share: each row that has an item on the mode's General Menu
// names its line there, and the menu is built from those rows, so that an item always hands back
// the key of the row it stands in.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "menus/pull_down_menus.h"

namespace qd {

// A row's key, as the code its menu item hands back.
constexpr int menuCode(int key) {
    return key;
}
constexpr int menuCode(std::optional<int> key) {
    return key.value();  // an item for every key would not compile
}

// The mode's General Menu: FILES and the item of every row that has one, top to bottom. N is the
// number of items; fitsGeneralMenu checks that they fill the menu's rows.
template <std::size_t N, typename Row, std::size_t R>
constexpr std::array<MenuItem, N> generalMenuItems(const std::array<Row, R>& rows) {
    std::array<MenuItem, N> items{};
    std::size_t n = 0;
    items.at(n++) = kFilesItem;
    for (const Row& row : rows)
        if (row.menu) items.at(n++) = MenuItem{*row.menu, menuCode(row.key)};
    std::sort(items.begin(), items.end(),
              [](const MenuItem& a, const MenuItem& b) { return a.line.row < b.line.row; });
    return items;
}

}  // namespace qd
