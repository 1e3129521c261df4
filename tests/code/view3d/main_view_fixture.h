#pragma once
// The fixture of the 3D view's display tests: the main window shown with its
// view bound, a Home node of a plain kind, and helpers that press, drag and
// release the mouse at fractions of the view or at pixels.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkPlaneSource.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/app/ui/tormedaframe.h"
#include "code/view3d/ui/camera_interaction_style.h"
#include "code/view3d/view_settings.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "gui_support/gui_test.h"
#include "gui_support/scene_test.h"
#include "gui_support/test_services.h"

class MainView : public SceneTest {
 protected:
  void SetUp() override {
    open_scene(SceneHome::kPlain);
    if (HasFatalFailure()) return;
    view = frame->view();
    style = frame->camera_style();
    renderer->SetBackground(0, 0, 0);
    view->Render();
  }
  void TearDown() override { close_scene(); }

  // A flat square of side `side` at height z, centred on (cx, cy).
  vtkSmartPointer<vtkActor> add_square(double cx, double cy, double side, double z = 0) {
    auto plane = vtkSmartPointer<vtkPlaneSource>::New();
    plane->SetOrigin(cx - side / 2, cy - side / 2, z);
    plane->SetPoint1(cx + side / 2, cy - side / 2, z);
    plane->SetPoint2(cx - side / 2, cy + side / 2, z);
    auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    mapper->SetInputConnection(plane->GetOutputPort());
    auto actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    renderer->AddActor(actor);
    return actor;
  }

  int width() const { return view->GetClientSize().x; }
  int height() const { return view->GetClientSize().y; }
  // Toolkit pixel of the point at fractions (nx, ny) of the view, ny
  // counted upward as VTK counts it.
  wxPoint at(double nx, double ny) const {
    return wxPoint(static_cast<int>(nx * width()), height() - 1 - static_cast<int>(ny * height()));
  }
  void mouse(wxEventType type, wxPoint p, int rotation = 0) {
    wxMouseEvent event(type);
    event.SetEventObject(view);
    event.m_x = p.x;
    event.m_y = p.y;
    event.m_wheelRotation = rotation;
    event.m_wheelDelta = 120;
    view->GetEventHandler()->ProcessEvent(event);
  }
  void right_click(wxPoint p) {
    mouse(wxEVT_RIGHT_DOWN, p);
    mouse(wxEVT_RIGHT_UP, p);
  }
  // A move onto p, then a left press and release there.
  void left_click(wxPoint p) {
    mouse(wxEVT_MOTION, p);
    mouse(wxEVT_LEFT_DOWN, p);
    mouse(wxEVT_LEFT_UP, p);
  }
  // The toolkit pixel showing world point (x, y, z).
  wxPoint pixel_of(double x, double y, double z) {
    renderer->SetWorldPoint(x, y, z, 1);
    renderer->WorldToDisplay();
    double d[3];
    renderer->GetDisplayPoint(d);
    return wxPoint(static_cast<int>(d[0] + 0.5), height() - 1 - static_cast<int>(d[1] + 0.5));
  }
  // The first button or check box of the main window with this label.
  template <class Control>
  Control* find_control(const wxString& label, wxWindow* under = nullptr) {
    if (under == nullptr) under = frame;
    for (wxWindow* child : under->GetChildren()) {
      if (auto* c = dynamic_cast<Control*>(child); c && c->GetLabel() == label) return c;
      if (Control* found = find_control<Control>(label, child)) return found;
    }
    return nullptr;
  }

  wxVTKRenderWindowInteractor* view = nullptr;
  vtkMyInteractorStyleTrackballCamera* style = nullptr;
};
