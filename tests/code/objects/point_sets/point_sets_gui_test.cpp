// Point sets on the main window's scene: the 2D plot of a matrix's columns,
// the 3D point set with its colour scale and its point, line, surface and
// sphere views.
#include <gtest/gtest.h>

#include <vector>

#include <vtkActor.h>
#include <vtkAlgorithmOutput.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCompositePolyDataMapper2.h>
#include <vtkDelaunay2D.h>
#include <vtkDoubleArray.h>
#include <vtkLoopSubdivisionFilter.h>
#include <vtkMatrix4x4.h>
#include <vtkMultiBlockDataSet.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkSplineFilter.h>
#include <vtkTransform.h>
#include <vtkTubeFilter.h>
#include <vtkXYPlotActor.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix2d.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d.h"
#include "code/objects/point_sets/ui/point_set_nodes.h"
#include "code/app/ui/tormedaframe.h"
#include "code/view3d/ui/dv_gui_panel_color_bar.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "core/json.h"
#include "gui_support/gui_test.h"
#include "gui_support/scene_test.h"

namespace point_sets_gui_test {

namespace {

// rows points along a line (x = i, y = 2 i, z = -i) with value columns
// value k of point i = 100 k + i; extra_columns value columns.
Point3DRecord line_of_points(uint64_t rows, uint64_t extra_columns) {
  Point3DRecord record;
  record.name = wstring_from_utf16(u"Boreholes");
  record.matrix.resize(rows, 3 + extra_columns);
  for (uint64_t i = 0; i < rows; ++i) {
    record.matrix.at(i, 0) = static_cast<double>(i);
    record.matrix.at(i, 1) = 2.0 * i;
    record.matrix.at(i, 2) = -static_cast<double>(i);
    for (uint64_t k = 0; k < extra_columns; ++k) record.matrix.at(i, 3 + k) = 100.0 * k + i;
  }
  return record;
}

// IsItemPresent gives 0 for a prop that is not in the list. The null check comes first, so a node
// without a prop counts as not drawn.
bool renderer_holds(vtkRenderer* renderer, vtkProp* prop) {
  return prop != nullptr && renderer->GetViewProps()->IsItemPresent(prop);
}

// Opens a scene for each test and closes it afterwards. Nodes are brought up to date by deferred
// updates, so a test changes widgets, calls settle, and only then reads the VTK objects.
class PointSets : public SceneTest {
 protected:
  void SetUp() override {
    // The colour bar type is needed as well, because a new 3D point set comes with a colour bar as
    // a child node.
    register_color_bar_node(services.node_types);
    register_matrix_point_nodes(services.node_types);
    open_scene();
    if (HasFatalFailure()) return;
  }
  void TearDown() override {
    close_scene();
  }

  // The record is taken by value and passed on by address, so it lives until the node has been
  // made and settled. The result is null when no node was made.
  dv_GUIPanel_Point3D* add_set(Point3DRecord record) {
    auto* set = static_cast<dv_GUIPanel_Point3D*>(add(kPoint3DNodeType, home, &record));
    if (set != nullptr) settle(set);
    return set;
  }
  template <class Node>
  std::vector<Node*> children_of(BoxGUI* node) {
    // Looks only at direct children and keeps their order, so a view added later comes later in
    // the result. Children of other types fail the dynamic_cast and are skipped.
    std::vector<Node*> out;
    for (uint64_t i = 0; i < node->children.count; ++i) {
      if (auto* c = dynamic_cast<Node*>(node->children.data[i])) out.push_back(c);
    }
    return out;
  }
  // Starts the update and then runs the event loop until the node's timer has stopped. Without
  // this a test could read the state from before its change.
  void settle(BoxGUI* node) {
    node->update_tree();
    pump_events_until([node] { return !node->update_timer.IsRunning(); });
    pump_events(20);
  }

};

TEST_F(PointSets, Point2DPlotsEveryColumnInTheCurveColours) {
  struct Case {
    uint64_t rows, cols;
    int curves;
  };
  // One column gives two curves, as the row index is added as a second column. Sixteen columns go
  // one past the cycle of fifteen colours. The empty matrix has no curves, yet its plot is still
  // in the renderer.
  for (const Case& c : {Case{5, 1, 2}, Case{4, 16, 16}, Case{0, 0, 0}}) {
    Matrix m;
    if (c.rows > 0) {
      m.resize(c.rows, c.cols);
      m.fill(3);
    }
    auto* plot = static_cast<dv_GUIPanel_Point2D*>(add(kPoint2DNodeType, home, &m));
    ASSERT_NE(plot, nullptr);
    settle(plot);
    EXPECT_EQ(static_cast<int>(plot->curve_inputs.size()), c.curves) << c.cols;
    EXPECT_TRUE(renderer_holds(renderer, plot->plot));
    if (c.curves == 16) {
      const double* first = plot->plot->GetPlotColor(0);
      // Copied before the next call, since the pointer from GetPlotColor may refer to storage that
      // is used again for the sixteenth colour. The loop would then compare a colour with itself.
      const double first_rgb[3] = {first[0], first[1], first[2]};
      const double* sixteenth = plot->plot->GetPlotColor(15);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(sixteenth[k], first_rgb[k]);
      EXPECT_EQ(first_rgb[0], 1.0);
    }
    plot->reverse_x.set_value(true);
    plot->show_points.set_value(true);
    plot->request_update(true, false);
    settle(plot);
    EXPECT_TRUE(plot->plot->GetReverseXAxis());
    EXPECT_FALSE(plot->plot->GetReverseYAxis());
    EXPECT_TRUE(plot->plot->GetPlotPoints());
    plot->visible_widget->set_value(false);
    settle(plot);
    EXPECT_FALSE(renderer_holds(renderer, plot->plot));
  }
}

TEST_F(PointSets, Point3DGetsItsColourScaleAndAPointViewAndColoursByTheFirstValueColumn) {
  // Value k of point i is 100 k + i. Point 4 thus has 104 in its second value column, and the
  // range 0 to 5 can only come from the first one, as the second runs from 100 to 105.
  dv_GUIPanel_Point3D* set = add_set(line_of_points(6, 2));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(std::u16string(set->name_widget->name.view()), u"Boreholes");
  EXPECT_EQ(children_of<dv_GUIPanel_ColorBar>(set).size(), 1u);
  ASSERT_EQ(children_of<dvp_Points3D_Point>(set).size(), 1u);
  EXPECT_EQ(set->data.points->GetNumberOfPoints(), 6);
  EXPECT_EQ(set->data.cells->GetNumberOfCells(), 1);
  EXPECT_EQ(set->data.scalars->GetNumberOfComponents(), 2);
  EXPECT_EQ(set->data.scalars->GetComponent(4, 1), 104.0);
  EXPECT_EQ(set->range_min, 0.0);
  EXPECT_EQ(set->range_max, 5.0);
  EXPECT_EQ(set->data_max, 5.0);

  // "View as Point" adds a second point view.
  add_child_node(set, kPointViewNodeType, nullptr);
  settle(set);
  const std::vector<dvp_Points3D_Point*> views = children_of<dvp_Points3D_Point>(set);
  ASSERT_EQ(views.size(), 2u);
  dvp_Points3D_Point* view = views[1];
  EXPECT_TRUE(renderer_holds(renderer, view->actor));
  // The view uses the set's own points object and lookup table, not copies, so the pointers
  // themselves are compared.
  EXPECT_EQ(view->polydata->GetPoints(), set->data.points.GetPointer());
  EXPECT_EQ(view->mapper->GetLookupTable(), set->get_lookup_table());
  // "Use Colormap" is off at first: the view's colour.
  EXPECT_FALSE(view->mapper->GetScalarVisibility());
  view->use_colour_map.set_value(true);
  view->size.set_value(9);
  settle(set);
  EXPECT_TRUE(view->mapper->GetScalarVisibility());
  EXPECT_EQ(view->actor->GetProperty()->GetPointSize(), 9.0f);
}

TEST_F(PointSets, FewColumnsGiveNoValuesOrNoPoints) {
  struct Case {
    uint64_t columns;
    vtkIdType points;
  };
  for (const Case& c : {Case{3, 5}, Case{2, 0}}) {
    Point3DRecord record = line_of_points(5, 0);
    // Two columns leave no room for x, y and z, so the set has no points at all; three give points
    // without values.
    if (c.columns < 3) record.matrix.resize(5, c.columns);
    dv_GUIPanel_Point3D* set = add_set(std::move(record));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->data.points->GetNumberOfPoints(), c.points) << c.columns;
    EXPECT_EQ(set->range_min, 0.0);
    EXPECT_EQ(set->range_max, 0.0);
    EXPECT_EQ(set->data.scalars->GetNumberOfTuples(), 0);
    // Colouring asked for: nothing to colour by, so the plain colour.
    dvp_Points3D_Point* view = children_of<dvp_Points3D_Point>(set).at(0);
    view->use_colour_map.set_value(true);
    settle(set);
    EXPECT_EQ(view->polydata->GetPointData()->GetScalars(), nullptr);
    EXPECT_FALSE(view->mapper->GetScalarVisibility());
  }
}

TEST_F(PointSets, LineViewSplinesWithSegmentsTimesSmootherAndDrawsTubes) {
  dv_GUIPanel_Point3D* set = add_set(line_of_points(11, 1));
  auto* line = static_cast<dvp_Points3D_Line*>(add(kLineViewNodeType, set));
  ASSERT_NE(line, nullptr);
  struct Case {
    double smoother;
    bool tube;
    int subdivisions;  // 0: no spline
  };
  // The same line node runs through the cases in order, so each one must also undo the last. With
  // 11 points there are 10 segments, and a smoother of 2 gives 20 subdivisions. The last case
  // keeps the tubes but drops the spline.
  for (const Case& c : {Case{0, false, 0}, Case{2, false, 20}, Case{2, true, 20}, Case{0, true, 0}}) {
    line->smoother.set_value(c.smoother);
    line->tube.set_value(c.tube);
    line->request_update(true, false);
    settle(set);
    // Data runs from the polydata through the spline, if there is one, and the tubes, if asked
    // for, to the mapper. The mapper's input connection shows which stage comes last.
    vtkAlgorithmOutput* input = line->mapper->GetInputConnection(0, 0);
    if (c.tube) {
      EXPECT_EQ(input, line->tube_filter->GetOutputPort());
      EXPECT_EQ(line->tube_filter->GetNumberOfSides(), 8);
      EXPECT_EQ(line->tube_filter->GetRadius(), line->width.get_value());
    }
    if (c.subdivisions > 0) {
      EXPECT_EQ(line->spline->GetNumberOfSubdivisions(), c.subdivisions);
      vtkAlgorithmOutput* spline_out = line->spline->GetOutputPort();
      EXPECT_TRUE(c.tube ? line->tube_filter->GetInputConnection(0, 0) == spline_out : input == spline_out);
    } else if (!c.tube) {
      EXPECT_EQ(line->mapper->GetInput(), line->polydata.GetPointer());
    }
  }
  // Straight segments through the points in row order.
  EXPECT_EQ(line->polydata->GetLines()->GetNumberOfCells(), 1);
  // One polyline holds all 11 point ids; ten separate two-point segments would need 20.
  EXPECT_EQ(line->polydata->GetLines()->GetNumberOfConnectivityIds(), 11);
}

TEST_F(PointSets, LineOfOnePointHasNoSpline) {
  dv_GUIPanel_Point3D* set = add_set(line_of_points(1, 1));
  auto* line = static_cast<dvp_Points3D_Line*>(add(kLineViewNodeType, set));
  // One point makes no segments, and 0 times 5 is 0 subdivisions, so the mapper reads the polydata
  // directly.
  line->smoother.set_value(5);
  line->request_update(true, false);
  settle(set);
  EXPECT_EQ(line->mapper->GetInput(), line->polydata.GetPointer());
}

TEST_F(PointSets, SurfaceIsTriangulatedInThePlaneTheDirectionPicks) {
  // A vertical wall of points in the x-z plane: only "Y" triangulates it.
  Point3DRecord record;
  record.matrix.resize(12, 4);
  for (uint64_t i = 0; i < 12; ++i) {
    // Seen along y the points form a grid of 4 by 3, with x from 0 to 3 and z from 0 down to -2; i
    // / 4 is a whole-number division. Seen along z they fall into a strip only 0.02 wide.
    record.matrix.at(i, 0) = static_cast<double>(i % 4);
    record.matrix.at(i, 1) = 0.01 * static_cast<double>(i % 3);
    record.matrix.at(i, 2) = -static_cast<double>(i / 4);
    record.matrix.at(i, 3) = static_cast<double>(i);
  }
  dv_GUIPanel_Point3D* set = add_set(std::move(record));
  auto* surf = static_cast<dvp_Points3D_Surf*>(add(kSurfaceViewNodeType, set));
  ASSERT_NE(surf, nullptr);
  surf->direction.set_selection(1);
  surf->smoother.set_value(1);
  surf->wireframe.set_value(true);
  surf->request_update(true, false);
  settle(set);
  EXPECT_EQ(surf->subdivision->GetNumberOfSubdivisions(), 1);
  EXPECT_EQ(surf->actor->GetProperty()->GetRepresentation(), VTK_WIREFRAME);
  EXPECT_EQ(surf->triangulation->GetTransform(), surf->projection.GetPointer());
  // GetOutput does not run the pipeline, so Update has to come first. The grid has 3 by 2 squares
  // of two triangles each, which gives the 12 below.
  surf->triangulation->Update();
  EXPECT_GE(surf->triangulation->GetOutput()->GetNumberOfPolys(), 12);
  // "Y": turned 90 degrees about x.
  vtkMatrix4x4* m = surf->projection->GetMatrix();
  // The turn takes (x, y, z) to (x, -z, y), so the height of the wall becomes the y that the 2D
  // triangulation works with: (3, 0.02, -2) goes to (3, 2, 0.02).
  EXPECT_NEAR(m->GetElement(1, 2), -1, 1e-12);
  EXPECT_NEAR(m->GetElement(2, 1), 1, 1e-12);
}

TEST_F(PointSets, SpheresAreRebuiltOnlyWhenTheSizeChanges) {
  dv_GUIPanel_Point3D* set = add_set(line_of_points(4, 1));
  auto* spheres = static_cast<dvp_Points3D_Sphere*>(add(kSphereViewNodeType, set));
  ASSERT_NE(spheres, nullptr);
  settle(set);
  ASSERT_EQ(spheres->spheres.sources.size(), 4u);
  EXPECT_EQ(spheres->spheres.blocks->GetNumberOfBlocks(), 4u);
  EXPECT_EQ(spheres->spheres.sources[2]->GetRadius(), 5.0);
  EXPECT_EQ(spheres->spheres.sources[2]->GetCenter()[1], 4.0);
  // The first build is not counted, so 0 means that the spheres have not been built again since.
  EXPECT_EQ(spheres->rebuild_count, 0u);
  // Colour and transparency are properties of the actor, so the sphere sources can stay as they
  // are.
  spheres->transparency.set_value(0.5);
  spheres->colour.set_rgb(10, 20, 30);
  spheres->request_update(true, false);
  settle(set);
  EXPECT_EQ(spheres->rebuild_count, 0u);
  EXPECT_NEAR(spheres->actor->GetProperty()->GetOpacity(), 0.5, 1e-9);
  spheres->size.set_value(2);
  settle(set);
  EXPECT_EQ(spheres->rebuild_count, 1u);
  EXPECT_EQ(spheres->spheres.sources[2]->GetRadius(), 2.0);
  // Every cell of sphere 3 carries point 3's value.
  auto* block = vtkPolyData::SafeDownCast(spheres->spheres.blocks->GetBlock(3));
  ASSERT_NE(block, nullptr);
  vtkDataArray* values = block->GetCellData()->GetScalars();
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(values->GetNumberOfTuples(), block->GetNumberOfCells());
  EXPECT_EQ(values->GetTuple1(0), 3.0);
}

}  // namespace

}  // namespace point_sets_gui_test
