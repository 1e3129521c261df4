// The Orientation Tools node in the main view: the marker square from size
// and position, hiding the node, the zone overlay switch and the mouse
// readout.
#include <string>

#include <vtkOrientationMarkerWidget.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include "code/view3d/ui/view_helpers.h"

#include "code/view3d/ui/orientation_node.h"
#include "code/view3d/view_node_fixture.h"

namespace orientation_node_gui_test {

namespace {

class OrientationNode : public ViewNodeTest<dv_GUIPanel_CornerAxes, kOrientationNodeType> {
 protected:
  bool has(vtkProp* prop) { return renderer->HasViewProp(prop) != 0; }

};

TEST_F(OrientationNode, MarkerSquareFollowsSizeAndPositionInsideTheView) {
  EXPECT_TRUE(node->marker_widget->GetEnabled());
  EXPECT_FALSE(node->marker_widget->GetInteractive());
  EXPECT_TRUE(has(node->cross));
  EXPECT_TRUE(node->readout_timer.IsRunning());
  node->marker_size.set_value(0.3);
  node->horizontal_position.set_value(0.9);
  update();
  const double* v = node->marker_widget->GetViewport();
  EXPECT_NEAR(v[0], 0.7, 1e-12);
  EXPECT_NEAR(v[1], 0.0, 1e-12);
  EXPECT_NEAR(v[2], 1.0, 1e-12);
  EXPECT_NEAR(v[3], 0.3, 1e-12);
}

TEST_F(OrientationNode, HidingTheNodeSwitchesEverythingOff) {
  view_settings(services).show_mouse_position = true;
  update();
  EXPECT_TRUE(has(node->readout));
  EXPECT_TRUE(has(node->markers[0]));
  node->visible_widget->set_value(false);
  update();
  EXPECT_FALSE(node->marker_widget->GetEnabled());
  EXPECT_FALSE(has(node->cross));
  EXPECT_FALSE(has(node->readout));
  EXPECT_FALSE(has(node->markers[1]));
  node->visible_widget->set_value(true);
  node->view_cross.set_value(false);
  update();
  EXPECT_TRUE(node->marker_widget->GetEnabled());
  EXPECT_FALSE(has(node->cross));
}

TEST_F(OrientationNode, MouseIndicatorsDriveTheStyleZones) {
  ASSERT_NE(style, nullptr);
  EXPECT_TRUE(style->show_zones);
  node->view_mouse_indicators.set_value(false);
  update();
  EXPECT_FALSE(style->show_zones);
  node->view_mouse_indicators.set_value(true);
  update();
  EXPECT_TRUE(style->show_zones);
}

TEST_F(OrientationNode, ReadoutAppearsWithinATickAndShowsBothPoints) {
  add_square(0, 0, 20);
  view_from_plus_z(renderer);
  // A right click picks the last point (and gives the style its renderer);
  // the mouse then rests elsewhere.
  right_click(at(0.5, 0.5));
  ASSERT_TRUE(style->last_pick_valid);
  mouse(wxEVT_MOTION, at(0.6, 0.6));
  EXPECT_FALSE(has(node->readout));
  view_settings(services).show_mouse_position = true;
  // One tick notices the switch, the update adds the text, the next tick
  // writes it.
  ASSERT_TRUE(pump_events_until([this] { return has(node->readout); }, 1000));
  ASSERT_TRUE(pump_events_until([this] {
    const char* text = node->readout->GetInput();
    return text != nullptr && std::string(text).find("Last Picked") != std::string::npos;
  }, 1000));
  const std::string text = node->readout->GetInput();
  EXPECT_EQ(text.rfind("X = ", 0), 0u) << text;
  EXPECT_NE(text.find(" ; Dist = "), std::string::npos) << text;
  EXPECT_NE(text.find(" ; AngleZ = 0 ]"), std::string::npos) << text;
  EXPECT_TRUE(node->markers[0]->GetVisibility());
  EXPECT_TRUE(node->markers[1]->GetVisibility());
  // Drawn in the background's complement (the fixture's black).
  double c[3];
  node->readout->GetTextProperty()->GetColor(c);
  EXPECT_EQ(c[0], 1);
  view_settings(services).show_mouse_position = false;
  ASSERT_TRUE(pump_events_until([this] { return !has(node->readout); }, 1000));
}

TEST_F(OrientationNode, NotSavedInScenes) {
  WString key;
  JsonValue record;
  EXPECT_TRUE(node->save_record(key, record, WString()));
  EXPECT_TRUE(key.is_empty_text());
}

}  // namespace

}  // namespace orientation_node_gui_test
