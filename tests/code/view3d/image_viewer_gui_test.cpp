// The matrix viewer: grey levels scaled to the largest element (zeros for a
// matrix without a scale) and the readout of the axis values under the
// mouse. Its event loop is not run: the readout is driven directly.
#include <gtest/gtest.h>

#include <string>

#include <vtkCornerAnnotation.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageViewer2.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include "code/view3d/ui/image_viewer.h"
#include "gui_support/gui_test.h"

namespace image_viewer_gui_test {

namespace {

Matrix ramp(uint64_t rows, uint64_t cols, double scale) {
  Matrix m;
  EXPECT_TRUE(m.resize(rows, cols));
  for (uint64_t k = 0; k < m.count; ++k) m.data[k] = scale * static_cast<double>(k);
  return m;
}

TEST(ImageViewer, LevelsAndTheReadoutOfThePixelUnderTheMouse) {
  Matrix m = ramp(4, 3, 2);  // largest element 22
  DoubleArray x, y;
  ASSERT_TRUE(x.resize(4));
  ASSERT_TRUE(y.resize(3));
  for (int k = 0; k < 4; ++k) x.data[k] = 100 + k;
  for (int k = 0; k < 3; ++k) y.data[k] = 0.5 * k;
  ImageViewerParts parts;
  ASSERT_TRUE(build_image_viewer(m, &x, &y, parts));
  vtkImageData* image = vtkImageData::SafeDownCast(parts.viewer->GetInput());
  ASSERT_NE(image, nullptr);
  EXPECT_FLOAT_EQ(image->GetScalarComponentAsFloat(3, 2, 0, 0), 255);
  EXPECT_FLOAT_EQ(image->GetScalarComponentAsFloat(1, 0, 0, 0), 2 * 255.0f / 22);

  // The mouse over pixel (2, 1): its axis values; off the image: nothing.
  vtkRenderer* renderer = parts.viewer->GetRenderer();
  parts.viewer->Render();
  double world[4] = {2, 1, 0, 1};
  renderer->SetWorldPoint(world);
  renderer->WorldToDisplay();
  const double* display = renderer->GetDisplayPoint();
  parts.interactor->SetEventPosition(static_cast<int>(display[0]), static_cast<int>(display[1]));
  parts.callback->Execute(nullptr, vtkCommand::MouseMoveEvent, nullptr);
  EXPECT_EQ(std::string(parts.annotation->GetText(0)), "   Position= 102; 0.5");
  parts.interactor->SetEventPosition(1, 1);
  parts.callback->Execute(nullptr, vtkCommand::MouseMoveEvent, nullptr);
  EXPECT_EQ(std::string(parts.annotation->GetText(0)), "");
  parts.viewer->GetRenderWindow()->Finalize();
}

TEST(ImageViewer, MatrixWithoutScaleShowsZerosAndAxesOfTheWrongLengthAreIndexes) {
  Matrix m = ramp(2, 2, 0);
  DoubleArray short_axis;
  ASSERT_TRUE(short_axis.resize(1));
  short_axis.data[0] = 9;
  ImageViewerParts parts;
  ASSERT_TRUE(build_image_viewer(m, &short_axis, nullptr, parts));
  vtkImageData* image = vtkImageData::SafeDownCast(parts.viewer->GetInput());
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(image->GetScalarComponentAsFloat(i, j, 0, 0), 0.0f);
  EXPECT_EQ(parts.callback->x_values.count, 0u);
  parts.viewer->GetRenderWindow()->Finalize();
  Matrix empty;
  EXPECT_FALSE(build_image_viewer(empty, nullptr, nullptr, parts));
}

}  // namespace

}  // namespace image_viewer_gui_test
