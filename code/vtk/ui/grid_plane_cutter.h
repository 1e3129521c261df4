#pragma once
// vtkGridPlaneCutter: vtkCutter with a fast path for a plane cutting a 3D
// structured grid (one contour value, a plain vtkPlane without transform,
// no blanking, float or double points), as a model section does on every
// move: worker threads find the index box of the cells the plane may
// cross, and vtkCutter cuts only that box, copied out with all its point
// and cell arrays. Cells outside the box have no corner on the far side of
// the plane and give nothing, and the box keeps the grid's cell order, so
// the output is the one vtkCutter gives for the whole grid. A box of more
// than a quarter of the cells (a plane steep to every axis, told by a look
// at a coarse lattice first) is not worth the copy: the whole grid goes to
// vtkCutter then, as does everything else.
#include <cstdint>
#include <vector>

#include <vtkCutter.h>
#include <vtkSmartPointer.h>

class vtkGridPlaneCutter : public vtkCutter {
 public:
  static vtkGridPlaneCutter* New();
  vtkTypeMacro(vtkGridPlaneCutter, vtkCutter);

  // Whether the last update took the fast path.
  bool GetLastUpdateWasFast() const { return LastUpdateWasFast; }

 protected:
  vtkGridPlaneCutter();
  ~vtkGridPlaneCutter() override;

  int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                  vtkInformationVector* outputVector) override;

 private:
  vtkGridPlaneCutter(const vtkGridPlaneCutter&) = delete;
  void operator=(const vtkGridPlaneCutter&) = delete;

  vtkSmartPointer<vtkCutter> BoxCutter;
  // The side of the plane of each grid point, kept for the next move.
  std::vector<uint8_t> Sides;
  bool LastUpdateWasFast = false;
};
