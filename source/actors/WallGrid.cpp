/*
 * Builds, writes and exports a grid stored as one vector per column, so a write can lengthen a
 * single column without touching its neighbours.
 */
#include "source/actors/WallGrid.h"

#include <algorithm>
#include <memory>

WallGrid::WallGrid(std::int32_t columns, std::int32_t rows, std::optional<std::int32_t> fill)
    : _columns(static_cast<std::size_t>(std::max(columns, 0)),
               std::vector<std::optional<std::int32_t>>(static_cast<std::size_t>(std::max(rows, 0)), fill)) {}

bool WallGrid::set(std::int32_t column, std::int32_t row, std::int32_t value) {
    if (column < 0 || column >= columns() || row < 0) return false;
    auto& cells = _columns[static_cast<std::size_t>(column)];
    // Writing row 5 of a column with 3 cells makes it 6 long, with rows 3 and 4 unset.
    if (row >= static_cast<std::int32_t>(cells.size())) cells.resize(static_cast<std::size_t>(row) + 1);
    cells[static_cast<std::size_t>(row)] = value;
    return true;
}

lang::Dynamic WallGrid::toDynamic() const {
    auto outer = std::make_shared<lang::Array>();
    outer->reserve(_columns.size());
    for (const auto& cells : _columns) {
        auto column = std::make_shared<lang::Array>();
        column->reserve(cells.size());
        for (const auto& value : cells) column->push_back(value ? lang::Dynamic(*value) : lang::Dynamic());
        outer->push_back(lang::Dynamic(column));
    }
    return lang::Dynamic(outer);
}
