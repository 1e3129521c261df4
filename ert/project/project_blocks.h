#pragma once
// The blocks the project readers collect while the lines are read, before
// the assembly turns them into the data model.
#include <cstdint>
#include <string_view>
#include <utility>

#include "core/matrix.h"
#include "core/progress_node.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"

// Rows of one block: a matrix with spare rows, of which `used` are in use.
// It grows by a fixed number of rows at a time, so that a large block costs
// a bounded number of reallocations.
template <class T>
struct RowBlock {
  BasicMatrix<T> rows;
  uint64_t used = 0;

  uint64_t width() const noexcept { return rows.cols; }
  bool has_columns() const noexcept { return rows.cols != 0 && rows.data != nullptr; }

  // Appends values (moved from) as a new row; the block takes its width from
  // its first row, the caller checks the width of the later ones. false when
  // memory runs out (the block is then unchanged).
  bool append(DynArray<T>& values, uint64_t step) noexcept {
    if (used == rows.rows) {
      BasicMatrix<T> grown;
      if (!grown.resize(rows.rows + step, used == 0 ? values.count : rows.cols)) return false;
      for (uint64_t c = 0; c < rows.cols; ++c) {
        dyn_detail::move_elements(grown.data + c * grown.rows, rows.data + c * rows.rows, used);
      }
      rows = std::move(grown);
    }
    for (uint64_t c = 0; c < rows.cols; ++c) rows.at(used, c) = std::move(values.data[c]);
    ++used;
    return true;
  }

  void release() noexcept {
    rows.release();
    used = 0;
  }
};

using TextRows = RowBlock<WString>;
using NumberRows = RowBlock<double>;

// What the lines of one file left for the assembly.
struct ProjectBlocks {
  TextRows electrodes;
  TextRows data;
  DynArray<NumberRows> surfaces;  // by surface number, up to the last one with a row
  int64_t topography = -1;        // surface number of the first topo_start; -1: none
  NumberRows mesh_nodes;
  NumberRows model;
  bool decimal_warning_pending = true;  // one warning about ',' per load
  bool wdat = false;                    // a "wdat" file: V and elevations as that format has them
};
