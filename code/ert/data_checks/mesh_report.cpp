/*
 * Builds a project's mesh and writes the text that tells the user what came out of it, with small
 * helpers for the steps around a new mesh. The generator runs first and its mesh gives the size
 * report; placing the electrodes then yields pairs on neighbouring nodes, which the busy-cell
 * report narrows to pairs that share a quadrupole. Building takes no change stamps, so stamping is
 * a separate call after a successful build.
 */
#include "code/ert/data_checks/mesh_report.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "code/ert/electrode_view.h"
#include "code/ert/geometry_tools/topography_edits.h"
#include "core/change_stamp.h"
#include "core/number_format.h"
#include "core/progress_node.h"
#include "ert/mesh/electrode_nodes.h"
#include "ert/mesh/mesh_generation.h"

namespace {

constexpr uint64_t kWarnAbove = 5;       // flagged electrodes before the warning
// Dots appear only past the limit: ten flagged electrodes give ten plain lines, eleven give ten
// lines and a final "...".
constexpr uint64_t kMostLines = 10;      // electrode lines listed
// Counts the flagged electrode itself, so a line names at most four partners.
constexpr uint64_t kItemsPerLine = 5;    // electrodes named on one line

void append_number(std::u16string& t, double x) { t += format_double(x).view(); }

// Leaves out the two end nodes of an axis, 12 nodes giving 10; the test keeps the unsigned
// subtraction from wrapping below 2.
uint64_t inner(uint64_t nodes) { return nodes < 2 ? 0 : nodes - 2; }

// Rows of each electrode (A, B, M or N), as one index: rows_of(e) = the
// slice [start[e], start[e + 1]) of rows.
struct RowsByElectrode {
  std::vector<uint64_t> start;
  std::vector<uint64_t> rows;

  // Counting sort in two passes: count per electrode, turn the counts into offsets, then place the
  // rows. With three electrodes and rows 0 = {0, 1}, 1 = {1, 2} (other columns negative), start
  // becomes [0, 1, 3, 4] and rows [0, 0, 1, 1].
  RowsByElectrode(const QuadrupoleTable& q, uint64_t electrodes) : start(electrodes + 1, 0) {
    const uint64_t n = std::min(q.count, q.electrodes.rows);
    // Both passes go through this one filter, so the second writes exactly as many entries as the
    // first counted.
    auto each = [&](auto f) {
      for (uint64_t i = 0; i < n; ++i)
        for (uint64_t c = 0; c < 4; ++c) {
          const int64_t e = q.electrodes.at(i, c);
          if (e >= 0 && static_cast<uint64_t>(e) < electrodes) f(static_cast<uint64_t>(e), i);
        }
    };
    each([&](uint64_t e, uint64_t) { ++start[e + 1]; });
    for (uint64_t e = 0; e < electrodes; ++e) start[e + 1] += start[e];
    rows.resize(start[electrodes]);
    std::vector<uint64_t> fill(start.begin(), start.end() - 1);
    each([&](uint64_t e, uint64_t i) {
      // A row naming e twice is listed twice; harmless for the test below.
      rows[fill[e]++] = i;
    });
  }
};

bool row_uses(const QuadrupoleTable& q, uint64_t row, int64_t electrode) {
  for (uint64_t c = 0; c < 4; ++c) {
    if (q.electrodes.at(row, c) == electrode) return true;
  }
  return false;
}

}  // namespace

WString mesh_size_report(const MeshModel& mesh, const RunSettings& settings) noexcept {
  const uint64_t nx = inner(mesh.node_count_x), ny = inner(mesh.node_count_y), nz = inner(mesh.node_count_z);
  std::u16string t = u"Mesh generated!\r\nReport:\r\n";
  append_number(t, static_cast<double>(nx));
  t += u'x';
  append_number(t, static_cast<double>(ny));
  t += u'x';
  append_number(t, static_cast<double>(nz));
  t += u"\r\n";
  // Multiplied as doubles because the product of three 64-bit counts could wrap.
  append_number(t, static_cast<double>(nx) * static_cast<double>(ny) * static_cast<double>(nz));
  t += u" nodes created\r\n";
  const DoubleArray& dx = settings.dim_grid_x;
  const DoubleArray& dy = settings.dim_grid_y;
  const DoubleArray& dz = settings.dim_grid_z;
  if (dx.count == 1 && dy.count == 1 && dz.count == 1) {
    t += u"[ ";
    append_number(t, dx.data[0]);
    t += u'x';
    append_number(t, dy.data[0]);
    t += u'x';
    append_number(t, dz.data[0]);
    t += u" m]\r\n";
  }
  return wstring_from_utf16(t);
}

WString busy_cell_report(const ElectrodeTable& electrodes, const QuadrupoleTable& q, const Int64Matrix& pairs) noexcept {
  const uint64_t ne = electrodes.count;
  if (pairs.rows == 0 || pairs.cols < 2 || ne == 0) return WString();
  // Pairs by their first electrode (a stable sort keeps the second column's order).
  std::vector<std::pair<int64_t, int64_t>> sorted;
  sorted.reserve(pairs.rows);
  for (uint64_t r = 0; r < pairs.rows; ++r) sorted.emplace_back(pairs.at(r, 0), pairs.at(r, 1));
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const RowsByElectrode uses(q, ne);
  std::vector<std::set<int64_t>> partners(ne);  // busy partners of each electrode, both directions
  for (const auto& [e, p] : sorted) {
    if (e < 0 || p < 0 || static_cast<uint64_t>(e) >= ne || static_cast<uint64_t>(p) >= ne) continue;
    const uint64_t ue = static_cast<uint64_t>(e);
    bool together = false;
    // Looks only through the rows of e for one that also holds p, stopping at the first. Skip
    // flags are not consulted, so a skipped row counts as use.
    for (uint64_t k = uses.start[ue]; k < uses.start[ue + 1] && !together; ++k) together = row_uses(q, uses.rows[k], p);
    if (!together) continue;
    // Entered both ways, so the pair (3, 4) flags 3 and 4 even if (4, 3) is absent; the sets drop
    // repeats and list partners by rising index.
    partners[ue].insert(p);
    partners[static_cast<uint64_t>(p)].insert(e);
  }
  std::vector<uint64_t> flagged;
  for (uint64_t e = 0; e < ne; ++e) {
    // A pair (e, e) would otherwise flag an electrode as its own partner.
    partners[e].erase(static_cast<int64_t>(e));
    if (!partners[e].empty()) flagged.push_back(e);
  }
  if (flagged.empty()) return WString();
  const bool warn = flagged.size() > kWarnAbove;
  std::u16string t;
  if (warn) t += u"\r\nWarning! Found electrode(s) on busy cell:\r\n";
  for (uint64_t line = 0; line < flagged.size(); ++line) {
    if (line == kMostLines) {
      t += u"...\r\n";
      break;
    }
    const uint64_t e = flagged[line];
    std::vector<int64_t> items{static_cast<int64_t>(e)};
    items.insert(items.end(), partners[e].begin(), partners[e].end());
    for (uint64_t i = 0; i < items.size(); ++i) {
      if (i == kItemsPerLine) {
        t += u"...";
        break;
      }
      t += electrode_group_label(electrodes, static_cast<uint64_t>(items[i])).view();
      t += u"\t ";
    }
    t += u"\r\n";
  }
  if (warn) t += u"\r\nIt is suggested to use smaller sized cells!\r\n";
  return wstring_from_utf16(t);
}

bool generate_project_mesh(ErtProjectData& project, WString& report) noexcept {
  ProgressNode progress;
  if (!build_mesh(progress, project.settings, project.topography, project.electrodes, project.mesh)) return false;
  std::u16string t(mesh_size_report(project.mesh, project.settings).view());
  Int64Array nearest, neighbours;
  Int64Matrix pairs;
  // A failed search has reported itself; the report goes without it.
  if (electrodes_to_mesh_nodes(progress, project.electrodes, project.mesh, nearest, neighbours, pairs)) {
    t += busy_cell_report(project.electrodes, project.quadrupoles, pairs).view();
  }
  report = wstring_from_utf16(t);
  return true;
}

// Subtracts full turns until a is at most 180, then flips the sign: 270 becomes -90 and gives 90,
// while 30 gives -30. The negated comparison also turns away NaN, and angle is left as it was
// whenever the result is false.
bool rotate_back_angle(const RunSettings& settings, double& angle) noexcept {
  double a = settings.data_rotation_angle.value;
  if (!(a > 0)) return false;
  while (a > 180) a -= 360;
  angle = -a;
  return true;
}

void stamp_new_mesh(ErtProjectData& project) noexcept {
  take_change_stamp(project.mesh_stamp);
  take_change_stamp(project.electrode_stamp);
  take_change_stamp(project.quadrupole_stamp);
}

// Thins a copy, so layers keeps its points and serves as the count to compare with. A result of 0
// also stands for a failed copy or a thinning that returned false.
uint64_t topography_duplicates(const SurfaceSet& layers, SurfaceSet& decimated) noexcept {
  constexpr double kDuplicateDistance = 0.001;  // m
  if (!decimated.assign(layers)) return 0;
  const bool thinned = decimate_topography(decimated, kDuplicateDistance);
  if (!thinned) return 0;
  uint64_t dropped = 0;
  for (uint64_t s = 0; s < layers.surface_count(); ++s) {
    dropped += layers.surface_x.data[s].count - decimated.surface_x.data[s].count;
  }
  return dropped;
}
