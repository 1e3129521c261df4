/*
 * Assigns one value of a model quantity to a region: the whole model, the cells near a set of
 * points, or the cells inside surfaces read from a file or built as a hull. The region is worked
 * out completely before the model is written, as a nearest-point index or an inside mark per cell,
 * so a failure on the way leaves the values as they were. The writes to selected cells go through
 * apply_model_value, which does the unit conversion for the target.
 */
#include "code/ert/model_tool/model_volume_setting.h"

#include <cmath>

#include "code/ert/model_tool/model_quantities.h"
#include "code/ert/model_tool/nearest_point_search.h"
#include "code/objects/surfaces/obj_reader.h"
#include "code/objects/surfaces/ply_reader.h"
#include "code/objects/surfaces/solid_geometry.h"
#include "code/objects/surfaces/stl_reader.h"
#include "core/ascii_text.h"
#include "core/path.h"
#include "core/point_groups.h"
#include "core/worker_threads.h"

void set_everywhere(MeshModel& mesh, double ip_scale, int64_t target, double v) noexcept {
  if (target == 0 || target == 1) {
    // Filling the array also covers cells outside the walked range, and the conversion is done
    // once instead of per cell.
    mesh.conductivity.fill(target == 0 ? conductivity_from_resistivity(v) : v / 1000.0);
    return;
  }
  if (target == 2) {
    mesh.chargeability.fill(v / ip_scale);
    return;
  }
  // Entity columns are written cell by cell, so cells outside the range keep their earlier values.
  ModelCellRange range;
  if (!model_cell_range(mesh, range)) return;
  for (uint64_t k = 0; k < range.nz; ++k) {
    for (uint64_t j = 0; j < range.ny; ++j) {
      for (uint64_t i = 0; i < range.nx; ++i) apply_model_value(mesh, ip_scale, target, mesh.cell_index(i, j, k), v);
    }
  }
}

bool set_in_bubbles(MeshModel& mesh, double ip_scale, int64_t target, double v, const DoubleArray& xs,
                    const DoubleArray& ys, const DoubleArray& zs, double max_distance, unsigned threads) noexcept {
  DoubleArray px, py, pz;
  for (uint64_t p = 0; p < xs.count && p < ys.count && p < zs.count; ++p) {
    // A point is dropped as a whole when one coordinate is NaN, which keeps the three lists
    // equally long, as the search requires.
    if (std::isnan(xs.data[p]) || std::isnan(ys.data[p]) || std::isnan(zs.data[p])) continue;
    if (!px.push_back(xs.data[p]) || !py.push_back(ys.data[p]) || !pz.push_back(zs.data[p])) return false;
  }
  Int64Array nearest;
  // The indices refer to the filtered lists, not to the caller's arrays; below, only their sign
  // matters.
  if (!nearest_point_per_cell(nearest, mesh, px, py, pz, max_distance, threads)) return false;
  for (uint64_t c = 0; c < nearest.count; ++c) {
    // An entry of -1 marks a cell with no point in reach or without a centre, and such a cell
    // keeps its value.
    if (nearest.data[c] >= 0) apply_model_value(mesh, ip_scale, target, c, v);
  }
  return true;
}

RegionFileKind region_file_kind(const WString& path) noexcept {
  const WString extension = file_extension(path);
  if (same_text_ignoring_case(extension.view(), u"obj")) return RegionFileKind::kObj;
  if (same_text_ignoring_case(extension.view(), u"stl")) return RegionFileKind::kStl;
  if (same_text_ignoring_case(extension.view(), u"ply")) return RegionFileKind::kPly;
  // Any other extension, or none, is taken as a table of points.
  return RegionFileKind::kPointTable;
}

bool read_region_surfaces(const WString& path, RegionFileKind kind, SurfaceArray& surfaces) noexcept {
  switch (kind) {
    case RegionFileKind::kObj: return read_obj(copy_wstring(path), surfaces);
    case RegionFileKind::kStl: return read_stl_ascii(copy_wstring(path), surfaces);
    case RegionFileKind::kPly: return read_ply_ascii(copy_wstring(path), surfaces);
    // A point table has no surfaces to read, so this succeeds with nothing added; its points
    // become a surface through append_point_hull.
    default: return true;
  }
}

bool append_point_hull(const DoubleArray& xs, const DoubleArray& ys, const DoubleArray& zs,
                       SurfaceArray& surfaces) noexcept {
  DoubleArray px, py, pz;
  for (uint64_t p = 0; p < xs.count && p < ys.count && p < zs.count; ++p) {
    if (std::isnan(xs.data[p]) || std::isnan(ys.data[p]) || std::isnan(zs.data[p])) continue;
    if (!px.push_back(xs.data[p]) || !py.push_back(ys.data[p]) || !pz.push_back(zs.data[p])) return false;
  }
  TriSurface hull;
  // Points that span no hull are not an error; surfaces_have_triangles lets the caller find out
  // that nothing was added.
  if (!convex_hull_surface(std::move(px), std::move(py), std::move(pz), hull)) return true;
  return surfaces.push_back_copy(std::move(hull));
}

bool surfaces_have_triangles(const SurfaceArray& surfaces) noexcept {
  for (uint64_t s = 0; s < surfaces.count; ++s) {
    if (!surfaces.data[s].triangles.is_empty()) return true;
  }
  return false;
}

namespace {

bool valid_indices(const TriSurface& s) noexcept {
  if (s.y.count != s.x.count || s.z.count != s.x.count) return false;
  for (uint64_t i = 0; i < s.triangles.count; ++i) {
    // The cast lets one comparison also refuse a negative index, which would turn into a huge
    // unsigned number.
    if (static_cast<uint64_t>(s.triangles.data[i]) >= s.x.count) return false;
  }
  return true;
}

// inside[c] = 1 for the cells of the range whose centre the test accepts.
template <class Inside>
void mark_cells(const MeshModel& mesh, const ModelCellRange& range, ByteArray& inside, uint64_t k_first,
                uint64_t k_step, Inside&& test) noexcept {
  // Workers share the mark array without a lock because each takes its own z-slices: with three
  // workers, worker 1 handles k = 1, 4, 7 and so on, so no two write the same cell.
  for (uint64_t i = 0; i < range.nx; ++i) {
    for (uint64_t j = 0; j < range.ny; ++j) {
      for (uint64_t k = k_first; k < range.nz; k += k_step) {
        const uint64_t c = mesh.cell_index(i, j, k);
        double x, y, z;
        // A cell already marked by an earlier surface is skipped, which saves the costly test and
        // makes the result the union of the surfaces.
        if (inside.data[c] != 0 || !element_centroid(mesh, c, x, y, z)) continue;
        if (test(x, y, z)) inside.data[c] = 1;
      }
    }
  }
}

}  // namespace

bool set_inside_surfaces(MeshModel& mesh, double ip_scale, int64_t target, double v, const SurfaceArray& surfaces,
                         bool convex, uint64_t& cells_set, unsigned threads) noexcept {
  cells_set = 0;
  ModelCellRange range;
  if (!model_cell_range(mesh, range)) return false;
  // All surfaces are checked before any test runs, since the tests look up vertices through these
  // indices.
  for (uint64_t s = 0; s < surfaces.count; ++s) {
    if (!valid_indices(surfaces.data[s])) return false;
  }
  ByteArray inside;
  // Sized for the whole cell table, because marks are stored by cell index and not by position in
  // the range.
  if (!inside.resize(mesh.cell_count())) return false;
  inside.fill(0);
  for (uint64_t s = 0; s < surfaces.count; ++s) {
    const TriSurface& surface = surfaces.data[s];
    if (surface.triangles.is_empty()) continue;
    if (convex) {
      // The workers finish before the next surface starts, so its skip test sees all earlier
      // marks.
      run_worker_threads(threads, [&](unsigned t, unsigned workers) noexcept {
        mark_cells(mesh, range, inside, t, workers,
                   [&surface](double x, double y, double z) { return point_inside_convex_hull(x, y, z, surface); });
      });
      continue;
    }
    // The index is built anew for each surface and serves all cells of that surface.
    SurfaceRayIndex index;
    if (!index.build(surface)) return false;
    mark_cells(mesh, range, inside, 0, 1, [&index](double x, double y, double z) { return index.inside(x, y, z); });
  }
  // Writing starts only here, once no step can fail any more; each marked cell is written and
  // counted once, however many surfaces contain it.
  for (uint64_t c = 0; c < inside.count; ++c) {
    if (inside.data[c] == 0) continue;
    apply_model_value(mesh, ip_scale, target, c, v);
    ++cells_set;
  }
  return true;
}
