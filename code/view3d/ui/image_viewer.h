#pragma once
// A developer's look at a matrix: a 400 x 400 window of its elements as grey
// levels through a blue-to-red table, with the matrix position (or the axis
// values) under the mouse in a corner. It runs VTK's own event loop and
// returns when its window closes.
#include <vtkCommand.h>
#include <vtkSmartPointer.h>

#include "core/dyn_array.h"
#include "core/matrix.h"

class vtkCornerAnnotation;
class vtkImageViewer2;
class vtkCellPicker;
class vtkRenderWindowInteractor;

// The readout of the viewer: on each mouse move, the picked pixel's axis
// values in corner 0.
class vtkImageInteractionCallback : public vtkCommand {
 public:
  static vtkImageInteractionCallback* New() { return new vtkImageInteractionCallback; }
  void Execute(vtkObject* caller, unsigned long event_id, void* call_data) override;

  vtkImageViewer2* viewer = nullptr;  // held by the viewer function
  vtkCellPicker* picker = nullptr;
  vtkCornerAnnotation* annotation = nullptr;
  DoubleArray x_values;  // one per matrix row; empty: the row index is shown
  DoubleArray y_values;  // one per matrix column
};

// The viewer's objects, set up and rendered but not yet running.
struct ImageViewerParts {
  vtkSmartPointer<vtkImageViewer2> viewer;
  vtkSmartPointer<vtkCellPicker> picker;
  vtkSmartPointer<vtkCornerAnnotation> annotation;
  vtkSmartPointer<vtkRenderWindowInteractor> interactor;
  vtkSmartPointer<vtkImageInteractionCallback> callback;
};
// x_values and y_values (may be null) are used only when they have one value
// per row and per column. False for an empty matrix or without memory.
bool build_image_viewer(const Matrix& matrix, const DoubleArray* x_values, const DoubleArray* y_values,
                        ImageViewerParts& parts);
// Runs a built viewer's event loop until its window closes.
void run_image_viewer(ImageViewerParts& parts);
// Builds the viewer and runs its event loop until the window closes.
void show_image_viewer(const Matrix& matrix, const DoubleArray* x_values, const DoubleArray* y_values);
