#pragma once
// vtkMyInteractorStyleTrackballCamera: the program's camera control for its
// 3D views. The left button moves the camera like a trackball, the motion
// chosen by where it goes down (camera_zones.h: pan in the middle, rotate
// around it, spin near the edges, dolly in the right-hand strip), with
// translucent zones shown while it is held; the middle button pans; the
// wheel zooms; keys do nothing. Releasing the right button picks the point
// under the mouse, on the objects or on a coordinate plane, and keeps it as
// the last picked point.
//
// Ownership: VTK reference counting; the style owns its overlay objects, the
// renderer holds its own references while they are shown.
#include <vtkInteractorStyle.h>
#include <vtkSmartPointer.h>

#include <cstdint>

#include "code/view3d/camera_zones.h"
#include "code/wxvtkpanel/ui/view_queries.h"

class vtkActor2D;
class vtkCoordinate;

class vtkMyInteractorStyleTrackballCamera : public vtkInteractorStyle, public LastPickSource {
 public:
  static vtkMyInteractorStyleTrackballCamera* New();
  vtkTypeMacro(vtkMyInteractorStyleTrackballCamera, vtkInteractorStyle);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  void OnChar() override {}
  void OnMouseMove() override;
  void OnLeftButtonDown() override;
  void OnLeftButtonUp() override;
  void OnMiddleButtonDown() override;
  void OnMiddleButtonUp() override;
  void OnRightButtonDown() override {}
  void OnRightButtonUp() override;
  void OnMouseWheelForward() override;
  void OnMouseWheelBackward() override;

  void Rotate() override;
  void Spin() override;
  void Pan() override;
  void Dolly() override;
  // Zooms by factor: a parallel camera's scale is divided by it, a
  // perspective camera dollies.
  virtual void Dolly(double factor);
  virtual void SetMotionFactor(double value);
  virtual double GetMotionFactor() { return MotionFactor; }

  // The point under display position (x, y) (VTK's bottom-up pixels) by
  // pick_mode; out is written only on success.
  bool pick_point(int x, int y, double out[3]);
  // pick_point at the interactor's event position in the current renderer.
  bool pick_event_position(double out[3]);
  // Builds the zone overlay once and shows it for the current motion.
  void show_zone_overlay();
  // The overlay actor of a zone (null before the first left press).
  vtkActor2D* zone_actor(CameraZone zone) const;
  bool last_pick(double point[3], uint32_t& stamp) const override {
    if (!last_pick_valid) return false;
    for (int k = 0; k < 3; ++k) point[k] = last_pick_point[k];
    stamp = last_pick_stamp;
    return true;
  }

  double MotionFactor = 10.0;
  bool zones_built = false;
  bool last_pick_valid = false;
  double last_pick_point[3] = {0, 0, 0};
  uint32_t last_pick_stamp = 0;
  int32_t pick_mode = 0;  // pick_geometry.h: 0 XY, 1 YZ, 2 ZX plane, 3 objects
  double plane_offset = 0;  // z, x or y of the pick plane by mode
  double pick_step = 0;  // 0 = no snapping
  bool show_zones = true;

 protected:
  vtkMyInteractorStyleTrackballCamera();
  ~vtkMyInteractorStyleTrackballCamera() override;

 private:
  vtkMyInteractorStyleTrackballCamera(const vtkMyInteractorStyleTrackballCamera&) = delete;
  void operator=(const vtkMyInteractorStyleTrackballCamera&) = delete;

  void wheel_step(bool forward);
  void build_zone_overlay();
  void remove_zone_overlay();
  bool pick_objects(int x, int y, double out[3]);
  bool pick_plane(int x, int y, double out[3]);
  void render_window();

  static constexpr int kZoneCount = 4;
  vtkSmartPointer<vtkCoordinate> zone_coordinate;
  vtkSmartPointer<vtkActor2D> zone_actors[kZoneCount];
};
