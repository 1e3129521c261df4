#pragma once
// Which share of the model, by volume and by cell count, has values of one
// quantity between a minimum and a maximum (both included). Cells with a
// corner whose node flag is 0 are left out; a cell's volume is the sum of
// the 12 tetrahedra between its centre and its face triangles.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/wstring.h"
#include "ert/model/mesh_model.h"

// A quantity offered: a kind 0..4 (resistivity, conductivity, IP,
// sensitivity, metal factor) or kind 5 with the entity's name.
struct AnalysisQuantity {
  int kind = 0;
  int64_t entity = 0;
};

// Offered in order: resistivity and conductivity when some conductivity is
// set (not -1), IP when some chargeability is, sensitivity when some is,
// metal factor when both conductivity and IP are; then every entity by
// name. texts holds the list texts. false when memory ran out.
bool analysis_quantities(const MeshModel& mesh, WStringArray& texts, PlainRecordArray<AnalysisQuantity>& meaning) noexcept;
// One value per cell of the chosen quantity (an entity: the first column
// whose name equals the chosen one). Empty when the quantity has no values.
DoubleArray analysis_values(const MeshModel& mesh, double ip_scale, const AnalysisQuantity& quantity) noexcept;
// The smallest and largest value, NaN left out (both NaN when none).
void analysis_value_bounds(const DoubleArray& values, double& low, double& high) noexcept;

// |det(Pa - X, Pb - X, Pc - X)| / 6 over the cell's corners a, b, c.
double tetrahedron_volume(const MeshModel& mesh, uint64_t cell, unsigned a, unsigned b, unsigned c,
                          const double centre[3]) noexcept;
// The cell's volume around the mean of its corners; false when a corner
// addresses no node.
bool cell_volume(const MeshModel& mesh, uint64_t cell, double& volume) noexcept;

struct VolumeAnalysis {
  double volume_inside = 0, volume_outside = 0;
  uint64_t cells_inside = 0, cells_outside = 0;
};
// Walks the cells of the range (k, j, i inner), leaving out flagged cells;
// a NaN value counts as outside. false when the model has no cells ("Data
// error") or the values do not cover them.
bool analyse_volume(const MeshModel& mesh, const DoubleArray& values, double low, double high,
                    VolumeAnalysis& result) noexcept;
// "Report:" then the volume and the cell lines, each ended by CR LF.
WString volume_analysis_report(const VolumeAnalysis& result) noexcept;
