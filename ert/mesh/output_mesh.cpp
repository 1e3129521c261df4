/*
 * Cuts a part out of a structured node grid and hands it over as plain node and element arrays.
 * One Cut carries the state: every node first gets a type and a keep flag, then the ring,
 * foreground and bounds steps clear flags, and from the final flags follow the new node numbers
 * and the list of cells whose corners all stay. Those steps must be finished before the numbering,
 * since the numbers and the cell choice are not updated afterwards. The fill functions come last
 * and copy mesh data through the two lists of kept nodes and kept cells.
 */
#include "ert/mesh/output_mesh.h"

#include <cmath>

#include "core/message_table.h"
#include "core/report.h"

namespace {

// Node types while the cut is made; the negative ones are never returned.
constexpr int8_t kTypeActive = 1;
constexpr int8_t kTypeInactive = 2;
constexpr int8_t kTypeOuterRing = 3;
constexpr int8_t kTypeDropped = -1;           // inactive, or outside the plot bounds
constexpr int8_t kTypeDroppedOuterRing = -3;  // outer ring of a plane without active nodes

// Axis sizes and the node index of the grid.
struct Grid {
  uint64_t nx = 0, ny = 0, nz = 0;
  // i runs fastest, then j, then k: with nx = 5 and ny = 4, node (1, 2, 3) is 1 + (2 + 3 * 4) * 5
  // = 71.
  uint64_t index(uint64_t i, uint64_t j, uint64_t k) const noexcept { return i + (j + k * ny) * nx; }
};

// The working arrays of one extraction.
struct Cut {
  Grid g;
  uint64_t nodes = 0;
  DynArray<int8_t> type;
  // Held apart from type, because an outer-ring node can be left out and still be known as a ring
  // node.
  ByteArray keep;
  Int64Array new_number;  // -1: not kept
  Int64Array kept_nodes;  // grid index of each kept node
  Int64Array kept_cells;  // cell row of each kept element
};

bool node_is_active(const MeshModel& mesh, uint64_t node) noexcept {
  // A node the flag array does not reach counts as active, so a mesh without flags is active
  // throughout.
  return node >= mesh.node_type.count || mesh.node_type.data[node] != 0;
}

double node_coordinate(const MeshModel& mesh, uint64_t node, uint64_t axis) noexcept {
  const Matrix& c = mesh.node_coordinates;
  return node < c.rows && axis < c.cols ? c.at(node, axis) : 0.0;
}

// A per-cell value, -1 (unset) for a cell the array does not reach.
double cell_value(const DoubleArray& values, uint64_t cell) noexcept {
  return cell < values.count ? values.data[cell] : -1.0;
}

void mark_types(Cut& cut, const MeshModel& mesh) noexcept {
  const Grid& g = cut.g;
  for (uint64_t k = 0; k < g.nz; ++k) {
    for (uint64_t j = 0; j < g.ny; ++j) {
      for (uint64_t i = 0; i < g.nx; ++i) {
        const uint64_t n = g.index(i, j, k);
        // The ring test comes before the active flag, so a ring node never gets the active type.
        // On an axis with one or two nodes every node is ring.
        const bool ring = i == 0 || j == 0 || k == 0 || i == g.nx - 1 || j == g.ny - 1 || k == g.nz - 1;
        cut.type.data[n] = ring ? kTypeOuterRing : node_is_active(mesh, n) ? kTypeActive : kTypeInactive;
        cut.keep.data[n] = 1;
      }
    }
  }
}

// Drops every outer-ring node of one plane when no node of the plane is
// active. axis 0: plane i = p, 1: j = p, 2: k = p.
void drop_empty_plane_ring(Cut& cut, int axis, uint64_t p) noexcept {
  const Grid& g = cut.g;
  const uint64_t na = axis == 0 ? g.ny : g.nx;
  const uint64_t nb = axis == 2 ? g.ny : g.nz;
  auto node = [&](uint64_t a, uint64_t b) {
    if (axis == 0) return g.index(p, a, b);
    if (axis == 1) return g.index(a, p, b);
    return g.index(a, b, p);
  };
  // One active node saves the whole plane's ring, so nothing may be changed before this scan is
  // through.
  for (uint64_t b = 0; b < nb; ++b) {
    for (uint64_t a = 0; a < na; ++a) {
      if (cut.type.data[node(a, b)] == kTypeActive) return;
    }
  }
  for (uint64_t b = 0; b < nb; ++b) {
    for (uint64_t a = 0; a < na; ++a) {
      const uint64_t n = node(a, b);
      if (cut.type.data[n] == kTypeOuterRing) {
        // The new type no longer matches kTypeOuterRing, and it is not active either, so the
        // result does not depend on the order in which crossing planes are visited.
        cut.type.data[n] = kTypeDroppedOuterRing;
        cut.keep.data[n] = 0;
      }
    }
  }
}

void keep_foreground_only(Cut& cut) noexcept {
  for (uint64_t n = 0; n < cut.nodes; ++n) {
    if (cut.type.data[n] == kTypeInactive) {
      cut.type.data[n] = kTypeDropped;
      cut.keep.data[n] = 0;
    }
  }
  const uint64_t sizes[3] = {cut.g.nx, cut.g.ny, cut.g.nz};
  for (int axis = 0; axis < 3; ++axis) {
    // The first and last planes are left out, as they hold ring nodes only and would always be
    // dropped. Writing p + 1 < size also keeps a size of 0 from wrapping round.
    for (uint64_t p = 1; p + 1 < sizes[axis]; ++p) drop_empty_plane_ring(cut, axis, p);
  }
}

void drop_node(Cut& cut, uint64_t n) noexcept {
  cut.type.data[n] = kTypeDropped;
  cut.keep.data[n] = 0;
}

bool outside_xy(const MeshModel& mesh, uint64_t n, const double* b) noexcept {
  const double x = node_coordinate(mesh, n, 0);
  const double y = node_coordinate(mesh, n, 1);
  return x < b[0] || x > b[1] || y < b[2] || y > b[3];
}

void crop_to_box(Cut& cut, const MeshModel& mesh, const double* b) noexcept {
  for (uint64_t n = 0; n < cut.nodes; ++n) {
    const double z = node_coordinate(mesh, n, 2);
    if (outside_xy(mesh, n, b) || z < b[4] || z > b[5]) drop_node(cut, n);
  }
}

// b[4] is a depth below the ground: the kept z layers run from the mean index
// of the highest active node of each column to the mean index of the node
// nearest to that depth below it.
void crop_to_depth(Cut& cut, const MeshModel& mesh, const double* b) noexcept {
  // Activity is read from the mesh and not from cut.type, so nodes dropped by an earlier step
  // still count in the means. With a top at z 100 and b[4] = 20, the column's lower node is the
  // active one nearest to z 80.
  const Grid& g = cut.g;
  double top_sum = 0.0, depth_sum = 0.0;
  uint64_t columns = 0;
  for (uint64_t j = 0; j < g.ny; ++j) {
    for (uint64_t i = 0; i < g.nx; ++i) {
      int64_t top = -1;
      double top_z = 0.0;
      for (uint64_t k = 0; k < g.nz; ++k) {
        const uint64_t n = g.index(i, j, k);
        const double z = node_coordinate(mesh, n, 2);
        if (node_is_active(mesh, n) && (top < 0 || z > top_z)) {
          top = static_cast<int64_t>(k);
          top_z = z;
        }
      }
      if (top < 0) continue;
      int64_t depth = -1;
      double best = 0.0;
      const double target = top_z - b[4];
      for (uint64_t k = 0; k < g.nz; ++k) {
        const uint64_t n = g.index(i, j, k);
        const double d = std::fabs(node_coordinate(mesh, n, 2) - target);
        if (node_is_active(mesh, n) && (depth < 0 || d < best)) {
          depth = static_cast<int64_t>(k);
          best = d;
        }
      }
      // A column whose nearest node is its top one has no extent in depth and is left out of both
      // means.
      if (depth == top) continue;
      top_sum += static_cast<double>(top);
      depth_sum += static_cast<double>(depth);
      ++columns;
    }
  }
  // Without a usable column nothing is cropped, not even by the x and y bounds.
  if (columns == 0) return;
  const double t = round_half_up(top_sum / static_cast<double>(columns));
  const double d = round_half_up(depth_sum / static_cast<double>(columns));
  for (uint64_t k = 0; k < g.nz; ++k) {
    const double layer = static_cast<double>(k);
    for (uint64_t j = 0; j < g.ny; ++j) {
      for (uint64_t i = 0; i < g.nx; ++i) {
        const uint64_t n = g.index(i, j, k);
        // Layers t to d stay, both included, which takes a node index that grows with depth. Tops
        // 2, 2, 3 and depths 6, 6, 7 have means 2.33 and 6.33, so layers 2 to 6 remain.
        if (outside_xy(mesh, n, b) || layer < t || layer > d) drop_node(cut, n);
      }
    }
  }
}

void crop_to_plot_bounds(Cut& cut, const MeshModel& mesh, const DoubleArray& bounds) noexcept {
  if (bounds.count == 6) crop_to_box(cut, mesh, bounds.data);
  if (bounds.count == 5) crop_to_depth(cut, mesh, bounds.data);
}

// New numbers for the kept nodes and the grid size they span. false when
// memory runs out.
bool renumber_nodes(Cut& cut, OutputMesh& out) noexcept {
  const Grid& g = cut.g;
  ByteArray seen_i, seen_j, seen_k;
  if (!cut.new_number.resize(cut.nodes) || !seen_i.resize(g.nx) || !seen_j.resize(g.ny) || !seen_k.resize(g.nz)) {
    return false;
  }
  seen_i.fill(0);
  seen_j.fill(0);
  seen_k.fill(0);
  uint64_t kept = 0;
  for (uint64_t k = 0; k < g.nz; ++k) {
    for (uint64_t j = 0; j < g.ny; ++j) {
      for (uint64_t i = 0; i < g.nx; ++i) {
        const uint64_t n = g.index(i, j, k);
        if (!cut.keep.data[n]) {
          cut.new_number.data[n] = -1;
          continue;
        }
        cut.new_number.data[n] = static_cast<int64_t>(kept++);
        seen_i.data[i] = seen_j.data[j] = seen_k.data[k] = 1;
      }
    }
  }
  if (kept != 0) {
    if (!cut.kept_nodes.resize(kept)) return false;
    for (uint64_t n = 0; n < cut.nodes; ++n) {
      if (cut.new_number.data[n] >= 0) cut.kept_nodes.data[cut.new_number.data[n]] = static_cast<int64_t>(n);
    }
  }
  auto distinct = [](const ByteArray& seen) {
    uint64_t c = 0;
    for (uint64_t i = 0; i < seen.count; ++i) c += seen.data[i];
    return c;
  };
  const uint64_t ni = distinct(seen_i), nj = distinct(seen_j), nk = distinct(seen_k);
  out.grid_size[0] = out.grid_size[1] = out.grid_size[2] = 0;
  // The kept nodes lie within the ni × nj × nk combinations of seen indices, so equal counts mean
  // that none is missing. With 3, 2 and 2 indices, 12 nodes give 2, 1, 1 cells, while 11 nodes
  // give 0, 0, 0.
  if (kept == ni * nj * nk) {
    out.grid_size[0] = static_cast<int64_t>(ni) - 1;
    out.grid_size[1] = static_cast<int64_t>(nj) - 1;
    out.grid_size[2] = static_cast<int64_t>(nk) - 1;
  }
  return true;
}

bool corner_is_kept(const Cut& cut, int64_t node) noexcept {
  // A corner outside the grid counts as dropped, so fill_corners later indexes new_number only
  // with numbers in range.
  return node >= 0 && static_cast<uint64_t>(node) < cut.nodes && cut.keep.data[node];
}

// The cells whose eight corners all stay, in cell order. false when memory
// runs out.
bool select_elements(Cut& cut, const MeshModel& mesh) noexcept {
  const Grid& g = cut.g;
  const Int64Matrix& cells = mesh.cells;
  // An axis of nx nodes has nx - 2 inner nodes and so nx - 3 cells; 6 nodes give 3. Below 4 nodes
  // there is no cell, and the unsigned subtraction would wrap or give 0. Returning true leaves
  // kept_cells empty, which means a result without elements.
  if (g.nx < 4 || g.ny < 4 || g.nz < 4 || cells.cols < 8) return true;
  const uint64_t ex = g.nx - 3, ey = g.ny - 3, ez = g.nz - 3;
  ByteArray stays;
  uint64_t total = 0;
  if (!checked_element_count(ex * ey, ez, total) || !stays.resize(total)) return false;
  uint64_t kept = 0;
  uint64_t e = 0;
  for (uint64_t k = 0; k < ez; ++k) {
    for (uint64_t j = 0; j < ey; ++j) {
      for (uint64_t i = 0; i < ex; ++i, ++e) {
        // The row follows the mesh's own cell counts, while e numbers the visited cells without
        // gaps; a row past the table is not kept.
        const uint64_t cell = i + (j + k * mesh.cell_count_y) * mesh.cell_count_x;
        bool all = cell < cells.rows;
        for (uint64_t c = 0; c < 8 && all; ++c) all = corner_is_kept(cut, cells.at(cell, c));
        stays.data[e] = all ? 1 : 0;
        kept += all ? 1 : 0;
      }
    }
  }
  if (kept == 0) return true;
  if (!cut.kept_cells.resize(kept)) return false;
  uint64_t w = 0;
  e = 0;
  // This second pass must visit the cells in the order of the first, because stays is indexed by
  // the running e. Counting first lets kept_cells be sized once.
  for (uint64_t k = 0; k < ez; ++k) {
    for (uint64_t j = 0; j < ey; ++j) {
      for (uint64_t i = 0; i < ex; ++i, ++e) {
        if (stays.data[e]) {
          cut.kept_cells.data[w++] = static_cast<int64_t>(i + (j + k * mesh.cell_count_y) * mesh.cell_count_x);
        }
      }
    }
  }
  return true;
}

void fill_nodes(const Cut& cut, const MeshModel& mesh, OutputMesh& out) noexcept {
  const uint64_t kept = cut.kept_nodes.count;
  if (kept == 0) return;
  DoubleArray* xyz[3] = {&out.node_x, &out.node_y, &out.node_z};
  for (uint64_t a = 0; a < 3; ++a) {
    if (!xyz[a]->resize(kept)) continue;
    for (uint64_t p = 0; p < kept; ++p) {
      const uint64_t n = static_cast<uint64_t>(cut.kept_nodes.data[p]);
      xyz[a]->data[p] = cut.type.data[n] == kTypeOuterRing ? 0.0 : node_coordinate(mesh, n, a);
    }
  }
  if (out.node_type.resize(kept)) {
    for (uint64_t p = 0; p < kept; ++p) out.node_type.data[p] = cut.type.data[cut.kept_nodes.data[p]];
  }
}

bool fill_corners(const Cut& cut, const MeshModel& mesh, OutputMesh& out) noexcept {
  const uint64_t kept = cut.kept_cells.count;
  if (kept == 0) return true;
  for (uint64_t c = 0; c < 8; ++c) {
    if (!out.corners[c].resize(kept)) return false;
    for (uint64_t e = 0; e < kept; ++e) {
      const uint64_t cell = static_cast<uint64_t>(cut.kept_cells.data[e]);
      // Each corner passed corner_is_kept, so its new number is not -1.
      out.corners[c].data[e] = cut.new_number.data[mesh.cells.at(cell, c)];
    }
  }
  return true;
}

// The element values of one per-cell array, when the mesh has any.
void fill_element_values(const Cut& cut, const DoubleArray& values, DoubleArray& out) noexcept {
  const uint64_t kept = cut.kept_cells.count;
  // Without elements, without mesh values or without memory nothing is written to out, and the
  // extraction carries on.
  if (kept == 0 || values.count == 0 || !out.resize(kept)) return;
  for (uint64_t e = 0; e < kept; ++e) out.data[e] = cell_value(values, static_cast<uint64_t>(cut.kept_cells.data[e]));
}

void fill_entities(const Cut& cut, const Matrix& entities, Matrix& out) noexcept {
  const uint64_t kept = cut.kept_cells.count;
  if (kept == 0 || entities.is_empty() || !out.resize(kept, entities.cols)) return;
  for (uint64_t c = 0; c < entities.cols; ++c) {
    for (uint64_t e = 0; e < kept; ++e) {
      const uint64_t cell = static_cast<uint64_t>(cut.kept_cells.data[e]);
      out.at(e, c) = cell < entities.rows ? entities.at(cell, c) : -1.0;
    }
  }
}

}  // namespace

bool extract_output_mesh(ProgressNode& progress, const RunSettings& settings, const MeshModel& mesh,
                         const OutputMeshFlags& flags, OutputMesh& out) noexcept {
  Cut cut;
  cut.g = Grid{mesh.node_count_x, mesh.node_count_y, mesh.node_count_z};
  if (!checked_element_count(cut.g.nx * cut.g.ny, cut.g.nz, cut.nodes) || cut.nodes == 0) return true;
  if (!cut.type.resize(cut.nodes) || !cut.keep.resize(cut.nodes)) return fail_with_memory_error(progress);
  mark_types(cut, mesh);
  if (flags.drop_outer_ring || !flags.keep_outer_ring) {
    for (uint64_t n = 0; n < cut.nodes; ++n) {
      if (cut.type.data[n] == kTypeOuterRing) cut.keep.data[n] = 0;
    }
  }
  // The foreground step goes before the crop, which overwrites active types: the other way round,
  // a plane whose active nodes were all cropped away would count as empty and lose its ring.
  if (flags.foreground_only) keep_foreground_only(cut);
  if (flags.crop_to_plot_bounds) crop_to_plot_bounds(cut, mesh, settings.plot_bounds);
  if (!renumber_nodes(cut, out) || !select_elements(cut, mesh)) return fail_with_memory_error(progress);

  fill_nodes(cut, mesh, out);
  if (!fill_corners(cut, mesh, out)) return false;
  fill_element_values(cut, mesh.conductivity, out.conductivity);
  fill_element_values(cut, mesh.chargeability, out.chargeability);
  fill_element_values(cut, mesh.sensitivity, out.sensitivity);
  fill_element_values(cut, model_element_values(mesh), out.metal_factor);
  fill_entities(cut, mesh.entity_values, out.entities);
  return true;
}
