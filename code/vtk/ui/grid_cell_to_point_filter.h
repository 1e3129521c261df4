#pragma once
// vtkGridCellDataToPointData: vtkCellDataToPointData with a fast path for
// flat structured grids (one dimension of 1) and solid ones (every
// dimension at least 2) whose cell arrays are all float or double, every
// cell counting (the default): each point takes the mean of the cells
// around it (four inside a flat grid, eight inside a solid one, fewer on
// its boundary), on worker threads. Everything else goes to
// vtkCellDataToPointData.
#include <vtkCellDataToPointData.h>

class vtkGridCellDataToPointData : public vtkCellDataToPointData {
 public:
  static vtkGridCellDataToPointData* New();
  vtkTypeMacro(vtkGridCellDataToPointData, vtkCellDataToPointData);

  // Whether the last update took the fast path.
  bool GetLastUpdateWasFast() const { return LastUpdateWasFast; }

 protected:
  vtkGridCellDataToPointData() = default;
  ~vtkGridCellDataToPointData() override = default;

  int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                  vtkInformationVector* outputVector) override;

 private:
  vtkGridCellDataToPointData(const vtkGridCellDataToPointData&) = delete;
  void operator=(const vtkGridCellDataToPointData&) = delete;

  bool LastUpdateWasFast = false;
};
