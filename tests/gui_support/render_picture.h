#pragma once
// A render window's picture read back (vtkWindowToImageFilter, back
// buffer), for the robust checks of the display tests: pixels away from a
// colour, distinct colours.
#include <cstdint>
#include <vector>

#include <vtkActor.h>
#include <vtkSmartPointer.h>

class vtkRenderWindow;

// A unit cube drawn in one flat colour whatever the light: its pixels read
// back as that colour exactly.
vtkSmartPointer<vtkActor> unlit_cube(double r, double g, double b);

struct RenderPicture {
  // Renders nothing itself: call after the window rendered.
  explicit RenderPicture(vtkRenderWindow* window);

  // Pixels with a channel farther than tolerance from the colour (0..1 per
  // channel, compared at 0..255).
  int count_other_than(const double rgb[3], int tolerance = 8) const;
  std::size_t distinct_colours() const;

  int width = 0;
  int height = 0;
  int components = 0;
  std::vector<unsigned char> pixels;  // rows from the bottom, components per pixel
};
