#pragma once
// A look at a matrix: a 400 x 400 window of its elements as grey levels
// through a blue-to-red table, with the matrix position (or the axis values)
// under the mouse in a corner. The window is a frame of the program over
// its parent, served by the program's own event loop.
#include <functional>

#include <wx/frame.h>
#include <vtkCommand.h>
#include <vtkSmartPointer.h>

#include "core/dyn_array.h"
#include "core/matrix.h"

class vtkCornerAnnotation;
class vtkImageViewer2;
class vtkCellPicker;
class vtkInteractorStyleImage;
class vtkRenderWindowInteractor;
class wxVTKRenderWindowInteractor;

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
  // A window of VTK's own; null when the viewer is shown in a program window.
  vtkSmartPointer<vtkRenderWindowInteractor> interactor;
  vtkSmartPointer<vtkInteractorStyleImage> style;  // of a program window
  vtkSmartPointer<vtkImageInteractionCallback> callback;
};
// x_values and y_values (may be null) are used only when they have one value
// per row and per column. Without host the viewer draws into a render window
// of its own; with host, into host's. False for an empty matrix or without
// memory.
bool build_image_viewer(const Matrix& matrix, const DoubleArray* x_values, const DoubleArray* y_values,
                        ImageViewerParts& parts, wxVTKRenderWindowInteractor* host = nullptr);

// The viewer's frame: transient for its parent, titled with what it is
// shown for. Closing it releases the viewer and destroys the frame.
class ImageViewerFrame : public wxFrame {
 public:
  ImageViewerFrame(wxWindow* parent, const wxString& title);
  ~ImageViewerFrame() override;
  // False (nothing shown) when the viewer cannot be built.
  bool show_matrix(const Matrix& matrix, const DoubleArray* x_values, const DoubleArray* y_values);
  wxVTKRenderWindowInteractor* view() const { return view_; }
  ImageViewerParts parts;
  // Called when the user closes the frame and when it is destroyed.
  std::function<void()> on_closed;

 private:
  wxVTKRenderWindowInteractor* view_ = nullptr;
};

// Opens the viewer's frame over parent and returns when the user has closed
// it. Meanwhile the program's events are served, and while_open (may be
// empty) is called with the frame about every 50 ms. Returns at once when
// the viewer cannot be built.
void show_image_viewer(wxWindow* parent, const wxString& title, const Matrix& matrix, const DoubleArray* x_values,
                       const DoubleArray* y_values, const std::function<void(ImageViewerFrame&)>& while_open);
