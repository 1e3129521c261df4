#pragma once
// Operations on a view (a vtkRenderer in a wxVTKRenderWindowInteractor)
// shared by the main window's button bar, the camera node and the panels:
// the bounds of what is visible, the camera reset, the six standard views,
// the perspective switch, the last picked point and a pointer test.
#include <cstdint>

#include <vtkSmartPointer.h>

#include "code/wxvtkpanel/ui/view_queries.h"

class vtkRenderer;
class wxVTKRenderWindowInteractor;
struct ViewSettings;
class vtkMyInteractorStyleTrackballCamera;
class wxWindow;

// The main window's 3D view set up in view: a renderer with depth peeling
// for translucent surfaces and volumes and the first camera, the reduced
// pictures while the user moves the camera (view_render_window.h), and the
// program's camera style (picks are the style's: no interactor picker).
// Returns the renderer; style receives the camera style.
vtkSmartPointer<vtkRenderer> set_up_scene_view(wxVTKRenderWindowInteractor* view,
                                               vtkSmartPointer<vtkMyInteractorStyleTrackballCamera>& style);

// The standard views: the camera keeps its distance from the focal point and
// moves onto the named axis through it (+X means the camera on the +X side),
// X and Y views with +Z up, Z views with +Y up; then framed on the visible
// bounds. Nothing for a null renderer.
void view_from_plus_x(vtkRenderer* renderer);
void view_from_minus_x(vtkRenderer* renderer);
void view_from_plus_y(vtkRenderer* renderer);
void view_from_minus_y(vtkRenderer* renderer);
void view_from_plus_z(vtkRenderer* renderer);
void view_from_minus_z(vtkRenderer* renderer);
// direction 0..5 = +X, -X, +Y, -Y, +Z, -Z (the button bar's order).
void view_from_direction(vtkRenderer* renderer, int direction);

// Perspective (true) or parallel projection; the camera node's check box and
// the main window's toggle (those of settings) follow. Nothing for a null
// renderer.
void set_perspective_view(ViewSettings& settings, vtkRenderer* renderer, bool perspective);

// The program's camera style of the renderer's view; null without render
// window, interactor or that style.
vtkMyInteractorStyleTrackballCamera* find_trackball_style(vtkRenderer* renderer);

// The pointer lies inside the window's screen rectangle, edges included.
bool is_mouse_over_window(wxWindow* window);
