/*
 * Turns the lines of a refinement file into points and then thickens the foreground zones around
 * them, one axis at a time. refinement_points_from_lines parses, and intensify_mesh_settings
 * passes one coordinate of the points per axis to refine_axis_zones. That function expands the
 * zones to a node set, walks outward from the points through a work list, and has zones_from_nodes
 * turn the set back into sizes and ends. The settings are overwritten, so a caller that wants the
 * old values takes keep_mesh_zones first and calls restore_mesh_zones afterwards.
 */
#include "code/ert/mesh_settings/mesh_intensification.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string_view>

#include "core/ascii_text.h"
#include "core/number_parse.h"
#include "ert/mesh/grid_axes.h"
#include "ert/model/electrode_table.h"
#include "ert/model/run_settings.h"

namespace {

bool is_any(const WString& word) noexcept { return word.view() == u"*"; }

bool number_of(const WString& word, double& value) noexcept {
  return parse_finite_double(word, value);
}

// Size and factor of a line: the last two words.
bool step_of(const WStringArray& words, double& size, double& factor) noexcept {
  // The count is unsigned, so fewer than two words would wrap n - 2; refinement_points_from_lines
  // lets through lines of 4, 5 or 8 words.
  const uint64_t n = words.count;
  if (!number_of(words.data[n - 2], size) || !number_of(words.data[n - 1], factor)) return false;
  // A factor of 1 or less never lets the steps outgrow the zone.
  return size > 0 && factor > 1;
}

// Subtracts instead of adding up, so a huge request cannot overflow; the first test keeps the
// subtraction from wrapping.
bool room_for(const IntensificationPoints& out, uint64_t more) noexcept {
  return out.points.size() <= kMaxRefinementPoints && more <= kMaxRefinementPoints - out.points.size();
}

// Numbers in the file count from 1 and electrode_id from 0, so "7" selects id 6. A line that
// matches no electrode still succeeds and adds nothing.
bool add_electrode_points(const WStringArray& words, const ElectrodeTable& electrodes, double size, double factor,
                          IntensificationPoints& out) {
  const bool any_group = is_any(words.data[0]);
  const bool any_number = is_any(words.data[1]);
  int64_t number = 0;
  if (!any_number) {
    double value = 0;
    // The upper bound keeps the cast below within int64_t. The cast drops the fraction: 3.7
    // selects electrode 3, while 0.5 becomes 0 and is refused by the second test.
    if (!number_of(words.data[1], value) || value <= 0 || value > 9.0e18) return false;
    number = static_cast<int64_t>(value);
    if (number <= 0) return false;
  }
  std::vector<RefinementPoint> found;
  for (uint64_t i = 0; i < electrodes.count; ++i) {
    if (!any_number && electrodes.electrode_id.data[i] != number - 1) continue;
    if (!any_group) {
      // The cable index is looked up for a named group alone; with "*" an electrode without a
      // valid cable matches too.
      const int64_t cable = electrodes.cable_index.data[i];
      if (cable < 0 || static_cast<uint64_t>(cable) >= electrodes.cable_names.count) continue;
      if (!same_text_ignoring_case(electrodes.cable_names.data[cable].view(), words.data[0].view())) continue;
    }
    found.push_back({electrodes.x.data[i], electrodes.y.data[i], electrodes.z.data[i], size, factor});
  }
  // Matches were gathered aside, so a line that does not fit is refused as a whole and leaves out
  // unchanged.
  if (!room_for(out, found.size())) return false;
  out.points.insert(out.points.end(), found.begin(), found.end());
  return true;
}

// The axis with the longest extent sets the point count, and the other axes are divided evenly
// into as many steps. From (0,0,0) to (10,4,0) with size 2.5 the count is 10 / 2.5 + 1 = 5, giving
// x steps of 2.5 and y steps of 1.
bool add_segment_points(const WStringArray& words, double size, double factor, IntensificationPoints& out) {
  double c[6];
  for (int k = 0; k < 6; ++k) {
    if (!number_of(words.data[k], c[k])) return false;
  }
  double count = 1;
  for (int axis = 0; axis < 3; ++axis) {
    count = std::max(count, std::round(std::fabs(c[axis + 3] - c[axis]) / size) + 1);
  }
  // Counted from the file: bounded before any work is sized from it.
  if (!(count <= static_cast<double>(kMaxSegmentPoints))) return false;
  const uint64_t n = static_cast<uint64_t>(count);
  if (!room_for(out, n)) return false;
  for (uint64_t k = 0; k < n; ++k) {
    // A one-point segment lies at its first end.
    const double t = n > 1 ? static_cast<double>(k) / static_cast<double>(n - 1) : 0.0;
    out.points.push_back({c[0] + t * (c[3] - c[0]), c[1] + t * (c[4] - c[1]), c[2] + t * (c[5] - c[2]), size, factor});
  }
  return true;
}

// The word count selects the form: 4 is an electrode line, 8 a segment, and what remains is taken
// as a single point of 5 words.
bool add_line_points(const WStringArray& words, const ElectrodeTable& electrodes, IntensificationPoints& out) {
  double size = 0, factor = 0;
  if (!step_of(words, size, factor)) return false;
  if (words.count == 4) return add_electrode_points(words, electrodes, size, factor, out);
  if (words.count == 8) return add_segment_points(words, size, factor, out);
  RefinementPoint p;
  if (!number_of(words.data[0], p.x) || !number_of(words.data[1], p.y) || !number_of(words.data[2], p.z)) return false;
  p.size = size;
  p.factor = factor;
  if (!room_for(out, 1)) return false;
  out.points.push_back(p);
  return true;
}

// One position still to be visited. step is the distance to the next position outward and also
// sets how close an existing node may be; limit stays that of the starting point's zone, even when
// the walk crosses into another zone.
struct WorkItem {
  double position;
  double step;
  double factor;
  int direction;  // 0 both ways, +1 up, -1 down
  double limit;
};

// Zones beyond the size list repeat its last entry. The list must not be empty, which
// refine_axis_zones checks first.
double zone_size(const AxisZones& zones, uint64_t zone) noexcept {
  return zones.sizes[std::min<uint64_t>(zone, zones.sizes.size() - 1)];
}

// The size of the first zone that ends at or beyond position; past the last
// zone the last zone's size.
double zone_limit(const AxisZones& zones, double position) noexcept {
  // A position exactly on an end belongs to the zone that ends there: with ends 10 and 30,
  // position 10 takes the first size and 10.5 the second.
  for (uint64_t z = 0; z < zones.ends.size(); ++z) {
    if (zones.ends[z] >= position) return zone_size(zones, z);
  }
  return zone_size(zones, zones.ends.empty() ? 0 : zones.ends.size() - 1);
}

// Adds position as a node unless a node lies within half a step of it or it
// lies outside the node range. An ordered set: a file of many points adds
// many nodes, each found and inserted in logarithmic time.
void place_node(std::set<double>& nodes, double position, double step) {
  // Both ends are dereferenced, so the set must already hold a node.
  if (position < *nodes.begin() || position > *nodes.rbegin()) return;
  auto above = nodes.lower_bound(position);
  auto nearest = above;
  if (above == nodes.end() || (above != nodes.begin() && position - *std::prev(above) <= *above - position)) {
    nearest = std::prev(above);
  }
  // With step 1 and a node at 4, position 4.4 is dropped and 4.6 can go in. Existing nodes do not
  // move.
  if (std::fabs(position - *nearest) <= step / 2) return;
  nodes.insert(position);
}

DoubleArray to_array(const std::vector<double>& values) {
  DoubleArray out;
  for (double v : values) out.push_back(v);
  return out;
}

std::vector<double> to_vector(const DoubleArray& values) {
  return std::vector<double>(values.data, values.data + values.count);
}

double round_to_millimetres(double spacing) noexcept { return std::round(1000.0 * spacing) / 1000.0; }

}  // namespace

IntensificationPoints refinement_points_from_lines(const WStringArray& lines, const ElectrodeTable& electrodes) {
  IntensificationPoints out;
  for (uint64_t i = 0; i < lines.count; ++i) {
    const std::u16string_view line = trimmed(lines.data[i].view());
    if (line.empty() || line.front() == u'!') continue;
    WStringArray words;
    split_whitespace(wstring_from_utf16(line), words);
    // Lines with another word count are passed over without being counted as refused.
    if (words.count != 4 && words.count != 5 && words.count != 8) continue;
    if (!add_line_points(words, electrodes, out)) ++out.refused_lines;
  }
  return out;
}

// Nodes 0, 1, 2, 2.5, 3 give start 0, sizes 1 and 0.5, ends 2 and 3. Fewer than two nodes give
// empty lists.
AxisZones zones_from_nodes(const std::vector<double>& nodes) {
  AxisZones zones;
  if (nodes.size() < 2) return zones;
  zones.start = nodes.front();
  double previous = round_to_millimetres(nodes[1] - nodes[0]);
  for (size_t i = 1; i + 1 < nodes.size(); ++i) {
    const double spacing = round_to_millimetres(nodes[i + 1] - nodes[i]);
    if (spacing != previous) {
      zones.sizes.push_back(previous);
      zones.ends.push_back(nodes[i]);
      previous = spacing;
    }
  }
  // The loop closes a zone when the spacing changes, so the last one is closed here; sizes and
  // ends thus have equal length.
  zones.sizes.push_back(previous);
  zones.ends.push_back(nodes.back());
  return zones;
}

bool refine_axis_zones(AxisZones& zones, std::vector<AxisRefinement> items) {
  DoubleArray built;
  if (zones.sizes.empty() || !axis_nodes_from_sizes(zones.start, to_array(zones.sizes), to_array(zones.ends), built)) {
    return false;
  }
  if (built.count < 2) return false;
  std::set<double> nodes(built.data, built.data + built.count);
  // Nodes placed earlier can keep later ones out, so the order affects the result; items at equal
  // positions keep their incoming order.
  std::stable_sort(items.begin(), items.end(),
                   [](const AxisRefinement& a, const AxisRefinement& b) { return a.position < b.position; });
  std::vector<WorkItem> work;
  work.reserve(items.size());
  for (const AxisRefinement& item : items) {
    work.push_back({item.position, item.size, item.factor, 0, zone_limit(zones, item.position)});
  }
  // First in, first out: the list grows at its end while it is worked off.
  for (size_t head = 0; head < work.size(); ++head) {
    // A copy, because push_back may move the list's storage while the item is still in use.
    const WorkItem item = work[head];
    place_node(nodes, item.position, item.step);
    const double next = item.factor * item.step;
    // Growth by a factor above 1 ends the walk here; the negated test also stops on NaN.
    if (!(next <= item.limit)) continue;
    // Reserves room for the two entries a starting item can add. zones has not been written yet,
    // so the caller's values survive this return.
    if (work.size() + 2 > kMaxRefinementVisits) return false;
    if (item.direction >= 0) work.push_back({item.position + item.step, next, item.factor, +1, item.limit});
    if (item.direction <= 0) work.push_back({item.position - item.step, next, item.factor, -1, item.limit});
  }
  zones = zones_from_nodes(std::vector<double>(nodes.begin(), nodes.end()));
  return true;
}

// The copies stop at the first array that fails, so after false kept may be partly filled and must
// not be restored.
bool keep_mesh_zones(const RunSettings& s, KeptMeshZones& kept) noexcept {
  kept.x_min = s.foreground_x_min;
  kept.y_min = s.foreground_y_min;
  kept.z_min = s.foreground_z_min;
  return kept.dim_x.assign(s.dim_grid_x) && kept.dim_y.assign(s.dim_grid_y) && kept.dim_z.assign(s.dim_grid_z) &&
         kept.x_max.assign(s.foreground_x_max) && kept.y_max.assign(s.foreground_y_max) &&
         kept.z_max.assign(s.foreground_z_max);
}

// The arrays are moved out of kept, so one kept set serves one restore.
void restore_mesh_zones(RunSettings& s, KeptMeshZones& kept) noexcept {
  s.foreground_x_min.store(kept.x_min);
  s.foreground_y_min.store(kept.y_min);
  s.foreground_z_min.store(kept.z_min);
  s.dim_grid_x.store(std::move(kept.dim_x));
  s.dim_grid_y.store(std::move(kept.dim_y));
  s.dim_grid_z.store(std::move(kept.dim_z));
  s.foreground_x_max.store(std::move(kept.x_max));
  s.foreground_y_max.store(std::move(kept.y_max));
  s.foreground_z_max.store(std::move(kept.z_max));
}

namespace {

struct AxisFields {
  Setting<double>& start;
  Setting<DoubleArray>& sizes;
  Setting<DoubleArray>& ends;
};

}  // namespace

// With no points the axes are still rebuilt from their node lists, so zones of equal spacing can
// merge.
int intensify_mesh_settings(RunSettings& settings, const std::vector<RefinementPoint>& points) {
  AxisFields axes[3] = {{settings.foreground_x_min, settings.dim_grid_x, settings.foreground_x_max},
                        {settings.foreground_y_min, settings.dim_grid_y, settings.foreground_y_max},
                        {settings.foreground_z_min, settings.dim_grid_z, settings.foreground_z_max}};
  for (int axis = 0; axis < 3; ++axis) {
    // Works on copies, so an axis that fails keeps its settings.
    AxisZones zones{axes[axis].start, to_vector(axes[axis].sizes), to_vector(axes[axis].ends)};
    std::vector<AxisRefinement> items;
    items.reserve(points.size());
    for (const RefinementPoint& p : points) {
      const double position = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
      items.push_back({position, p.size, p.factor});
    }
    // The axis index equals the number of axes already done: a failure on y returns 1, with x
    // refined.
    if (!refine_axis_zones(zones, std::move(items))) return axis;
    axes[axis].start.store(zones.start);
    axes[axis].sizes.store(to_array(zones.sizes));
    axes[axis].ends.store(to_array(zones.ends));
  }
  return 3;
}
