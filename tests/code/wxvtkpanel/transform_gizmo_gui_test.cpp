// The transform gizmo in the main view: a cube node's position widget shows
// the handles, right-drags move, turn and stretch the node and its actor,
// every release ends the drag, and the view is given back on detach.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <wx/frame.h>

#include <vtkCellPicker.h>
#include <vtkCubeSource.h>
#include <vtkMatrix4x4.h>
#include <vtkPropCollection.h>

#include "code/view3d/main_view_fixture.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/nodes/ui/transform_gizmo.h"
#include "code/widgets/widget_test_node.h"

namespace transform_gizmo_gui_test {

namespace {

// A node showing a cube of side 2 on its origin, placed by a position widget.
class CubeNode : public CountingNode {
 public:
  using CountingNode::CountingNode;
  void update_view() override {
    CountingNode::update_view();
    if (placement != nullptr && cube != nullptr) placement->apply_transform(cube, false);
  }
  dvt_PosRotScal* placement = nullptr;
  vtkActor* cube = nullptr;
};

class Gizmo : public MainView {
 protected:
  void SetUp() override {
    MainView::SetUp();
    panel_frame = new wxFrame(nullptr, wxID_ANY, "cube");
    parent = new CountingNode(panel_frame);
    // Shown in the main window's scene, whose gizmo the widget uses.
    parent->parent = home;
    node = new CubeNode(panel_frame);
    node->parent = parent;
    parent->add_child(node);
    node->renderer = renderer;
    vtkNew<vtkCubeSource> source;
    source->SetXLength(2), source->SetYLength(2), source->SetZLength(2);
    auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    mapper->SetInputConnection(source->GetOutputPort());
    actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    node->add_actor(actor);
    widget = std::make_unique<dvt_PosRotScal>();
    attach_tool(widget.get(), node, get_current_sizer(node));
    node->placement = widget.get();
    node->cube = actor;
    // Looking down z at the origin, 10 world units from the middle to the
    // top edge: the drag plane (7 units each way) leaves the corners free.
    vtkCamera* camera = renderer->GetActiveCamera();
    camera->SetPosition(0, 0, 50);
    camera->SetFocalPoint(0, 0, 0);
    camera->SetViewUp(0, 1, 0);
    camera->ParallelProjectionOn();
    camera->SetParallelScale(10);
    renderer->ResetCameraClippingRange();
    view->Render();
    props_before = renderer->GetViewProps()->GetNumberOfItems();
  }
  void TearDown() override {
    widget.reset();
    panel_frame->Destroy();
    pump_events(20);
    MainView::TearDown();
  }
  // The toolkit pixel showing a world point.
  wxPoint pixel(double x, double y, double z = 0) {
    renderer->SetWorldPoint(x, y, z, 1);
    renderer->WorldToDisplay();
    const double* d = renderer->GetDisplayPoint();
    return wxPoint(static_cast<int>(std::lround(d[0])), height() - 1 - static_cast<int>(std::lround(d[1])));
  }
  void drag(wxPoint from, wxPoint to) {
    mouse(wxEVT_RIGHT_DOWN, from);
    mouse(wxEVT_MOTION, to);
    mouse(wxEVT_RIGHT_UP, to);
  }
  void show(int plane) {
    static const char* labels[] = {"", "YZ", "ZX", "XY"};
    click(find_control<wxButton>(labels[plane], panel_frame));
  }
  int added_props() const { return renderer->GetViewProps()->GetNumberOfItems() - props_before; }
  dv_PosRotScalPick* gizmo() { return transform_gizmo(services); }

  wxFrame* panel_frame = nullptr;
  CountingNode* parent = nullptr;
  CubeNode* node = nullptr;
  vtkSmartPointer<vtkActor> actor;
  std::unique_ptr<dvt_PosRotScal> widget;
  int props_before = 0;
};

constexpr double kPixelTolerance = 0.1;

TEST_F(Gizmo, PlaneButtonsShowMoveAndHideTheHandles) {
  style->EnabledOn();
  show(3);
  ASSERT_NE(gizmo(), nullptr);
  EXPECT_EQ(gizmo()->picked_widget, widget.get());
  EXPECT_EQ(gizmo()->gizmo_plane, 3);
  EXPECT_EQ(added_props(), 22);
  EXPECT_EQ(view->GetPicker(), gizmo()->picker.Get());
  EXPECT_FALSE(style->GetEnabled());
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(gizmo()->local_size[k], 2, 1e-6);
  // The disc sits on the cube's middle; the side bar at +v at 0.8..1.0 of it.
  double b[6];
  gizmo()->handles[1].data->GetBounds(b);
  EXPECT_NEAR(b[0], -0.2, 1e-6);
  EXPECT_NEAR(b[3], 0.2, 1e-6);
  gizmo()->handles[3].data->GetBounds(b);
  EXPECT_NEAR(b[2], 1.6, 1e-6);
  EXPECT_NEAR(b[3], 2.0, 1e-6);

  show(1);  // another plane: moved there
  EXPECT_EQ(gizmo()->gizmo_plane, 1);
  EXPECT_EQ(added_props(), 22);
  gizmo()->handles[3].data->GetBounds(b);
  EXPECT_NEAR(b[4], 1.6, 1e-6);  // "YZ": v is z

  show(1);  // the same button again: hidden, the view given back
  EXPECT_EQ(gizmo()->picked_widget, nullptr);
  EXPECT_EQ(added_props(), 0);
  EXPECT_EQ(view->GetPicker(), nullptr);
  EXPECT_TRUE(style->GetEnabled());  // the camera style is back on
}

TEST_F(Gizmo, DraggingTheDiscMovesTheNodeAndItsActor) {
  show(3);
  drag(pixel(0, 0), pixel(2, 1));
  EXPECT_NEAR(widget->values.position[0], 2, kPixelTolerance);
  EXPECT_NEAR(widget->values.position[1], 1, kPixelTolerance);
  EXPECT_EQ(widget->values.position[2], 0);
  EXPECT_EQ(widget->position_boxes[0]->GetValue(), wxString::FromCDouble(widget->values.position[0]));
  ASSERT_TRUE(pump_events_until([&] { return node->updates > 0; }));
  EXPECT_DOUBLE_EQ(actor->GetMatrix()->GetElement(0, 3), widget->values.position[0]);
  EXPECT_DOUBLE_EQ(actor->GetMatrix()->GetElement(1, 3), widget->values.position[1]);
  EXPECT_EQ(gizmo()->drag_mode, 0);
  // The handles followed the object.
  double b[6];
  gizmo()->handles[1].data->GetBounds(b);
  EXPECT_NEAR((b[0] + b[1]) / 2, widget->values.position[0], 1e-6);
}

TEST_F(Gizmo, TheRingTurnsAndTheBarsStretch) {
  show(3);
  drag(pixel(1.1, 0), pixel(0, 1.1));
  EXPECT_NEAR(widget->values.rotation[2], 90, 2);
  show(3);  // hidden
  double reset[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
  DoubleArray list;
  for (double v : reset) list.append(v);
  widget->set_values(list);
  pump_events_until([&] { return node->updates > 1; });
  show(3);

  drag(pixel(0, 1.8), pixel(0, 3.6));  // the +v bar: scale y doubled
  EXPECT_NEAR(widget->values.scale[1], 2, 0.05);
  EXPECT_EQ(widget->values.scale[0], 1);
  ASSERT_TRUE(pump_events_until([&] { return actor->GetMatrix()->GetElement(1, 1) > 1.5; }));

  widget->lock_ratio_box->SetValue(true);
  drag(pixel(1.8, 0), pixel(2.7, 0));  // the +u bar, with the ratio locked
  EXPECT_NEAR(widget->values.scale[0], 1.5, 0.05);
  EXPECT_NEAR(widget->values.scale[1], 3, 0.1);
}

TEST_F(Gizmo, EveryReleaseEndsTheDrag) {
  show(3);
  mouse(wxEVT_RIGHT_DOWN, pixel(0, 0));
  mouse(wxEVT_MOTION, pixel(1, 0));
  EXPECT_NEAR(widget->values.position[0], 1, kPixelTolerance);
  EXPECT_NE(gizmo()->drag_mode, 0);
  mouse(wxEVT_RIGHT_UP, at(0.995, 0.995));  // off the drag plane
  EXPECT_EQ(gizmo()->drag_mode, 0);
  const double x = widget->values.position[0];
  mouse(wxEVT_MOTION, pixel(3, 0));  // over the plane, no button held
  EXPECT_EQ(widget->values.position[0], x);

  // A press that misses every handle starts nothing.
  mouse(wxEVT_RIGHT_DOWN, pixel(5, 5));
  mouse(wxEVT_MOTION, pixel(6, 6));
  mouse(wxEVT_RIGHT_UP, pixel(6, 6));
  EXPECT_EQ(widget->values.position[0], x);
}

TEST_F(Gizmo, TypedValuesReplaceTheHandlesAtTheNextUpdate) {
  show(3);
  widget->position_boxes[0]->SetValue("5");
  ASSERT_TRUE(pump_events_until([&] { return node->updates > 0; }));
  double b[6];
  gizmo()->handles[1].data->GetBounds(b);
  EXPECT_NEAR((b[0] + b[1]) / 2, 5, 1e-6);
}

TEST_F(Gizmo, AttachIsRefusedWhileAnotherPickerHoldsTheView) {
  vtkNew<vtkCellPicker> other;
  view->SetPicker(other);
  style->EnabledOn();
  show(3);
  ASSERT_NE(gizmo(), nullptr);
  EXPECT_EQ(gizmo()->picked_widget, nullptr);
  EXPECT_EQ(added_props(), 0);
  EXPECT_EQ(view->GetPicker(), other.Get());
  EXPECT_TRUE(style->GetEnabled());
  view->SetPicker(nullptr);
}

TEST_F(Gizmo, AWidgetGoingAwayGivesTheViewBack) {
  style->EnabledOn();
  show(2);
  EXPECT_FALSE(style->GetEnabled());
  EXPECT_EQ(added_props(), 22);
  node->placement = nullptr;
  widget.reset();
  EXPECT_EQ(gizmo()->picked_widget, nullptr);
  EXPECT_EQ(added_props(), 0);
  EXPECT_EQ(view->GetPicker(), nullptr);
  EXPECT_TRUE(style->GetEnabled());
}

TEST_F(Gizmo, AnObjectWithoutPropsIsMeasuredAsAPoint) {
  node->remove_actor(actor);
  node->cube = nullptr;
  widget->values.position[0] = 3;
  show(3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(gizmo()->local_size[k], 0);
  double b[6];
  gizmo()->handles[2].data->GetBounds(b);
  EXPECT_NEAR(b[0], b[1], 1e-12);
}

}  // namespace

}  // namespace transform_gizmo_gui_test
