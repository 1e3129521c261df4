/*
 * Draws a cube in one flat colour and turns a render window's picture into bytes that tests can
 * count. The constructor copies the pixels out once, and both counting methods work on that copy,
 * so later changes to the window do not affect them.
 */
#include "gui_support/render_picture.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <tuple>

#include <vtkCubeSource.h>
#include <vtkImageData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkSmartPointer.h>
#include <vtkWindowToImageFilter.h>

vtkSmartPointer<vtkActor> unlit_cube(double r, double g, double b) {
  auto cube = vtkSmartPointer<vtkCubeSource>::New();
  auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  mapper->SetInputConnection(cube->GetOutputPort());
  auto actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  actor->GetProperty()->SetColor(r, g, b);
  // Full ambient and no diffuse light make the shade independent of the angle to the lamp.
  actor->GetProperty()->SetAmbient(1);
  actor->GetProperty()->SetDiffuse(0);
  return actor;
}

RenderPicture::RenderPicture(vtkRenderWindow* window) {
  auto grab = vtkSmartPointer<vtkWindowToImageFilter>::New();
  grab->SetInput(window);
  grab->ReadFrontBufferOff();
  grab->Update();
  vtkImageData* image = grab->GetOutput();
  int dims[3];
  image->GetDimensions(dims);
  width = dims[0];
  height = dims[1];
  components = image->GetNumberOfScalarComponents();
  const auto* data = static_cast<const unsigned char*>(image->GetScalarPointer());
  // The image belongs to the filter, which goes when the constructor ends, hence the copy. Without
  // image data pixels stays empty and both counts are 0.
  if (data != nullptr) pixels.assign(data, data + static_cast<std::size_t>(width) * height * components);
}

int RenderPicture::count_other_than(const double rgb[3], int tolerance) const {
  int target[3];
  // A channel of 0.5 becomes 128, so a tolerance of 8 accepts 120 to 136.
  for (int c = 0; c < 3; ++c) target[c] = static_cast<int>(std::lround(rgb[c] * 255));
  int n = 0;
  for (std::size_t p = 0; components >= 3 && p + 2 < pixels.size(); p += components) {
    for (int c = 0; c < 3; ++c) {
      if (std::abs(pixels[p + c] - target[c]) > tolerance) {
        ++n;
        // One channel outside the tolerance is enough; leaving here counts the pixel once.
        break;
      }
    }
  }
  return n;
}

std::size_t RenderPicture::distinct_colours() const {
  std::set<std::tuple<int, int, int>> seen;
  for (std::size_t p = 0; components >= 3 && p + 2 < pixels.size(); p += components) {
    // A fourth component is left out, so pixels that differ only in alpha are one colour.
    seen.insert({pixels[p], pixels[p + 1], pixels[p + 2]});
  }
  return seen.size();
}
