#include "code/view3d/ui/image_viewer.h"

#include <string>

#include <vtkAssemblyPath.h>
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

namespace {

constexpr int kViewerSide = 400;
constexpr double kColourWindow = 255;
constexpr double kColourLevel = 127;

bool path_holds(vtkAssemblyPath* path, vtkProp* prop) {
  if (path == nullptr) return false;
  vtkCollectionSimpleIterator it;
  path->InitTraversal(it);
  for (int k = 0; k < path->GetNumberOfItems(); ++k)
    if (path->GetNextNode(it)->GetViewProp() == prop) return true;
  return false;
}

void copy_axis(DoubleArray& to, const DoubleArray* from, uint64_t count) {
  if (from == nullptr || from->count != count || !to.resize(count)) return;
  for (uint64_t k = 0; k < count; ++k) to.data[k] = from->data[k];
}

}  // namespace

void vtkImageInteractionCallback::Execute(vtkObject*, unsigned long, void*) {
  vtkRenderWindowInteractor* interactor = viewer->GetRenderWindow()->GetInteractor();
  vtkRenderer* renderer = viewer->GetRenderer();
  vtkImageActor* actor = viewer->GetImageActor();
  auto* style = vtkInteractorStyle::SafeDownCast(interactor->GetInteractorStyle());
  picker->Pick(interactor->GetEventPosition()[0], interactor->GetEventPosition()[1], 0.0, renderer);
  if (path_holds(picker->GetPath(), actor)) {
    double p[3];
    picker->GetPickPosition(p);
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
  if (style) style->OnMouseMove();
}

bool build_image_viewer(const Matrix& matrix, const DoubleArray* x_values, const DoubleArray* y_values,
                        ImageViewerParts& parts) {
  DoubleArray levels;
  if (matrix.is_empty() || !image_viewer_values(matrix, levels)) return false;
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(static_cast<int>(matrix.rows), static_cast<int>(matrix.cols), 1);
  image->AllocateScalars(VTK_FLOAT, 1);
  // Column-major like the matrix: x (the row index) runs fastest.
  auto* pixels = static_cast<float*>(image->GetScalarPointer());
  for (uint64_t k = 0; k < levels.count; ++k) pixels[k] = static_cast<float>(levels.data[k]);

  auto viewer = vtkSmartPointer<vtkImageViewer2>::New();
  viewer->SetInputData(image);
  viewer->SetColorWindow(kColourWindow);
  viewer->SetColorLevel(kColourLevel);
  auto table = vtkSmartPointer<vtkLookupTable>::New();
  table->SetHueRange(0.66, 0);
  table->Build();
  viewer->GetImageActor()->InterpolateOff();
  viewer->GetImageActor()->GetProperty()->SetLookupTable(table);

  // A cell picker meets the image slice by geometry, with no hardware
  // selection pass (which found nothing on image slices here).
  auto picker = vtkSmartPointer<vtkCellPicker>::New();
  picker->PickFromListOn();
  picker->AddPickList(viewer->GetImageActor());

  auto interactor = vtkSmartPointer<vtkRenderWindowInteractor>::New();
  viewer->SetupInteractor(interactor);
  viewer->SetSize(kViewerSide, kViewerSide);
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
  copy_axis(callback->x_values, x_values, matrix.rows);
  copy_axis(callback->y_values, y_values, matrix.cols);
  viewer->GetInteractorStyle()->AddObserver(vtkCommand::MouseMoveEvent, callback);

  viewer->Render();
  viewer->GetRenderer()->ResetCamera();
  interactor->Initialize();
  viewer->Render();
  parts = ImageViewerParts{viewer, picker, annotation, interactor, callback};
  return true;
}

void run_image_viewer(ImageViewerParts& parts) {
  if (parts.interactor != nullptr) parts.interactor->Start();
}

void show_image_viewer(const Matrix& matrix, const DoubleArray* x_values, const DoubleArray* y_values) {
  ImageViewerParts parts;
  if (build_image_viewer(matrix, x_values, y_values, parts)) run_image_viewer(parts);
}
