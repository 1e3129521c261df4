// The Grid node and its picker in the main view: the grid's bounds per
// orientation and centring, its record, and picking: attach and detach,
// snapped points of left clicks delivered to a receiver, nothing while the
// grid is hidden.
#include <vector>

#include <vtkActor.h>
#include <vtkCellPicker.h>
#include <vtkSphereSource.h>
#include <vtkRenderWindowInteractor.h>

#include "code/view3d/ui/grid_node.h"
#include "code/view3d/ui/grid_pick.h"
#include "code/view3d/ui/view_helpers.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/view3d/view_node_fixture.h"

namespace grid_node_gui_test {

namespace {

// Drives a grid node and its picker through the main view. Settings go into the node's widgets, an
// update carries them to the actor, and simulated clicks come back through the pick callback. The
// callback finds its Received through the user pointer and appends a point per call, so the number
// of points tells whether a click was delivered. The interactor has one picker slot, which
// attaching takes and detaching gives back, and the picking tests are built around who holds it.
struct Received {
  std::vector<std::vector<double>> points;
};

// The user pointer must be the Received given when attaching, and that object has to outlive the
// attachment. The coordinates are copied, so nothing depends on p after the call.
void receive(const double p[3], void* user) {
  static_cast<Received*>(user)->points.push_back({p[0], p[1], p[2]});
}

class GridNode : public ViewNodeTest<dv_GUIPanel_Grid, kGridNodeType> {
 protected:
  // Compares the actor's bounds in VTK's order, minimum and maximum per axis. They include the
  // actor's own transform.
  void expect_bounds(double x0, double x1, double y0, double y1, double z0, double z1) {
    const double* b = node->actor->GetBounds();
    const double want[6] = {x0, x1, y0, y1, z0, z1};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(b[k], want[k], 1e-12) << k;
  }
};

TEST_F(GridNode, BoundsFollowOrientationCountsAndCentring) {
  expect_bounds(-5, 5, -5, 5, 0, 0);  // the first update: 10 x 10 centred
  // Selection 1 is the XZ plane: 4 by 2 centred spans x from -2 to 2 and z from -1 to 1, with y
  // flat.
  node->orientation.set_selection(1);
  node->dim1.set_value(4);
  node->dim2.set_value(2);
  update();
  expect_bounds(-2, 2, 0, 0, -1, 1);
  node->orientation.set_selection(2);
  update();
  expect_bounds(0, 0, -2, 2, -1, 1);
  node->centred.set_value(false);
  update();
  expect_bounds(0, 0, 0, 4, 0, 2);
  EXPECT_EQ(node->node_counts[1], 5);
  node->visible_widget->set_value(false);
  update();
  EXPECT_FALSE(renderer->HasViewProp(node->actor));
}

TEST_F(GridNode, RecordKeepsItsSettingsOtherKeysAreRefused) {
  node->orientation.set_selection(1);
  node->dim1.set_value(6);
  node->centred.set_value(false);
  WString key;
  JsonValue record;
  ASSERT_TRUE(node->save_record(key, record, WString()));
  EXPECT_TRUE(key.equals(wstring_from_utf16(u"grid")));
  dv_GUIPanel_Grid* other = make_node();
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->load_record(wstring_from_utf16(u"axes"), record, WString()));
  // Still the default of 10 and not the record's 6, so a refused key leaves the node as it was.
  EXPECT_EQ(other->dim1.get_value(), 10);
  ASSERT_TRUE(other->load_record(copy_wstring(key), record, WString()));
  EXPECT_EQ(other->orientation_index(), 1);
  EXPECT_EQ(other->dim1.get_value(), 6);
  EXPECT_FALSE(other->centred.get_value());
}

TEST_F(GridNode, PickerDeliversSnappedClicksAndGivesTheInteractorBack) {
  vtkRenderWindowInteractor* interactor = grid_view_interactor(node);
  ASSERT_NE(interactor, nullptr);
  // The slot starts empty, and this is the state that detaching has to bring back.
  ASSERT_EQ(interactor->GetPicker(), nullptr);
  node->centred.set_value(false);
  DoubleArray placement;
  // Position and rotation stay zero and the scale is 2, 1, 1, so neighbouring nodes lie 2 apart in
  // x and 1 apart in y.
  for (double v : {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 2.0, 1.0, 1.0}) placement.push_back(v);
  node->transform_widget->set_values(placement);
  update();
  view_from_plus_z(renderer);
  // Rendered before any click so that the conversion from world points to pixels uses the camera
  // just set.
  view->Render();

  Received received;
  vtkSmartPointer<dv_GridPick> pick = create_grid_pick();
  // The second round shows that detaching leaves the same pick object and node ready to be
  // attached again.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(attach_pick_callback(pick, node, &receive, &received));
    // Attachments are not counted: after these two calls a single detach is enough, and the next
    // one fails.
    EXPECT_TRUE(attach_pick_callback(pick, node, &receive, &received));  // already attached
    EXPECT_EQ(interactor->GetPicker(), static_cast<vtkAbstractPicker*>(pick->picker.GetPointer()));
    // The camera style is switched off while picking, so a left press does not also move the
    // camera.
    EXPECT_FALSE(interactor->GetInteractorStyle()->GetEnabled());
    {
      // The flag is changed under the pick's lock. The block ends before the click, so the lock is
      // not held here while the callback runs.
      LockHolder held(pick->lock);
      pick->snap_to_nodes = true;
    }
    received.points.clear();
    left_click(pixel_of(2.9, 0.2, 0));
    ASSERT_EQ(received.points.size(), 1u) << round;
    EXPECT_NEAR(received.points[0][0], 2, 1e-9);  // node 1 carried to x = 2
    EXPECT_NEAR(received.points[0][1], 0, 1e-9);
    EXPECT_TRUE(renderer->HasViewProp(pick->marker));
    // A fifth of the smaller plane scale, min(2, 1) * 0.2.
    EXPECT_NEAR(pick->marker_source->GetRadius(), 0.2, 1e-12);
    {
      LockHolder held(pick->lock);
      pick->snap_to_nodes = false;
    }
    left_click(pixel_of(2.9, 0.2, 0));
    ASSERT_EQ(received.points.size(), 2u);
    // The click falls on a whole pixel, so the unsnapped point meets 2.9 only within a loose
    // tolerance.
    EXPECT_NEAR(received.points[1][0], 2.9, 0.05);

    // The picker stays attached here; hiding the grid alone stops delivery and removes the marker.
    node->visible_widget->set_value(false);
    update();
    left_click(pixel_of(2.9, 0.2, 0));
    EXPECT_EQ(received.points.size(), 2u);  // hidden: nothing delivered
    EXPECT_FALSE(renderer->HasViewProp(pick->marker));
    // Shown again before detaching, so the last click goes undelivered because of the detach and
    // not because the grid is hidden.
    node->visible_widget->set_value(true);
    update();

    ASSERT_TRUE(detach_pick_callback(pick));
    EXPECT_FALSE(detach_pick_callback(pick));
    EXPECT_EQ(interactor->GetPicker(), nullptr);
    EXPECT_TRUE(interactor->GetInteractorStyle()->GetEnabled());
    left_click(pixel_of(2.9, 0.2, 0));
    EXPECT_EQ(received.points.size(), 2u);  // detached: nothing delivered
  }
}

TEST_F(GridNode, PickerWaitsWhileAnotherHoldsTheInteractorsPicker) {
  vtkSmartPointer<dv_GridPick> first = create_grid_pick();
  vtkSmartPointer<dv_GridPick> second = create_grid_pick();
  Received received;
  ASSERT_TRUE(attach_pick_callback(first, node, &receive, &received));
  EXPECT_FALSE(attach_pick_callback(second, node, &receive, &received));
  // A pick that never got the slot cannot release it. The first one still holds it afterwards, as
  // its own successful detach shows.
  EXPECT_FALSE(detach_pick_callback(second));
  ASSERT_TRUE(detach_pick_callback(first));
  EXPECT_TRUE(attach_pick_callback(second, node, &receive, &received));
  EXPECT_TRUE(detach_pick_callback(second));
}

}  // namespace

}  // namespace grid_node_gui_test
