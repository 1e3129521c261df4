// The 2D report: four viewports on one camera, the point counts of the data
// viewports, the electrodes in all four, the camera across the line, and
// its place in the model tool.
#include <gtest/gtest.h>

#include <vector>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include "code/ert/ui/electrode_node.h"
#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/ert/measurement_plots/ui/report_2d.h"
#include "code/ert/ui/mesh_nodes.h"
#include "code/ert/ui/model_node.h"
#include "code/ert/model_tool/ui/model_edit_tool.h"
#include "code/ert/ui/quadrupole_node.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d.h"
#include "code/objects/matrix/ui/matrix3d_section.h"
#include "code/view3d/ui/dv_gui_panel_color_bar.h"
#include "code/view3d/ui/camera_interaction_style.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "gui_support/scripted_dialogs.h"
#include "tests/code/ert/ert_scene_fixture.h"
#include "tests/code/ert/ert_test_survey.h"

namespace report_2d_gui_test {

namespace {

// Registers just the two node types these tests look up in the tree, the electrodes and the
// quadrupoles, so the reports opened here are checked on survey data without a model.
class Report2D : public ErtScene {
 protected:
  void register_nodes() override {
    register_electrode_node(services.node_types);
    register_quadrupole_node(services.node_types);
  }
};

// n electrodes 2 m apart along y.
void fill_electrodes_along_y(ElectrodeTable& electrodes, uint64_t n) {
  // The x step is 0 and the y step 2, so ten electrodes cover 18 m. A failed ASSERT leaves just
  // this helper; the calling test goes on.
  ASSERT_TRUE(testsupport::fill_survey_electrodes(electrodes, {u"Line"}, testsupport::line_spots(n, 0, 2)));
}

// What a look at the open report found, copied out by value because the tests compare it after
// show_report_2d has returned.
struct Seen {
  // No view can hold -1 points, so a callback that never ran cannot pass for an empty view.
  vtkIdType field = -1, filtered = -1, calculated = -1;
  bool one_camera = false;
  bool electrodes_everywhere = false;
  double position[3] = {0, 0, 0};
  double focal[3] = {0, 0, 0};
  double up[3] = {0, 0, 0};
  std::vector<std::string> captions;
  int renders_after_interaction = 0;
  float point_size = 0;
};

vtkIdType points_of(const ReportPointView& view) { return view.poly_data->GetNumberOfPoints(); }

// The renderer shows the node's actor: an actor on its data with its property.
bool shows(vtkRenderer* renderer, vtkActor* node_actor) {
  // The match goes by identity, not by equal values: the report draws with actors of its own,
  // which share the node actor's property object and its mapper's input data. The node actor must
  // have a mapper, as it is dereferenced without a check.
  vtkPropCollection* props = renderer->GetViewProps();
  // The collection keeps its own cursor, so it has to be rewound before GetNextProp starts from
  // the first prop.
  props->InitTraversal();
  while (vtkProp* prop = props->GetNextProp()) {
    auto* actor = vtkActor::SafeDownCast(prop);
    // Props that are no actors and actors without a mapper are passed over here, before the next
    // line dereferences the mapper.
    if (actor == nullptr || actor->GetMapper() == nullptr || actor->GetProperty() != node_actor->GetProperty()) continue;
    if (actor->GetMapper()->GetInputDataObject(0, 0) == node_actor->GetMapper()->GetInputDataObject(0, 0)) return true;
  }
  return false;
}

// Opens the report through the model tool's hook and looks at it while the
// scripted service holds it open.
Seen look_at_report(wxWindow* parent, dv_GUIPanel_ErtRoot* root, int kind) {
  // The answer is queued first and runs later, inside show_report_2d, while the dialog exists. It
  // fills this struct by reference; if the report never appears, the defaults come back and the
  // tests' expectations fail.
  Seen seen;
  ScriptedDialogs dialogs(program_services(*root));
  dialogs.answer(wxID_OK, [&](wxDialog& shown) {
    auto* report = dynamic_cast<wxErtReport2D*>(&shown);
    // This ASSERT returns from the callback alone, leaving seen at its defaults.
    ASSERT_NE(report, nullptr);
    seen.field = points_of(report->field_view);
    seen.filtered = points_of(report->filtered_view);
    seen.calculated = points_of(report->calculated_view);
    seen.point_size = report->field_view.actor->GetProperty()->GetPointSize();
    // The cameras are compared as pointers: four separate cameras with the same pose would not
    // count, since moving one would leave the others behind.
    vtkCamera* camera = report->field_view.renderer->GetActiveCamera();
    seen.one_camera = report->filtered_view.renderer->GetActiveCamera() == camera &&
                      report->calculated_view.renderer->GetActiveCamera() == camera &&
                      report->section_view.renderer->GetActiveCamera() == camera;
    camera->GetPosition(seen.position);
    camera->GetFocalPoint(seen.focal);
    camera->GetViewUp(seen.up);
    auto* electrodes = first_node<dv_GUIPanel_ER_Elec>(root);
    // The loops below can only turn this flag to false, so an empty marker list has to start as
    // false or it would count as shown everywhere.
    seen.electrodes_everywhere = electrodes != nullptr && !electrodes->marker_actors.empty();
    for (vtkRenderer* r : {report->field_view.renderer.Get(), report->filtered_view.renderer.Get(),
                           report->calculated_view.renderer.Get(), report->section_view.renderer.Get()})
      for (const auto& actor : electrodes->marker_actors)
        seen.electrodes_everywhere = seen.electrodes_everywhere && shows(r, actor);
    // The captions sit among the children of the report's first child and are collected in child
    // order, which is the order the expected list uses.
    for (wxWindow* child : report->GetChildren().front()->GetChildren())
      if (auto* text = dynamic_cast<wxStaticText*>(child)) {
        seen.captions.push_back(text->GetLabel().utf8_string());
        EXPECT_EQ(text->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
      }
    // A camera move in one viewport redraws the field viewport too.
    int renders = 0;
    vtkNew<vtkCallbackCommand> count;
    // VTK takes a plain function pointer here, so the lambda captures nothing and the counter
    // reaches it as client data.
    count->SetCallback([](vtkObject*, unsigned long, void* client, void*) { ++*static_cast<int*>(client); });
    count->SetClientData(&renders);
    // A renderer sends StartEvent as it begins to draw. The observer sits on the field viewport
    // while the interaction below is raised on the calculated one, so a count proves that the
    // redraw crossed viewports.
    report->field_view.renderer->AddObserver(vtkCommand::StartEvent, count);
    report->Show();
    pump_events(100);
    // Opening the window draws too; starting again from 0 leaves the draws that the interaction
    // causes.
    renders = 0;
    // InvokeEvent calls its observers before it returns and the count is read straight after, so
    // the redraw has to happen within the event, not in a later paint.
    report->calculated_view.style->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    seen.renders_after_interaction = renders;
    report->Hide();
  });
  show_report_2d(parent, root, kind);
  // One dialog is the report itself; a further question or message would make this fail.
  EXPECT_EQ(dialogs.asked.size(), 1u);
  return seen;
}

}  // namespace

// Ten electrodes give seven dipole rows. With row 1 skipped the field view keeps 7 points, and the
// filtered and calculated views have 6 each.
TEST_F(Report2D, FourViewportsShareOneCameraAndSkippedPointsStayInTheFieldView) {
  ErtDataset data;
  fill_line_electrodes(data.electrodes, 10);
  fill_dipole_quadrupoles(data.quadrupoles, 10);  // 7 rows
  // Set before make_root takes the dataset, so the report is opened on a project that already has
  // the skipped row.
  data.quadrupoles.skip.data[1] = 1;
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  const Seen seen = look_at_report(frame, root, 0);
  EXPECT_EQ(seen.field, 7);
  EXPECT_EQ(seen.filtered, 6);
  EXPECT_EQ(seen.calculated, 6);
  EXPECT_TRUE(seen.one_camera);
  EXPECT_TRUE(seen.electrodes_everywhere);
  EXPECT_EQ(seen.captions,
            (std::vector<std::string>{"Field Data:", "Filtered Data:", "Inverted Section:", "Calculated Data:"}));
  // How many redraws one interaction causes is left open; it only has to be more than none.
  EXPECT_GT(seen.renders_after_interaction, 0);
  auto* quads = first_node<dv_GUIPanel_ER_Quad>(root);
  ASSERT_NE(quads, nullptr);
  // The markers in the report take the size set on the quadrupole node in the tree.
  EXPECT_FLOAT_EQ(seen.point_size, static_cast<float>(quads->point_size.get_value()));
}

// Opens one report for a line along x and one for a line along y, and checks the horizontal offset
// of the camera from its focal point.
TEST_F(Report2D, CameraLooksAcrossTheElectrodeLine) {
  struct Case {
    const char* what;
    bool along_y;
    // Where the camera stands from its focal point.
    int side_x, side_y;
  };
  // One of side_x and side_y is 0. The other gives the sign of the expected offset and picks the
  // branch below.
  const Case cases[] = {
      {"along x: from -y", false, 0, -1},
      {"along y: from +x", true, 1, 0},
  };
  for (const Case& c : cases) {
    ErtDataset data;
    if (c.along_y) {
      fill_electrodes_along_y(data.electrodes, 10);
    } else {
      fill_line_electrodes(data.electrodes, 10);
    }
    fill_dipole_quadrupoles(data.quadrupoles, 10);
    dv_GUIPanel_ErtRoot* root = make_root(data);
    ASSERT_NE(root, nullptr) << c.what;
    const Seen seen = look_at_report(frame, root, 0);
    // For the line along x the side is (0, -1): dy times -1 must be positive, so the camera stands
    // at smaller y than its focal point, and dx must vanish.
    const double dx = seen.position[0] - seen.focal[0], dy = seen.position[1] - seen.focal[1];
    // Camera and focal point share one height, so the view is horizontal.
    EXPECT_NEAR(seen.position[2], seen.focal[2], 1e-9) << c.what;
    if (c.side_x != 0) {
      EXPECT_GT(dx * c.side_x, 0) << c.what;
      EXPECT_NEAR(dy, 0, 1e-9) << c.what;
    } else {
      EXPECT_GT(dy * c.side_y, 0) << c.what;
      EXPECT_NEAR(dx, 0, 1e-9) << c.what;
    }
    EXPECT_EQ(std::vector<double>(seen.up, seen.up + 3), (std::vector<double>{0, 0, 1})) << c.what;
  }
}

// Looks up both hooks the report registers, the one that shows it and the one that says whether it
// is offered, then tries the second on a straight line, a bent one and no project.
TEST_F(Report2D, IsOfferedToTheModelToolForARegularLine) {
  register_report_2d(services.tools);
  using Show = void (*)(wxWindow*, dv_GUIPanel_ErtRoot*, int);
  using Offered = bool (*)(dv_GUIPanel_ErtRoot*);
  const auto* show = services.tools.find(kShowReport2d);
  const auto* offered = services.tools.find(kReport2dOffered);
  ASSERT_NE(show, nullptr);
  ASSERT_NE(offered, nullptr);
  // target gives a null pointer unless the entry holds exactly this function pointer type, so Show
  // and Offered must match the signatures of the two functions.
  EXPECT_EQ(*show->target<Show>(), &show_report_2d);
  ASSERT_EQ(*offered->target<Offered>(), &report_2d_offered);
  ErtDataset line;
  fill_line_electrodes(line.electrodes, 6);
  dv_GUIPanel_ErtRoot* on_line = make_root(line);
  EXPECT_TRUE(report_2d_offered(on_line));
  ErtDataset spread;
  fill_line_electrodes(spread.electrodes, 6);
  // Moving the third of six electrodes 5 m sideways is enough to withdraw the offer.
  spread.electrodes.y.data[2] = 5;
  dv_GUIPanel_ErtRoot* off_line = make_root(spread);
  EXPECT_FALSE(report_2d_offered(off_line));
  EXPECT_FALSE(report_2d_offered(nullptr));
}

namespace {

// Adds the mesh, model, model view and colour bar node types, so that a report can borrow a
// model's colours and sections.
class Report2DModel : public ErtScene {
 protected:
  void register_nodes() override {
    register_electrode_node(services.node_types);
    register_quadrupole_node(services.node_types);
    register_mesh_nodes(services.node_types);
    register_model_node(services.node_types);
    register_model_view_nodes(services.node_types);
    register_color_bar_node(services.node_types);
  }

  // A line along x over a box mesh, the whole mesh drawn (no cell is
  // flagged as foreground) and shown.
  dv_GUIPanel_ErtRoot* make_model_root(ErtDataset& data) {
    fill_line_electrodes(data.electrodes, 6);
    fill_dipole_quadrupoles(data.quadrupoles, 6);
    fill_box_mesh(data.mesh, 7, 6, 5);
    dv_GUIPanel_ErtRoot* made = make_root(data);
    // A null root is handed on to the test, which asserts on it.
    if (made == nullptr) return nullptr;
    auto* group = first_node<dv_GUIPanel_ER_MeshModel>(made);
    EXPECT_NE(group, nullptr);
    if (group != nullptr) group->show_foreground.set_value(false);
    // The foreground switch is taken up by this update before the models are made visible; the
    // second update then brings in the visibility.
    update(made);
    // Shown, so that its sections draw.
    for (auto* model : nodes_below<dv_GUIPanel_ER_Model>(made)) model->visible_widget->set_value(true);
    update(made);
    return made;
  }
};

// The section's props the renderer shows (as copies on their data).
int shown_props_of(vtkRenderer* renderer, BoxGUI* section) {
  // Comparing the result with actors_3d.count tells whether the whole section is there or just
  // part of it.
  int count = 0;
  for (uint64_t i = 0; i < section->actors_3d.count; ++i) {
    auto* actor = vtkActor::SafeDownCast(section->actors_3d.data[i]);
    // The mapper is tested first because shows dereferences the one of the actor it is given.
    if (actor != nullptr && actor->GetMapper() != nullptr && shows(renderer, actor)) ++count;
  }
  return count;
}

struct SeenModel {
  bool model_colours = false;
  int zx_props = 0, yz_props = 0;
};

// Works like look_at_report: the queued callback runs inside show_report_2d. A null section is
// allowed and counts as 0 props.
SeenModel look_at_model_report(wxWindow* parent, dv_GUIPanel_ErtRoot* root, dv_GUIPanel_ER_Model* model,
                               BoxGUI* zx, BoxGUI* yz, int kind) {
  SeenModel seen;
  ScriptedDialogs dialogs(program_services(*root));
  dialogs.answer(wxID_OK, [&](wxDialog& shown) {
    auto* report = dynamic_cast<wxErtReport2D*>(&shown);
    ASSERT_NE(report, nullptr);
    // Set to true only once the report is open, then narrowed view by view; without a report it
    // stays false.
    seen.model_colours = true;
    for (ReportPointView* view : {&report->field_view, &report->filtered_view, &report->calculated_view}) {
      double range[2];
      view->mapper->GetScalarRange(range);
      // The lookup table has to be the model's own object and the range exactly the model's
      // limits, in all three data views.
      seen.model_colours = seen.model_colours && view->mapper->GetLookupTable() == model->get_lookup_table() &&
                           range[0] == model->range_min && range[1] == model->range_max;
    }
    vtkRenderer* sections = report->section_view.renderer;
    seen.zx_props = zx != nullptr ? shown_props_of(sections, zx) : 0;
    seen.yz_props = yz != nullptr ? shown_props_of(sections, yz) : 0;
    // Drawn in the report's windows beside the scene's own: each window
    // draws through mappers of its own.
    report->Show();
    pump_events(100);
    report->render_all();
    report->Hide();
  });
  show_report_2d(parent, root, kind);
  EXPECT_EQ(dialogs.asked.size(), 1u);
  return seen;
}

}  // namespace

TEST_F(Report2DModel, BothKindsTakeTheResistivityModelsColoursAndItsSections) {
  ErtDataset data;
  dv_GUIPanel_ErtRoot* root = make_model_root(data);
  ASSERT_NE(root, nullptr);
  dv_GUIPanel_ER_Model* model = nullptr;
  // Kind 0 is the resistivity model. Both report kinds are compared with this one node.
  for (auto* m : nodes_below<dv_GUIPanel_ER_Model>(root))
    if (m->model_key.kind == 0) model = m;
  ASSERT_NE(model, nullptr);
  const std::vector<dvp_Matrix3D_Section*> sections = nodes_below<dvp_Matrix3D_Section>(model);
  ASSERT_EQ(sections.size(), 3u);  // YZ, ZX, XY
  // A section without props would make the counts below 0 whatever the report does.
  ASSERT_GT(sections[0]->actors_3d.count, 0u);
  ASSERT_GT(sections[1]->actors_3d.count, 0u);
  for (int kind : {0, 1}) {
    // The helper takes ZX before YZ, the reverse of the tree's order, hence index 1 before index
    // 0.
    const SeenModel seen = look_at_model_report(frame, root, model, sections[1], sections[0], kind);
    EXPECT_TRUE(seen.model_colours) << kind;
    // The model lends its second section; the vertical section whose normal
    // lies nearest the viewing direction (no wrapping) joins it.
    EXPECT_GT(seen.zx_props, 0) << kind;
    EXPECT_GT(seen.yz_props, 0) << kind;
  }
}

TEST_F(Report2DModel, AModelWithFewerThanTwoSectionsLendsNone) {
  ErtDataset data;
  dv_GUIPanel_ErtRoot* root = make_model_root(data);
  ASSERT_NE(root, nullptr);
  dv_GUIPanel_ER_Model* model = first_node<dv_GUIPanel_ER_Model>(root);
  ASSERT_NE(model, nullptr);
  std::vector<dvp_Matrix3D_Section*> sections = nodes_below<dvp_Matrix3D_Section>(model);
  ASSERT_EQ(sections.size(), 3u);
  // Picked before the deletions, since sections goes on holding the pointers of the deleted nodes
  // and must not be used for them afterwards.
  dvp_Matrix3D_Section* yz = sections[0];
  delete_node(sections[1]);
  delete_node(sections[2]);
  pump_events(50);
  // A fresh search of the tree confirms that a single section is left, one too few for the model
  // to lend its second.
  ASSERT_EQ(nodes_below<dvp_Matrix3D_Section>(model).size(), 1u);
  const SeenModel seen = look_at_model_report(frame, root, model, nullptr, yz, 0);
  // The colours do not depend on the sections: the data views still follow the model.
  EXPECT_TRUE(seen.model_colours);
  // Only the one chosen by its direction.
  EXPECT_EQ(seen.yz_props, static_cast<int>(yz->actors_3d.count));
}

TEST_F(Report2DModel, TheModelToolsButtonShowsTheReportOfTheChosenKind) {
  ErtDataset data;
  dv_GUIPanel_ErtRoot* root = make_model_root(data);
  ASSERT_NE(root, nullptr);
  dv_GUIPanel_ER_Model* model = first_node<dv_GUIPanel_ER_Model>(root);
  ASSERT_NE(model, nullptr);
  const bool saved_beta = services.settings.beta_features;
  // Switched on before the tool is opened; the saved value is put back at the end.
  services.settings.beta_features = true;
  register_report_2d(services.tools);
  open_model_edit_tool(model, root);
  pump_events(10);
  auto* tool = dynamic_cast<wxErtModelEditTool*>(root->model_tool_slot.tool);
  ASSERT_NE(tool, nullptr);
  wxButton* button = tool->button(ModelToolButton::kReport2D);
  ASSERT_NE(button, nullptr);
  ScriptedDialogs dialogs(services);
  // Answers are used in the order they are queued: the first goes to the question for the kind,
  // the second to the report.
  dialogs.answer(wxID_OK);  // the kind: its first entry, the resistivity model
  wxString title;
  // Neither -1 is a possible result, so a report that never opened is noticed.
  int64_t kind = -1;
  vtkIdType points = -1;
  dialogs.answer(wxID_OK, [&](wxDialog& shown) {
    auto* report = dynamic_cast<wxErtReport2D*>(&shown);
    ASSERT_NE(report, nullptr);
    title = report->GetTitle();
    kind = static_cast<int64_t>(report->report_kind);
    points = points_of(report->field_view);
  });
  wxCommandEvent click(wxEVT_BUTTON, button->GetId());
  click.SetEventObject(button);
  // ProcessEvent runs the button's handler before it returns, so both dialogs have been answered
  // by the next line.
  button->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(title, "2D Report");
  EXPECT_EQ(kind, 0);
  // No row is skipped here, and the field view would draw skipped ones too, so the count equals
  // the table's.
  EXPECT_EQ(points, static_cast<vtkIdType>(root->data.quadrupoles.count));
  pump_events(50);
  services.settings.beta_features = saved_beta;
}

}  // namespace report_2d_gui_test
