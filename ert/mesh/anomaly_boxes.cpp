/*
 * Rewrites the cell values of a hexahedral mesh where axis-aligned boxes cover them.
 * apply_anomaly_boxes checks the sizes and passes the grid to settle_anomaly_cells, which collects
 * each cell's flat and actual corners and calls AnomalyCellSampler::settle. Two cheap corner tests
 * come first there; cells they leave open go to sampled_value, which averages over sub-cells of an
 * interpolated lattice. The sampler's buffers are shared by successive cells and overwritten each
 * time, so one sampler cannot work on two cells at once.
 */
#include "ert/mesh/anomaly_boxes.h"

#include "core/message_table.h"
#include "core/report.h"
#include "ert/model/mesh_model.h"

namespace {

// ERT cells are split into 10 parts per axis and the first 9 of each are
// sampled: 729 sub-cells, the last tenth along each axis left out.
constexpr uint64_t kSplit = 10;

// Trilinear position at fractions (u, v, w) of one coordinate, the cell's
// corners p[0..7] in corner order.
double trilinear(const double p[8], double u, double v, double w) noexcept {
  // Corners 4 to 7 are blended first because they form the face w = 0. With 0 on that face and 10
  // on corners 0 to 3, w = 0.3 gives 3.
  const double l = p[4] + (p[5] - p[4]) * u;
  const double l2 = p[6] + (p[7] - p[6]) * u;
  const double lower = l + (l2 - l) * v;
  const double up = p[0] + (p[1] - p[0]) * u;
  const double up2 = p[2] + (p[3] - p[2]) * u;
  const double upper = up + (up2 - up) * v;
  return lower + (upper - lower) * w;
}

// The corners turned into one array per coordinate, the form trilinear takes.
struct CornerColumns {
  double x[8], y[8], z[8];
};

CornerColumns columns_of(const CellPoint corners[8]) noexcept {
  CornerColumns c;
  for (unsigned t = 0; t < 8; ++t) {
    c.x[t] = corners[t].x;
    c.y[t] = corners[t].y;
    c.z[t] = corners[t].z;
  }
  return c;
}

CellPoint point_at(const CornerColumns& c, double u, double v, double w) noexcept {
  return {trilinear(c.x, u, v, w), trilinear(c.y, u, v, w), trilinear(c.z, u, v, w)};
}

// Limits count as inside. A NaN coordinate fails the comparisons and lies in no box.
bool inside(const CellPoint& p, const double* lim) noexcept {
  return lim[0] <= p.x && p.x <= lim[1] && lim[2] <= p.y && p.y <= lim[3] && lim[4] <= p.z && p.z <= lim[5];
}

// Every corner of the cell on the outer side of one face plane of every box.
bool beyond_every_box(const CellCornerSets& cc, const AnomalyBox* boxes, uint64_t n, int axis, bool below) noexcept {
  // Limits are stored as min, max per axis: for y the lower face is index 2 and the upper one
  // index 3.
  const int lim_index = 2 * axis + (below ? 0 : 1);
  for (uint64_t b = 0; b < n; ++b) {
    const CellPoint* p = cc.of(boxes[b]);
    const double lim = boxes[b].lim[lim_index];
    for (unsigned t = 0; t < 8; ++t) {
      const double v = axis == 0 ? p[t].x : axis == 1 ? p[t].y : p[t].z;
      // A corner exactly on the plane counts as beyond, so a cell merely touching a box keeps its
      // value. The negated form makes a NaN end the test with false.
      if (below ? !(v <= lim) : !(v >= lim)) return false;
    }
  }
  return true;
}

// Sufficient but not necessary: a cell lying between two boxes is beyond a different face of each,
// fails this test and is sampled, where no sub-cell is covered.
bool missed_by_every_box(const CellCornerSets& cc, const AnomalyBox* boxes, uint64_t n) noexcept {
  for (int axis = 0; axis < 3; ++axis) {
    if (beyond_every_box(cc, boxes, n, axis, true) || beyond_every_box(cc, boxes, n, axis, false)) return true;
  }
  return false;
}

// Corners are enough, since interpolated points at fractions 0 to 1 stay within the corners'
// convex hull and a box is convex.
bool inside_every_box(const CellCornerSets& cc, const AnomalyBox* boxes, uint64_t n) noexcept {
  for (uint64_t b = 0; b < n; ++b) {
    const CellPoint* p = cc.of(boxes[b]);
    for (unsigned t = 0; t < 8; ++t) {
      if (!inside(p[t], boxes[b].lim)) return false;
    }
  }
  return true;
}

// Lattice positions of the sub-cell corners of one corner set: split points
// per axis at the fractions 0, 1/split, ... (split - 1)/split.
void fill_lattice(const CellPoint corners[8], uint64_t split, CellPoint* lattice) noexcept {
  const CornerColumns cols = columns_of(corners);
  const double n = static_cast<double>(split);
  uint64_t at = 0;
  for (uint64_t c = 0; c < split; ++c) {
    for (uint64_t b = 0; b < split; ++b) {
      for (uint64_t a = 0; a < split; ++a) {
        // The first axis runs fastest, so point (a, b, c) is at a + split * (b + split * c).
        // sampled_value reads the lattice with the same formula.
        lattice[at++] =
            point_at(cols, static_cast<double>(a) / n, static_cast<double>(b) / n, static_cast<double>(c) / n);
      }
    }
  }
}

bool set_fits(const MeshModel& mesh, uint64_t cx, uint64_t cy, uint64_t cz, const DoubleArray& x_axis,
              const DoubleArray& y_axis, const DoubleArray& z_axis, const ByteArray& flags, const Matrix& limits,
              const DoubleArray& values, const DoubleArray& cell_values) noexcept {
  const uint64_t n = values.count;
  const uint64_t cells = cx * cy * cz;
  // An axis needs one position more than it has cells, hence count > cx and not >=.
  return flags.count == n && limits.rows == n && limits.cols >= 6 && x_axis.count > cx && y_axis.count > cy &&
         z_axis.count > cz && cell_values.count == cells && mesh.cells.rows == cells && mesh.cells.cols == 8;
}

}  // namespace

CellPoint flat_cell_corner(const DoubleArray& x_axis, const DoubleArray& y_axis, const DoubleArray& z_axis,
                           uint64_t i, uint64_t j, uint64_t k, unsigned t) noexcept {
  // For t = 5 (binary 101) this picks i + 1, j and k: bit 2 set means the lower face.
  return {x_axis.data[i + (t & 1u)], y_axis.data[j + ((t >> 1) & 1u)], z_axis.data[k + 1 - ((t >> 2) & 1u)]};
}

CellPoint node_point(const Matrix& nodes, uint64_t r) noexcept {
  if (r >= nodes.rows) return CellPoint{};
  // Coordinates are stored column by column, so y and z of a row lie one and two times rows
  // further on.
  return {nodes.data[r], nodes.data[r + nodes.rows], nodes.data[r + 2 * nodes.rows]};
}

// A split of 10 needs 1000 lattice points and 729 sub-cells.
AnomalyCellSampler::AnomalyCellSampler(uint64_t split) noexcept : split_(split), sampled_(split - 1) {
  const uint64_t points = split * split * split;
  const uint64_t subcells = sampled_ * sampled_ * sampled_;
  flat_ = alloc_array_uninit<CellPoint>(points);
  actual_ = alloc_array_uninit<CellPoint>(points);
  in_box_ = alloc_array_uninit<uint8_t>(points);
  value_ = alloc_array_uninit<double>(subcells);
  decided_ = alloc_array_uninit<uint8_t>(subcells);
  // ready() looks at flat_ alone, so a failure of any other buffer is passed on by giving flat_
  // up. This relies on free_array leaving the pointer null, as the destructor hands it over again.
  if (actual_ == nullptr || in_box_ == nullptr || value_ == nullptr || decided_ == nullptr) free_array(flat_);
}

AnomalyCellSampler::~AnomalyCellSampler() {
  free_array(flat_);
  free_array(actual_);
  free_array(in_box_);
  free_array(value_);
  free_array(decided_);
}

double AnomalyCellSampler::settle(const CellCornerSets& cc, const AnomalyBox* boxes, uint64_t n,
                                  double previous) noexcept {
  // The test for n == 0 also protects boxes[n - 1] below.
  if (n == 0 || missed_by_every_box(cc, boxes, n)) return previous;
  if (inside_every_box(cc, boxes, n)) return boxes[n - 1].value;
  return sampled_value(cc, boxes, n, previous);
}

// Each sub-cell takes the value of the last box that holds all its corners,
// so the boxes are walked from the last.
double AnomalyCellSampler::sampled_value(const CellCornerSets& cc, const AnomalyBox* boxes, uint64_t n,
                                         double previous) noexcept {
  bool any_flat = false, any_actual = false;
  // Only the lattices some box will be tested against are filled.
  for (uint64_t b = 0; b < n; ++b) (boxes[b].flat ? any_flat : any_actual) = true;
  if (any_flat) fill_lattice(cc.flat, split_, flat_);
  if (any_actual) fill_lattice(cc.actual, split_, actual_);
  const uint64_t points = split_ * split_ * split_;
  const uint64_t subcells = sampled_ * sampled_ * sampled_;
  // The marks left by the previous cell must go, or its values would be counted again.
  for (uint64_t s = 0; s < subcells; ++s) decided_[s] = 0;
  for (uint64_t b = n; b-- > 0;) {
    const CellPoint* lattice = boxes[b].flat ? flat_ : actual_;
    // Each point is tested once per box; neighbouring sub-cells share the result through their
    // common corners.
    for (uint64_t p = 0; p < points; ++p) in_box_[p] = inside(lattice[p], boxes[b].lim) ? 1 : 0;
    uint64_t s = 0;
    for (uint64_t a = 0; a < sampled_; ++a) {
      for (uint64_t bb = 0; bb < sampled_; ++bb) {
        for (uint64_t c = 0; c < sampled_; ++c, ++s) {
          // Boxes are walked backwards, so a sub-cell already decided belongs to a later box,
          // which takes precedence.
          if (decided_[s] != 0) continue;
          bool all = true;
          for (unsigned t = 0; t < 8 && all; ++t) {
            // a, bb and c end at split - 2, so the + 1 corners reach split - 1, the last lattice
            // point.
            const uint64_t la = a + (t & 1u), lb = bb + ((t >> 1) & 1u), lc = c + 1 - ((t >> 2) & 1u);
            all = in_box_[la + split_ * (lb + split_ * lc)] != 0;
          }
          if (all) {
            decided_[s] = 1;
            value_[s] = boxes[b].value;
          }
        }
      }
    }
  }
  double sum = 0.0;
  // With 243 of 729 sub-cells in a box of value 40 and a previous value of 10, the mean is (9720 +
  // 4860) / 729 = 20.
  for (uint64_t s = 0; s < subcells; ++s) sum += decided_[s] != 0 ? value_[s] : previous;
  return sum / static_cast<double>(subcells);
}

void subcell_corner_position(uint64_t a, uint64_t b, uint64_t c, uint64_t nx, uint64_t ny, uint64_t nz, unsigned t,
                             const CellPoint corners[8], CellPoint out[8]) noexcept {
  // With nx = 4 and a = 1, corners with bit 0 clear lie at u = 0.25 and those with it set at 0.5.
  // The part counts must not be 0.
  const double u = static_cast<double>(a + (t & 1u)) / static_cast<double>(nx);
  const double v = static_cast<double>(b + ((t >> 1) & 1u)) / static_cast<double>(ny);
  const double w = static_cast<double>(c + 1 - ((t >> 2) & 1u)) / static_cast<double>(nz);
  out[t] = point_at(columns_of(corners), u, v, w);
}

bool apply_anomaly_boxes(const MeshModel& mesh, uint64_t cx, uint64_t cy, uint64_t cz, const DoubleArray& x_axis,
                         const DoubleArray& y_axis, const DoubleArray& z_axis, const ByteArray& flags,
                         const Matrix& limits, const DoubleArray& values, DoubleArray& cell_values) noexcept {
  // Without boxes there is nothing to write, so this succeeds even when the other sizes do not
  // fit.
  if (values.count == 0) return true;
  // settle_anomaly_cells indexes without checking sizes, so this test has to come first.
  if (!set_fits(mesh, cx, cy, cz, x_axis, y_axis, z_axis, flags, limits, values, cell_values)) return false;
  if (!settle_anomaly_cells(mesh.node_coordinates, mesh.cells, cx, cy, cz, x_axis, y_axis, z_axis, flags, limits,
                            values, cell_values, kSplit)) {
    report_memory_error();
    return false;
  }
  return true;
}
