/*
 * Shows a matrix as a coloured image and reads out the position under the mouse.
 * build_image_viewer turns the matrix into a one-slice float image, sets up the viewer, picker and
 * corner text, and hooks a mouse-move callback to the interactor style. It draws either into a
 * window of its own or into a host view, which is how ImageViewerFrame uses it. show_image_viewer
 * opens that frame and serves events itself until the frame is closed. The callback holds plain
 * pointers, so the ImageViewerParts that own the objects must last as long as the view is in use.
 */
#include "code/view3d/ui/image_viewer.h"

#include <memory>
#include <string>

#include <wx/evtloop.h>
#include <wx/utils.h>
#include <vtkAssemblyPath.h>
#include <vtkCamera.h>
#include <vtkCornerAnnotation.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageProperty.h>
#include <vtkImageViewer2.h>
#include <vtkInteractorStyle.h>
#include <vtkInteractorStyleImage.h>
#include <vtkLookupTable.h>
#include <vtkCellPicker.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkTextProperty.h>
#include <vtkVariant.h>

#include "code/view3d/image_viewer_values.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "core/process_clock.h"

namespace {

constexpr int kViewerSide = 400;
// A window of 255 around level 127 spreads the colour table over pixel values from 127 - 127.5 =
// -0.5 to 127 + 127.5 = 254.5.
constexpr double kColourWindow = 255;
constexpr double kColourLevel = 127;

// The picked path may hold several nodes, so each one's prop is compared. A null path, as after a
// miss, holds nothing.
bool path_holds(vtkAssemblyPath* path, vtkProp* prop) {
  if (path == nullptr) return false;
  vtkCollectionSimpleIterator it;
  path->InitTraversal(it);
  for (int k = 0; k < path->GetNumberOfItems(); ++k)
    if (path->GetNextNode(it)->GetViewProp() == prop) return true;
  return false;
}

// Leaves the target as it was when the list is absent, has the wrong length or cannot be
// allocated. A list of 4 values for a matrix of 3 rows is thus dropped whole, and the readout
// shows row indices.
void copy_axis(DoubleArray& to, const DoubleArray* from, uint64_t count) {
  if (from == nullptr || from->count != count || !to.resize(count)) return;
  for (uint64_t k = 0; k < count; ++k) to.data[k] = from->data[k];
}

}  // namespace

// Picks at the mouse position and writes the readout, or clears it when the image was not hit.
void vtkImageInteractionCallback::Execute(vtkObject*, unsigned long, void*) {
  vtkRenderWindowInteractor* interactor = viewer->GetRenderWindow()->GetInteractor();
  vtkRenderer* renderer = viewer->GetRenderer();
  vtkImageActor* actor = viewer->GetImageActor();
  auto* style = vtkInteractorStyle::SafeDownCast(interactor->GetInteractorStyle());
  picker->Pick(interactor->GetEventPosition()[0], interactor->GetEventPosition()[1], 0.0, renderer);
  if (path_holds(picker->GetPath(), actor)) {
    double p[3];
    picker->GetPickPosition(p);
    // The image keeps VTK's default origin 0 and spacing 1, so world coordinates are pixel
    // positions: x gives the matrix row and y the column.
    int64_t i = pixel_index(p[0]), j = pixel_index(p[1]);
    switch (viewer->GetSliceOrientation()) {
      case vtkImageViewer2::SLICE_ORIENTATION_YZ: i = viewer->GetSlice(), j = pixel_index(p[0]); break;
      case vtkImageViewer2::SLICE_ORIENTATION_XZ: i = pixel_index(p[0]), j = viewer->GetSlice(); break;
      default: break;
    }
    const std::string text = "   Position= " + vtkVariant(axis_readout(x_values, i)).ToString() + "; " +
                             vtkVariant(axis_readout(y_values, j)).ToString();
    annotation->SetText(0, text.c_str());
  } else {
    annotation->SetText(0, "");
  }
  interactor->Render();
  // An observer on the style's mouse-move event replaces the style's own handling, so it is called
  // here; without it, dragging to pan, zoom or change the colour window would stop working.
  if (style) style->OnMouseMove();
}

bool build_image_viewer(const Matrix& matrix, const DoubleArray* x_values, const DoubleArray* y_values,
                        ImageViewerParts& parts, wxVTKRenderWindowInteractor* host) {
  DoubleArray levels;
  // Tested before anything is made; parts is assigned only at the very end, so a false return
  // leaves the caller's parts untouched.
  if (matrix.is_empty() || !image_viewer_values(matrix, levels)) return false;
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(static_cast<int>(matrix.rows), static_cast<int>(matrix.cols), 1);
  image->AllocateScalars(VTK_FLOAT, 1);
  // Column-major like the matrix: x (the row index) runs fastest.
  auto* pixels = static_cast<float*>(image->GetScalarPointer());
  // In a matrix of 3 rows, the element at row 1, column 2 is k = 1 + 2 * 3 = 7 in both the matrix
  // and the image.
  for (uint64_t k = 0; k < levels.count; ++k) pixels[k] = static_cast<float>(levels.data[k]);

  auto viewer = vtkSmartPointer<vtkImageViewer2>::New();
  // The program window's render window stays its own: the viewer gets no
  // interactor (it would take the window from it when released).
  if (host != nullptr) viewer->SetRenderWindow(host->GetRenderWindow());
  viewer->SetInputData(image);
  viewer->SetColorWindow(kColourWindow);
  viewer->SetColorLevel(kColourLevel);
  auto table = vtkSmartPointer<vtkLookupTable>::New();
  // Hue runs from 0.66 (blue) for the lowest values down to 0 (red) for the highest.
  table->SetHueRange(0.66, 0);
  table->Build();
  // Without interpolation each element is a flat patch with sharp edges, so the colour under the
  // mouse belongs to one element.
  viewer->GetImageActor()->InterpolateOff();
  viewer->GetImageActor()->GetProperty()->SetLookupTable(table);

  // A cell picker meets the image slice by geometry, with no hardware
  // selection pass (which found nothing on image slices here).
  auto picker = vtkSmartPointer<vtkCellPicker>::New();
  // Only the image can be hit, so the corner text never catches a pick.
  picker->PickFromListOn();
  picker->AddPickList(viewer->GetImageActor());

  vtkSmartPointer<vtkRenderWindowInteractor> interactor;
  vtkSmartPointer<vtkInteractorStyleImage> style;
  vtkInteractorStyle* mouse_style = nullptr;
  if (host == nullptr) {
    interactor = vtkSmartPointer<vtkRenderWindowInteractor>::New();
    // The viewer creates its interactor style during this call, so the style can be fetched only
    // afterwards.
    viewer->SetupInteractor(interactor);
    viewer->SetSize(kViewerSide, kViewerSide);
    mouse_style = viewer->GetInteractorStyle();
  } else {
    // With a host the viewer has no interactor and therefore no style, so one is made here and
    // given to the host. Parallel projection keeps the flat image free of perspective.
    style = vtkSmartPointer<vtkInteractorStyleImage>::New();
    host->SetInteractorStyle(style);
    viewer->GetRenderer()->GetActiveCamera()->ParallelProjectionOn();
    mouse_style = style;
  }
  viewer->GetRenderer()->ResetCamera();
  viewer->GetRenderer()->SetBackground(0.4, 0.4, 0.4);

  auto annotation = vtkSmartPointer<vtkCornerAnnotation>::New();
  annotation->SetLinearFontScaleFactor(2);
  annotation->SetNonlinearFontScaleFactor(1);
  annotation->SetMaximumFontSize(15);
  annotation->SetText(0, "");
  annotation->GetTextProperty()->SetColor(0, 1, 0);
  annotation->GetTextProperty()->BoldOn();
  viewer->GetRenderer()->AddViewProp(annotation);

  auto callback = vtkSmartPointer<vtkImageInteractionCallback>::New();
  callback->viewer = viewer;
  callback->picker = picker;
  callback->annotation = annotation;
  // The axis values are copied, so the caller's lists need not outlive this call.
  copy_axis(callback->x_values, x_values, matrix.rows);
  copy_axis(callback->y_values, y_values, matrix.cols);
  mouse_style->AddObserver(vtkCommand::MouseMoveEvent, callback);

  if (host == nullptr) {
    viewer->Render();
    viewer->GetRenderer()->ResetCamera();
    interactor->Initialize();
    viewer->Render();
  } else {
    // Hands the slice's extent to the image actor before the camera is fitted to it. Nothing is
    // rendered in this branch; show_matrix does that once the frame is shown.
    viewer->UpdateDisplayExtent();
    viewer->GetRenderer()->ResetCamera();
  }
  parts = ImageViewerParts{viewer, picker, annotation, interactor, style, callback};
  return true;
}

// Floating on the parent is asked for only when there is one, since wxWidgets needs a parent for
// that style.
ImageViewerFrame::ImageViewerFrame(wxWindow* parent, const wxString& title)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | (parent != nullptr ? wxFRAME_FLOAT_ON_PARENT : 0)) {
  view_ = new wxVTKRenderWindowInteractor(this, "panel");
  SetClientSize(kViewerSide, kViewerSide);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    // The viewer lets go of the view's render window before the view goes.
    parts = ImageViewerParts{};
    // Destroy leads to the destructor, which calls on_closed again, so the function must tolerate
    // being called twice for one close.
    if (on_closed) on_closed();
    Destroy();
  });
}

ImageViewerFrame::~ImageViewerFrame() {
  if (on_closed) on_closed();
}

bool ImageViewerFrame::show_matrix(const Matrix& matrix, const DoubleArray* x_values, const DoubleArray* y_values) {
  if (!build_image_viewer(matrix, x_values, y_values, parts, view_)) return false;
  Show();
  view_->Render();
  return true;
}

// Blocks the caller but keeps the program painting by running short rounds of event handling. The
// frame deletes itself on closing, so it must not be touched once closed is true.
void show_image_viewer(wxWindow* parent, const wxString& title, const Matrix& matrix, const DoubleArray* x_values,
                       const DoubleArray* y_values, const std::function<void(ImageViewerFrame&)>& while_open) {
  auto* frame = new ImageViewerFrame(parent, title);
  if (!frame->show_matrix(matrix, x_values, y_values)) {
    frame->Destroy();
    return;
  }
  // Shared with the lambda and not a plain local: the frame may be deleted after this function has
  // returned, and its destructor still sets the flag.
  auto closed = std::make_shared<bool>(false);
  frame->on_closed = [closed] { *closed = true; };
  constexpr int kServePeriodMs = 50;
  while (!*closed) {
    if (while_open) while_open(*frame);
    // while_open may itself have closed the frame, in which case no further round is served.
    if (*closed) break;
    const int64_t until = process_clock_ms() + kServePeriodMs;
    // Paints and the user's input only, as the progress dialog serves them:
    // the scene's timers and idle work wait until the run is over.
    do {
      if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
      // The short sleep keeps the wait from using a full processor core; at 5 ms a pass, a 50 ms
      // round makes at most about ten passes.
      wxMilliSleep(5);
    } while (!*closed && process_clock_ms() < until);
  }
}
