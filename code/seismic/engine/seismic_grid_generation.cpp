/*
 * Builds the finished grid of a project from its settings, surfaces, sources and receivers.
 * generate_seismic_mesh moves copies of these inputs to a local origin, has GridBuild do the work
 * on them, and carries the results back into the project after nothing can fail any more.
 * GridBuild is a fixed chain of steps that share the axes, the foreground index limits and a stack
 * of surfaces ordered from low to high. During the chain node levels count from the bottom; its
 * last step turns the grid over so that they count from the top.
 */
#include "code/seismic/engine/seismic_grid_generation.h"

#include <cmath>
#include <utility>

#include "code/seismic/engine/engine_texts.h"
#include "code/seismic/engine/seismic_anomaly_boxes.h"
#include "code/seismic/engine/seismic_grid_geometry.h"
#include "core/number_format.h"
#include "core/program_log.h"
#include "core/progress_node.h"
#include "ert/mesh/surface_grid.h"

namespace {

// The list must not be empty; check_lists makes sure of that for the lists read in the build.
double last_of(const DoubleArray& a) noexcept { return a.data[a.count - 1]; }
double value_or(const DoubleArray& a, uint64_t i, double fallback) noexcept {
  return i < a.count ? a.data[i] : fallback;
}

WString text(const char* s) noexcept { return wstring_from_narrow(s); }

// The surfaces of the build, kept in step: their sampled z at every grid
// column (nx x ny, column (i, j) at i + j nx), their representative level
// and their node level.
struct SurfaceStack {
  // A position means the same surface in all three lists, and topography is such a position.
  // Whatever sorts, drops or inserts surfaces has to move the lists together and correct
  // topography. The node levels are first sized in assign_levels.
  MatrixArray values;
  DoubleArray level_z;
  Int64Array level;
  uint64_t topography = 0;

  uint64_t count() const noexcept { return values.count; }
};

class GridBuild {
 public:
  GridBuild(ProgressNode& progress, const SeismicSettings& settings, const SurfaceSet& surfaces,
            SeismicPointSet& receivers, SeismicPointSet& sources, SeismicGrid& grid, GridBounds& bounds) noexcept
      : progress_(progress), s_(settings), surfaces_(surfaces), receivers_(receivers), sources_(sources),
        grid_(grid), bounds_(bounds) {}

  bool run() noexcept {
    // The order matters. The surfaces settle the top of the foreground before the vertical axis is
    // built on it, the levels need that axis, and the geometry needs the levels. Starting values
    // come before the anomalies that overwrite them, and renumber is last because the steps before
    // it take level 0 as the bottom. The chain stops at the first step that returns false.
    return check_lists() && copy_anomalies() && horizontal_axes() && foreground_box() && sample_surfaces() &&
           representative_levels() && sort_surfaces() && settle_top() && vertical_axis() && vertical_limits() &&
           assign_levels() && complete_stack() && check_crossing() && geometry() && foreground_flags() &&
           objects_onto_surface() && adapt_to_objects() && starting_values() && anomalies() && renumber();
  }

 private:
  bool fail(const WString& message) noexcept {
    program_log_error(message);
    abort_progress(progress_);
    return false;
  }
  bool fail_memory() noexcept { return fail(memory_error_text()); }
  // For failures in called builders: the progress is aborted here without adding a message.
  bool fail_quietly() noexcept {
    abort_progress(progress_);
    return false;
  }

  // Lists whose last (or first) value the build reads must not be empty.
  bool check_lists() noexcept {
    // The depth list is needed even with flat_grid, since vertical_limits and complete_stack read
    // its last entry whenever the bottom is not flat.
    const bool doi_needed = !s_.flat_z_bottom;
    if (!bounds_.x_max.has_data() || !bounds_.y_max.has_data() || !bounds_.z_max.has_data() ||
        (doi_needed && !s_.depth_of_investigation.has_data())) {
      return fail(bad_parameter_text());
    }
    return true;
  }

  bool copy_anomalies() noexcept {
    const AnomalyTable* tables[3] = {&bounds_.vs_anomaly, &bounds_.vp_anomaly, &bounds_.dens_anomaly};
    for (int t = 0; t < 3; ++t) {
      if (!anomalies_[t].assign(*tables[t])) return fail_memory();
      if (s_.add_anomalies_to_flat_grid && anomalies_[t].cols > 0) {
        // Column 0 says how a box is tested; 1 selects the test against the axis coordinates. The
        // change is made on the build's own copies, so the tables in bounds_ keep their flags.
        for (uint64_t r = 0; r < anomalies_[t].rows; ++r) anomalies_[t].at(r, 0) = 1.0;
      }
    }
    return true;
  }

  // The node counts are estimated before any axis loop, so that settings
  // asking for more nodes than a grid may have end here and not in a loop.
  bool horizontal_axes() noexcept {
    const uint64_t ex = estimate_horizontal_nodes(s_, bounds_, false);
    const uint64_t ey = estimate_horizontal_nodes(s_, bounds_, true);
    // The vertical count is not known yet, so the smallest count an axis can have, 3, stands in
    // for it. vertical_axis repeats the check with the real estimate.
    if (!grid_size_can_be_had(ex, ey, 3)) return fail_memory();
    if (!build_horizontal_axes(s_, x_, y_, bounds_)) return fail_quietly();
    nx_ = x_.count;
    ny_ = y_.count;
    return true;
  }

  bool foreground_box() noexcept {
    // The limits are looked up on the padded axes, so i0_ and j0_ normally lie behind the
    // absorbing nodes. Equal indices would mean a foreground without a single cell in that
    // direction.
    i0_ = nearest_value_index(x_, bounds_.x_min);
    i1_ = nearest_value_index(x_, last_of(bounds_.x_max));
    j0_ = nearest_value_index(y_, bounds_.y_min);
    j1_ = nearest_value_index(y_, last_of(bounds_.y_max));
    if (i0_ == i1_) return fail(text("Error: Mesh is needing more elements in the x axe"));
    if (j0_ == j1_) return fail(text("Error: Mesh is needing more elements in the y axe"));
    return true;
  }

  // Every point of a surface, and for the topography the receivers' and
  // sources' terrain elevations when they belong to it.
  bool surface_points(uint64_t s, bool appended, DoubleArray& px, DoubleArray& py, DoubleArray& pz) noexcept {
    // An appended topography has no points of its own and can get them from the receivers and
    // sources alone. If it gets none, the lists stay empty and sample_surfaces makes it flat.
    if (!appended && s < surfaces_.surface_count()) {
      if (!px.assign(surfaces_.surface_x.data[s]) || !py.assign(surfaces_.surface_y.data[s]) ||
          !pz.assign(surfaces_.surface_z.data[s])) {
        return false;
      }
    }
    if (s != stack_.topography || !s_.use_obj_in_topography) return true;
    const SeismicPointSet* sets[2] = {&receivers_, &sources_};
    for (const SeismicPointSet* set : sets) {
      const uint64_t n = set->point_count();
      for (uint64_t p = 0; p < n; ++p) {
        if (!px.push_back(set->x.data[p]) || !py.push_back(value_or(set->y, p, 0.0)) ||
            !pz.push_back(value_or(set->elevation, p, 0.0))) {
          return false;
        }
      }
    }
    return true;
  }

  bool fill_matrix(Matrix& m, double value) noexcept {
    if (!m.resize(nx_, ny_)) return false;
    m.fill(value);
    return true;
  }

  bool sample_surfaces() noexcept {
    uint64_t count = 1;
    bool appended_topography = false;
    if (!s_.flat_grid && surfaces_.surface_count() > 0) {
      const uint64_t n = surfaces_.surface_count();
      int64_t topography = -1;
      for (uint64_t s = 0; s < n; ++s) {
        // A surface beyond the end of the flag list counts as topography. With three surfaces and
        // the flags {0}, surface 1 becomes the topography, and surface 2 causes the warning and
        // stays an ordinary layer boundary.
        const bool candidate = s >= surfaces_.is_topography.count || surfaces_.is_topography.data[s] != 0;
        if (!candidate) continue;
        if (topography < 0) {
          topography = static_cast<int64_t>(s);
        } else {
          program_log_message(text("Warning: Topografy on surface already definded, skipped"));
        }
      }
      count = n;
      // No surface is marked, so one more is added behind the given ones to act as the topography.
      if (topography < 0) {
        topography = static_cast<int64_t>(n);
        count = n + 1;
        appended_topography = true;
      }
      stack_.topography = static_cast<uint64_t>(topography);
    } else {
      // A flat grid, or a project without surfaces, works with a single surface that is the
      // topography.
      stack_.topography = 0;
    }
    uint64_t columns = 0;
    if (!checked_element_count(nx_, ny_, columns) || !column_x_.resize(columns) || !column_y_.resize(columns) ||
        !stack_.values.resize(count)) {
      return fail_memory();
    }
    for (uint64_t i = 0; i < nx_; ++i) {
      for (uint64_t j = 0; j < ny_; ++j) {
        // These lists run through y fastest, while the surface matrices run through x fastest.
        // With nx = 4 and ny = 3, column (1, 2) is entry 5 here and entry 9 in a matrix, so values
        // pass between the two through at(i, j).
        column_x_.data[i * ny_ + j] = x_.data[i];
        column_y_.data[i * ny_ + j] = y_.data[j];
      }
    }
    const double top = last_of(bounds_.z_max);
    for (uint64_t s = 0; s < count; ++s) {
      Matrix& m = stack_.values.data[s];
      DoubleArray px, py, pz, out;
      const bool appended = appended_topography && s == stack_.topography;
      if (!s_.flat_grid && !surface_points(s, appended, px, py, pz)) return fail_memory();
      // A surface without points is level at the top of the foreground. A flat grid collects no
      // points and always takes this way.
      if (!px.has_data()) {
        if (!fill_matrix(m, top)) return fail_memory();
        continue;
      }
      if (!interpolate_surface_z(progress_, px, py, pz, column_x_, column_y_, out)) return fail_quietly();
      if (out.count != columns || !m.resize(nx_, ny_)) return fail_memory();
      for (uint64_t i = 0; i < nx_; ++i) {
        for (uint64_t j = 0; j < ny_; ++j) m.at(i, j) = out.data[i * ny_ + j];
      }
    }
    // The topography is saved now because geometry later turns the stack's values into offsets,
    // while objects_onto_surface still needs the elevations.
    const Matrix& t = stack_.values.data[stack_.topography];
    if (!topography_samples_.resize(columns)) return fail_memory();
    for (uint64_t i = 0; i < nx_; ++i) {
      for (uint64_t j = 0; j < ny_; ++j) topography_samples_.data[i * ny_ + j] = t.at(i, j);
    }
    return true;
  }

  bool representative_levels() noexcept {
    const uint64_t count = stack_.count();
    if (!stack_.level_z.resize(count)) return fail_memory();
    // With a reference point a surface's level is its value at the nearest grid column, otherwise
    // its median over all columns. The point is given in project coordinates, so the origin is
    // taken off first.
    const bool by_reference = s_.layer_ref.count >= 2;
    uint64_t ref_i = 0, ref_j = 0;
    if (by_reference) {
      const double rx = s_.layer_ref.data[0] - bounds_.origin_x;
      const double ry = s_.layer_ref.data[1] - bounds_.origin_y;
      // A squared distance is never negative, so -1 can mean that no column has been looked at
      // yet. Of equally near columns the first is kept.
      double best = -1.0;
      for (uint64_t i = 0; i < nx_; ++i) {
        for (uint64_t j = 0; j < ny_; ++j) {
          const double d = (x_.data[i] - rx) * (x_.data[i] - rx) + (y_.data[j] - ry) * (y_.data[j] - ry);
          if (best < 0.0 || d < best) {
            best = d;
            ref_i = i;
            ref_j = j;
          }
        }
      }
    }
    for (uint64_t s = 0; s < count; ++s) {
      const Matrix& m = stack_.values.data[s];
      if (by_reference) {
        stack_.level_z.data[s] = m.at(ref_i, ref_j);
        continue;
      }
      DoubleArray copy;
      // The median is given a copy, so the surface itself keeps its values in column order.
      if (!copy.assign(m)) return fail_memory();
      stack_.level_z.data[s] = DoubleArray::median(std::move(copy));
    }
    return true;
  }

  // Ascending by the value at column (0, 0); equal values keep their order.
  bool sort_surfaces() noexcept {
    const uint64_t n = stack_.count();
    // An insertion sort by neighbour swaps. The comparison is strict, which keeps equal surfaces
    // in order, and the level travels with its matrix. The node levels need no swap, as they are
    // not assigned yet.
    for (uint64_t a = 1; a < n; ++a) {
      for (uint64_t b = a; b > 0 && stack_.values.data[b].at(0, 0) < stack_.values.data[b - 1].at(0, 0); --b) {
        stack_.values.data[b].swap(stack_.values.data[b - 1]);
        std::swap(stack_.level_z.data[b], stack_.level_z.data[b - 1]);
        // The topography may be either partner of the swap: if it was at b it moves down to b - 1,
        // if it was at b - 1 it moves up to b.
        if (stack_.topography == b) {
          stack_.topography = b - 1;
        } else if (stack_.topography == b - 1) {
          stack_.topography = b;
        }
      }
    }
    return true;
  }

  // The top of the foreground follows the topography's level.
  bool settle_top() noexcept {
    if (s_.flat_grid) return true;
    const double u = stack_.level_z.data[stack_.topography];
    DoubleArray& list = bounds_.z_max;
    // With a flat bottom the last break point becomes the topography's level u. When that lowers
    // the top, the break points and the minimum that would no longer lie below their upper
    // neighbour move down by the same amount. For z_min = 0, z_max = {5, 10} and u = 4 the shift
    // is 6, which gives z_max = {-1, 4} and z_min = -6.
    if (s_.flat_z_bottom) {
      const double last = last_of(list);
      if (last == u) return true;
      const double delta = last - u;
      list.data[list.count - 1] = u;
      if (delta > 0.0) {
        // Runs from the top down, so each break point is compared with a neighbour that already
        // has its final value.
        for (uint64_t m = list.count - 1; m-- > 0;) {
          if (list.data[m] >= list.data[m + 1]) list.data[m] -= delta;
        }
        if (bounds_.z_min >= list.data[0]) bounds_.z_min -= delta;
      }
      return true;
    }
    // After this the list's first and last entries agree. That matters because the downward axis
    // starts from the first, while vertical_limits takes the last as the top.
    if (list.data[0] != u) {
      DoubleArray single;
      if (!single.push_back(u)) return fail_memory();
      list = std::move(single);
    }
    return true;
  }

  bool vertical_axis() noexcept {
    // Possible from here on: settle_top has fixed the z bounds the estimate is made from.
    if (!grid_size_can_be_had(nx_, ny_, estimate_vertical_nodes(s_, bounds_))) return fail_memory();
    if (!build_vertical_axis(s_, z_, bounds_)) return fail_quietly();
    nz_ = z_.count;
    return true;
  }

  bool vertical_limits() noexcept {
    const double top = last_of(bounds_.z_max);
    kt_ = nearest_value_index(z_, top);
    kb_ = nearest_value_index(z_, s_.flat_z_bottom ? bounds_.z_min : top - last_of(s_.depth_of_investigation));
    // At least one cell layer must lie between the two limits; assign_levels also relies on kt
    // being greater than kb.
    if (kt_ <= kb_) return fail(text("Error: Mesh is needing more elements in the z axe"));
    return true;
  }

  // Keeps the surfaces from position `from` on.
  bool drop_below(uint64_t from) noexcept {
    const uint64_t n = stack_.count();
    MatrixArray values;
    DoubleArray level_z;
    Int64Array level;
    if (!values.resize(n - from) || !level_z.resize(n - from) || !level.resize(n - from)) return false;
    for (uint64_t p = from; p < n; ++p) {
      // The matrices are moved, not copied, so the old stack is unusable until the new lists
      // replace it below.
      values.data[p - from] = std::move(stack_.values.data[p]);
      level_z.data[p - from] = stack_.level_z.data[p];
      level.data[p - from] = stack_.level.data[p];
    }
    stack_.values = std::move(values);
    stack_.level_z = std::move(level_z);
    stack_.level = std::move(level);
    // The index moves down with the surfaces. If the topography itself was dropped, position 0
    // takes its role.
    stack_.topography = stack_.topography >= from ? stack_.topography - from : 0;
    return true;
  }

  // From the highest surface down: each takes the z node nearest its level,
  // inside kb .. kt - 1 and below the surface above it; a surface pushed
  // under kb ends the stack there.
  bool assign_levels() noexcept {
    const uint64_t n = stack_.count();
    if (!stack_.level.resize(n)) return fail_memory();
    stack_.level.fill(-1);
    // Set before the loop, so that the surface just below the topography already finds its upper
    // neighbour's level.
    stack_.level.data[stack_.topography] = static_cast<int64_t>(kt_);
    const int64_t kb = static_cast<int64_t>(kb_), kt = static_cast<int64_t>(kt_);
    for (uint64_t p = n; p-- > 0;) {
      if (p == stack_.topography) continue;
      int64_t k = static_cast<int64_t>(nearest_value_index(z_, stack_.level_z.data[p]));
      // For kb = 5 and kt = 20 with the topography on top, two lower surfaces both nearest to node
      // 19 get 19 and 18: the first stays within kt - 1, the second is pushed below it.
      if (k <= kb) k = kb;
      if (k >= kt - 1) k = kt - 1;
      if (p + 1 < n && stack_.level.data[p + 1] <= k) k = stack_.level.data[p + 1] - 1;
      // The highest surface cannot end up here, since kt > kb leaves it a level inside kb .. kt -
      // 1. The stack therefore keeps at least one surface.
      if (k < kb) {
        if (!drop_below(p + 1)) return fail_memory();
        break;
      }
      stack_.level.data[p] = k;
    }
    return true;
  }

  // A copy of surface `from` moved by `shift` at every column.
  bool shifted_surface(Matrix& out, uint64_t from, double shift) noexcept {
    if (!out.assign(stack_.values.data[from])) return false;
    for (uint64_t c = 0; c < out.count; ++c) out.data[c] += shift;
    return true;
  }

  // Only at the front or the end.
  bool insert_surface(uint64_t at, Matrix m, int64_t level) noexcept {
    // The representative level is only a filler to keep the lists equally long; no step after
    // assign_levels reads it.
    if (!stack_.level_z.insert_value(at, 0.0)) return false;
    if (!stack_.level.insert_value(at, level)) return false;
    if (!(at == 0 ? stack_.values.push_front_copy(std::move(m)) : stack_.values.append(std::move(m)))) return false;
    // Inserting at the front pushes the topography up by one. At the end its position is below at
    // and stays.
    if (stack_.topography >= at) ++stack_.topography;
    return true;
  }

  // A surface at kb, one at the top node and one at the bottom node.
  bool complete_stack() noexcept {
    bool has_kb = false;
    for (uint64_t p = 0; p < stack_.count(); ++p) has_kb = has_kb || stack_.level.data[p] == static_cast<int64_t>(kb_);
    if (!has_kb) {
      Matrix bottom;
      // A flat bottom is level at the z of node kb; otherwise the highest surface is copied and
      // lowered by the last depth. Position 0 is right for it, as the other levels are all above
      // kb by now.
      const bool ok = s_.flat_z_bottom
                          ? fill_matrix(bottom, z_.data[kb_])
                          : shifted_surface(bottom, stack_.count() - 1, -last_of(s_.depth_of_investigation));
      if (!ok || !insert_surface(0, std::move(bottom), static_cast<int64_t>(kb_))) return fail_memory();
    }
    const uint64_t high = stack_.count() - 1;
    const int64_t high_level = stack_.level.data[high];
    if (high_level != static_cast<int64_t>(nz_ - 1)) {
      Matrix top;
      // The copy is raised by the distance between the two nodes on the axis: from a level at z =
      // 0 to a top node at z = 50 each column rises by 50. The bottom below works the same way
      // with a negative shift.
      if (!shifted_surface(top, high, z_.data[nz_ - 1] - z_.data[high_level]) ||
          !insert_surface(stack_.count(), std::move(top), static_cast<int64_t>(nz_ - 1))) {
        return fail_memory();
      }
    }
    const int64_t low_level = stack_.level.data[0];
    if (low_level != 0) {
      Matrix bottom;
      if (!shifted_surface(bottom, 0, z_.data[0] - z_.data[low_level]) ||
          !insert_surface(0, std::move(bottom), 0)) {
        return fail_memory();
      }
    }
    return true;
  }

  bool check_crossing() noexcept {
    // Neighbours in the stack must be strictly apart at every column, since touching surfaces
    // would leave cells without height. The first column that fails, or that holds NaN, is
    // reported and ends the build.
    for (uint64_t p = 1; p < stack_.count(); ++p) {
      const Matrix& lower = stack_.values.data[p - 1];
      const Matrix& upper = stack_.values.data[p];
      for (uint64_t i = 0; i < nx_; ++i) {
        for (uint64_t j = 0; j < ny_; ++j) {
          if (upper.at(i, j) > lower.at(i, j)) continue;
          WString line = text("Error: Topography is crossing in x=");
          line = concat_wstring(std::move(line), format_number(x_.data[i], u"15", u"f"));
          line = concat_wstring(std::move(line), text(" y="));
          line = concat_wstring(std::move(line), format_number(y_.data[j], u"15", u"f"));
          line = concat_wstring(std::move(line), text(" z="));
          line = concat_wstring(std::move(line), format_number(lower.at(i, j), u"15", u"f"));
          return fail(line);
        }
      }
    }
    return true;
  }

  bool geometry() noexcept {
    for (uint64_t p = 0; p < stack_.count(); ++p) {
      // From here the stack holds each surface's offset from the flat plane of its level: a value
      // of -12.5 on a level at z = -10 becomes -2.5. No later step may read these matrices as
      // elevations.
      const double base = z_.data[stack_.level.data[p]];
      Matrix& m = stack_.values.data[p];
      for (uint64_t c = 0; c < m.count; ++c) m.data[c] -= base;
    }
    ProgressNode child;
    attach_progress_child(child, progress_, 0.01);
    if (!build_grid_geometry(child, grid_, x_, y_, z_, stack_.level, stack_.values)) {
      return fail(text("Error: Mesh creation"));
    }
    return true;
  }

  bool foreground_flags() noexcept {
    for (uint64_t k = 0; k < nz_; ++k) {
      for (uint64_t j = 0; j < ny_; ++j) {
        for (uint64_t i = 0; i < nx_; ++i) {
          // Both ends of each range belong to the foreground. The vertical test uses levels
          // counted from the bottom, and renumber later moves the flags along with their nodes.
          const bool inside = i0_ <= i && i <= i1_ && j0_ <= j && j <= j1_ && kb_ <= k && k <= kt_;
          grid_.foreground.data[grid_.node_index(i, j, k)] = inside ? 1 : 0;
        }
      }
    }
    return true;
  }

  // Objects at the surface follow it; objects in a borehole keep their z.
  bool objects_onto_surface() noexcept {
    if (!s_.update_z_surface_obj) return true;
    const uint64_t nr = receivers_.point_count(), ns = sources_.point_count();
    if (nr == 0 && ns == 0) return true;
    // Receivers and sources go into one query, receivers first, so the surface is interpolated
    // once. The results from position nr on belong to the sources.
    DoubleArray qx, qy, out;
    if (!qx.assign(receivers_.x) || !qy.resize(nr)) return fail_memory();
    for (uint64_t p = 0; p < nr; ++p) qy.data[p] = value_or(receivers_.y, p, 0.0);
    for (uint64_t p = 0; p < ns; ++p) {
      if (!qx.push_back(sources_.x.data[p]) || !qy.push_back(value_or(sources_.y, p, 0.0))) return fail_memory();
    }
    if (!interpolate_surface_z(progress_, column_x_, column_y_, topography_samples_, qx, qy, out)) {
      return fail_quietly();
    }
    if (out.count != nr + ns) return fail_memory();
    return settle_objects(receivers_, out.data) && settle_objects(sources_, out.data + nr);
  }

  bool settle_objects(SeismicPointSet& set, const double* surface) noexcept {
    const uint64_t n = set.point_count();
    if (n == 0) return true;
    // Short columns are filled up with zeros first, so that the loop can read and write an entry
    // for every point.
    if (set.z.count < n && !resize_keeping(set.z, n)) return fail_memory();
    if (set.elevation.count < n && !resize_keeping(set.elevation, n)) return fail_memory();
    for (uint64_t p = 0; p < n; ++p) {
      const bool in_borehole = p < set.borehole.count && set.borehole.data[p] != 0;
      // z is compared with the old elevation, so the elevation may be overwritten only afterwards.
      // In a borehole, z = -30 with elevation 0 and a surface at 2 keeps z = -30 and gets
      // elevation 2; with z = 0 it counts as lying at the surface, and both become 2.
      if (set.z.data[p] == set.elevation.data[p] || !in_borehole) set.z.data[p] = surface[p];
      set.elevation.data[p] = surface[p];
    }
    return true;
  }

  // Entries from the old end up to n are 0. n must not be smaller than the old count, which both
  // callers test before the call.
  static bool resize_keeping(DoubleArray& a, uint64_t n) noexcept {
    DoubleArray grown;
    if (!grown.resize(n)) return false;
    grown.fill(0.0);
    for (uint64_t i = 0; i < a.count; ++i) grown.data[i] = a.data[i];
    a = std::move(grown);
    return true;
  }

  bool adapt_to_objects() noexcept {
    // Placed after objects_onto_surface, so the points are handed over with their settled z, and
    // before the anomalies, whose boxes can be tested against the nodes.
    if (!s_.adapt_grid_to_obj) return true;
    return adapt_grid_to_objects(progress_, receivers_, grid_, i0_, i1_, j0_, j1_, kb_, kt_) &&
           adapt_grid_to_objects(progress_, sources_, grid_, i0_, i1_, j0_, j1_, kb_, kt_);
  }

  // The first value for the whole grid; value r for the cells up to the
  // level of the surface r + 1 places below the highest one.
  bool layer_values(const DoubleArray& list, DoubleArray& cells) noexcept {
    if (!list.has_data()) return true;
    // Without a list the cells keep what they had. Otherwise each further value overwrites the
    // cells from the bottom up to a lower surface. With levels {0, 5, 12, 20, 25} and the values
    // {200, 300}, layers up to 20 get 200 again and layers up to 12 then get 300, so 200 remains
    // above.
    cells.fill(list.data[0]);
    const uint64_t n = stack_.count();
    // The second condition keeps the level index from wrapping below 0; values for which the stack
    // has no surface are ignored.
    for (uint64_t r = 0; r < list.count && r + 1 < n; ++r) {
      const int64_t s = stack_.level.data[n - 1 - (r + 1)];
      for (uint64_t k = 0; k < grid_.cz && static_cast<int64_t>(k) <= s; ++k) {
        for (uint64_t j = 0; j < grid_.cy; ++j) {
          for (uint64_t i = 0; i < grid_.cx; ++i) cells.data[grid_.cell_index(i, j, k)] = list.data[r];
        }
      }
    }
    return true;
  }

  bool starting_values() noexcept {
    return layer_values(s_.background_vs, grid_.vs) && layer_values(s_.background_vp, grid_.vp) &&
           layer_values(s_.background_dens, grid_.density);
  }

  bool anomalies() noexcept {
    // The order has to match the table order in copy_anomalies, because both are walked by the
    // same index.
    DoubleArray* targets[3] = {&grid_.vs, &grid_.vp, &grid_.density};
    for (int t = 0; t < 3; ++t) {
      const AnomalyTable& table = anomalies_[t];
      if (table.rows == 0 || table.cols < kAnomalyColumns) continue;
      ByteArray flat;
      Matrix boxes;
      DoubleArray values;
      if (!flat.resize(table.rows) || !boxes.resize(table.rows, 6) || !values.resize(table.rows)) {
        return fail_memory();
      }
      for (uint64_t r = 0; r < table.rows; ++r) {
        // A table row is the test flag, six limits and the value, in that order. Any flag other
        // than exactly 1 selects the test against the nodes. Tables with too few columns were
        // passed over above.
        flat.data[r] = table.at(r, 0) == 1.0 ? 1 : 0;
        for (uint64_t c = 0; c < 6; ++c) boxes.at(r, c) = table.at(r, c + 1);
        values.data[r] = table.at(r, 7);
      }
      if (!apply_anomaly_boxes(grid_, grid_.cx, grid_.cy, grid_.cz, x_, y_, z_, flat, boxes, values, *targets[t])) {
        return fail_memory();
      }
    }
    return true;
  }

  // Node level k becomes nz - 1 - k and cell layer k becomes cz - 1 - k, so
  // that the finished grid counts from the top; the corner slots keep their
  // order and then read upper face first.
  bool renumber() noexcept {
    const uint64_t nodes = grid_.nodes.rows, cells = grid_.cells.rows;
    Matrix new_nodes, new_cells;
    ByteArray new_flags;
    Int64Array map;
    DoubleArray vs, vp, density;
    if (!new_nodes.resize(nodes, 3) || !new_cells.resize(cells, 8) || !new_flags.resize(nodes) ||
        !map.resize(nodes) || !vs.resize(cells) || !vp.resize(cells) || !density.resize(cells)) {
      return fail_memory();
    }
    // The nodes go first because the corner translation below needs the whole map: a cell also
    // refers to nodes of the next level. With nz = 4, level 0 goes to 3 and level 1 to 2.
    for (uint64_t k = 0; k < nz_; ++k) {
      for (uint64_t j = 0; j < ny_; ++j) {
        for (uint64_t i = 0; i < nx_; ++i) {
          const uint64_t from = grid_.node_index(i, j, k), to = grid_.node_index(i, j, nz_ - 1 - k);
          for (uint64_t c = 0; c < 3; ++c) new_nodes.at(to, c) = grid_.nodes.at(from, c);
          new_flags.data[to] = grid_.foreground.data[from];
          map.data[from] = static_cast<int64_t>(to);
        }
      }
    }
    const uint64_t cz = grid_.cz;
    for (uint64_t k = 0; k < cz; ++k) {
      for (uint64_t j = 0; j < grid_.cy; ++j) {
        for (uint64_t i = 0; i < grid_.cx; ++i) {
          const uint64_t from = grid_.cell_index(i, j, k), to = grid_.cell_index(i, j, cz - 1 - k);
          for (uint64_t c = 0; c < 8; ++c) {
            // The cells matrix stores node rows as doubles, so each is converted, looked up in the
            // map and stored again.
            const uint64_t corner = static_cast<uint64_t>(grid_.cells.at(from, c));
            new_cells.at(to, c) = static_cast<double>(map.data[corner]);
          }
          vs.data[to] = grid_.vs.data[from];
          vp.data[to] = grid_.vp.data[from];
          density.data[to] = grid_.density.data[from];
        }
      }
    }
    // The new arrays are complete before the first one replaces its old counterpart, so running
    // out of memory leaves the grid as it was.
    grid_.nodes = std::move(new_nodes);
    grid_.cells = std::move(new_cells);
    grid_.foreground = std::move(new_flags);
    grid_.vs = std::move(vs);
    grid_.vp = std::move(vp);
    grid_.density = std::move(density);
    return true;
  }

  // The build keeps references, so the arguments must outlive it. It writes to the point sets, the
  // grid and the bounds; the caller reads the settled z limits from the bounds afterwards.
  ProgressNode& progress_;
  const SeismicSettings& s_;
  const SurfaceSet& surfaces_;
  SeismicPointSet& receivers_;
  SeismicPointSet& sources_;
  SeismicGrid& grid_;
  GridBounds& bounds_;

  AnomalyTable anomalies_[3];
  DoubleArray x_, y_, z_;
  uint64_t nx_ = 0, ny_ = 0, nz_ = 0;
  // Node indices of the foreground, both ends inclusive; kb_ is its bottom and kt_ its top,
  // counted from the lowest node.
  uint64_t i0_ = 0, i1_ = 0, j0_ = 0, j1_ = 0, kb_ = 0, kt_ = 0;
  SurfaceStack stack_;
  DoubleArray column_x_, column_y_;  // grid columns, x-major: (i, j) at i ny + j
  DoubleArray topography_samples_;   // the topography at the columns, x-major
};

// ---- generate_seismic_mesh

void shift_values(DoubleArray& a, double by) noexcept {
  // Takes the amount off, which leads from project to local coordinates; shifted_copy adds it for
  // the way back.
  for (uint64_t i = 0; i < a.count; ++i) a.data[i] -= by;
}

bool shifted_points(SeismicPointSet& out, const SeismicPointSet& in, double x0, double y0, double z0) noexcept {
  // An empty set leaves out as it was, which for the callers is a fresh empty set.
  if (in.point_count() == 0) return true;
  if (!out.assign(in)) return false;
  shift_values(out.x, x0);
  shift_values(out.y, y0);
  shift_values(out.z, z0);
  shift_values(out.elevation, z0);
  return true;
}

bool shifted_surfaces(SurfaceSet& out, const SurfaceSet& in, double x0, double y0, double z0) noexcept {
  if (!out.assign(in)) return false;
  for (uint64_t s = 0; s < out.surface_x.count; ++s) shift_values(out.surface_x.data[s], x0);
  for (uint64_t s = 0; s < out.surface_y.count; ++s) shift_values(out.surface_y.data[s], y0);
  for (uint64_t s = 0; s < out.surface_z.count; ++s) shift_values(out.surface_z.data[s], z0);
  return true;
}

void shift_anomaly_table(AnomalyTable& t, double x0, double y0, double z0) noexcept {
  if (t.rows == 0 || t.cols < 7 || !t.has_data()) return;
  const double shift[3] = {x0, y0, z0};
  for (uint64_t r = 0; r < t.rows; ++r) {
    // The index maps columns 1 and 2 to x0, 3 and 4 to y0, and 5 and 6 to z0; the test flag and
    // the value are not coordinates and stay.
    for (uint64_t c = 1; c <= 6; ++c) t.at(r, c) -= shift[(c - 1) / 2];
  }
}

bool bounds_from_settings(GridBounds& b, const SeismicSettings& s, double x0, double y0, double z0) noexcept {
  b.x_min = s.foreground_x_min - x0;
  b.y_min = s.foreground_y_min - y0;
  b.z_min = s.foreground_z_min - z0;
  // The settings are passed on unshifted, so the build needs the origin to bring layer_ref into
  // local coordinates.
  b.origin_x = x0;
  b.origin_y = y0;
  if (!b.x_max.assign(s.foreground_x_max) || !b.y_max.assign(s.foreground_y_max) ||
      !b.z_max.assign(s.foreground_z_max) || !b.vs_anomaly.assign(s.vs_anomaly) ||
      !b.vp_anomaly.assign(s.vp_anomaly) || !b.dens_anomaly.assign(s.dens_anomaly)) {
    return false;
  }
  shift_values(b.x_max, x0);
  shift_values(b.y_max, y0);
  shift_values(b.z_max, z0);
  shift_anomaly_table(b.vs_anomaly, x0, y0, z0);
  shift_anomaly_table(b.vp_anomaly, x0, y0, z0);
  shift_anomaly_table(b.dens_anomaly, x0, y0, z0);
  return true;
}

// NaN counts as different.
bool lists_differ(const DoubleArray& a, const DoubleArray& b) noexcept {
  if (a.count != b.count) return true;
  for (uint64_t i = 0; i < a.count; ++i) {
    if (!(a.data[i] == b.data[i])) return true;
  }
  return false;
}

bool shifted_copy(DoubleArray& out, const DoubleArray& in, double by) noexcept {
  // A failed copy of an empty list does not count as an error.
  if (!out.assign(in) && in.has_data()) return false;
  for (uint64_t i = 0; i < out.count; ++i) out.data[i] += by;
  return true;
}

// The project's column takes the built values (plus z0) when any of them
// differs from the project's value minus z0.
bool take_column(DoubleArray& project, const DoubleArray& built, double z0) noexcept {
  // Comparing first avoids needless rounding: taking z0 off and adding it again can alter the last
  // digits of a value that did not move. A single difference replaces the whole column. The loop
  // stops once differs is set, so project is not read past its end when the counts disagree.
  bool differs = project.count != built.count;
  for (uint64_t i = 0; i < built.count && !differs; ++i) differs = !(built.data[i] == project.data[i] - z0);
  if (!differs) return true;
  return shifted_copy(project, built, z0);
}

void log_two(const char* heading, WString from, WString to) noexcept {
  program_log_message(wstring_from_narrow(heading));
  WString line = concat_wstring(wstring_from_narrow("From "), from);
  line = concat_wstring(std::move(line), wstring_from_narrow(" To "));
  program_log_message(concat_wstring(std::move(line), to));
}

}  // namespace

bool build_seismic_grid(ProgressNode& progress, const SeismicSettings& settings, const SurfaceSet& surfaces,
                        SeismicPointSet& receivers, SeismicPointSet& sources, SeismicGrid& grid,
                        GridBounds& bounds) noexcept {
  GridBuild build(progress, settings, surfaces, receivers, sources, grid, bounds);
  return build.run();
}

bool generate_seismic_mesh(ProgressNode& progress, SeismicSettings& settings, SeismicPointSet& sources,
                           SeismicPointSet& receivers, const SurfaceSet& surfaces, SeismicGrid& grid) noexcept {
  // The local origin is the first source, else the first receiver, else the minimum corner of the
  // foreground. A missing y or z counts as 0.
  double x0 = settings.foreground_x_min, y0 = settings.foreground_y_min, z0 = settings.foreground_z_min;
  const SeismicPointSet* first = sources.point_count() > 0 ? &sources
                                 : receivers.point_count() > 0 ? &receivers
                                                               : nullptr;
  if (first != nullptr) {
    x0 = first->x.data[0];
    y0 = value_or(first->y, 0, 0.0);
    z0 = value_or(first->z, 0, 0.0);
  }
  // The build changes elevations and z limits, so it gets copies, and a failure leaves the
  // project's own data alone.
  SeismicPointSet work_receivers, work_sources;
  SurfaceSet work_surfaces;
  GridBounds bounds;
  if (!shifted_points(work_receivers, receivers, x0, y0, z0) || !shifted_points(work_sources, sources, x0, y0, z0) ||
      !shifted_surfaces(work_surfaces, surfaces, x0, y0, z0) || !bounds_from_settings(bounds, settings, x0, y0, z0)) {
    program_log_error(memory_error_text());
    abort_progress(progress);
    return false;
  }
  DoubleArray kept_z_max;
  // The limits before the build are kept to tell afterwards whether settle_top moved them.
  if (!kept_z_max.assign(bounds.z_max) && bounds.z_max.has_data()) {
    program_log_error(memory_error_text());
    abort_progress(progress);
    return false;
  }
  const double kept_z_min = bounds.z_min;
  SeismicGrid built;
  if (!build_seismic_grid(progress, settings, work_surfaces, work_receivers, work_sources, built, bounds)) {
    abort_progress(progress);
    return false;
  }
  DoubleArray new_z_max;
  if (!shifted_copy(new_z_max, bounds.z_max, z0)) {
    program_log_error(memory_error_text());
    abort_progress(progress);
    return false;
  }
  // Everything that can fail is done before the project is touched.
  SeismicPointSet new_receivers, new_sources;
  // The copies start from the project's own values, so a column the build did not change goes back
  // without having been shifted.
  if (!new_receivers.assign(receivers) || !new_sources.assign(sources) ||
      (receivers.point_count() > 0 && (!take_column(new_receivers.z, work_receivers.z, z0) ||
                                       !take_column(new_receivers.elevation, work_receivers.elevation, z0))) ||
      (sources.point_count() > 0 && (!take_column(new_sources.z, work_sources.z, z0) ||
                                     !take_column(new_sources.elevation, work_sources.elevation, z0)))) {
    program_log_error(memory_error_text());
    abort_progress(progress);
    return false;
  }
  if (lists_differ(bounds.z_max, kept_z_max)) {
    // Logged before the assignment below, while the settings still hold the old list and new_z_max
    // has not been moved away.
    log_two("Updating foreground_z_max because the Topography", format_vector(settings.foreground_z_max),
            format_vector(new_z_max));
    settings.foreground_z_max = std::move(new_z_max);
  }
  if (!(bounds.z_min == kept_z_min)) {
    log_two("Updating foreground_z_min because the Topography", format_double(settings.foreground_z_min),
            format_double(bounds.z_min + z0));
    settings.foreground_z_min = bounds.z_min + z0;
  }
  // Just z and elevation return to the project; x and y were merely shifted for the build.
  receivers.z = std::move(new_receivers.z);
  receivers.elevation = std::move(new_receivers.elevation);
  sources.z = std::move(new_sources.z);
  sources.elevation = std::move(new_sources.elevation);
  const uint64_t rows = built.nodes.rows;
  for (uint64_t n = 0; n < rows; ++n) {
    // The matrix is stored column by column: the first rows entries are x, the next rows are y and
    // the last are z. Adding the origin brings the nodes back to project coordinates.
    built.nodes.data[n] += x0;
    built.nodes.data[n + rows] += y0;
    built.nodes.data[n + 2 * rows] += z0;
  }
  // Clearing also removes the further quantities and their names that belonged to the former
  // cells. The members are handed over one by one because SeismicGrid cannot be copied by
  // assignment.
  grid.clear();
  grid.nx = built.nx;
  grid.ny = built.ny;
  grid.nz = built.nz;
  grid.cx = built.cx;
  grid.cy = built.cy;
  grid.cz = built.cz;
  grid.nodes = std::move(built.nodes);
  grid.cells = std::move(built.cells);
  grid.vs = std::move(built.vs);
  grid.vp = std::move(built.vp);
  grid.density = std::move(built.density);
  grid.foreground = std::move(built.foreground);
  return true;
}
