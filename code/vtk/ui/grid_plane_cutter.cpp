#include "code/vtk/ui/grid_plane_cutter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkObjectFactory.h>
#include <vtkPlane.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkStructuredGrid.h>

#include "code/vtk/chunk_workers.h"
#include "code/vtk/huge_pages.h"
#include "code/vtk/ui/keep_attributes.h"
#include "code/vtk/ui/poly_parts.h"

vtkStandardNewMacro(vtkGridPlaneCutter);

namespace {

// Point layers of a big grid are worth a worker thread from this many
// points on.
constexpr int64_t kMinChunkPoints = 1 << 15;
// Points this close to the cut value (relative to the size of the values)
// count on both sides: the box may take a cell more, never one less, when
// vtkCutter rounds the values it compares.
constexpr double kSideTolerance = 1e-6;
// A box of more than this share of the cells (one in kBoxShare) costs more
// to copy and cut on one thread than the grid's layers do in slabs on all
// of them; the look at a coarse lattice tells most such planes before the
// full pass. A grid too small to share out copies a box of up to one in
// kCopyShare.
constexpr int64_t kBoxShare = 8;
constexpr int64_t kCopyShare = 4;

// The index box of the cells to cut, inclusive; empty when lo > hi.
struct CellBox {
  int lo[3] = {INT32_MAX, INT32_MAX, INT32_MAX};
  int hi[3] = {-1, -1, -1};
  bool empty() const { return lo[0] > hi[0]; }
  void take(int i, int j, int k) {
    const int at[3] = {i, j, k};
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], at[a]);
      hi[a] = std::max(hi[a], at[a]);
    }
  }
  void take(const CellBox& other) {
    if (other.empty()) return;
    take(other.lo[0], other.lo[1], other.lo[2]);
    take(other.hi[0], other.hi[1], other.hi[2]);
  }
};

// The side of a point: bit 0 when it may lie at or below the value, bit 1
// when at or above.
template <class T>
uint8_t side_of(const T* x, const double n[3], const double o[3], double value, double tolerance) {
  const double s = n[0] * (x[0] - o[0]) + n[1] * (x[1] - o[1]) + n[2] * (x[2] - o[2]);
  return static_cast<uint8_t>((s <= value + tolerance ? 1 : 0) | (s >= value - tolerance ? 2 : 0));
}

// The side of every point, on the worker threads.
template <class T>
void point_sides(const T* xyz, int64_t count, const double n[3], const double o[3], double value, double tolerance,
                 uint8_t* side) {
  run_in_chunks(count, kMinChunkPoints, [&](int64_t begin, int64_t end) {
    for (int64_t p = begin; p < end; ++p) side[p] = side_of(xyz + 3 * p, n, o, value, tolerance);
  });
}

// The box of the cells with corners on both sides.
CellBox crossed_cells(const int dims[3], const uint8_t* side) {
  const int cells_k = dims[2] - 1;
  const int64_t nx = dims[0], nxy = static_cast<int64_t>(dims[0]) * dims[1];
  const int64_t chunks = work_chunk_count(cells_k, std::max<int64_t>(1, kMinChunkPoints / nxy));
  std::vector<CellBox> boxes(static_cast<size_t>(chunks));
  run_work_chunks(cells_k, chunks, [&](int64_t c, int64_t begin, int64_t end) {
    CellBox& box = boxes[static_cast<size_t>(c)];
    for (int64_t k = begin; k < end; ++k) {
      for (int j = 0; j + 1 < dims[1]; ++j) {
        const uint8_t* rows[4] = {side + k * nxy + j * nx, side + k * nxy + (j + 1) * nx,
                                  side + (k + 1) * nxy + j * nx, side + (k + 1) * nxy + (j + 1) * nx};
        uint8_t any = rows[0][0] | rows[1][0] | rows[2][0] | rows[3][0];
        for (int i = 0; i + 1 < dims[0]; ++i) {
          const uint8_t next_any = rows[0][i + 1] | rows[1][i + 1] | rows[2][i + 1] | rows[3][i + 1];
          // Crossed unless every corner lies strictly on one side.
          if ((any | next_any) == 3) box.take(i, j, static_cast<int>(k));
          any = next_any;
        }
      }
    }
  });
  CellBox all;
  for (const CellBox& box : boxes) all.take(box);
  return all;
}

// The number of cells in the box the plane crosses on a coarse lattice of
// the grid (every step-th point along each axis and the last one): a cheap
// estimate that tells a plane steep to every axis before the full pass.
template <class T>
int64_t coarse_box_cells(const T* xyz, const int dims[3], const double n[3], const double o[3], double value,
                         double tolerance) {
  constexpr int kCoarseCells = 16;
  std::vector<int> lattice[3];
  for (int a = 0; a < 3; ++a) {
    const int step = std::max(1, (dims[a] - 1) / kCoarseCells);
    for (int i = 0; i < dims[a] - 1; i += step) lattice[a].push_back(i);
    lattice[a].push_back(dims[a] - 1);
  }
  const size_t lx = lattice[0].size(), ly = lattice[1].size(), lz = lattice[2].size();
  std::vector<uint8_t> side(lx * ly * lz);
  for (size_t k = 0; k < lz; ++k)
    for (size_t j = 0; j < ly; ++j)
      for (size_t i = 0; i < lx; ++i) {
        const int64_t id =
            lattice[0][i] + static_cast<int64_t>(dims[0]) * (lattice[1][j] + static_cast<int64_t>(dims[1]) * lattice[2][k]);
        side[i + lx * (j + ly * k)] = side_of(xyz + 3 * id, n, o, value, tolerance);
      }
  CellBox box;
  for (size_t k = 0; k + 1 < lz; ++k)
    for (size_t j = 0; j + 1 < ly; ++j)
      for (size_t i = 0; i + 1 < lx; ++i) {
        uint8_t any = 0;
        for (size_t c = 0; c < 8; ++c) any |= side[(i + (c & 1)) + lx * ((j + (c >> 1 & 1)) + ly * (k + (c >> 2)))];
        if (any == 3) box.take(static_cast<int>(i), static_cast<int>(j), static_cast<int>(k));
      }
  if (box.empty()) return 0;
  int64_t cells = 1;
  for (int a = 0; a < 3; ++a) {
    cells *= lattice[a][static_cast<size_t>(box.hi[a]) + 1] - lattice[a][static_cast<size_t>(box.lo[a])];
  }
  return cells;
}

// The arrays of from, restricted to the index box lo..hi of a grid of dims
// entries per axis, into to (same names, components and attributes).
void copy_box(vtkDataSetAttributes* from, vtkDataSetAttributes* to, const int dims[3], const int lo[3],
              const int hi[3]) {
  const int64_t nx = hi[0] - lo[0] + 1, ny = hi[1] - lo[1] + 1, nz = hi[2] - lo[2] + 1;
  const int64_t lines = ny * nz;
  for (int a = 0; a < from->GetNumberOfArrays(); ++a) {
    vtkAbstractArray* in = from->GetAbstractArray(a);
    vtkSmartPointer<vtkAbstractArray> out = vtk::TakeSmartPointer(in->NewInstance());
    out->SetName(in->GetName());
    out->SetNumberOfComponents(in->GetNumberOfComponents());
    out->SetNumberOfTuples(nx * lines);
    for (int64_t line = 0; line < lines; ++line) {
      const int64_t j = lo[1] + line % ny, k = lo[2] + line / ny;
      const int64_t source = lo[0] + dims[0] * (j + static_cast<int64_t>(dims[1]) * k);
      out->InsertTuples(line * nx, nx, source, in);
    }
    const int index = to->AddArray(out);
    keep_attributes(from, in, to, index);
  }
}

// The points of the index box, copied line by line.
template <class T>
void copy_box_points(const T* in, T* out, const int dims[3], const int lo[3], const int hi[3]) {
  const int64_t nx = hi[0] - lo[0] + 1, ny = hi[1] - lo[1] + 1, nz = hi[2] - lo[2] + 1;
  run_in_chunks(ny * nz, std::max<int64_t>(1, kMinChunkPoints / nx), [&](int64_t begin, int64_t end) {
    for (int64_t line = begin; line < end; ++line) {
      const int64_t j = lo[1] + line % ny, k = lo[2] + line / ny;
      const int64_t source = lo[0] + dims[0] * (j + static_cast<int64_t>(dims[1]) * k);
      std::memcpy(out + 3 * line * nx, in + 3 * source, static_cast<size_t>(3 * nx) * sizeof(T));
    }
  });
}

// The sub-grid of the cells lo..hi (points lo..hi + 1).
vtkSmartPointer<vtkStructuredGrid> box_grid(vtkStructuredGrid* grid, const CellBox& cells) {
  int dims[3], cell_dims[3];
  grid->GetDimensions(dims);
  int lo[3], hi[3], cell_hi[3];
  for (int a = 0; a < 3; ++a) {
    lo[a] = cells.lo[a];
    hi[a] = cells.hi[a] + 1;
    cell_hi[a] = cells.hi[a];
    cell_dims[a] = dims[a] - 1;
  }
  auto box = vtkSmartPointer<vtkStructuredGrid>::New();
  box->SetDimensions(hi[0] - lo[0] + 1, hi[1] - lo[1] + 1, hi[2] - lo[2] + 1);
  vtkDataArray* in = grid->GetPoints()->GetData();
  auto points = vtkSmartPointer<vtkPoints>::New();
  points->SetDataType(in->GetDataType());
  const vtkIdType count = static_cast<vtkIdType>(hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1);
  points->SetNumberOfPoints(count);
  advise_huge_pages(points->GetData()->GetVoidPointer(0), static_cast<size_t>(count * 3 * in->GetDataTypeSize()));
  if (auto* d = vtkDoubleArray::FastDownCast(in)) {
    copy_box_points(d->GetPointer(0), vtkDoubleArray::FastDownCast(points->GetData())->GetPointer(0), dims, lo, hi);
  } else {
    copy_box_points(vtkFloatArray::FastDownCast(in)->GetPointer(0),
                    vtkFloatArray::FastDownCast(points->GetData())->GetPointer(0), dims, lo, hi);
  }
  box->SetPoints(points);
  copy_box(grid->GetPointData(), box->GetPointData(), dims, lo, hi);
  copy_box(grid->GetCellData(), box->GetCellData(), cell_dims, lo, cell_hi);
  box->GetFieldData()->PassData(grid->GetFieldData());
  return box;
}

bool plain_plane(vtkImplicitFunction* f) {
  return f != nullptr && std::strcmp(f->GetClassName(), "vtkPlane") == 0 && f->GetTransform() == nullptr;
}

// Rows first .. first + count - 1 of array, sharing its memory; null when
// the array does not keep its tuples in one block.
vtkSmartPointer<vtkDataArray> row_view(vtkAbstractArray* array, vtkIdType first, vtkIdType count) {
  auto* data = vtkDataArray::SafeDownCast(array);
  if (data == nullptr || !data->HasStandardMemoryLayout()) return nullptr;
  const int components = data->GetNumberOfComponents();
  vtkSmartPointer<vtkDataArray> view = vtk::TakeSmartPointer(data->NewInstance());
  view->SetName(data->GetName());
  view->SetNumberOfComponents(components);
  view->SetVoidArray(data->GetVoidPointer(first * components), count * components, 1);
  return view;
}

// Views of rows first .. first + count - 1 of every array of from, in to
// with the same attributes; false when one cannot be viewed in place.
bool add_row_views(vtkDataSetAttributes* from, vtkDataSetAttributes* to, vtkIdType first, vtkIdType count) {
  for (int a = 0; a < from->GetNumberOfArrays(); ++a) {
    vtkAbstractArray* in = from->GetAbstractArray(a);
    vtkSmartPointer<vtkDataArray> view = row_view(in, first, count);
    if (view == nullptr) return false;
    const int index = to->AddArray(view);
    keep_attributes(from, in, to, index);
  }
  return true;
}

// The grid's point layers k0 .. k1 as a grid of their own, viewing the
// grid's arrays in place (a layer of points or cells is one block of rows).
vtkSmartPointer<vtkStructuredGrid> slab_view(vtkStructuredGrid* grid, int k0, int k1) {
  int dims[3];
  grid->GetDimensions(dims);
  const vtkIdType layer_points = static_cast<vtkIdType>(dims[0]) * dims[1];
  const vtkIdType layer_cells = static_cast<vtkIdType>(dims[0] - 1) * (dims[1] - 1);
  auto slab = vtkSmartPointer<vtkStructuredGrid>::New();
  slab->SetDimensions(dims[0], dims[1], k1 - k0 + 1);
  vtkSmartPointer<vtkDataArray> xyz = row_view(grid->GetPoints()->GetData(), k0 * layer_points,
                                               (k1 - k0 + 1) * layer_points);
  if (xyz == nullptr) return nullptr;
  auto points = vtkSmartPointer<vtkPoints>::New();
  points->SetData(xyz);
  slab->SetPoints(points);
  if (!add_row_views(grid->GetPointData(), slab->GetPointData(), k0 * layer_points, (k1 - k0 + 1) * layer_points) ||
      !add_row_views(grid->GetCellData(), slab->GetCellData(), k0 * layer_cells, (k1 - k0) * layer_cells)) {
    return nullptr;
  }
  slab->GetFieldData()->PassData(grid->GetFieldData());
  return slab;
}

// The sides of the points of layer k (see side_of); false when a point
// lies so near the plane that its side may round either way.
template <class T>
bool clear_layer_sides(const T* xyz, const int dims[3], int k, const double n[3], const double o[3], double value,
                       double tolerance, std::vector<uint8_t>& side) {
  const int64_t count = static_cast<int64_t>(dims[0]) * dims[1];
  side.resize(static_cast<size_t>(count));
  const T* layer = xyz + 3 * count * k;
  for (int64_t p = 0; p < count; ++p) {
    side[static_cast<size_t>(p)] = side_of(layer + 3 * p, n, o, value, tolerance);
    if (side[static_cast<size_t>(p)] == 3) return false;
  }
  return true;
}

// Where two slabs meet at point layer k, the lower slab ends with the
// points of the layer's crossed row and column edges (it has no edges
// above the layer), and the upper one starts with the layer's points edge
// by edge, each point's row, column and upward edge in turn: the order of
// the whole grid's cut. head[t] is the upper slab's id of the lower slab's
// t-th end point; the sides are those of layers k and k + 1, all clear.
std::vector<vtkIdType> seam_ids(const int dims[3], const std::vector<uint8_t>& layer,
                                const std::vector<uint8_t>& above_layer) {
  std::vector<vtkIdType> head;
  vtkIdType next = 0;
  const auto up = [&](const std::vector<uint8_t>& sides, int i, int j) {
    return sides[static_cast<size_t>(i) + static_cast<size_t>(dims[0]) * static_cast<size_t>(j)] == 2;
  };
  for (int j = 0; j < dims[1]; ++j)
    for (int i = 0; i < dims[0]; ++i) {
      const bool v0 = up(layer, i, j);
      if (i + 1 < dims[0] && v0 != up(layer, i + 1, j)) head.push_back(next++);
      if (j + 1 < dims[1] && v0 != up(layer, i, j + 1)) head.push_back(next++);
      if (v0 != up(above_layer, i, j)) ++next;
    }
  return head;
}

bool same_point(vtkPoints* a, vtkIdType i, vtkPoints* b, vtkIdType j) {
  double x[3], y[3];
  a->GetPoint(i, x);
  b->GetPoint(j, y);
  return x[0] == y[0] && x[1] == y[1] && x[2] == y[2];
}

}  // namespace

vtkGridPlaneCutter::vtkGridPlaneCutter() : BoxCutter(vtkSmartPointer<vtkCutter>::New()) {}

vtkGridPlaneCutter::~vtkGridPlaneCutter() = default;

bool vtkGridPlaneCutter::CutInSlabs(vtkStructuredGrid* input, vtkPlane* plane, double value, double tolerance,
                                    int k_lo, int k_hi, vtkPolyData* output) {
  int dims[3];
  input->GetDimensions(dims);
  double n[3], o[3];
  plane->GetNormal(n);
  plane->GetOrigin(o);
  const int layers = k_hi - k_lo;
  const int64_t layer_cells = static_cast<int64_t>(dims[0] - 1) * (dims[1] - 1);
  const int slabs_wanted =
      static_cast<int>(std::min<int64_t>(work_chunk_count(layers * layer_cells, MinimumSlabCells), layers));
  if (layers < 1 || (slabs_wanted < 2 && k_lo == 0 && k_hi == dims[2] - 1)) return false;

  // Slabs meet at layers whose points and the points above lie clear of
  // the plane: there every edge is crossed or not beyond doubt, and no
  // point of the cut is shared between edges.
  vtkDataArray* xyz = input->GetPoints()->GetData();
  auto* doubles = vtkDoubleArray::FastDownCast(xyz);
  auto* floats = vtkFloatArray::FastDownCast(xyz);
  std::vector<int8_t> clear(static_cast<size_t>(dims[2]), -1);
  std::vector<std::vector<uint8_t>> sides(static_cast<size_t>(dims[2]));
  const auto layer_clear = [&](int k) {
    int8_t& known = clear[static_cast<size_t>(k)];
    if (known < 0) {
      std::vector<uint8_t>& side = sides[static_cast<size_t>(k)];
      known = doubles != nullptr ? clear_layer_sides(doubles->GetPointer(0), dims, k, n, o, value, tolerance, side)
                                 : clear_layer_sides(floats->GetPointer(0), dims, k, n, o, value, tolerance, side);
    }
    return known == 1;
  };
  std::vector<int> bounds{k_lo};
  for (int s = 1; s < slabs_wanted; ++s) {
    const int ideal = k_lo + static_cast<int>(static_cast<int64_t>(layers) * s / slabs_wanted);
    const int reach = std::max(1, layers / slabs_wanted / 2);
    for (int d = 0; d <= 2 * reach; ++d) {
      const int k = ideal + (d % 2 == 0 ? d / 2 : -(d + 1) / 2);
      if (k > bounds.back() && k < k_hi && layer_clear(k) && layer_clear(k + 1)) {
        bounds.push_back(k);
        break;
      }
    }
  }
  bounds.push_back(k_hi);
  const size_t count = bounds.size() - 1;
  if (count < 2 && k_lo == 0 && k_hi == dims[2] - 1) return false;

  // Each slab's cutter and plane are made here: VTK objects are made on
  // one thread, only their updates run on the workers.
  std::vector<vtkSmartPointer<vtkStructuredGrid>> views(count);
  std::vector<vtkSmartPointer<vtkCutter>> cutters(count);
  for (size_t s = 0; s < count; ++s) {
    views[s] = slab_view(input, bounds[s], bounds[s + 1]);
    if (views[s] == nullptr) return false;
    auto slab_plane = vtkSmartPointer<vtkPlane>::New();
    slab_plane->SetOrigin(o);
    slab_plane->SetNormal(n);
    cutters[s] = vtkSmartPointer<vtkCutter>::New();
    cutters[s]->SetCutFunction(slab_plane);
    cutters[s]->SetValue(0, value);
    cutters[s]->SetGenerateCutScalars(GetGenerateCutScalars());
    cutters[s]->SetGenerateTriangles(GetGenerateTriangles());
    cutters[s]->SetSortBy(GetSortBy());
    cutters[s]->SetOutputPointsPrecision(GetOutputPointsPrecision());
    cutters[s]->SetInputData(views[s]);
  }
  run_work_chunks(static_cast<int64_t>(count), static_cast<int64_t>(count),
                  [&](int64_t s, int64_t, int64_t) { cutters[static_cast<size_t>(s)]->Update(); });
  std::vector<vtkPolyData*> parts(count);
  for (size_t s = 0; s < count; ++s) parts[s] = cutters[s]->GetOutput();
  if (count == 1) {
    output->ShallowCopy(parts[0]);
    return true;
  }

  // Each slab keeps its points but those it ends with: the next slab made
  // them too, in the whole grid's order.
  std::vector<std::vector<vtkIdType>> heads(count);
  std::vector<vtkIdType> kept(count);
  for (size_t s = 0; s < count; ++s) {
    const vtkIdType points = parts[s]->GetNumberOfPoints();
    if (s + 1 < count) {
      const int k = bounds[s + 1];
      heads[s] = seam_ids(dims, sides[static_cast<size_t>(k)], sides[static_cast<size_t>(k) + 1]);
    }
    const vtkIdType ends = static_cast<vtkIdType>(heads[s].size());
    if (ends > points) return false;
    kept[s] = points - ends;
  }
  for (size_t s = 0; s + 1 < count; ++s) {
    for (size_t t = 0; t < heads[s].size(); ++t) {
      if (heads[s][t] >= parts[s + 1]->GetNumberOfPoints() ||
          !same_point(parts[s]->GetPoints(), kept[s] + static_cast<vtkIdType>(t), parts[s + 1]->GetPoints(),
                      heads[s][t])) {
        return false;
      }
    }
  }
  return join_poly_parts(parts, kept, heads, output);
}

int vtkGridPlaneCutter::RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                                    vtkInformationVector* outputVector) {
  LastUpdateWasFast = false;
  LastUpdateWasInSlabs = false;
  auto* input = vtkStructuredGrid::GetData(inputVector[0], 0);
  auto* output = vtkPolyData::GetData(outputVector, 0);
  vtkImplicitFunction* function = GetCutFunction();
  vtkDataArray* xyz = input != nullptr && input->GetPoints() != nullptr ? input->GetPoints()->GetData() : nullptr;
  int dims[3] = {0, 0, 0};
  if (input != nullptr) input->GetDimensions(dims);
  if (output == nullptr || xyz == nullptr || !plain_plane(function) || GetNumberOfContours() != 1 ||
      dims[0] < 2 || dims[1] < 2 || dims[2] < 2 || input->HasAnyBlankPoints() || input->HasAnyBlankCells() ||
      (vtkDoubleArray::FastDownCast(xyz) == nullptr && vtkFloatArray::FastDownCast(xyz) == nullptr)) {
    return Superclass::RequestData(request, inputVector, outputVector);
  }
  auto* plane = static_cast<vtkPlane*>(function);
  double n[3], o[3], b[6];
  plane->GetNormal(n);
  plane->GetOrigin(o);
  input->GetBounds(b);
  const double value = GetValue(0);
  double reach = 0;
  for (int a = 0; a < 3; ++a) {
    reach += std::fabs(n[a]) * (std::max(std::fabs(b[2 * a]), std::fabs(b[2 * a + 1])) + std::fabs(o[a]));
  }
  const double tolerance = kSideTolerance * (reach + std::fabs(value));
  const int64_t count = input->GetNumberOfPoints();
  const int64_t grid_cells = input->GetNumberOfCells();
  auto* doubles = vtkDoubleArray::FastDownCast(xyz);
  auto* floats = vtkFloatArray::FastDownCast(xyz);
  const int64_t estimate = doubles != nullptr
                               ? coarse_box_cells(doubles->GetPointer(0), dims, n, o, value, tolerance)
                               : coarse_box_cells(floats->GetPointer(0), dims, n, o, value, tolerance);
  const auto in_slabs = [&](int k_lo, int k_hi) {
    LastUpdateWasFast = LastUpdateWasInSlabs = CutInSlabs(input, plane, value, tolerance, k_lo, k_hi, output);
    return LastUpdateWasInSlabs;
  };
  if (kBoxShare * estimate > grid_cells && in_slabs(0, dims[2] - 1)) return 1;
  if (kCopyShare * estimate > grid_cells) return Superclass::RequestData(request, inputVector, outputVector);
  Sides.resize(static_cast<size_t>(count));
  if (doubles != nullptr) {
    point_sides(doubles->GetPointer(0), count, n, o, value, tolerance, Sides.data());
  } else {
    point_sides(floats->GetPointer(0), count, n, o, value, tolerance, Sides.data());
  }
  CellBox cells = crossed_cells(dims, Sides.data());
  int64_t box_cells = 1;
  for (int a = 0; a < 3 && !cells.empty(); ++a) box_cells *= cells.hi[a] - cells.lo[a] + 1;
  if (kBoxShare * box_cells > grid_cells && in_slabs(cells.lo[2], cells.hi[2] + 1)) return 1;
  if (kCopyShare * box_cells > grid_cells) return Superclass::RequestData(request, inputVector, outputVector);
  // A plane that misses the grid cuts one cell, which gives the empty
  // output with the arrays vtkCutter sets up.
  if (cells.empty()) cells.take(0, 0, 0);
  vtkSmartPointer<vtkStructuredGrid> box = box_grid(input, cells);
  BoxCutter->SetCutFunction(plane);
  BoxCutter->SetValue(0, value);
  BoxCutter->SetGenerateCutScalars(GetGenerateCutScalars());
  BoxCutter->SetGenerateTriangles(GetGenerateTriangles());
  BoxCutter->SetSortBy(GetSortBy());
  BoxCutter->SetOutputPointsPrecision(GetOutputPointsPrecision());
  BoxCutter->SetInputData(box);
  BoxCutter->Update();
  output->ShallowCopy(BoxCutter->GetOutput());
  BoxCutter->SetInputData(nullptr);
  LastUpdateWasFast = true;
  return 1;
}
