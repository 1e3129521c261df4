/*
 * Fits a rectangular grid of nodes to scattered electrode positions by simulating damped springs,
 * one step per call of run_point_cloud_mesh_test. mesh_test_start must come first: it lays the
 * grid over the electrodes and sets the node spacing that scales all lengths and forces. A step
 * pairs electrodes with interior nodes, applies forces, refits the border, checks the interior
 * nodes against their neighbours and records the mean motion. Once that motion stalls, adapt_grid
 * may add or remove one row or column. The grid keeps current and previous positions, whose
 * difference is the velocity, so both pairs of matrices must have the same shape. Key edits change
 * the same grid by hand.
 */
#include "code/extras/point_cloud_mesh_test.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kSqrt8 = 2.8284271247461903;
constexpr double kDamping = 0.7;          // share of the last motion kept
constexpr double kTimeStep = 0.0001;      // force to displacement
constexpr double kSpringShare = 0.25;
constexpr double kDiagonal = 0.7071;      // diagonal springs count this share of their length
constexpr double kCloseShare = 0.2;       // an electrode within s / 5 of its node is close
constexpr double kWorstQuality = 0.65;
constexpr double kSplitNear = 0.67;       // weights of a split
constexpr double kSplitFar = 0.33;
constexpr int kUntanglePasses = 10;

struct Vec {
  double x = 0, y = 0;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
// Positive when b points to the left of a, which untangle_pass uses as its side test.
double cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double length(Vec a) { return std::hypot(a.x, a.y); }

// Working copies of the grid as plain arrays (row-major).
struct Nodes {
  int nr = 0, nc = 0;
  std::vector<Vec> p;
  Vec& at(int r, int c) { return p[static_cast<size_t>(r) * nc + c]; }
  const Vec& at(int r, int c) const { return p[static_cast<size_t>(r) * nc + c]; }
  // Border nodes are excluded: fit_border places them, and electrodes are assigned to interior
  // nodes only.
  bool interior(int r, int c) const { return r >= 1 && r <= nr - 2 && c >= 1 && c <= nc - 2; }
};

Nodes nodes_of(const Matrix& gx, const Matrix& gy) {
  Nodes n;
  n.nr = static_cast<int>(gx.rows);
  n.nc = static_cast<int>(gx.cols);
  n.p.resize(static_cast<size_t>(n.nr) * n.nc);
  for (int r = 0; r < n.nr; ++r) {
    for (int c = 0; c < n.nc; ++c) n.at(r, c) = {gx.at(r, c), gy.at(r, c)};
  }
  return n;
}

// Writes into matrices that already have the shape of n; nothing is resized here.
void store(const Nodes& n, Matrix& gx, Matrix& gy) {
  for (int r = 0; r < n.nr; ++r) {
    for (int c = 0; c < n.nc; ++c) {
      gx.at(r, c) = n.at(r, c).x;
      gy.at(r, c) = n.at(r, c).y;
    }
  }
}

// Tallies of overstrained springs and badly served electrodes for one step, kept by row and by
// column so that adapt_grid can tell where the grid needs a change. All start at 0.
struct StepCounts {
  std::vector<double> far_row, far_col, compressed_row, compressed_col, stretched_row, stretched_col;
  StepCounts(int nr, int nc)
      : far_row(nr), far_col(nc), compressed_row(nr), compressed_col(nc), stretched_row(nr), stretched_col(nc) {}
};

// Electrode-to-interior-node distances (interior nodes rows outer, columns
// inner) and the greedy assignment made from them.
struct Assignment {
  std::vector<int> nearest;    // per electrode: interior node index into nodes, -1 none
  std::vector<int> node_of;    // per electrode: assigned node (grid index r * nc + c), -1 none
  std::vector<int> electrode_at;  // per grid node: assigned electrode, -1 none
  // True only when every electrode has a node of its own and lies within s / 5 of it.
  bool all_close = false;
};

Assignment assign_electrodes(const Nodes& cur, const std::vector<Vec>& electrodes, double s) {
  Assignment a;
  const int n = static_cast<int>(electrodes.size());
  a.nearest.assign(n, -1);
  a.node_of.assign(n, -1);
  a.electrode_at.assign(cur.p.size(), -1);
  std::vector<int> interior;
  for (int r = 1; r <= cur.nr - 2; ++r) {
    for (int c = 1; c <= cur.nc - 2; ++c) interior.push_back(r * cur.nc + c);
  }
  const size_t m = interior.size();
  // The arrays already hold -1 throughout, so callers can read the result without a special case.
  if (m == 0 || n == 0) return a;
  std::vector<double> dist(static_cast<size_t>(n) * m);
  for (int e = 0; e < n; ++e) {
    // The nearest node is recorded regardless of blocking, so an electrode left without a node
    // still has a place in the grid to be counted at.
    double best = std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < m; ++k) {
      const double d = length(cur.p[interior[k]] - electrodes[e]);
      dist[e * m + k] = d;
      if (d < best) {
        best = d;
        a.nearest[e] = interior[k];
      }
    }
  }
  // Greedy: the closest pair of an unassigned electrode and a free node,
  // ties to the lower electrode, then the earlier node. Each electrode keeps
  // its first-nearest free node; only those whose node got blocked look
  // again.
  std::vector<char> blocked(cur.p.size(), 0);
  std::vector<char> done(n, 0);
  std::vector<int> best_k(n, -1);
  auto find_best = [&](int e) {
    best_k[e] = -1;
    double best = std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < m; ++k) {
      if (blocked[interior[k]]) continue;
      if (dist[e * m + k] < best) {
        best = dist[e * m + k];
        best_k[e] = static_cast<int>(k);
      }
    }
  };
  for (int e = 0; e < n; ++e) find_best(e);
  int close = 0;
  for (;;) {
    int pick = -1;
    double best = std::numeric_limits<double>::infinity();
    for (int e = 0; e < n; ++e) {
      // An electrode whose candidates are all blocked drops out here, and the loop ends when no
      // candidate is left.
      if (done[e] || best_k[e] < 0) continue;
      const double d = dist[e * m + best_k[e]];
      if (d < best) {
        best = d;
        pick = e;
      }
    }
    if (pick < 0) break;
    const int node = interior[best_k[pick]];
    done[pick] = 1;
    a.node_of[pick] = node;
    a.electrode_at[node] = pick;
    if (best < s * kCloseShare) ++close;
    const int r = node / cur.nc, c = node % cur.nc;
    // The node and its eight neighbours are closed to other electrodes, so two assigned nodes are
    // never adjacent. In a 5 x 5 grid, taking the centre node blocks all nine interior nodes.
    for (int dr = -1; dr <= 1; ++dr) {
      for (int dc = -1; dc <= 1; ++dc) {
        const int rr = r + dr, cc = c + dc;
        if (rr >= 0 && rr < cur.nr && cc >= 0 && cc < cur.nc) blocked[rr * cur.nc + cc] = 1;
      }
    }
    for (int e = 0; e < n; ++e) {
      // Blocking only ever takes nodes away, so a best node that is still free remains the best
      // and needs no new search.
      if (!done[e] && best_k[e] >= 0 && blocked[interior[best_k[e]]]) find_best(e);
    }
  }
  a.all_close = close == n;
  return a;
}

// Lengths and force scale of one step: springs rest at s and count as overstrained below s_min or
// above s_max.
struct Constants {
  double s, s_min, s_max, k;
};

void apply_forces(const Nodes& cur, const Nodes& prev, Nodes& next, const std::vector<Vec>& electrodes,
                  const Assignment& a, const Constants& K, StepCounts& counts) {
  static const int kNeighbours[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  // Reads only cur and prev and writes only next, so the order in which nodes are visited does not
  // affect the result.
  for (int r = 0; r < cur.nr; ++r) {
    for (int c = 0; c < cur.nc; ++c) {
      const Vec p = cur.at(r, c);
      Vec force;
      const int e = a.electrode_at[r * cur.nc + c];
      if (e >= 0) {
        const Vec to = electrodes[e] - p;
        const double d = length(to);
        const double near = 0.1 * K.s;
        // The pull rises from 0 to 0.5 over the first tenth of s, then more slowly to 1 at
        // distance s. At 0.55 s it is 0.5 + 0.5 * 0.45 / 0.9 = 0.75.
        double pull = d < near ? 0.5 * d / near : 0.5 + 0.5 * (d - near) / (0.9 * K.s);
        // Beyond s the pull jumps to a fixed 2 and the node's row and column are counted as too
        // far from their electrode.
        if (pull > 1) {
          pull = 2;
          counts.far_row[r] += 1;
          counts.far_col[c] += 1;
        }
        // A node exactly on its electrode has no direction to it, and dividing by d would fail.
        if (d > 0) force = force + (pull * K.k / d) * to;
      }
      for (int i = 0; i < 8; ++i) {
        const int rr = r + kNeighbours[i][0], cc = c + kNeighbours[i][1];
        if (rr < 0 || rr >= cur.nr || cc < 0 || cc >= cur.nc) continue;
        const Vec away = p - cur.at(rr, cc);
        const double d = length(away);
        // A square cell of side s has diagonals of 1.4142 s, which count as s, so all eight
        // springs are at rest together.
        const double len = i >= 4 ? d * kDiagonal : d;
        // Coinciding nodes have no direction between them, so a fixed one stands in and avoids a
        // division by 0.
        const Vec w = d > 0 ? (1 / d) * away : Vec{0, 1};
        double sign, f;
        // The force grows linearly from 0 at s to 1 at either limit, pushing apart when short and
        // pulling together when long. The two sides use different ranges because s_max is much
        // farther from s than s_min.
        if (len < K.s) {
          sign = 1;
          f = (K.s - len) / (K.s - K.s_min);
        } else {
          sign = -1;
          f = (len - K.s) / (K.s_max - K.s);
        }
        // Past a limit the force is held at 2, which keeps one bad spring from throwing a node far
        // away. Each end of the spring counts it for its own row and column.
        if (f > 1) {
          f = 2;
          auto& row = sign > 0 ? counts.compressed_row : counts.stretched_row;
          auto& col = sign > 0 ? counts.compressed_col : counts.stretched_col;
          row[r] += 1;
          col[c] += 1;
        }
        force = force + (sign * f * kSpringShare * K.k) * w;
      }
      // The change since the previous step serves as velocity, of which 0.7 survives. Setting prev
      // equal to the current position is therefore how a node is stopped.
      next.at(r, c) = p + kDamping * (p - prev.at(r, c)) + kTimeStep * force;
    }
  }
}

// The mean direction of the interior edges: columns along u, rows along v.
void grid_direction(const Nodes& n, Vec& u, Vec& v) {
  Vec sum;
  int count = 0;
  auto add = [&](Vec d, bool turn) {
    const double len = length(d);
    if (len == 0) return;
    Vec unit = (1 / len) * d;
    // A quarter turn brings row-to-row edges into line with the column-to-column ones, (0, 1)
    // becoming (1, 0), so both kinds can be summed into one direction.
    if (turn) unit = {unit.y, -unit.x};
    sum = sum + unit;
    ++count;
  };
  for (int r = 0; r < n.nr; ++r) {
    for (int c = 0; c < n.nc; ++c) {
      if (!n.interior(r, c)) continue;
      if (n.interior(r, c - 1)) add(n.at(r, c) - n.at(r, c - 1), false);
      if (n.interior(r - 1, c)) add(n.at(r, c) - n.at(r - 1, c), true);
    }
  }
  const double len = length(sum);
  // A 3 x 3 grid has a single interior node and so no interior edges; the x axis then serves as
  // the direction.
  u = count > 0 && len > 0 ? (1 / len) * sum : Vec{1, 0};
  v = {-u.y, u.x};
}

// Foot of the perpendicular from p on the endless line through a and b, so the result may lie
// outside the segment. When a and b coincide, a is returned.
Vec project_on_line(Vec p, Vec a, Vec b) {
  const Vec d = b - a;
  const double dd = dot(d, d);
  if (dd == 0) return a;
  return a + (dot(p - a, d) / dd) * d;
}

// Sets the border to a rectangle turned with the grid that encloses all electrodes and interior
// nodes. The electrode list must not be empty, because its mean is the origin of the measurements.
void fit_border(Nodes& n, const std::vector<Vec>& electrodes, double s) {
  Vec u, v;
  grid_direction(n, u, v);
  Vec o;
  for (const Vec& e : electrodes) o = o + e;
  o = (1.0 / static_cast<double>(electrodes.size())) * o;
  double a_min = std::numeric_limits<double>::infinity(), a_max = -a_min, b_min = a_min, b_max = -a_min;
  auto take = [&](Vec p) {
    const double a = dot(p - o, u), b = dot(p - o, v);
    a_min = std::min(a_min, a);
    a_max = std::max(a_max, a);
    b_min = std::min(b_min, b);
    b_max = std::max(b_max, b);
  };
  for (const Vec& e : electrodes) take(e);
  for (int r = 1; r <= n.nr - 2; ++r) {
    for (int c = 1; c <= n.nc - 2; ++c) take(n.at(r, c));
  }
  // Half a spacing on each side keeps the border clear of the outermost electrodes and interior
  // nodes.
  a_min -= s / 2;
  a_max += s / 2;
  b_min -= s / 2;
  b_max += s / 2;
  const int lr = n.nr - 1, lc = n.nc - 1;
  // The corners have to be set before the loops below, which project the other border nodes on the
  // lines between them.
  n.at(0, 0) = o + a_min * u + b_min * v;
  n.at(lr, 0) = o + a_min * u + b_max * v;
  n.at(0, lc) = o + a_max * u + b_min * v;
  n.at(lr, lc) = o + a_max * u + b_max * v;
  for (int c = 1; c < lc; ++c) {
    n.at(lr, c) = project_on_line(n.at(lr, c), n.at(lr, 0), n.at(lr, lc));
    n.at(0, c) = project_on_line(n.at(0, c), n.at(0, 0), n.at(0, lc));
  }
  for (int r = 1; r < lr; ++r) {
    n.at(r, 0) = project_on_line(n.at(r, 0), n.at(0, 0), n.at(lr, 0));
    n.at(r, lc) = project_on_line(n.at(r, lc), n.at(0, lc), n.at(lr, lc));
  }
}

// One pass over the node's ring: true when a line moved it.
bool untangle_pass(const Nodes& n, int r, int c, Vec& p, Vec before, double shift) {
  // The eight neighbours in a closed loop. With columns along x and rows along y, as
  // mesh_test_start lays them, it runs counterclockwise, so the inside is to the left of each
  // edge.
  static const int kRing[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};
  bool moved = false;
  for (int i = 0; i < 8; ++i) {
    const Vec a0 = n.at(r + kRing[i][0], c + kRing[i][1]);
    const Vec b0 = n.at(r + kRing[(i + 1) % 8][0], c + kRing[(i + 1) % 8][1]);
    const Vec d = b0 - a0;
    const double len = length(d);
    if (len == 0) continue;
    // Each edge is moved inwards by shift, so a node lying exactly on an edge counts as outside.
    const Vec left = (shift / len) * Vec{-d.y, d.x};
    const Vec a = a0 + left;
    if (cross(d, p - a) >= 0) continue;  // on the line or left of it: inside
    const Vec m = before - p;
    const double denom = cross(d, m);
    Vec q;
    if (denom == 0) {
      q = project_on_line(p, a, a + d);
    } else {
      const double t = cross(a - p, d) / denom;
      q = p + t * m;
    }
    if (q.x != p.x || q.y != p.y) moved = true;
    p = q;
  }
  return moved;
}

// Interior nodes pushed back inside their ring; corrected[i] marks the moved
// ones.
void untangle(Nodes& next, const Nodes& cur, double s_min, std::vector<char>& corrected) {
  // The inward margin is tiny beside the shortest accepted spring, so it hardly affects well
  // placed nodes.
  const double shift = s_min / 1000;
  for (int r = 1; r <= next.nr - 2; ++r) {
    for (int c = 1; c <= next.nc - 2; ++c) {
      const Vec start = next.at(r, c);
      Vec p = start;
      int moving_passes = 0;
      bool any = false;
      for (int pass = 0; pass < kUntanglePasses; ++pass) {
        // Neighbours are read from next, where nodes handled earlier in this sweep already have
        // their new positions.
        if (!untangle_pass(next, r, c, p, cur.at(r, c), shift)) break;
        any = true;
        ++moving_passes;
      }
      if (!any) continue;
      corrected[static_cast<size_t>(r) * next.nc + c] = 1;
      // If all ten passes still moved the node, no pass settled and its start position is kept.
      // The mark stays set, so the caller clears its velocity all the same.
      next.at(r, c) = moving_passes == kUntanglePasses ? start : p;
    }
  }
}

double stall_ratio(const DoubleArray& history) {
  // A short history gives 0, below every threshold, so the grid cannot change shape until enough
  // steps have been recorded.
  if (history.count < kMeshTestHistory) return 0;
  double recent = 0, all = 0;
  for (uint64_t i = 0; i < kMeshTestHistory; ++i) {
    const double sq = history.data[i] * history.data[i];
    all += sq;
    if (i < kMeshTestRecent) recent += sq;
  }
  // A grid that has not moved at all for the whole history has stalled.
  if (all == 0) return 1;
  // Root mean square of the newest entries against that of the whole history. Steady motion gives
  // 1, while motion that is still dying down gives less.
  return std::sqrt(recent / kMeshTestRecent) / std::sqrt(all / kMeshTestHistory);
}

// The longer the current shape has been running, the lower the ratio that counts as stalled: step
// 500 needs more than 0.98, step 501 only more than 0.97.
double stall_threshold(uint64_t steps) {
  if (steps <= 500) return 0.98;
  if (steps <= 1000) return 0.97;
  if (steps <= 2000) return 0.96;
  return 0.95;
}

double triangle_area(Vec a, Vec b, Vec c) { return std::fabs(cross(b - a, c - a)) / 2; }

// The cell of the worst quality below kWorstQuality; false when none.
bool worst_cell(const Nodes& n, double s_min, int& wr, int& wc, double& wdc, double& wdr) {
  // Starting at the limit means that only cells below it can be chosen.
  double worst = kWorstQuality;
  bool found = false;
  for (int r = 0; r <= n.nr - 2; ++r) {
    for (int c = 0; c <= n.nc - 2; ++c) {
      const Vec p00 = n.at(r, c), p01 = n.at(r, c + 1), p10 = n.at(r + 1, c), p11 = n.at(r + 1, c + 1);
      const double dc = length(p01 - p00), dr = length(p10 - p00);
      // Cells with a very short side are passed over here, which also rules out a division by 0.
      if (dc < s_min || dr < s_min) continue;
      // Area over the product of two sides: 1 for a rectangle and the sine of the angle for a
      // parallelogram. One leaning at 30 degrees scores 0.5 and is below the limit.
      const double q = (triangle_area(p00, p01, p11) + triangle_area(p11, p10, p00)) / (dc * dr);
      if (q == 0 || !(q < worst)) continue;
      worst = q;
      found = true;
      wr = r;
      wc = c;
      wdc = dc;
      wdr = dr;
    }
  }
  return found;
}

// The interior row and column with the largest count score above 0.
bool busiest(const std::vector<double>& row, const std::vector<double>& col, int nr, int nc, int& bi, int& bj) {
  double best = 0;
  bool found = false;
  for (int i = 1; i <= nr - 2; ++i) {
    for (int j = 1; j <= nc - 2; ++j) {
      const double score = col[j] / nc + row[i] / nr;
      // Starting from 0 with a strict comparison means that a grid without counts gives false and
      // leaves bi and bj alone, and that ties keep the lowest row, then the lowest column.
      if (score > best) {
        best = score;
        bi = i;
        bj = j;
        found = true;
      }
    }
  }
  return found;
}

// The box of the electrodes (n x 2, not empty).
void point_bounds(const Matrix& points, double& min_x, double& max_x, double& min_y, double& max_y) {
  const DoubleArray xs = points.column_to_array(0), ys = points.column_to_array(1);
  min_x = xs.min_value();
  max_x = xs.max_value();
  min_y = ys.min_value();
  max_y = ys.max_value();
}

// Columns are edited as rows of the transposed matrix, which is turned back even when the removal
// failed.
bool remove_matrix_column(Matrix& m, uint64_t c) {
  if (c >= m.cols || !m.transpose()) return false;
  const bool ok = m.remove_row(c);
  m.transpose();
  return ok;
}

bool insert_matrix_column(Matrix& m, uint64_t c, DoubleArray values) {
  if (c > m.cols || !m.transpose()) return false;
  const bool ok = m.insert_row(c, std::move(values));
  m.transpose();
  return ok;
}

// The x and y matrices must lose the same column, since a node is one entry from each.
bool remove_grid_column(Matrix& gx, Matrix& gy, uint64_t c) {
  return c < gx.cols && remove_matrix_column(gx, c) && remove_matrix_column(gy, c);
}
bool remove_grid_row(Matrix& gx, Matrix& gy, uint64_t r) { return r < gx.rows && gx.remove_row(r) && gy.remove_row(r); }

// Adapts the grid's shape from the new positions; true when a row or a
// column changed. done is set when nothing changed and all electrodes are
// close.
bool adapt_grid(Matrix& gx, Matrix& gy, const Nodes& next, const StepCounts& counts, const Constants& K,
                bool all_close, bool& done) {
  // Causes are tried in a fixed order, namely skewed cells, compressed springs, stretched springs
  // and far electrodes, and at most one row or column changes per call.
  const int nr = next.nr, nc = next.nc;
  int r = 0, c = 0;
  double dc = 0, dr = 0;
  if (worst_cell(next, K.s_min, r, c, dc, dr)) {
    // The longer side of the cell is split. Column 0 is replaced by 1, because a split needs a
    // neighbour on both sides.
    if (dc > dr) return dc >= K.s_min && split_grid_column(gx, gy, c == 0 ? 1 : c);
    return dr >= K.s_min && split_grid_row(gx, gy, r == 0 ? 1 : r);
  }
  int i = 0, j = 0;
  if (busiest(counts.compressed_row, counts.compressed_col, nr, nc, i, j)) {
    const bool column_first = counts.compressed_col[j] / nc > counts.compressed_row[i] / nr;
    if (column_first) {
      // A direction already at the minimum size is not reduced; the other one is tried, and if
      // neither can shrink, control goes on to the splits.
      if (nc > kMeshTestMinimumNodes) return remove_grid_column(gx, gy, j);
      if (nr > kMeshTestMinimumNodes) return remove_grid_row(gx, gy, i);
    } else {
      if (nr > kMeshTestMinimumNodes) return remove_grid_row(gx, gy, i);
      if (nc > kMeshTestMinimumNodes) return remove_grid_column(gx, gy, j);
    }
  }
  const std::vector<double>* searches[2][2] = {{&counts.stretched_row, &counts.stretched_col},
                                               {&counts.far_row, &counts.far_col}};
  for (auto& s : searches) {
    if (!busiest(*s[0], *s[1], nr, nc, i, j)) continue;
    // The comparison divides the column count by nr and the row count by nc.
    if ((*s[1])[j] / nr > (*s[0])[i] / nc) return split_grid_column(gx, gy, j);
    return split_grid_row(gx, gy, i);
  }
  // Reached only when no cause for a change was found, so the fit is finished if the electrodes
  // are close as well.
  done = all_close;
  return false;
}

}  // namespace

// Half the smallest distance between two distinct points, found by comparing all pairs. Points at
// 0, 3 and 10 on a line give 1.5. Duplicates are ignored, and a single point or all points in one
// place give 0, which makes the step function skip.
double mesh_test_node_spacing(const Matrix& points) noexcept {
  if (points.is_empty()) return 0;
  double smallest = std::numeric_limits<double>::infinity();
  for (uint64_t i = 0; i < points.rows; ++i) {
    for (uint64_t j = i + 1; j < points.rows; ++j) {
      const double d = std::hypot(points.at(i, 0) - points.at(j, 0), points.at(i, 1) - points.at(j, 1));
      if (d > 0 && d < smallest) smallest = d;
    }
  }
  return std::isfinite(smallest) ? 0.5 * smallest : 0;
}

bool mesh_test_start(MeshTestGrid& grid, MeshTestValues& values, const Matrix& table) noexcept {
  grid = MeshTestGrid();
  // Cleared before the checks, so a rejected table leaves a spacing with which no step runs.
  values.node_spacing = 0;
  if (table.is_empty() || table.cols != 3) return false;
  if (!grid.points.resize(table.rows, 2)) return false;
  for (uint64_t i = 0; i < table.rows; ++i) {
    grid.points.at(i, 0) = table.at(i, 0);
    grid.points.at(i, 1) = table.at(i, 1);
  }
  double min_x, max_x, min_y, max_y;
  point_bounds(grid.points, min_x, max_x, min_y, max_y);
  values.node_spacing = mesh_test_node_spacing(grid.points);
  const int n = kMeshTestStartNodes;
  if (!grid.grid_x.resize(n, n) || !grid.grid_y.resize(n, n)) return false;
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      // Dividing by n - 1 puts the first and last nodes exactly on the edges of the electrodes'
      // box.
      grid.grid_x.at(r, c) = min_x + c * (max_x - min_x) / (n - 1);
      grid.grid_y.at(r, c) = min_y + r * (max_y - min_y) / (n - 1);
    }
  }
  // Equal previous positions mean that the grid starts at rest.
  grid.prev_x.assign(grid.grid_x);
  grid.prev_y.assign(grid.grid_y);
  return true;
}

MeshStep run_point_cloud_mesh_test(MeshTestGrid& grid, MeshTestValues& values) noexcept {
  const double s = values.node_spacing;
  // A spacing of 0 divides every force by nothing, and a grid without
  // interior nodes has nothing to fit.
  if (!(s > 0) || grid.grid_x.rows < kMeshTestMinimumNodes || grid.grid_x.cols < kMeshTestMinimumNodes ||
      grid.points.is_empty())
    return MeshStep::kSkipped;
  values.step_count += 1;
  // k is chosen so that a force of k moves a node by s_min / 100 in one step. With s = 1, s_min is
  // about 0.354, k about 35.4 and the move about 0.0035.
  const Constants K{s, s / kSqrt8, kSqrt8 * s, (s / kSqrt8) / 100 / kTimeStep};
  const Nodes cur = nodes_of(grid.grid_x, grid.grid_y);
  const Nodes prev = nodes_of(grid.prev_x, grid.prev_y);
  std::vector<Vec> electrodes(grid.points.rows);
  for (uint64_t i = 0; i < grid.points.rows; ++i) electrodes[i] = {grid.points.at(i, 0), grid.points.at(i, 1)};

  const Assignment a = assign_electrodes(cur, electrodes, s);
  StepCounts counts(cur.nr, cur.nc);
  Nodes next = cur;
  apply_forces(cur, prev, next, electrodes, a, K, counts);
  // Electrodes that got no node count as far at their nearest interior node, so crowded places can
  // gain a row or column.
  for (size_t e = 0; e < electrodes.size(); ++e) {
    if (a.node_of[e] >= 0 || a.nearest[e] < 0) continue;
    counts.far_row[a.nearest[e] / cur.nc] += 1;
    counts.far_col[a.nearest[e] % cur.nc] += 1;
  }
  // The border goes first, because it forms part of the ring around the outer interior nodes that
  // untangle checks.
  fit_border(next, electrodes, s);
  std::vector<char> corrected(next.p.size(), 0);
  untangle(next, cur, K.s_min, corrected);

  double motion = 0;
  for (size_t i = 0; i < next.p.size(); ++i) motion += length(next.p[i] - cur.p[i]);
  // Mean displacement in hundredths of the spacing: with s = 2, a mean move of 0.01 gives 0.5.
  motion = motion / static_cast<double>(next.p.size()) / (s / 100);
  // The newest value goes to the front, where stall_ratio expects the recent entries and from
  // where keep_first drops the oldest.
  values.motion_history.insert_value(0, motion);
  if (values.motion_history.count > kMeshTestHistory) values.motion_history.keep_first(kMeshTestHistory);

  // Previous positions become the current ones for every node.
  store(cur, grid.prev_x, grid.prev_y);
  store(next, grid.grid_x, grid.grid_y);
  MeshStep result = MeshStep::kMoved;
  if (stall_ratio(values.motion_history) > stall_threshold(values.step_count)) {
    bool done = false;
    if (adapt_grid(grid.grid_x, grid.grid_y, next, counts, K, a.all_close, done)) {
      // The old previous positions no longer match the new shape. Copying the grid restores the
      // match and brings all nodes to rest.
      grid.prev_x.assign(grid.grid_x);
      grid.prev_y.assign(grid.grid_y);
      values.step_count = 0;
      // An empty history gives the new shape a full run of steps before it can be judged as
      // stalled.
      values.motion_history.release();
      mesh_test_key(grid, MeshTestKey::kOther);  // keeps the selection inside
      return MeshStep::kShapeChanged;
    }
    if (done) result = MeshStep::kDone;
  }
  // Nodes the untangling moved lose their velocity.
  for (int r = 0; r < next.nr; ++r) {
    for (int c = 0; c < next.nc; ++c) {
      if (!corrected[static_cast<size_t>(r) * next.nc + c]) continue;
      grid.prev_x.at(r, c) = next.at(r, c).x;
      grid.prev_y.at(r, c) = next.at(r, c).y;
    }
  }
  return result;
}

// Replaces interior column c by two, each a third of the way towards its neighbour. With columns
// at 0, 3 and 6, the middle one becomes 2.01 and 3.99. The first and last columns are refused
// because they lack a neighbour on one side.
bool split_grid_column(Matrix& gx, Matrix& gy, uint64_t c) noexcept {
  if (gx.is_empty() || c < 1 || c + 2 > gx.cols) return false;
  for (Matrix* m : {&gx, &gy}) {
    DoubleArray inserted, moved;
    for (uint64_t r = 0; r < m->rows; ++r) {
      inserted.push_back(kSplitNear * m->at(r, c) + kSplitFar * m->at(r, c + 1));
      moved.push_back(kSplitNear * m->at(r, c) + kSplitFar * m->at(r, c - 1));
    }
    // Column c is overwritten only after both new columns were computed from its old values.
    for (uint64_t r = 0; r < m->rows; ++r) m->at(r, c) = moved.data[r];
    if (!insert_matrix_column(*m, c + 1, std::move(inserted))) return false;
  }
  return true;
}

// The same split for rows: row r moves towards r - 1 and the new row r + 1 lies towards the old
// one there.
bool split_grid_row(Matrix& gx, Matrix& gy, uint64_t r) noexcept {
  if (gx.is_empty() || r < 1 || r + 2 > gx.rows) return false;
  for (Matrix* m : {&gx, &gy}) {
    DoubleArray inserted, moved;
    for (uint64_t c = 0; c < m->cols; ++c) {
      inserted.push_back(kSplitNear * m->at(r, c) + kSplitFar * m->at(r + 1, c));
      moved.push_back(kSplitNear * m->at(r, c) + kSplitFar * m->at(r - 1, c));
    }
    for (uint64_t c = 0; c < m->cols; ++c) m->at(r, c) = moved.data[c];
    if (!m->insert_row(r + 1, std::move(inserted))) return false;
  }
  return true;
}

void mesh_test_key(MeshTestGrid& grid, MeshTestKey key) noexcept {
  Matrix& gx = grid.grid_x;
  Matrix& gy = grid.grid_y;
  const int64_t nr = gx.is_empty() ? 0 : static_cast<int64_t>(gx.rows);
  const int64_t nc = gx.is_empty() ? 0 : static_cast<int64_t>(gx.cols);
  const int64_t row = grid.selected_row, col = grid.selected_col;
  bool edited = false;
  switch (key) {
    case MeshTestKey::kLeft: --grid.selected_col; break;
    case MeshTestKey::kRight: ++grid.selected_col; break;
    // Up raises the row number because y grows upwards in the drawing; see the flip in
    // mesh_test_pixel.
    case MeshTestKey::kUp: ++grid.selected_row; break;
    case MeshTestKey::kDown: --grid.selected_row; break;
    case MeshTestKey::kRemoveColumn:
      // No minimum size is enforced here; a grid that becomes too small makes the step function
      // return kSkipped.
      edited = col >= 0 && col < nc && remove_grid_column(gx, gy, static_cast<uint64_t>(col));
      break;
    case MeshTestKey::kRemoveRow:
      edited = row >= 0 && row < nr && remove_grid_row(gx, gy, static_cast<uint64_t>(row));
      break;
    case MeshTestKey::kInsertColumn:
      // The new column lies midway between the selected one and the next, so the last column has
      // nothing to pair with.
      if (col >= 0 && col + 1 < nc) {
        for (Matrix* m : {&gx, &gy}) {
          DoubleArray mid;
          for (int64_t r = 0; r < nr; ++r) mid.push_back((m->at(r, col) + m->at(r, col + 1)) / 2);
          insert_matrix_column(*m, static_cast<uint64_t>(col + 1), std::move(mid));
        }
        edited = true;
      }
      break;
    case MeshTestKey::kInsertRow:
      if (row >= 0 && row + 1 < nr) {
        for (Matrix* m : {&gx, &gy}) {
          DoubleArray mid;
          for (int64_t c = 0; c < nc; ++c) mid.push_back((m->at(row, c) + m->at(row + 1, c)) / 2);
          m->insert_row(static_cast<uint64_t>(row + 1), std::move(mid));
        }
        edited = true;
      }
      break;
    case MeshTestKey::kOther: break;
  }
  // Previous positions must follow the new shape, which also brings the grid to rest.
  if (edited) {
    grid.prev_x.assign(gx);
    grid.prev_y.assign(gy);
  }
  const int64_t rows_now = gx.is_empty() ? 0 : static_cast<int64_t>(gx.rows);
  const int64_t cols_now = gx.is_empty() ? 0 : static_cast<int64_t>(gx.cols);
  // Arrow keys may have stepped outside, and edits may have shrunk the grid. The inner maximum
  // keeps the range valid for an empty grid, where the selection becomes 0.
  grid.selected_row = std::clamp<int64_t>(grid.selected_row, 0, std::max<int64_t>(rows_now - 1, 0));
  grid.selected_col = std::clamp<int64_t>(grid.selected_col, 0, std::max<int64_t>(cols_now - 1, 0));
}

MeshTestView mesh_test_view(const Matrix& points) noexcept {
  MeshTestView view;
  if (points.is_empty()) return view;
  double min_x, max_x, min_y, max_y;
  point_bounds(points, min_x, max_x, min_y, max_y);
  // One margin for both axes, a tenth of the larger range. Points spanning 10 by 4 get a margin of
  // 1 and, below, an extent of 12 for both axes, so x and y share one scale.
  const double e = 0.1 * std::max(max_x - min_x, max_y - min_y);
  view.x0 = min_x - e;
  view.y0 = min_y - e;
  view.extent = std::max(max_x + e - view.x0, max_y + e - view.y0);
  // Every electrode at one point: a unit scale instead of a division by 0.
  if (!(view.extent > 0)) view.extent = 1;
  return view;
}

void mesh_test_pixel(const MeshTestView& view, double x, double y, int& px, int& py) noexcept {
  px = static_cast<int>((x - view.x0) / view.extent * kMeshTestDrawWidth);
  // Pixel rows count downwards, so y is flipped: y0 falls on the bottom row.
  py = static_cast<int>((kMeshTestDrawHeight - 1) - (y - view.y0) / view.extent * kMeshTestDrawHeight);
}
