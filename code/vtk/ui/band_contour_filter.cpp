#include "code/vtk/ui/band_contour_filter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkContourValues.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTypeInt32Array.h>
#include <vtkTypeInt64Array.h>

#include "code/vtk/chunk_workers.h"

vtkStandardNewMacro(vtkBandContourFilter);

namespace {

constexpr int64_t kMinPolygonsPerChunk = 4096;
constexpr size_t kReservedPiecesPerPolygon = 4;
constexpr size_t kReservedIdsPerPolygon = 4 * kReservedPiecesPerPolygon;

// The clip values and the band a scalar falls in.
struct Clips {
  std::vector<double> values;  // ascending
  double tolerance = 0;        // absolute: the relative one times the data range
  int kept[2] = {0, 0};        // with clipping, bands outside [kept[0], kept[1]) are dropped
  bool clipping = false;
  bool by_value = false;

  // The index of the largest clip value below val (within half the
  // tolerance), the first one when none is.
  int index(double val) const {
    auto it = std::upper_bound(values.begin(), values.end(), val + tolerance / 2);
    if (it != values.begin()) --it;
    return static_cast<int>(it - values.begin());
  }
  // The band index a piece of lowest value s is drawn in, -1 when clipped.
  int kept_index(double s) const {
    const int i = index(s);
    if (!clipping || (i >= kept[0] && i < kept[1])) return i;
    return -1;
  }
  float cell_scalar(int i) const { return static_cast<float>(by_value ? values[i] : i); }
};

// The sorted levels, the range ends beyond them, then values closer than
// the tolerance to the one kept before them dropped.
Clips make_clips(vtkContourValues* levels, const double range[2], double relative_tolerance) {
  Clips c;
  c.tolerance = relative_tolerance * (range[1] - range[0]);
  std::vector<double> sorted;
  for (int i = 0; i < levels->GetNumberOfContours(); ++i) sorted.push_back(levels->GetValue(i));
  std::sort(sorted.begin(), sorted.end());
  if (range[0] < sorted.front()) c.values.push_back(range[0]);
  c.values.insert(c.values.end(), sorted.begin(), sorted.end());
  if (range[1] > sorted.back()) c.values.push_back(range[1]);

  size_t kept = 0;
  for (size_t next = 1; next < c.values.size(); ++next) {
    next = static_cast<size_t>(std::upper_bound(c.values.begin() + static_cast<long>(next), c.values.end(),
                                                c.values[kept] + c.tolerance) -
                               c.values.begin());
    if (next == c.values.size()) break;
    c.values[++kept] = c.values[next];
  }
  c.values.resize(kept + 1);
  c.kept[0] = c.index(levels->GetValue(0));
  c.kept[1] = c.index(levels->GetValue(levels->GetNumberOfContours() - 1));
  return c;
}

// The input as the workers read it.
struct Source {
  const float* points = nullptr;  // xyz, already rounded as the output keeps them
  const double* s = nullptr;      // scalars
  const Clips* clips = nullptr;
};

// One polygon's boundary with the points cut on its edges: a point id (new
// points as -1 - their index in the chunk), its value (snapped to a clip
// value when within the tolerance) and whether it lies on a clip value.
struct Boundary {
  std::vector<vtkIdType> ids;
  std::vector<double> s;
  std::vector<char> on_clip;
  void clear() {
    ids.clear();
    s.clear();
    on_clip.clear();
  }
  void add(vtkIdType id, double value, bool on) {
    ids.push_back(id);
    s.push_back(value);
    on_clip.push_back(on ? 1 : 0);
  }
  int size() const { return static_cast<int>(ids.size()); }
};

// What a chunk of polygons gives, in polygon order.
struct Pieces {
  std::vector<float> new_points;
  std::vector<double> new_scalars;
  std::vector<vtkIdType> connectivity;
  std::vector<vtkIdType> sizes;
  std::vector<float> cell_scalars;
  std::vector<vtkIdType> scratch;
  std::vector<int> ring;
  std::vector<int> rest;

  void emit(const Clips& c, const vtkIdType* ids, int n, double s) {
    const int band = c.kept_index(s);
    if (band < 0) return;
    connectivity.insert(connectivity.end(), ids, ids + n);
    sizes.push_back(n);
    cell_scalars.push_back(c.cell_scalar(band));
  }
};

// The points where the edge a -> b crosses clip values, in that order,
// each interpolated from the edge's lower end to its higher one.
void cut_edge(const Source& in, vtkIdType a, vtkIdType b, Boundary& boundary, Pieces& out) {
  const Clips& c = *in.clips;
  double low = in.s[a], high = in.s[b];
  vtkIdType low_pt = a, high_pt = b;
  const bool rising = low <= high;
  if (!rising) {
    std::swap(low, high);
    std::swap(low_pt, high_pt);
  }
  int first = c.index(low);
  int end = c.index(high);
  if (first == end) return;
  // The clip values above the lower end up to the higher end's own, a
  // point at the higher end included; not one snapped to from below the
  // higher end, which would lie beyond the edge.
  ++first;
  if (c.values[end] <= high) ++end;
  const float* x1 = in.points + 3 * low_pt;
  const float* x2 = in.points + 3 * high_pt;
  for (int i = 0; i < end - first; ++i) {
    const int k = rising ? first + i : end - 1 - i;
    const double t = (c.values[k] - low) / (high - low);
    for (int j = 0; j < 3; ++j) {
      const double x1j = x1[j];
      out.new_points.push_back(static_cast<float>(x1j + t * (static_cast<double>(x2[j]) - x1j)));
    }
    out.new_scalars.push_back(c.values[k]);
    boundary.add(-static_cast<vtkIdType>(out.new_scalars.size()), c.values[k], true);
  }
}

// Climbs from the lowest point of the boundary both ways, cutting off one
// band after the other between successive pairs of clip points; where the
// climb would go down again (past a ridge), what is left is climbed anew
// from its own lowest point.
void cut_polygon(const Source& in, const vtkIdType* pts, int npts, Boundary& f, Pieces& out) {
  const Clips& c = *in.clips;
  // Most polygons lie inside one band, no corner on a clip value: no edge
  // is cut and the polygon goes out whole.
  const int band = c.index(in.s[pts[0]]);
  double lowest = in.s[pts[0]];
  bool whole = true;
  for (int i = 0; i < npts && whole; ++i) {
    const double scalar = in.s[pts[i]];
    whole = c.index(scalar) == band && !(c.values[static_cast<size_t>(band)] > scalar - c.tolerance / 2);
    lowest = std::min(lowest, scalar);
  }
  if (whole) {
    out.emit(c, pts, npts, lowest);
    return;
  }
  f.clear();
  bool cut = false;
  for (int i = 0; i < npts; ++i) {
    const vtkIdType v = pts[i];
    const double scalar = in.s[v];
    const double clip = c.values[static_cast<size_t>(c.index(scalar))];
    const bool on = clip > scalar - c.tolerance / 2;
    f.add(v, on ? clip : scalar, on);
    const int before = f.size();
    cut_edge(in, v, pts[(i + 1) % npts], f, out);
    cut = cut || f.size() > before;
  }
  if (!cut || f.size() == 3) {
    out.emit(c, pts, npts, *std::min_element(f.s.begin(), f.s.end()));
    return;
  }
  std::vector<int>& ring = out.ring;
  ring.resize(static_cast<size_t>(f.size()));
  for (int i = 0; i < f.size(); ++i) ring[static_cast<size_t>(i)] = i;
  std::vector<vtkIdType>& piece = out.scratch;
  for (;;) {
    const int n = static_cast<int>(ring.size());
    auto at = [&](int k) { return ring[static_cast<size_t>(k)]; };
    auto next = [n](int k) { return (k + 1) % n; };
    auto prev = [n](int k) { return (k + n - 1) % n; };
    int low = 0;
    for (int k = 1; k < n; ++k) {
      if (f.s[at(k)] < f.s[at(low)]) low = k;
    }
    const double base = f.s[at(low)];
    // The first piece: to the first clip points of another value either side.
    int right = low, left = low;
    bool found = false;
    for (int step = 0; step < n && !found; ++step) {
      right = next(right);
      found = f.on_clip[at(right)] && f.s[at(right)] != base;
    }
    if (found) {
      found = false;
      for (int step = 0; step < n && !found; ++step) {
        left = prev(left);
        found = f.on_clip[at(left)] && f.s[at(left)] != base;
      }
    }
    piece.clear();
    if (!found) {
      for (int k = 0; k < n; ++k) piece.push_back(f.ids[at((low + k) % n)]);
      if (n >= 3) out.emit(c, piece.data(), n, base);
      return;
    }
    for (int k = left;; k = next(k)) {
      piece.push_back(f.ids[at(k)]);
      if (k == right) break;
    }
    if (piece.size() >= 3) out.emit(c, piece.data(), static_cast<int>(piece.size()), base);

    // Then the front (left, right) climbs to the next clip points of
    // another value on either side, while the piece it cuts off holds no
    // point below the front: such a point starts a climb of its own.
    for (;;) {
      if (next(right) == left) return;
      const double floor = std::min(f.s[at(left)], f.s[at(right)]);
      int right2 = right;
      bool found_right = false;
      while (!found_right && next(right2) != left) {
        right2 = next(right2);
        found_right = f.on_clip[at(right2)] && f.s[at(right2)] != f.s[at(right)];
      }
      int left2 = left;
      bool found_left = false;
      if (found_right) {
        while (!found_left && prev(left2) != right2) {
          left2 = prev(left2);
          found_left = f.on_clip[at(left2)] && f.s[at(left2)] != f.s[at(left)];
        }
      }
      // The piece: left2 .. left, then right .. right2 (all that is left
      // when no clip point of another value comes: the top).
      piece.clear();
      bool lower = false;
      auto take = [&](int k) {
        piece.push_back(f.ids[at(k)]);
        lower = lower || f.s[at(k)] < floor;
      };
      if (!found_right) {
        for (int k = right;; k = next(k)) {
          take(k);
          if (k == left) break;
        }
      } else {
        for (int k = left2; k != left; k = next(k)) take(k);
        take(left);
        for (int k = right;; k = next(k)) {
          take(k);
          if (k == right2) break;
        }
      }
      if (lower) break;
      if (piece.size() >= 3) out.emit(c, piece.data(), static_cast<int>(piece.size()), f.s[at(right)]);
      if (!found_right || !found_left) return;
      left = left2;
      right = right2;
    }
    // Past a ridge or below the top: what is left, right .. left, is
    // climbed anew.
    std::vector<int>& rest = out.rest;
    rest.clear();
    for (int k = right;; k = next(k)) {
      rest.push_back(at(k));
      if (k == left) break;
    }
    ring.swap(rest);
  }
}

// Polygons [begin, end) of a cell array's offsets and connectivity.
template <class Id>
void cut_polygons(const Source& in, const Id* offsets, const Id* connectivity, vtkIdType begin, vtkIdType end,
                  Pieces& out) {
  Boundary boundary;
  std::vector<vtkIdType> pts;
  // Room for a few pieces per polygon: the vectors then seldom move while
  // they grow, and room never written costs no memory.
  const auto polygons = static_cast<size_t>(end - begin);
  out.connectivity.reserve(kReservedIdsPerPolygon * polygons);
  out.sizes.reserve(kReservedPiecesPerPolygon * polygons);
  out.cell_scalars.reserve(kReservedPiecesPerPolygon * polygons);
  out.new_points.reserve(3 * kReservedPiecesPerPolygon * polygons);
  out.new_scalars.reserve(kReservedPiecesPerPolygon * polygons);
  for (vtkIdType cell = begin; cell < end; ++cell) {
    pts.assign(connectivity + offsets[cell], connectivity + offsets[cell + 1]);
    // A blank (NaN) corner leaves the polygon out: it has no band.
    if (pts.empty() || std::any_of(pts.begin(), pts.end(), [&in](vtkIdType v) { return std::isnan(in.s[v]); })) {
      continue;
    }
    cut_polygon(in, pts.data(), static_cast<int>(pts.size()), boundary, out);
  }
}

bool read_scalars(vtkDataArray* a, std::vector<double>& copy, const double*& values) {
  if (auto* d = vtkDoubleArray::FastDownCast(a)) {
    values = d->GetPointer(0);
    return true;
  }
  auto* f = vtkFloatArray::FastDownCast(a);
  if (f == nullptr) return false;
  copy.assign(f->GetPointer(0), f->GetPointer(0) + f->GetNumberOfValues());
  values = copy.data();
  return true;
}

// The output: the input points and scalars, then each chunk's new points;
// the pieces with their cell scalars "Scalars".
void gather(vtkPolyData* output, const Source& in, vtkIdType input_points, std::vector<Pieces>& chunks) {
  const size_t n = chunks.size();
  std::vector<vtkIdType> point_start(n + 1, input_points), cell_start(n + 1, 0), conn_start(n + 1, 0);
  for (size_t c = 0; c < n; ++c) {
    point_start[c + 1] = point_start[c] + static_cast<vtkIdType>(chunks[c].new_scalars.size());
    cell_start[c + 1] = cell_start[c] + static_cast<vtkIdType>(chunks[c].sizes.size());
    conn_start[c + 1] = conn_start[c] + static_cast<vtkIdType>(chunks[c].connectivity.size());
  }
  vtkNew<vtkPoints> points;
  points->SetDataTypeToFloat();
  points->SetNumberOfPoints(point_start[n]);
  float* xyz = static_cast<vtkFloatArray*>(points->GetData())->GetPointer(0);
  vtkNew<vtkDoubleArray> scalars;
  scalars->SetNumberOfTuples(point_start[n]);
  double* s = scalars->GetPointer(0);

  vtkNew<vtkIdTypeArray> offsets;
  vtkNew<vtkIdTypeArray> connectivity;
  offsets->SetNumberOfValues(cell_start[n] + 1);
  connectivity->SetNumberOfValues(conn_start[n]);
  vtkIdType* off = offsets->GetPointer(0);
  vtkIdType* conn = connectivity->GetPointer(0);
  vtkNew<vtkFloatArray> cell_scalars;
  cell_scalars->SetName("Scalars");
  cell_scalars->SetNumberOfValues(cell_start[n]);
  float* cs = cell_scalars->GetPointer(0);

  const auto chunk_count = static_cast<int64_t>(n);
  run_work_chunks(chunk_count, chunk_count, [&](int64_t c, int64_t, int64_t) {
    // The input points and scalars come first, a slice per chunk.
    const vtkIdType first = chunk_begin(input_points, chunk_count, c);
    const vtkIdType last = chunk_begin(input_points, chunk_count, c + 1);
    std::copy(in.points + 3 * first, in.points + 3 * last, xyz + 3 * first);
    std::copy(in.s + first, in.s + last, s + first);
    Pieces& p = chunks[static_cast<size_t>(c)];
    std::copy(p.new_points.begin(), p.new_points.end(), xyz + 3 * point_start[c]);
    std::copy(p.new_scalars.begin(), p.new_scalars.end(), s + point_start[c]);
    std::copy(p.cell_scalars.begin(), p.cell_scalars.end(), cs + cell_start[c]);
    vtkIdType at = conn_start[c];
    for (size_t i = 0; i < p.sizes.size(); ++i) {
      off[cell_start[c] + static_cast<vtkIdType>(i)] = at;
      at += p.sizes[i];
    }
    const vtkIdType new_base = point_start[c];
    vtkIdType* dst = conn + conn_start[c];
    for (vtkIdType id : p.connectivity) *dst++ = id >= 0 ? id : new_base - 1 - id;
    p = Pieces{};
  });
  off[cell_start[n]] = conn_start[n];

  vtkNew<vtkCellArray> polys;
  polys->SetData(offsets, connectivity);
  output->SetPoints(points);
  output->GetPointData()->SetScalars(scalars);
  output->SetPolys(polys);
  const int index = output->GetCellData()->AddArray(cell_scalars);
  output->GetCellData()->SetActiveAttribute(index, vtkDataSetAttributes::SCALARS);
}

template <class Id>
void cut_all(const Source& in, const Id* offsets, const Id* connectivity, vtkIdType polygons,
             std::vector<Pieces>& chunks) {
  const int64_t n = work_chunk_count(polygons, kMinPolygonsPerChunk);
  chunks.resize(static_cast<size_t>(n));
  run_work_chunks(polygons, n, [&](int64_t c, int64_t begin, int64_t end) {
    cut_polygons(in, offsets, connectivity, begin, end, chunks[static_cast<size_t>(c)]);
  });
}

}  // namespace

int vtkBandContourFilter::RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                                      vtkInformationVector* outputVector) {
  LastUpdateWasFast = false;
  vtkPolyData* input = vtkPolyData::GetData(inputVector[0], 0);
  vtkPolyData* output = vtkPolyData::GetData(outputVector, 0);
  vtkPointData* pd = input != nullptr ? input->GetPointData() : nullptr;
  vtkDataArray* scalars = pd != nullptr ? pd->GetScalars() : nullptr;
  std::vector<double> scalar_copy;
  const double* s = nullptr;
  const bool polygons_only = input != nullptr && input->GetNumberOfVerts() == 0 && input->GetNumberOfLines() == 0 &&
                             input->GetNumberOfStrips() == 0 && input->GetNumberOfPolys() > 0;
  const bool fast = polygons_only && output != nullptr && !GenerateContourEdges && Component == 0 &&
                    ContourValues->GetNumberOfContours() > 0 && input->GetPoints() != nullptr &&
                    scalars != nullptr && scalars->GetNumberOfComponents() == 1 && pd->GetNumberOfArrays() == 1 &&
                    scalars->GetNumberOfTuples() == input->GetNumberOfPoints() &&
                    read_scalars(scalars, scalar_copy, s);
  std::vector<double> levels;
  for (int i = 0; fast && i < ContourValues->GetNumberOfContours(); ++i) levels.push_back(ContourValues->GetValue(i));
  if (!fast || std::any_of(levels.begin(), levels.end(), [](double x) { return std::isnan(x); })) {
    return Superclass::RequestData(request, inputVector, outputVector);
  }
  const vtkIdType point_count = input->GetNumberOfPoints();

  // The range of the finite values; none gives no bands.
  double range[2];
  scalars->GetRange(range);
  output->Initialize();
  LastUpdateWasFast = true;
  if (!(range[0] <= range[1])) return 1;
  Clips clips = make_clips(ContourValues, range, ClipTolerance);
  clips.clipping = Clipping != 0;
  clips.by_value = ScalarMode == VTK_SCALAR_MODE_VALUE;

  // The output keeps its points in float, as vtkBandedPolyDataContourFilter
  // does; the cuts interpolate between the rounded ends like it.
  // Float points (as the geometry filters give them) are read in place.
  std::vector<float> xyz;
  vtkDataArray* in_points = input->GetPoints()->GetData();
  const float* points = nullptr;
  if (auto* f = vtkFloatArray::FastDownCast(in_points)) {
    points = f->GetPointer(0);
  } else if (auto* d = vtkDoubleArray::FastDownCast(in_points)) {
    xyz.assign(d->GetPointer(0), d->GetPointer(0) + 3 * point_count);
    points = xyz.data();
  } else {
    xyz.resize(static_cast<size_t>(3 * point_count));
    for (vtkIdType i = 0; i < point_count; ++i) {
      double x[3];
      in_points->GetTuple(i, x);
      std::copy(x, x + 3, xyz.begin() + 3 * i);
    }
    points = xyz.data();
  }
  const Source in{points, s, &clips};
  std::vector<Pieces> chunks;
  vtkCellArray* polys = input->GetPolys();
  if (polys->IsStorage64Bit()) {
    cut_all(in, polys->GetOffsetsArray64()->GetPointer(0), polys->GetConnectivityArray64()->GetPointer(0),
            polys->GetNumberOfCells(), chunks);
  } else {
    cut_all(in, polys->GetOffsetsArray32()->GetPointer(0), polys->GetConnectivityArray32()->GetPointer(0),
            polys->GetNumberOfCells(), chunks);
  }
  gather(output, in, point_count, chunks);
  return 1;
}
