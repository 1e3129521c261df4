/*
 * Contours structured grids by trying three routes in turn. On the flat route place_edge_points
 * writes the output points and records in Run::edge_base where the points of an edge begin;
 * build_lines then has contour_cell_rows turn cells into segments that look those ids up, so the
 * two must run in that order. Both split the grid's rows into chunks and place the chunks' results
 * by running sums, which keeps the output order independent of thread timing. A grid or setting
 * that fails the flat test goes to ContourLevelsApart, and what that refuses goes to the
 * superclass.
 */
#include "code/vtk/ui/grid_contour_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkStructuredGrid.h>

#include "code/vtk/chunk_workers.h"
#include "code/vtk/ui/flat_grid.h"
#include "code/vtk/ui/keep_attributes.h"
#include "code/vtk/ui/poly_parts.h"

vtkStandardNewMacro(vtkGridContourFilter);

namespace {

constexpr int64_t kMinRowsPerChunk = 4;

// A float or double array read as doubles (copied when float).
struct DoubleView {
  // For a float array values points into copy, so a DoubleView may be moved (a moved vector takes
  // its buffer along) but not copied: the duplicate would still point into the first one's buffer.
  // For a double array values points into the VTK array, which must outlive the view.
  std::vector<double> copy;
  const double* values = nullptr;
  int components = 0;
  bool read(vtkDataArray* a) {
    if (a == nullptr) return false;
    components = a->GetNumberOfComponents();
    if (auto* d = vtkDoubleArray::FastDownCast(a)) {
      values = d->GetPointer(0);
      return true;
    }
    // Any other type is refused, which makes RequestData leave the fast path when the scalars or
    // the points are of that type.
    auto* f = vtkFloatArray::FastDownCast(a);
    if (f == nullptr) return false;
    const float* in = f->GetPointer(0);
    copy.assign(in, in + a->GetNumberOfValues());
    values = copy.data();
    return true;
  }
};

// An output point array filled from its input array by linear interpolation.
struct ArrayLink {
  DoubleView in;
  // One of the two outputs is set, matching the type of the input array; interpolate falls to
  // out_f whenever out_d is null.
  double* out_d = nullptr;
  float* out_f = nullptr;
  void interpolate(vtkIdType id, vtkIdType a, vtkIdType b, double t) const {
    const int n = in.components;
    for (int c = 0; c < n; ++c) {
      const double va = in.values[a * n + c];
      // With 2 at a, 6 at b and t = 0.25 this gives 2 + 0.25 * 4 = 3.
      const double v = va + t * (in.values[b * n + c] - va);
      if (out_d != nullptr) {
        out_d[id * n + c] = v;
      } else {
        out_f[id * n + c] = static_cast<float>(v);
      }
    }
  }
};

// The levels crossing an edge whose ends hold a and b: those in (low,
// high], a corner at or above a level being inside it. None at a NaN end.
struct LevelRange {
  // Indices into the sorted levels, last excluded; first == last means no crossing.
  vtkIdType first = 0, last = 0;
};

LevelRange crossing_levels(const std::vector<double>& levels, double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return {};
  // Levels equal to the lower end are skipped and those equal to the higher end kept: with levels
  // {1, 2, 3} and ends 1 and 3 the result is [1, 3), the levels 2 and 3. Equal ends give an empty
  // range, so the interpolation never divides by a zero difference. This must agree with the >=
  // test in contour_cell_rows, or a segment would ask for a point that was never made.
  const auto lo = std::upper_bound(levels.begin(), levels.end(), std::min(a, b));
  const auto hi = std::upper_bound(lo, levels.end(), std::max(a, b));
  return {lo - levels.begin(), hi - levels.begin()};
}

// Everything one run needs, read-only while the workers run.
struct Run {
  FlatGrid plane;
  std::vector<double> levels;  // sorted
  const double* s = nullptr;   // the scalars, per point
  DoubleView points;
  std::vector<ArrayLink> arrays;
  double* out_points_d = nullptr;
  float* out_points_f = nullptr;
  // Per edge: the id of its point at level k is edge_base + k.
  std::vector<vtkIdType> edge_base;
};

// Calls visit(edge, a, b) for the edges of point row iw: along u, then
// along w towards the next row.
template <class Visit>
void for_row_edges(const FlatGrid& p, vtkIdType iw, Visit&& visit) {
  // The visiting order fixes the ids of the output points. The last row has no w edges, so each
  // edge of the grid comes up once: 3 by 2 points give 2 + 3 edges for row 0 and 2 for row 1.
  for (vtkIdType iu = 0; iu + 1 < p.nu; ++iu) visit(p.u_edge(iu, iw), p.point(iu, iw), p.point(iu + 1, iw));
  if (iw + 1 >= p.nw) return;
  for (vtkIdType iu = 0; iu < p.nu; ++iu) visit(p.w_edge(iu, iw), p.point(iu, iw), p.point(iu, iw + 1));
}

// The points: counted per chunk of rows, then placed at their ids.
vtkIdType place_edge_points(Run& r, vtkPoints* out_points, vtkPointData* out_pd, vtkPointData* in_pd) {
  const FlatGrid& p = r.plane;
  r.edge_base.assign(static_cast<size_t>(p.edge_count()), 0);
  const int64_t chunks = work_chunk_count(p.nw, kMinRowsPerChunk);
  std::vector<vtkIdType> chunk_points(static_cast<size_t>(chunks) + 1, 0);
  // First pass: only counts. The second pass must use the same chunks and the same crossing test,
  // since its ids start from these counts.
  run_work_chunks(p.nw, chunks, [&](int64_t c, int64_t begin, int64_t end) {
    vtkIdType n = 0;
    for (vtkIdType iw = begin; iw < end; ++iw) {
      for_row_edges(p, iw, [&](vtkIdType, vtkIdType a, vtkIdType b) {
        const LevelRange k = crossing_levels(r.levels, r.s[a], r.s[b]);
        n += k.last - k.first;
      });
    }
    // Stored one slot up, so that the running sum below turns counts into start ids: counts 5, 0,
    // 7 become 0, 5, 5, 12, the last being the total.
    chunk_points[static_cast<size_t>(c) + 1] = n;
  });
  for (int64_t c = 0; c < chunks; ++c) chunk_points[c + 1] += chunk_points[c];
  const vtkIdType total = chunk_points[static_cast<size_t>(chunks)];

  // Sized before the raw pointers are taken, as resizing may move the storage; from here on the
  // workers write by id and nothing grows.
  out_points->SetNumberOfPoints(total);
  r.out_points_d = nullptr;
  r.out_points_f = nullptr;
  if (auto* d = vtkDoubleArray::FastDownCast(out_points->GetData())) r.out_points_d = d->GetPointer(0);
  if (auto* f = vtkFloatArray::FastDownCast(out_points->GetData())) r.out_points_f = f->GetPointer(0);
  // Every input point array, interpolated, keeping its name and attribute.
  for (int i = 0; i < in_pd->GetNumberOfArrays(); ++i) {
    vtkDataArray* in = in_pd->GetArray(i);
    vtkSmartPointer<vtkDataArray> out = vtk::TakeSmartPointer(in->NewInstance());
    out->SetName(in->GetName());
    out->SetNumberOfComponents(in->GetNumberOfComponents());
    out->SetNumberOfTuples(total);
    keep_attributes(in_pd, in, out_pd, out_pd->AddArray(out));
    ArrayLink link;
    // The result needs no check here: RequestData gets this far only when all_floating_arrays has
    // accepted the point data.
    link.in.read(in);
    if (auto* d = vtkDoubleArray::FastDownCast(out)) link.out_d = d->GetPointer(0);
    if (auto* f = vtkFloatArray::FastDownCast(out)) link.out_f = f->GetPointer(0);
    r.arrays.push_back(std::move(link));
  }

  run_work_chunks(p.nw, chunks, [&](int64_t c, int64_t begin, int64_t end) {
    vtkIdType id = chunk_points[static_cast<size_t>(c)];
    for (vtkIdType iw = begin; iw < end; ++iw) {
      for_row_edges(p, iw, [&](vtkIdType edge, vtkIdType a, vtkIdType b) {
        const LevelRange k = crossing_levels(r.levels, r.s[a], r.s[b]);
        // Shifted by k.first so that a lookup can add the level's index directly: levels 2 and 3
        // placed at ids 10 and 11 give a base of 8. The base alone may be negative and means
        // nothing for a level that does not cross the edge. Each edge is visited once, so no two
        // chunks write the same entry.
        r.edge_base[edge] = id - k.first;
        // From the lower value to the higher, as vtkQuad interpolates.
        if (r.s[a] > r.s[b]) std::swap(a, b);
        const double* xa = r.points.values + 3 * a;
        const double* xb = r.points.values + 3 * b;
        for (vtkIdType level = k.first; level < k.last; ++level, ++id) {
          // After the swap a holds the lower value, so for finite ends t lies above 0 and reaches
          // 1 when the level equals the higher end. Ends 0 and 4 with level 1 give 0.25.
          const double t = (r.levels[level] - r.s[a]) / (r.s[b] - r.s[a]);
          for (int j = 0; j < 3; ++j) {
            const double x = xa[j] + t * (xb[j] - xa[j]);
            if (r.out_points_d != nullptr) {
              r.out_points_d[3 * id + j] = x;
            } else {
              r.out_points_f[3 * id + j] = static_cast<float>(x);
            }
          }
          for (const ArrayLink& link : r.arrays) link.interpolate(id, a, b, t);
        }
      });
    }
  });
  return total;
}

// Corners 0..3 of a cell go (iu, iw), (iu + 1, iw), (iu + 1, iw + 1),
// (iu, iw + 1); edge i joins corner i and corner i + 1. Per case (bit i set
// when corner i is at or above the level): the crossed edge pairs, -1 for
// none. The two saddles keep the inside corners apart.
constexpr int kSegments[16][4] = {
    {-1, -1, -1, -1}, {0, 3, -1, -1}, {0, 1, -1, -1}, {1, 3, -1, -1}, {1, 2, -1, -1}, {0, 3, 1, 2},
    {0, 2, -1, -1},   {2, 3, -1, -1}, {2, 3, -1, -1}, {0, 2, -1, -1}, {0, 1, 2, 3},  {1, 2, -1, -1},
    {1, 3, -1, -1},   {0, 1, -1, -1}, {0, 3, -1, -1}, {-1, -1, -1, -1}};

// The segments of the cells in rows [begin, end): point pairs and their
// cells, in cell order, then level order.
void contour_cell_rows(const Run& r, vtkIdType begin, vtkIdType end, std::vector<vtkIdType>& pairs,
                       std::vector<vtkIdType>& cells) {
  // Needs edge_base filled by place_edge_points. For every segment two ids go into pairs and one
  // into cells; build_lines relies on that ratio.
  const FlatGrid& p = r.plane;
  const double* s = r.s;
  for (vtkIdType iw = begin; iw < end; ++iw) {
    for (vtkIdType iu = 0; iu + 1 < p.nu; ++iu) {
      const vtkIdType corner[4] = {p.point(iu, iw), p.point(iu + 1, iw), p.point(iu + 1, iw + 1), p.point(iu, iw + 1)};
      const double v[4] = {s[corner[0]], s[corner[1]], s[corner[2]], s[corner[3]]};
      // In the order kSegments expects: edge 1 is the w edge on the far side of the cell, edge 3
      // the one at iu, and edge 2 the u edge of the next row.
      const vtkIdType edge[4] = {p.u_edge(iu, iw), p.w_edge(iu + 1, iw), p.u_edge(iu, iw + 1), p.w_edge(iu, iw)};
      // A NaN corner is below every level, like VTK's comparison makes it.
      double lo = HUGE_VAL, hi = -HUGE_VAL;
      bool has_nan = false;
      for (double x : v) {
        if (std::isnan(x)) {
          has_nan = true;
          continue;
        }
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
      // True only when all four corners are NaN.
      if (hi < lo) continue;
      // A NaN corner lies below every level, so the scan has to start at the lowest level instead
      // of above the smallest number.
      const auto first = has_nan ? r.levels.begin() : std::upper_bound(r.levels.begin(), r.levels.end(), lo);
      const auto last = std::upper_bound(first, r.levels.end(), hi);
      for (auto level = first; level != last; ++level) {
        int index = 0;
        for (int i = 0; i < 4; ++i) {
          // Corner values 0, 2, 2, 0 at level 1 set bits 1 and 2, index 6, whose segment joins
          // edges 0 and 2.
          if (v[i] >= *level) index |= 1 << i;
        }
        const vtkIdType k = level - r.levels.begin();
        for (int seg = 0; seg < 4 && kSegments[index][seg] >= 0; seg += 2) {
          const int e0 = kSegments[index][seg];
          const int e1 = kSegments[index][seg + 1];
          // crossing_levels makes no points on an edge with a NaN end, so the id computed for it
          // would belong to some other point.
          if (std::isnan(v[e0]) || std::isnan(v[(e0 + 1) % 4]) || std::isnan(v[e1]) || std::isnan(v[(e1 + 1) % 4])) {
            continue;
          }
          pairs.push_back(r.edge_base[edge[e0]] + k);
          pairs.push_back(r.edge_base[edge[e1]] + k);
          // The input cell's id, by which build_lines copies the cell data: with nu = 5, iw = 2
          // and iu = 3 it is 2 * 4 + 3 = 11.
          cells.push_back(iw * (p.nu - 1) + iu);
        }
      }
    }
  }
}

// The line cells, gathered chunk by chunk; the input cell data copied to
// them.
void build_lines(const Run& r, vtkPolyData* output, vtkCellData* in_cd) {
  const FlatGrid& p = r.plane;
  const int64_t chunks = work_chunk_count(p.nw - 1, kMinRowsPerChunk);
  std::vector<std::vector<vtkIdType>> pairs(static_cast<size_t>(chunks));
  std::vector<std::vector<vtkIdType>> cells(static_cast<size_t>(chunks));
  run_work_chunks(p.nw - 1, chunks, [&](int64_t c, int64_t begin, int64_t end) {
    contour_cell_rows(r, begin, end, pairs[static_cast<size_t>(c)], cells[static_cast<size_t>(c)]);
  });
  std::vector<vtkIdType> start(static_cast<size_t>(chunks) + 1, 0);
  // First line of each chunk: sizes 3, 0, 4 give starts 0, 3, 3 and a count of 7.
  for (int64_t c = 0; c < chunks; ++c) start[c + 1] = start[c] + static_cast<vtkIdType>(cells[c].size());
  const vtkIdType count = start[static_cast<size_t>(chunks)];

  vtkNew<vtkIdTypeArray> offsets;
  vtkNew<vtkIdTypeArray> connectivity;
  // One more than the lines, since a cell ends where the next one starts; two lines have offsets
  // 0, 2, 4.
  offsets->SetNumberOfValues(count + 1);
  connectivity->SetNumberOfValues(2 * count);
  vtkIdType* off = offsets->GetPointer(0);
  vtkIdType* conn = connectivity->GetPointer(0);
  // One work item per chunk, each writing its own range of both arrays.
  run_work_chunks(chunks, chunks, [&](int64_t c, int64_t, int64_t) {
    const vtkIdType at = start[static_cast<size_t>(c)];
    std::copy(pairs[c].begin(), pairs[c].end(), conn + 2 * at);
    for (vtkIdType i = 0; i < static_cast<vtkIdType>(cells[c].size()); ++i) off[at + i] = 2 * (at + i);
  });
  off[count] = 2 * count;
  vtkNew<vtkCellArray> lines;
  lines->SetData(offsets, connectivity);
  output->SetLines(lines);

  if (in_cd->GetNumberOfArrays() == 0) return;
  vtkCellData* out_cd = output->GetCellData();
  out_cd->CopyAllocate(in_cd, count);
  vtkIdType line = 0;
  // Stays on one thread because CopyData inserts into the shared output arrays. Walking the chunks
  // in order gives each line the same number as in the offsets.
  for (const auto& chunk : cells) {
    for (vtkIdType cell : chunk) out_cd->CopyData(in_cd, cell, line++);
  }
}

}  // namespace

// Gives every level its own vtkContourFilter and joins the results in the order of GetValue,
// without sorting. Returning false makes RequestData fall back to the superclass.
bool vtkGridContourFilter::ContourLevelsApart(vtkInformationVector** inputVector, vtkPolyData* output) {
  auto* grid = vtkStructuredGrid::GetData(inputVector[0], 0);
  const int levels = GetNumberOfContours();
  int association = -1;
  vtkDataArray* scalars = grid != nullptr ? GetInputArrayToProcess(0, grid, association) : nullptr;
  int dims[3] = {0, 0, 0};
  if (grid != nullptr) grid->GetDimensions(dims);
  if (output == nullptr || scalars == nullptr || levels < 2 || association != vtkDataObject::FIELD_ASSOCIATION_POINTS ||
      scalars->GetDataType() == VTK_BIT || dims[0] < 2 || dims[1] < 2 || dims[2] < 2) {
    return false;
  }
  // What VTK works out on first use and keeps (ranges, bounds) is worked
  // out here, so the level filters only read the grid they share.
  double range[2];
  for (int c = 0; c < scalars->GetNumberOfComponents(); ++c) scalars->GetRange(range, c);
  grid->GetBounds();
  std::vector<vtkSmartPointer<vtkContourFilter>> filters(static_cast<size_t>(levels));
  for (int l = 0; l < levels; ++l) {
    // Each filter gets a data object of its own that shares the grid's arrays, so the concurrent
    // updates do not work on one common input object.
    auto own = vtkSmartPointer<vtkStructuredGrid>::New();
    own->ShallowCopy(grid);
    auto& f = filters[static_cast<size_t>(l)];
    f = vtkSmartPointer<vtkContourFilter>::New();
    f->SetValue(0, GetValue(l));
    // The settings are copied one by one; one that is left out would keep its default and make
    // this path differ from the superclass.
    f->SetComputeNormals(GetComputeNormals());
    f->SetComputeGradients(GetComputeGradients());
    f->SetComputeScalars(GetComputeScalars());
    f->SetGenerateTriangles(GetGenerateTriangles());
    f->SetOutputPointsPrecision(GetOutputPointsPrecision());
    f->SetArrayComponent(GetArrayComponent());
    f->SetInputArrayToProcess(0, GetInputArrayInformation(0));
    f->SetInputData(own);
  }
  run_work_chunks(levels, levels, [&](int64_t l, int64_t, int64_t) { filters[static_cast<size_t>(l)]->Update(); });
  // The parts are plain pointers to outputs owned by filters, which must stay alive until the join
  // is done. Each part keeps all its points, as different levels have none to share.
  std::vector<vtkPolyData*> parts;
  std::vector<vtkIdType> kept;
  for (const auto& f : filters) {
    parts.push_back(f->GetOutput());
    kept.push_back(f->GetOutput()->GetNumberOfPoints());
  }
  return join_poly_parts(parts, kept, {}, output);
}

int vtkGridContourFilter::RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                                      vtkInformationVector* outputVector) {
  LastUpdateWasFast = false;
  LastUpdateWasByLevel = false;
  auto* grid = vtkStructuredGrid::GetData(inputVector[0], 0);
  vtkPolyData* output = vtkPolyData::GetData(outputVector, 0);
  Run r;
  int association = -1;
  vtkDataArray* scalars = grid != nullptr ? GetInputArrayToProcess(0, grid, association) : nullptr;
  DoubleView s;
  // The order matters: flat_grid_plane fills r.plane on the way, null checks come before their
  // uses, and the reads that may copy whole float arrays come last.
  const bool fast = output != nullptr && scalars != nullptr &&
                    association == vtkDataObject::FIELD_ASSOCIATION_POINTS && scalars->GetNumberOfComponents() == 1 &&
                    flat_grid_plane(grid, r.plane) && ComputeScalars && !ComputeGradients &&
                    OutputPointsPrecision == vtkAlgorithm::DEFAULT_PRECISION && GetNumberOfContours() > 0 &&
                    grid->GetPoints() != nullptr && !grid->HasAnyBlankPoints() && !grid->HasAnyBlankCells() &&
                    all_floating_arrays(grid->GetPointData()) && s.read(scalars) && r.points.read(grid->GetPoints()->GetData());
  if (fast) {
    for (int i = 0; i < GetNumberOfContours(); ++i) r.levels.push_back(GetValue(i));
    // A NaN level has no place in a sorted list, and both the sort and the binary searches need
    // one.
    if (std::none_of(r.levels.begin(), r.levels.end(), [](double x) { return std::isnan(x); })) {
      std::sort(r.levels.begin(), r.levels.end());
      // s owns the values when the scalars are float, so it has to live as long as r is used.
      r.s = s.values;
      output->Initialize();
      vtkNew<vtkPoints> points;
      points->SetDataType(grid->GetPoints()->GetDataType());
      place_edge_points(r, points, output->GetPointData(), grid->GetPointData());
      output->SetPoints(points);
      build_lines(r, output, grid->GetCellData());
      LastUpdateWasFast = true;
      return 1;
    }
  }
  if (ContourLevelsApart(inputVector, output)) {
    LastUpdateWasFast = LastUpdateWasByLevel = true;
    return 1;
  }
  return Superclass::RequestData(request, inputVector, outputVector);
}
