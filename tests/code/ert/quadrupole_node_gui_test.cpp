// The measurements node of an ERT project: its points, values, labels and
// highlights, built by the project root from a small survey.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <wx/frame.h>

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkDoubleArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyVertex.h>
#include <vtkActor2DCollection.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include "code/ert/ui/ert_root_node.h"
#include "code/ert/ui/mesh_nodes.h"
#include "code/ert/ui/quadrupole_node.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "gui_support/gui_test.h"
#include "tests/code/ert/ert_scene_fixture.h"
#include "tests/code/ert/ert_test_survey.h"

namespace quadrupole_node_gui_test {

namespace {

class QuadrupoleNode : public ErtScene {
 protected:
  void register_nodes() override {
    register_quadrupole_node(services.node_types);
    register_mesh_nodes(services.node_types);
  }
};

}  // namespace

TEST_F(QuadrupoleNode, QuadrupolesShowAppResOncePerShownRowWithRoundedLabels) {
  ErtDataset data;
  fill_line_electrodes(data.electrodes, 10);
  fill_dipole_quadrupoles(data.quadrupoles, 10);  // 7 rows with voltages
  data.quadrupoles.skip.data[2] = 1;
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  auto quads = nodes_below<dv_GUIPanel_ER_Quad>(root);
  ASSERT_EQ(quads.size(), 1u);
  dv_GUIPanel_ER_Quad* node = quads[0];
  update(node);
  EXPECT_EQ(node->quantity.selection, 3u);  // "App Res [Ohm*m]"
  EXPECT_TRUE(node->quantity_chosen);
  EXPECT_EQ(node->points->GetNumberOfPoints(), 6);
  EXPECT_EQ(node->scalars->GetNumberOfTuples(), 6);
  auto* rounded = vtkDoubleArray::SafeDownCast(node->data->GetPointData()->GetArray("Scalar_Extra"));
  ASSERT_NE(rounded, nullptr);
  EXPECT_EQ(rounded->GetNumberOfTuples(), 6);
  EXPECT_EQ(rounded->GetValue(0), std::round(node->scalars->GetValue(0)));
  EXPECT_TRUE(node->range_set);
  EXPECT_TRUE(in_renderer(renderer, node->actor));
  EXPECT_FALSE(in_renderer(renderer, node->highlight_actor));

  // Highlight a shown and a skipped row: one highlight point.
  node->highlight = make_array<int64_t>({2, 4});
  update(node);
  EXPECT_TRUE(in_renderer(renderer, node->highlight_actor));
  EXPECT_EQ(node->highlight_vertex->GetNumberOfPoints(), 1);
  EXPECT_EQ(node->highlight_actor->GetProperty()->GetPointSize(), 25);

  // Skipped rows shown: one point more.
  node->show_skipped.set_value(true);
  update(node);
  EXPECT_EQ(node->points->GetNumberOfPoints(), 7);

  // Labels instead of points; the highlight stays.
  node->view_as_label.set_value(true);
  update(node);
  EXPECT_FALSE(in_renderer(renderer, node->actor));
  EXPECT_TRUE(in_renderer(renderer, node->highlight_actor));
  EXPECT_TRUE(renderer->GetActors2D()->IsItemPresent(node->label_actor) != 0);

  // A new quantity renames the node and moves only the data range.
  const double range_min = node->range_min, range_max = node->range_max;
  node->quantity.set_selection(0);
  update(node);
  EXPECT_EQ(node->name_widget->name.view(), std::u16string_view(u"K [m]"));
  EXPECT_EQ(node->range_min, range_min);
  EXPECT_EQ(node->range_max, range_max);
}

}  // namespace quadrupole_node_gui_test
