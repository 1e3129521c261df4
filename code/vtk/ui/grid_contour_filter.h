#pragma once
// vtkGridContourFilter: vtkContourFilter with a fast path for flat
// structured grids (one dimension of 1, the other two at least 2) with one
// component point scalars, as the matrix views give it: marching squares in
// index space on worker threads, linear along the cell edges, one point per
// crossed edge and level, 2-point line cells in cell order, the point data
// interpolated as vtkContourFilter does (the scalars come out at the
// levels). A saddle cell keeps its corners at or above the level apart, as
// vtkQuad does. A segment on an edge with a NaN end is left out (VTK would
// place its point at NaN). Everything else goes to vtkContourFilter.
#include <vtkContourFilter.h>

class vtkGridContourFilter : public vtkContourFilter {
 public:
  static vtkGridContourFilter* New();
  vtkTypeMacro(vtkGridContourFilter, vtkContourFilter);

  // Whether the last update took the fast path.
  bool GetLastUpdateWasFast() const { return LastUpdateWasFast; }

 protected:
  vtkGridContourFilter() = default;
  ~vtkGridContourFilter() override = default;

  int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                  vtkInformationVector* outputVector) override;

 private:
  vtkGridContourFilter(const vtkGridContourFilter&) = delete;
  void operator=(const vtkGridContourFilter&) = delete;

  bool LastUpdateWasFast = false;
};
