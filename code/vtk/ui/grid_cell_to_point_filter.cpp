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
#include "code/vtk/ui/flat_grid.h"

vtkStandardNewMacro(vtkGridCellDataToPointData);

namespace {

constexpr int64_t kMinRowsPerChunk = 16;

// The point means of one array: values T, n components.
template <class T>
void average(const FlatGrid& p, const T* in, T* out, int n) {
  const vtkIdType cu = p.nu - 1, cw = p.nw - 1;
  run_work_chunks(p.nw, work_chunk_count(p.nw, kMinRowsPerChunk), [&](int64_t, int64_t begin, int64_t end) {
    for (vtkIdType iw = begin; iw < end; ++iw) {
      const vtkIdType w0 = iw > 0 ? iw - 1 : 0, w1 = iw < cw ? iw : cw - 1;
      for (vtkIdType iu = 0; iu < p.nu; ++iu) {
        const vtkIdType u0 = iu > 0 ? iu - 1 : 0, u1 = iu < cu ? iu : cu - 1;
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

}  // namespace

int vtkGridCellDataToPointData::RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                                            vtkInformationVector* outputVector) {
  LastUpdateWasFast = false;
  auto* input = vtkStructuredGrid::GetData(inputVector[0], 0);
  auto* output = vtkStructuredGrid::GetData(outputVector, 0);
  FlatGrid p;
  if (input == nullptr || output == nullptr || !flat_grid_plane(input, p) || !GetProcessAllArrays() ||
      GetContributingCellOption() != All || input->HasAnyBlankPoints() || input->HasAnyBlankCells() ||
      !all_floating_arrays(input->GetCellData())) {
    return Superclass::RequestData(request, inputVector, outputVector);
  }
  output->CopyStructure(input);
  output->GetFieldData()->PassData(input->GetFieldData());
  output->GetPointData()->PassData(input->GetPointData());
  if (GetPassCellData()) output->GetCellData()->PassData(input->GetCellData());
  vtkCellData* cd = input->GetCellData();
  vtkPointData* pd = output->GetPointData();
  const vtkIdType points = p.nu * p.nw;
  for (int i = 0; i < cd->GetNumberOfArrays(); ++i) {
    vtkDataArray* in = cd->GetArray(i);
    vtkSmartPointer<vtkDataArray> out = vtk::TakeSmartPointer(in->NewInstance());
    out->SetName(in->GetName());
    const int n = in->GetNumberOfComponents();
    out->SetNumberOfComponents(n);
    out->SetNumberOfTuples(points);
    if (auto* d = vtkDoubleArray::FastDownCast(in)) {
      average(p, d->GetPointer(0), vtkDoubleArray::FastDownCast(out)->GetPointer(0), n);
    } else {
      average(p, vtkFloatArray::FastDownCast(in)->GetPointer(0), vtkFloatArray::FastDownCast(out)->GetPointer(0), n);
    }
    const int index = pd->AddArray(out);
    for (int kind = 0; kind < vtkDataSetAttributes::NUM_ATTRIBUTES; ++kind) {
      if (cd->GetAbstractAttribute(kind) == in) pd->SetActiveAttribute(index, kind);
    }
  }
  LastUpdateWasFast = true;
  return 1;
}
