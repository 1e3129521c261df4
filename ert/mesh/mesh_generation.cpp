/*
 * Builds a project's grid on copies of its inputs moved near zero, then brings the results back to
 * project coordinates. build_mesh picks an Origin, shifts the electrodes, surfaces and region by
 * it, and hands the copies to the grid builder. It then compares what came back with what went in,
 * to find the heights the builder altered. The steps that can run out of memory come before
 * commit_changes, the first write to the caller's settings and electrodes. The same Origin has to
 * serve for the way in and the way back.
 */
#include "ert/mesh/mesh_generation.h"

#include <utility>

#include "core/message_table.h"
#include "core/number_format.h"
#include "core/progress_node.h"
#include "core/report.h"
#include "ert/mesh/grid_adaptation.h"
#include "ert/mesh/grid_axes.h"
#include "ert/model/electrode_table.h"
#include "ert/model/mesh_model.h"
#include "ert/model/run_settings.h"

namespace {

struct Origin {
  double x = 0.0, y = 0.0, z = 0.0;
};

// The first electrode that is not remote, else the foreground minima.
Origin choose_origin(const RunSettings& settings, const ElectrodeTable& electrodes) noexcept {
  for (uint64_t e = 0; e < electrodes.count; ++e) {
    // The remote column may be shorter than the table; an electrode beyond its end counts as not
    // remote.
    if (electrodes.remote.count > e && electrodes.remote.data[e] != 0) continue;
    return {electrodes.x.data[e], electrodes.y.data[e], electrodes.z.data[e]};
  }
  // Reached when the table is empty or every electrode in it is remote.
  return {settings.foreground_x_min, settings.foreground_y_min, settings.foreground_z_min};
}

// Subtracts, so passing an origin moves values into the local frame and passing its negative moves
// them back.
void shift(DoubleArray& values, double by) noexcept {
  for (uint64_t i = 0; i < values.count; ++i) values.data[i] -= by;
}

bool local_electrodes(const ElectrodeTable& source, const Origin& o, ElectrodeTable& out) noexcept {
  if (!assign_electrode_table(out, source)) return false;
  shift(out.x, o.x);
  shift(out.y, o.y);
  shift(out.z, o.z);
  // Terrain elevations are heights like z and must share its origin, or the two would drift apart
  // in the local frame.
  shift(out.terrain_elevation, o.z);
  return true;
}

// On false, out may be partly filled, so the caller must drop it. The is_topography entries are
// copied unshifted because they are not coordinates.
bool local_surfaces(const SurfaceSet& source, const Origin& o, SurfaceSet& out) noexcept {
  if (!out.surface_x.assign(source.surface_x) || !out.surface_y.assign(source.surface_y) ||
      !out.surface_z.assign(source.surface_z) || !out.is_topography.assign(source.is_topography)) {
    return false;
  }
  for (uint64_t s = 0; s < out.surface_x.count; ++s) shift(out.surface_x.data[s], o.x);
  for (uint64_t s = 0; s < out.surface_y.count; ++s) shift(out.surface_y.data[s], o.y);
  for (uint64_t s = 0; s < out.surface_z.count; ++s) shift(out.surface_z.data[s], o.z);
  return true;
}

// NaN differs from everything, itself included, so a NaN coming out of the build counts as a
// change.
bool differs(double a, double b) noexcept { return !(a == b); }

bool list_differs(const DoubleArray& a, const DoubleArray& b) noexcept {
  if (a.count != b.count) return true;
  for (uint64_t i = 0; i < a.count; ++i) {
    if (differs(a.data[i], b.data[i])) return true;
  }
  return false;
}

// What a successful build changes in the project, prepared in full before
// anything is changed so that a lack of memory leaves the project as it was.
struct Changes {
  // Each flag tells whether the value declared after it is to be committed. new_z_min is computed
  // even when its flag stays false.
  bool z_max = false;
  DoubleArray new_z_max;
  bool z_min = false;
  double new_z_min = 0.0;
  bool z = false;
  DoubleArray new_z;
  bool terrain = false;
  DoubleArray new_terrain;
};

// Entries that the build changed become local value + offset; the others keep their stored value.
bool changed_column(const DoubleArray& stored, const DoubleArray& local, double offset, bool& changed,
                    DoubleArray& out) noexcept {
  changed = false;
  for (uint64_t e = 0; e < stored.count && e < local.count; ++e) {
    // Repeats the subtraction that shift made, so an untouched entry compares exactly equal.
    // Comparing local + offset with the stored value could show false changes from rounding.
    if (differs(local.data[e], stored.data[e] - offset)) changed = true;
  }
  if (!changed) return true;
  if (!out.assign(stored)) return false;
  for (uint64_t e = 0; e < out.count && e < local.count; ++e) {
    // With offset 100, a stored 102 went in as 2; if the build returns 2.5, the entry becomes
    // 102.5.
    if (differs(local.data[e], stored.data[e] - offset)) out.data[e] = local.data[e] + offset;
  }
  return true;
}

// kept_breaks and kept_z_min are the region's values in the local frame just before the build, so
// the shift itself does not count as a change.
bool prepare_changes(const MeshRegion& region, const DoubleArray& kept_breaks, double kept_z_min,
                     const ElectrodeTable& stored, const ElectrodeTable& local, const Origin& o, Changes& c) noexcept {
  c.z_max = list_differs(region.z_breaks, kept_breaks);
  if (c.z_max) {
    if (!c.new_z_max.assign(region.z_breaks)) return false;
    shift(c.new_z_max, -o.z);
  }
  c.z_min = differs(region.z_min, kept_z_min);
  c.new_z_min = region.z_min + o.z;
  return changed_column(stored.z, local.z, o.z, c.z, c.new_z) &&
         changed_column(stored.terrain_elevation, local.terrain_elevation, o.z, c.terrain, c.new_terrain);
}

void print_from_to(const WString& from, const WString& to) noexcept {
  WString line = wstring_from_utf16(u"From ");
  line = concat_wstring(std::move(line), from);
  line = concat_wstring(std::move(line), wstring_from_utf16(u" To "));
  line = concat_wstring(std::move(line), to);
  report_message(line);
}

// The old values are logged before they are overwritten, since the "From" text is read from
// settings. The electrode columns are replaced without a log line.
void commit_changes(Changes& c, RunSettings& settings, ElectrodeTable& electrodes) noexcept {
  if (c.z_max) {
    report_message(u"Updating foreground_z_max because the Topography");
    print_from_to(format_vector(settings.foreground_z_max), format_vector(c.new_z_max));
    settings.foreground_z_max = std::move(c.new_z_max);
  }
  if (c.z_min) {
    report_message(u"Updating foreground_z_min because the Topography");
    print_from_to(format_double(settings.foreground_z_min), format_double(c.new_z_min));
    settings.foreground_z_min = c.new_z_min;
  }
  if (c.z) electrodes.z = std::move(c.new_z);
  if (c.terrain) electrodes.terrain_elevation = std::move(c.new_terrain);
}

void move_to_project_frame(MeshModel& mesh, const Origin& o) noexcept {
  Matrix& xyz = mesh.node_coordinates;
  const double by[3] = {o.x, o.y, o.z};
  // Every row is moved, whichever node it belongs to; the column test keeps a narrower matrix
  // within its bounds.
  for (uint64_t col = 0; col < 3 && col < xyz.cols; ++col) {
    for (uint64_t r = 0; r < xyz.rows; ++r) xyz.at(r, col) += by[col];
  }
}

}  // namespace

bool build_mesh(ProgressNode& progress, RunSettings& settings, const SurfaceSet& surfaces, ElectrodeTable& electrodes,
                MeshModel& mesh) noexcept {
  if (progress.aborted.load()) return false;
  const Origin o = choose_origin(settings, electrodes);
  ElectrodeTable local_table;
  SurfaceSet local_set;
  MeshRegion region;
  MeshModel built;
  DoubleArray kept_breaks;
  // Runs destroy_grid_axes on every way out, early returns included. Being declared after region,
  // the guard is destroyed first, while region still exists.
  struct RegionGuard {
    MeshRegion& r;
    ~RegionGuard() { destroy_grid_axes(r); }
  } guard{region};
  if (!local_electrodes(electrodes, o, local_table)) {
    abort_progress(progress);  // the copy has reported the lack of memory
    return false;
  }
  if (!local_surfaces(surfaces, o, local_set) || !mesh_region_from_settings(region, settings)) {
    return fail_with_memory_error(progress);
  }
  // The region moves into the local frame; inputs still in project
  // coordinates (layer_ref) are moved by the origin it records.
  shift_mesh_region(region, o.x, o.y, o.z);
  // Taken after the shift and before the build: earlier it would be in the wrong frame, later it
  // would already hold the builder's changes.
  if (!kept_breaks.assign(region.z_breaks)) return fail_with_memory_error(progress);
  const double kept_z_min = region.z_min;

  if (!build_grid_adapted_to_electrodes(progress, settings, local_set, local_table, built, region)) {
    return fail_quietly(progress);
  }
  Changes changes;
  if (!prepare_changes(region, kept_breaks, kept_z_min, electrodes, local_table, o, changes)) {
    return fail_with_memory_error(progress);
  }
  commit_changes(changes, settings, electrodes);
  // The nodes are moved while the mesh is still private, so the project's mesh never holds local
  // coordinates.
  move_to_project_frame(built, o);
  mesh.take(built);
  return true;
}
