#pragma once
// vtkGridGeometryFilter: vtkGeometryFilter with a fast path for flat
// structured grids (one dimension of 1) without blanking or ghosts, with
// no clipping, id arrays or double points asked for (merging has nothing to
// merge there): one quad per cell, corners
// (iu, iw), (iu + 1, iw), (iu + 1, iw + 1), (iu, iw + 1) as VTK gives them,
// in cell order (VTK's own order varies), every point kept in float as VTK
// keeps it, the point and cell data passed on. Everything else goes to
// vtkGeometryFilter.
#include <vtkGeometryFilter.h>

class vtkGridGeometryFilter : public vtkGeometryFilter {
 public:
  static vtkGridGeometryFilter* New();
  vtkTypeMacro(vtkGridGeometryFilter, vtkGeometryFilter);

  // Whether the last update took the fast path.
  bool GetLastUpdateWasFast() const { return LastUpdateWasFast; }

 protected:
  vtkGridGeometryFilter() = default;
  ~vtkGridGeometryFilter() override = default;

  int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                  vtkInformationVector* outputVector) override;

 private:
  vtkGridGeometryFilter(const vtkGridGeometryFilter&) = delete;
  void operator=(const vtkGridGeometryFilter&) = delete;

  bool LastUpdateWasFast = false;
};
