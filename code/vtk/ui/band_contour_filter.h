#pragma once
// vtkBandContourFilter: vtkBandedPolyDataContourFilter with a fast path for
// polygon-only input (no vertices, lines or strips, no contour edges asked
// for, one component float or double scalars the only point array): the
// same clip values (the sorted levels plus the data range ends beyond
// them, merged within the clip tolerance), the same pieces per polygon, in
// the same order, with the same points and cell scalars, cut on worker
// threads. Two differences: each polygon makes its own points on its edges
// instead of sharing them with its neighbours, and a polygon with a NaN
// corner is left out (VTK's filter writes out of bounds on one). Everything
// else goes to vtkBandedPolyDataContourFilter.
#include <vtkBandedPolyDataContourFilter.h>

class vtkBandContourFilter : public vtkBandedPolyDataContourFilter {
 public:
  static vtkBandContourFilter* New();
  vtkTypeMacro(vtkBandContourFilter, vtkBandedPolyDataContourFilter);

  // Whether the last update took the fast path.
  bool GetLastUpdateWasFast() const { return LastUpdateWasFast; }

 protected:
  vtkBandContourFilter() = default;
  ~vtkBandContourFilter() override = default;

  int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                  vtkInformationVector* outputVector) override;

 private:
  vtkBandContourFilter(const vtkBandContourFilter&) = delete;
  void operator=(const vtkBandContourFilter&) = delete;

  bool LastUpdateWasFast = false;
};
