#pragma once
// What the node base and its standing widgets ask of a view: the bounds of
// what it shows, the camera framed on them, and the point the user last
// picked in it.
#include <cstdint>

class vtkRenderer;

// The box around every visible prop of the renderer, leaving out screen
// text, the cube-axes frame (which would grow with the box) and props
// without bounds or with inverted ones. False (bounds all 0) when nothing
// is left.
bool compute_visible_bounds(vtkRenderer* renderer, double bounds[6]);

// The camera framed on the visible bounds (on all props when there are
// none), then the view rendered. Nothing for a null renderer.
void reset_camera_to_visible(vtkRenderer* renderer);

// The interaction style of a view that remembers the last point picked with
// the right button (the 3D view's camera style).
class LastPickSource {
 public:
  // False (outputs untouched) when its last pick found nothing.
  virtual bool last_pick(double point[3], uint32_t& stamp) const = 0;

 protected:
  ~LastPickSource() = default;
};

// The last point picked with the right button in the renderer's view and
// the stamp of the last right click. False (outputs untouched) when the view
// has no camera style of the program or its last pick found nothing.
bool get_picker_settings(vtkRenderer* renderer, double& x, double& y, double& z, uint32_t& stamp);
