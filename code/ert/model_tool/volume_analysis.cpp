/*
 * Measures how much of the model has values within a range. A chosen quantity is first turned into
 * one value per cell, then analyse_volume walks the cells and adds each one's volume and count to
 * the inside or the outside sum. Volumes come from splitting a cell into tetrahedra around its
 * centre, so cells with slanted or uneven faces are handled too. The report turns the sums into
 * text with percentages.
 */
#include "code/ert/model_tool/volume_analysis.h"

#include <cmath>

#include "code/ert/model_tool/model_quantities.h"
#include "code/i18n/message_catalog.h"
#include "core/number_format.h"
#include "generated/i18n/catalog/volume_analysis_and_anomalies.h"

namespace {

// The six faces, each split along one diagonal into two triangles.
constexpr unsigned kFaceTriangles[12][3] = {{1, 2, 0}, {1, 2, 3}, {5, 6, 4}, {5, 6, 7}, {2, 7, 3}, {2, 7, 6},
                                           {0, 5, 1}, {0, 5, 4}, {3, 5, 1}, {3, 5, 7}, {0, 6, 2}, {0, 6, 4}};

// A cell value of -1 stands for not set. One other value is enough to offer the quantity; an empty
// array gives false.
bool any_set(const DoubleArray& values) noexcept {
  for (uint64_t i = 0; i < values.count; ++i) {
    if (values.data[i] != -1.0) return true;
  }
  return false;
}

// Shifts the decimals, rounds halves away from zero and shifts back: 12.3456 with two digits
// becomes 1234.56, then 1235, then 12.35.
double rounded(double x, int digits) noexcept {
  const double scale = std::pow(10.0, digits);
  return std::round(x * scale) / scale;
}

WString text(std::u16string_view s) noexcept { return wstring_from_utf16(s); }
void append(WString& out, const WString& part) noexcept { out = concat_wstring(std::move(out), part); }
void append(WString& out, std::u16string_view part) noexcept { append(out, text(part)); }

// Checks the node number against the coordinate table before reading; on false, p is left
// unwritten.
bool corner_point(const MeshModel& mesh, uint64_t cell, unsigned corner, double p[3]) noexcept {
  const uint64_t node = static_cast<uint64_t>(mesh.cells.at(cell, corner));
  if (node >= mesh.node_coordinates.rows) return false;
  for (uint64_t a = 0; a < 3; ++a) p[a] = mesh.node_coordinates.at(node, a);
  return true;
}

// One corner of node type 0 is enough to leave the whole cell out, and so is a corner beyond the
// type array. Without node types no cell is flagged.
bool cell_flagged(const MeshModel& mesh, uint64_t cell) noexcept {
  if (!mesh.node_type.has_data()) return false;
  for (unsigned c = 0; c < 8; ++c) {
    const uint64_t node = static_cast<uint64_t>(mesh.cells.at(cell, c));
    if (node >= mesh.node_type.count || mesh.node_type.data[node] == 0) return true;
  }
  return false;
}

}  // namespace

bool analysis_quantities(const MeshModel& mesh, WStringArray& texts,
                         PlainRecordArray<AnalysisQuantity>& meaning) noexcept {
  texts.release();
  meaning.release();
  const bool sigma = any_set(mesh.conductivity), ip = any_set(mesh.chargeability);
  // The position is the kind that analysis_values switches on. Resistivity and conductivity both
  // rest on the stored conductivity, and the last needs conductivity and chargeability together.
  const bool offered[5] = {sigma, sigma, ip, any_set(mesh.sensitivity), sigma && ip};
  bool ok = true;
  for (int kind = 0; kind < 5; ++kind) {
    // ok is tested last so that an earlier failure is remembered without stopping the loop, and
    // meaning grows only after texts did.
    if (offered[kind]) ok = texts.push_back_copy(model_kind_text(kind)) && meaning.push_back({kind, 0}) && ok;
  }
  for (uint64_t e = 0; e < mesh.entity_names.count; ++e) {
    ok = texts.push_back_copy(copy_wstring(mesh.entity_names.data[e])) &&
         meaning.push_back({5, static_cast<int64_t>(e)}) && ok;
  }
  return ok;
}

DoubleArray analysis_values(const MeshModel& mesh, double ip_scale, const AnalysisQuantity& quantity) noexcept {
  DoubleArray out;
  switch (quantity.kind) {
    case 0:
      if (!out.resize(mesh.conductivity.count)) return out;
      for (uint64_t c = 0; c < out.count; ++c) out.data[c] = resistivity_from_conductivity(mesh.conductivity.data[c]);
      return out;
    // Stored conductivity is shown a thousand times larger, so 0.01 becomes 10; the limits the
    // user enters refer to these scaled values.
    case 1: return scale_array(mesh.conductivity, 1000.0);
    case 2: return scale_array(mesh.chargeability, ip_scale);
    case 3: out.assign(mesh.sensitivity); return out;
    case 4: return model_element_values(mesh);
    default: break;
  }
  // An unknown entity gives an empty array, which analyse_volume then refuses as too short for the
  // mesh.
  if (quantity.entity < 0 || static_cast<uint64_t>(quantity.entity) >= mesh.entity_names.count) return out;
  // The first entity of that name, as the choice is a name.
  const WString& name = mesh.entity_names.data[quantity.entity];
  // With entities named A, B and A, choosing the third gives the values of column 0.
  for (uint64_t e = 0; e < mesh.entity_names.count && e < mesh.entity_values.cols; ++e) {
    if (mesh.entity_names.data[e].equals(name)) return mesh.entity_values.column_to_array(e);
  }
  return out;
}

// NaN marks that no value has been seen yet, so the first real one sets both bounds. For 4, NaN, 2
// the result is 2 and 4; without any real value both stay NaN.
void analysis_value_bounds(const DoubleArray& values, double& low, double& high) noexcept {
  low = high = std::nan("");
  for (uint64_t i = 0; i < values.count; ++i) {
    const double v = values.data[i];
    if (std::isnan(v)) continue;
    if (std::isnan(low) || v < low) low = v;
    if (std::isnan(high) || v > high) high = v;
  }
}

double tetrahedron_volume(const MeshModel& mesh, uint64_t cell, unsigned a, unsigned b, unsigned c,
                          const double centre[3]) noexcept {
  double pa[3], pb[3], pc[3];
  if (!corner_point(mesh, cell, a, pa) || !corner_point(mesh, cell, b, pb) || !corner_point(mesh, cell, c, pc)) {
    return 0.0;
  }
  double u[3], v[3], w[3];
  for (int i = 0; i < 3; ++i) {
    u[i] = pa[i] - centre[i];
    v[i] = pb[i] - centre[i];
    w[i] = pc[i] - centre[i];
  }
  const double det = u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
                     u[2] * (v[0] * w[1] - v[1] * w[0]);
  if (det == 0.0) return 0.0;
  // The determinant is six times the volume, and its sign depends only on the order of the
  // corners, so the faces need no common orientation.
  return std::fabs(det) / 6.0;
}

// The centre is the mean of the eight corners and the apex of twelve tetrahedra, two per face. In
// a unit cube each has base 1/2 and height 1/2, so volume 1/12, and together they give 1.
bool cell_volume(const MeshModel& mesh, uint64_t cell, double& volume) noexcept {
  volume = 0.0;
  if (cell >= mesh.cells.rows || mesh.cells.cols < 8) return false;
  double centre[3] = {0, 0, 0};
  for (unsigned c = 0; c < 8; ++c) {
    double p[3];
    if (!corner_point(mesh, cell, c, p)) return false;
    for (int a = 0; a < 3; ++a) centre[a] += p[a];
  }
  for (double& v : centre) v /= 8.0;
  for (const auto& t : kFaceTriangles) volume += tetrahedron_volume(mesh, cell, t[0], t[1], t[2], centre);
  return true;
}

bool analyse_volume(const MeshModel& mesh, const DoubleArray& values, double low, double high,
                    VolumeAnalysis& result) noexcept {
  result = {};
  ModelCellRange range;
  // One value per cell is required, since values is indexed by cell number below.
  if (!model_cell_range(mesh, range) || values.count < mesh.cell_count()) return false;
  for (uint64_t k = 0; k < range.nz; ++k) {
    for (uint64_t j = 0; j < range.ny; ++j) {
      for (uint64_t i = 0; i < range.nx; ++i) {
        const uint64_t c = mesh.cell_index(i, j, k);
        double volume = 0.0;
        // Cells left out here count neither inside nor outside, so the percentages refer only to
        // the cells measured.
        if (cell_flagged(mesh, c) || !cell_volume(mesh, c, volume)) continue;
        const double v = values.data[c];
        // Both limits belong to the range: with 10 to 100, a value of 100 is inside. A NaN fails
        // the comparison and counts as outside.
        if (low <= v && v <= high) {
          result.volume_inside += volume;
          ++result.cells_inside;
        } else {
          result.volume_outside += volume;
          ++result.cells_outside;
        }
      }
    }
  }
  return true;
}

WString volume_analysis_report(const VolumeAnalysis& r) noexcept {
  const double volume = r.volume_inside + r.volume_outside;
  const double cells_in = static_cast<double>(r.cells_inside);
  // Counts become doubles so that the percentage is not an integer division; 1 of 4 cells gives 25
  // and not 0.
  const double cells = cells_in + static_cast<double>(r.cells_outside);
  WString out = text(tr(msg_report));
  append(out, u":\r\n");
  append(out, format_double(rounded(r.volume_inside, 3)));
  append(out, u" / ");
  append(out, format_double(rounded(volume, 3)));
  append(out, u" [");
  append(out, format_double(rounded(100.0 * r.volume_inside / volume, 2)));
  append(out, u"% ] m^3\r\n");
  append(out, format_double(cells_in));
  append(out, u" / ");
  append(out, format_double(cells));
  append(out, u" [");
  append(out, format_double(rounded(100.0 * cells_in / cells, 2)));
  append(out, u"% ] cells\r\n");
  return out;
}
