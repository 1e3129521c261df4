/*
 * Turns cell values into point values by averaging the cells around each point, for flat and solid
 * structured grids. RequestData decides whether the grid, the options and the array types suit the
 * fast path and otherwise leaves the whole request to the superclass. On the fast path it passes
 * the structure and existing data on, then fills one new point array per cell array through
 * average or average_solid, which split the points by rows among workers.
 */
#include "code/vtk/ui/grid_cell_to_point_filter.h"

#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>
#include <vtkStructuredGrid.h>

#include "code/vtk/chunk_workers.h"
#include "code/vtk/ui/keep_attributes.h"
#include "code/vtk/ui/flat_grid.h"

vtkStandardNewMacro(vtkGridCellDataToPointData);

namespace {

constexpr int64_t kMinRowsPerChunk = 16;

// The point means of one array: values T, n components.
template <class T>
void average(const FlatGrid& p, const T* in, T* out, int n) {
  const vtkIdType cu = p.nu - 1, cw = p.nw - 1;
  run_in_chunks(p.nw, kMinRowsPerChunk, [&](int64_t begin, int64_t end) {
    for (vtkIdType iw = begin; iw < end; ++iw) {
      // Clamps the neighbouring cell rows to the grid. With four point rows there are three cell
      // rows: point row 0 uses cell row 0 only, row 1 uses 0 and 1, and row 3 uses row 2 only.
      const vtkIdType w0 = iw > 0 ? iw - 1 : 0, w1 = iw < cw ? iw : cw - 1;
      for (vtkIdType iu = 0; iu < p.nu; ++iu) {
        const vtkIdType u0 = iu > 0 ? iu - 1 : 0, u1 = iu < cu ? iu : cu - 1;
        // An inner point averages four cells with weight 1/4, a border point two with 1/2, and a
        // corner takes its single cell unchanged.
        const double weight = 1.0 / static_cast<double>((u1 - u0 + 1) * (w1 - w0 + 1));
        T* dst = out + (iu * p.su + iw * p.sw) * n;
        for (int c = 0; c < n; ++c) {
          double sum = 0;
          for (vtkIdType w = w0; w <= w1; ++w) {
            for (vtkIdType u = u0; u <= u1; ++u) sum += weight * static_cast<double>(in[(u + w * cu) * n + c]);
          }
          dst[c] = static_cast<T>(sum);
        }
      }
    }
  });
}

// The same on a solid grid of d points per axis: up to eight cells around
// each point, summed in the order VTK lists a point's cells (so the means
// come out bit for bit as its own); lines of points on the worker threads.
template <class T>
void average_solid(const int d[3], const T* in, T* out, int n) {
  // The order of these offsets decides the order of the floating-point sum, so rearranging them
  // can change the last bits of a mean.
  static constexpr int kAround[8][3] = {{-1, 0, 0}, {-1, -1, 0}, {-1, -1, -1}, {-1, 0, -1},
                                        {0, 0, 0},  {0, -1, 0},  {0, -1, -1},  {0, 0, -1}};
  const vtkIdType cells[3] = {d[0] - 1, d[1] - 1, d[2] - 1};
  const int64_t lines = static_cast<int64_t>(d[1]) * d[2];
  run_in_chunks(lines, kMinRowsPerChunk, [&](int64_t begin, int64_t end) {
    for (int64_t line = begin; line < end; ++line) {
      // Lines run along x, with y varying fastest among them, so line * d[0] + ix is the point id.
      const vtkIdType iy = line % d[1], iz = line / d[1];
      for (vtkIdType ix = 0; ix < d[0]; ++ix) {
        vtkIdType ids[8];
        int count = 0;
        for (const auto& step : kAround) {
          const vtkIdType at[3] = {ix + step[0], iy + step[1], iz + step[2]};
          if (at[0] < 0 || at[1] < 0 || at[2] < 0 || at[0] >= cells[0] || at[1] >= cells[1] || at[2] >= cells[2]) {
            continue;
          }
          ids[count++] = at[0] + cells[0] * (at[1] + cells[1] * at[2]);
        }
        // The count is at least 1 because a solid grid has two or more points per axis, so each
        // point touches some cell.
        const double weight = 1.0 / static_cast<double>(count);
        T* dst = out + (line * d[0] + ix) * n;
        for (int c = 0; c < n; ++c) {
          double sum = 0;
          // The weight is applied to each term rather than to the finished sum, since the two can
          // round differently.
          for (int k = 0; k < count; ++k) sum += weight * static_cast<double>(in[ids[k] * n + c]);
          dst[c] = static_cast<T>(sum);
        }
      }
    }
  });
}

}  // namespace

int vtkGridCellDataToPointData::RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                                            vtkInformationVector* outputVector) {
  LastUpdateWasFast = false;
  auto* input = vtkStructuredGrid::GetData(inputVector[0], 0);
  auto* output = vtkStructuredGrid::GetData(outputVector, 0);
  FlatGrid p;
  int d[3] = {0, 0, 0};
  if (input != nullptr) input->GetDimensions(d);
  const bool solid = d[0] >= 2 && d[1] >= 2 && d[2] >= 2;
  // For a solid grid the short circuit skips flat_grid_plane and p stays unused. Blanked points or
  // cells go to the superclass because the averages here count each neighbouring cell.
  if (input == nullptr || output == nullptr || !(solid || flat_grid_plane(input, p)) || !GetProcessAllArrays() ||
      GetContributingCellOption() != All || input->HasAnyBlankPoints() || input->HasAnyBlankCells() ||
      !all_floating_arrays(input->GetCellData())) {
    return Superclass::RequestData(request, inputVector, outputVector);
  }
  output->CopyStructure(input);
  output->GetFieldData()->PassData(input->GetFieldData());
  // Passed before the averages are added, so an averaged array replaces an input point array of
  // the same name.
  output->GetPointData()->PassData(input->GetPointData());
  if (GetPassCellData()) output->GetCellData()->PassData(input->GetCellData());
  vtkCellData* cd = input->GetCellData();
  vtkPointData* pd = output->GetPointData();
  const vtkIdType points = solid ? input->GetNumberOfPoints() : p.nu * p.nw;
  for (int i = 0; i < cd->GetNumberOfArrays(); ++i) {
    vtkDataArray* in = cd->GetArray(i);
    // NewInstance creates an array of the same type, which is why the downcasts of the output
    // below succeed. The smart pointer takes over the reference that it returns.
    vtkSmartPointer<vtkDataArray> out = vtk::TakeSmartPointer(in->NewInstance());
    out->SetName(in->GetName());
    const int n = in->GetNumberOfComponents();
    out->SetNumberOfComponents(n);
    out->SetNumberOfTuples(points);
    if (auto* values = vtkDoubleArray::FastDownCast(in)) {
      double* into = vtkDoubleArray::FastDownCast(out)->GetPointer(0);
      solid ? average_solid(d, values->GetPointer(0), into, n) : average(p, values->GetPointer(0), into, n);
    } else {
      const float* from = vtkFloatArray::FastDownCast(in)->GetPointer(0);
      float* into = vtkFloatArray::FastDownCast(out)->GetPointer(0);
      solid ? average_solid(d, from, into, n) : average(p, from, into, n);
    }
    keep_attributes(cd, in, pd, pd->AddArray(out));
  }
  // Set only once all arrays are done; the fallback leaves it false.
  LastUpdateWasFast = true;
  return 1;
}
