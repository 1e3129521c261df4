#pragma once
// vtkGridPlaneCutter: vtkCutter with fast paths for a plane cutting a 3D
// structured grid (one contour value, a plain vtkPlane without transform,
// no blanking, float or double points), as a model section does on every
// move. Worker threads find the index box of the cells the plane may
// cross. A small box is copied out with all its point and cell arrays and
// cut alone: cells outside it have no corner on the far side of the plane
// and give nothing, and the box keeps the grid's cell order. A plane steep
// to every axis crosses too big a box to copy: its layers of cells are cut
// in slabs on the worker threads instead, each slab a view of the grid's
// own arrays, and the slabs' outputs are joined where they meet. Either
// way the output is the one vtkCutter gives for the whole grid, point by
// point and cell by cell; everything else goes to vtkCutter.
#include <cstdint>
#include <vector>

#include <vtkCutter.h>
#include <vtkSmartPointer.h>

class vtkPlane;
class vtkPolyData;
class vtkStructuredGrid;

class vtkGridPlaneCutter : public vtkCutter {
 public:
  static vtkGridPlaneCutter* New();
  vtkTypeMacro(vtkGridPlaneCutter, vtkCutter);

  // Whether the last update took a fast path, and which.
  bool GetLastUpdateWasFast() const { return LastUpdateWasFast; }
  bool GetLastUpdateWasInSlabs() const { return LastUpdateWasInSlabs; }

  // The fewest cells worth a slab of their own (tests make it small).
  void SetMinimumSlabCells(int64_t cells) { MinimumSlabCells = cells < 1 ? 1 : cells; }

 protected:
  vtkGridPlaneCutter();
  ~vtkGridPlaneCutter() override;

  int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                  vtkInformationVector* outputVector) override;

 private:
  vtkGridPlaneCutter(const vtkGridPlaneCutter&) = delete;
  void operator=(const vtkGridPlaneCutter&) = delete;

  // The whole grid's point layers k_lo..k_hi cut in slabs; false when a
  // slab cannot be viewed in place or the slabs do not join (the caller
  // then cuts the whole grid).
  bool CutInSlabs(vtkStructuredGrid* input, vtkPlane* plane, double value, double tolerance, int k_lo, int k_hi,
                  vtkPolyData* output);

  vtkSmartPointer<vtkCutter> BoxCutter;
  // The side of the plane of each grid point, kept for the next move.
  std::vector<uint8_t> Sides;
  bool LastUpdateWasFast = false;
  bool LastUpdateWasInSlabs = false;
  int64_t MinimumSlabCells = int64_t{1} << 18;
};
