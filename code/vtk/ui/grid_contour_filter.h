#pragma once
// vtkGridContourFilter: vtkContourFilter with a fast path for flat
// structured grids (one dimension of 1, the other two at least 2) with one
// component point scalars, as the matrix views give it: marching squares in
// index space on worker threads, linear along the cell edges, one point per
// crossed edge and level, 2-point line cells in cell order, the point data
// interpolated as vtkContourFilter does (the scalars come out at the
// levels). A saddle cell keeps its corners at or above the level apart, as
// vtkQuad does. A segment on an edge with a NaN end is left out (VTK would
// place its point at NaN). A 3D structured grid with several levels of
// point scalars is contoured level by level on worker threads, each level
// by vtkContourFilter on its own: VTK contours such a grid one level after
// another, so the outputs joined in level order are its output for all
// levels, point by point and cell by cell. Everything else goes to
// vtkContourFilter.
#include <vtkContourFilter.h>

class vtkGridContourFilter : public vtkContourFilter {
 public:
  static vtkGridContourFilter* New();
  vtkTypeMacro(vtkGridContourFilter, vtkContourFilter);

  // Whether the last update took a fast path, and whether the level by
  // level one.
  bool GetLastUpdateWasFast() const { return LastUpdateWasFast; }
  bool GetLastUpdateWasByLevel() const { return LastUpdateWasByLevel; }

 protected:
  vtkGridContourFilter() = default;
  ~vtkGridContourFilter() override = default;

  int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                  vtkInformationVector* outputVector) override;

 private:
  vtkGridContourFilter(const vtkGridContourFilter&) = delete;
  void operator=(const vtkGridContourFilter&) = delete;

  // The levels of a 3D structured grid contoured apart and joined; false
  // when the grid or the levels are not such.
  bool ContourLevelsApart(vtkInformationVector** inputVector, vtkPolyData* output);

  bool LastUpdateWasFast = false;
  bool LastUpdateWasByLevel = false;
};
