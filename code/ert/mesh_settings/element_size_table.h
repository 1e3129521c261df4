#pragma once
// The element-size table of the mesh settings page as a model: four rows
// (X, Y, Z, Z-Depth), a start column and then segments of two columns each
// (element size, segment end). The cells come from the run settings; an
// edit is checked cell by cell and the valid values go back into them.
// Toolkit-free: the page copies texts and colours into its grid.
#include <array>
#include <cstdint>
#include <vector>

#include "core/wstring.h"

struct RunSettings;

enum ElementSizeRow : int { kRowX = 0, kRowY = 1, kRowZ = 2, kRowDepth = 3, kElementSizeRows = 4 };

// What a cell shows: its text and whether the user may edit it.
struct ElementSizeCell {
  WString text;
  bool read_only = false;
};

struct ElementSizeLayout {
  int columns = 3;
  std::array<std::vector<ElementSizeCell>, kElementSizeRows> cells;  // each `columns` long
};

// Column count and cells from the settings; expanded rows get one more
// (empty-ended) segment to type a further end into.
ElementSizeLayout element_size_layout(const RunSettings& settings, const std::array<bool, kElementSizeRows>& expanded);

// Cell colours after an edit.
enum class CellMark : uint8_t { untouched, valid, invalid };

struct ElementSizeEdit {
  std::array<std::vector<CellMark>, kElementSizeRows> marks;
  // A Z or Z-Depth size copied into the same column of the other row.
  int copied_row = -1;
  int copied_column = -1;
  WString copied_text;
  // Rows whose expansion ends because an end was appended.
  std::array<bool, kElementSizeRows> expansion_done{};
};

// Reads every cell of texts (rows × columns as shown) into the settings:
// the three starts (set flags raised), then per row and segment the size
// (above 0) and the end (above the previous valid boundary; above 0 for
// Z-Depth). Sizes of Z and Z-Depth both go to dim_grid_z. Empty cells other
// than the edited one are left out. Invalid values are not stored.
ElementSizeEdit apply_element_size_edit(RunSettings& settings,
                                        std::array<std::vector<WString>, kElementSizeRows>& texts, int edited_row,
                                        int edited_column);
