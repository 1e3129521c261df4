#pragma once
// LOADMESH: a mesh and model file of undeclared kind is tried as the
// binary form, then as the tagged text form, then as a plain table of cells,
// and the first reader that succeeds wins. The binary and text readers fill
// a MeshFileRecord that store_loaded_mesh (ert/mesh/mesh_store.h) checks and
// stores; the table reader builds the mesh model itself.
//
// Every count read from a file is checked against the bytes or lines that
// remain before anything is sized from it.
#include <cstdint>

#include "core/progress_node.h"
#include "core/wstring.h"
#include "ert/exchange/binary_input.h"
#include "ert/model/electrode_table.h"
#include "ert/mesh/mesh_file_record.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"

// The three tries in order; node completed on success, aborted when all
// fail. false at once when node or the run is aborted.
bool load_mesh_file(ProgressNode& node, const WString& path, const RunSettings& settings, ElectrodeTable& electrodes,
                    QuadrupoleTable& quadrupoles, MeshModel& mesh) noexcept;

// Read, then store; true only when both succeed.
bool read_and_store_mesh_binary(ProgressNode& node, const WString& path, const RunSettings& settings,
                                ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, MeshModel& mesh) noexcept;
bool read_and_store_mesh_text(ProgressNode& node, const WString& path, const RunSettings& settings,
                              ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, MeshModel& mesh) noexcept;

// The binary form into a fresh record. false without a message for a file
// that is not of the form (tags, positions, lengths, a block shorter than
// its count says); "Error: Bad parameter" for a node number of 0 or one
// that no node carries. Node records of 28 bytes (u32 number) and of 32
// bytes (u64 number) are told apart by the node block's length.
bool read_mesh_binary(const WString& path, MeshFileRecord& record) noexcept;
bool read_mesh_binary_input(BinaryInput& input, MeshFileRecord& record) noexcept;

// The tagged text form into a fresh record (the messages of the text
// reader; node aborted on a bad row).
bool read_mesh_text(ProgressNode& node, const WString& path, MeshFileRecord& record) noexcept;

// A table of cells, one row per cell: x, y, z of its centre, an unused
// column, its resistivity; at least five columns. The cells must form a
// grid along whose axes x, y and z strictly increase. The mesh is replaced
// only on success: nodes half way between neighbouring cell centres (half a
// cell beyond the outer centres, 0.5 for an axis of one cell), conductivity
// 1 / resistivity, no chargeability or sensitivity. A node that would lie
// at no finite place: "Error: The cell centres place a mesh node at no
// finite position".
bool read_mesh_table(ProgressNode& node, const WString& path, MeshModel& mesh) noexcept;
