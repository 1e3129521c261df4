#pragma once
// MeshFileRecord: one mesh file as read, the raw tables of the text and
// binary readers, handed to store_loaded_mesh (ert/mesh/mesh_store.h).
//
// A table may be sized ahead of reading from its declared count; its _rows
// counter says how many rows were actually filled. Rows read beyond the
// stored ones (no plan, or past the plan) are checked and counted in _extra
// but not kept: the store uses them only to judge the table's shape.
#include <cstdint>

#include "core/matrix.h"
#include "core/wstring.h"

struct MeshFileRecord {
  uint8_t compact_form = 0;        // 1: inner nodes only, element rows hold values only
  uint8_t resistivity_values = 1;  // 0: the first value column is chargeability
  uint64_t nodes_x = 0, nodes_y = 0, nodes_z = 0;  // real grid nodes per axis

  Int64Matrix nn;  // declared node count, valid as 1 x 1
  uint64_t nn_rows = 0, nn_extra = 0;
  Matrix nodes;  // x, y, z[, flag] per node
  uint64_t nodes_rows = 0, nodes_extra = 0;
  Int64Matrix ne;  // declared element count
  uint64_t ne_rows = 0, ne_extra = 0;
  Matrix elements;  // [8 node numbers,] values per element
  uint64_t elements_rows = 0, elements_extra = 0;
  Int64Matrix np;  // declared electrode count
  uint64_t np_rows = 0, np_extra = 0;
  WStringMatrix electrodes;  // cable name, number (1-based), x, y, z
  uint64_t electrodes_rows = 0, electrodes_extra = 0;
  Int64Matrix nq;  // declared quadrupole count
  uint64_t nq_rows = 0, nq_extra = 0;
  WStringMatrix quadrupoles;  // id, then cable name and number of A, B, M, N
  uint64_t quadrupoles_rows = 0, quadrupoles_extra = 0;

  MeshFileRecord() noexcept = default;
  MeshFileRecord(const MeshFileRecord&) = delete;
  MeshFileRecord& operator=(const MeshFileRecord&) = delete;
};

// Frees every table; the record is then as new.
void destroy_mesh_file_record(MeshFileRecord& record) noexcept;
