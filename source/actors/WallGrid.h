#pragma once

#include "lang/Dynamic.h"

#include <cstdint>
#include <optional>
#include <vector>

// The wall grid: one integer cell per 8-pixel tile of the level, addressed
// [column][row]. A cell holds a value or is unset; columns may differ in
// length. Values: 0 empty, 1 wall, 2 wall revealed on the map screen, 3 wall
// explored by the player, 4 wall newly revealed by a map. For the crawlers
// every set cell other than 0 is a wall; unset cells and cells outside the
// grid are empty.
//
// A plain value: copying it copies every cell. The play state owns the grid
// and shares it with the crawlers by `std::shared_ptr`; continuing a game and
// respawning replace the play state's grid by a copy, and a crawler built
// on the older grid keeps that one alive.
class WallGrid {
public:
    static constexpr std::int32_t EMPTY = 0;
    static constexpr std::int32_t WALL = 1;
    static constexpr std::int32_t REVEALED = 2;
    static constexpr std::int32_t EXPLORED = 3;
    static constexpr std::int32_t MAPPED = 4;

    WallGrid() = default;
    // `columns` columns of `rows` cells, each holding `fill` (unset when
    // none). Negative sizes count as 0.
    WallGrid(std::int32_t columns, std::int32_t rows, std::optional<std::int32_t> fill = std::nullopt);

    std::int32_t columns() const { return static_cast<std::int32_t>(_columns.size()); }
    // The length of a column; 0 for a column outside the grid.
    std::int32_t rows(std::int32_t column) const {
        if (column < 0 || column >= columns()) return 0;
        return static_cast<std::int32_t>(_columns[static_cast<std::size_t>(column)].size());
    }
    // The value of a cell; none when the cell is unset or outside the grid.
    std::optional<std::int32_t> cell(std::int32_t column, std::int32_t row) const {
        if (column < 0 || column >= columns() || row < 0) return std::nullopt;
        const auto& cells = _columns[static_cast<std::size_t>(column)];
        if (row >= static_cast<std::int32_t>(cells.size())) return std::nullopt;
        return cells[static_cast<std::size_t>(row)];
    }
    // A set cell holding anything but 0.
    bool isWall(std::int32_t column, std::int32_t row) const {
        auto value = cell(column, row);
        return value && *value != EMPTY;
    }
    // Writes a cell of one of the grid's columns; a row past the end of the
    // column lengthens it to row + 1 (the cells in between stay unset). A
    // column outside the grid or a negative row writes nothing; the result
    // tells whether the cell was written.
    bool set(std::int32_t column, std::int32_t row, std::int32_t value);

    // The grid as the save record holds it: an array of columns, each an
    // array of integers with null for an unset cell. A copy: later writes to
    // the grid do not reach it.
    lang::Dynamic toDynamic() const;

    bool operator==(const WallGrid&) const = default;

private:
    std::vector<std::vector<std::optional<std::int32_t>>> _columns;
};
