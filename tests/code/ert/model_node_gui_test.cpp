// The model views of an ERT project: filled from the project's mesh when the
// root's grid is newer, clipped by their delimiter, refilled on a new grid
// stamp, restored from a scene document, and their sections' colours seen
// from either side.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <wx/menu.h>

#include <vtkCamera.h>
#include <vtkCoordinate.h>
#include <vtkDataSet.h>
#include <vtkImageData.h>
#include <vtkMath.h>
#include <vtkStructuredGrid.h>
#include <vtkWindowToImageFilter.h>

#include "code/ert/ert_tool_openers.h"
#include "code/ert/ui/mesh_nodes.h"
#include "code/ert/ui/model_node.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d.h"
#include "code/objects/matrix/ui/matrix3d_delimiter.h"
#include "code/objects/matrix/ui/matrix3d_section.h"
#include "code/objects/matrix/section_request.h"
#include "code/view3d/ui/dv_gui_panel_color_bar.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/scene/scene_files.h"
#include "support/test_support.h"
#include "tests/code/ert/ert_scene_fixture.h"
#include "tests/code/ert/ert_test_survey.h"

namespace model_node_gui_test {

namespace {

std::u16string name_of(BoxGUI* node) { return std::u16string(node->name_widget->name.view()); }

// A 7 x 6 x 5 node mesh (4 x 3 x 2 cells at x = 1..5, y = 10..40, z = -100
// down to -300); cell c has conductivity (c + 1) / 1000 and chargeability
// c / 100, and one entity column "Clay" of value 2c.
void fill_model_project(ErtDataset& data) {
  fill_line_electrodes(data.electrodes, 4);
  MeshModel& mesh = data.mesh;
  fill_box_mesh(mesh, 7, 6, 5);
  ASSERT_TRUE(mesh.entity_values.resize(mesh.cell_count(), 1));
  for (uint64_t c = 0; c < mesh.cell_count(); ++c) {
    mesh.conductivity.data[c] = static_cast<double>(c + 1) / 1000;
    mesh.chargeability.data[c] = static_cast<double>(c) / 100;
    mesh.entity_values.at(c, 0) = 2.0 * static_cast<double>(c);
  }
  mesh.entity_names.push_back_copy(wstring_from_utf16(u"Clay"));
}

// Section orientations of the section widget.
constexpr uint64_t kPlaneXY = 0, kPlaneZX = 1, kPlaneYZ = 2;

int model_tool_calls = 0;

class ModelNode : public ErtScene {
 protected:
  void register_nodes() override {
    register_mesh_nodes(services.node_types);
    register_model_node(services.node_types);
    register_model_view_nodes(services.node_types);
    register_color_bar_node(services.node_types);
    model_tool_calls = 0;
    services.tools.add(kErtModelTool,
                       std::function<ErtToolOpener>([](dv_GUIPanel*, dv_GUIPanel_ErtRoot*) { ++model_tool_calls; }));
  }

  void SetUp() override {
    ErtScene::SetUp();
    fill_model_project(data);
  }

  // A root whose grid covers the whole mesh (no cell is flagged as
  // foreground, so the foreground grid would be empty).
  dv_GUIPanel_ErtRoot* make_full_root() {
    dv_GUIPanel_ErtRoot* made = make_root(data);
    if (made == nullptr) return nullptr;
    auto* group = first_node<dv_GUIPanel_ER_MeshModel>(made);
    EXPECT_NE(group, nullptr);
    if (group == nullptr) return made;
    group->show_foreground.set_value(false);
    update(made);
    return made;
  }
  dv_GUIPanel_ER_Model* model_of_kind(BoxGUI* root, int kind) {
    for (auto* model : nodes_below<dv_GUIPanel_ER_Model>(root)) {
      if (model->model_key.kind == kind) return model;
    }
    return nullptr;
  }

  // The resistivity view of a root over the whole mesh, filled.
  dv_GUIPanel_ER_Model* filled_resistivity_view() {
    root = make_full_root();
    dv_GUIPanel_ER_Model* model = root != nullptr ? model_of_kind(root, kModelResistivity) : nullptr;
    EXPECT_TRUE(model != nullptr && model->model_values.count == 24u);
    return model != nullptr && model->model_values.count == 24u ? model : nullptr;
  }

  ErtDataset data;  // the project of fill_model_project
  dv_GUIPanel_ErtRoot* root = nullptr;
  testsupport::TempDir dir;
};

}  // namespace

TEST_F(ModelNode, ResistivityViewStartsHiddenWithItsChildrenAndFillsFromTheMesh) {
  root = make_root(data);
  ASSERT_NE(root, nullptr);
  // Created with the project: the resistivity view first, then the views
  // its mesh values hold (a varying IP, so metal factor too, and its entity).
  const std::vector<dv_GUIPanel_ER_Model*> models = nodes_below<dv_GUIPanel_ER_Model>(root);
  ASSERT_EQ(models.size(), 4u);
  EXPECT_EQ(models[1]->model_key.kind, kModelIp);
  EXPECT_EQ(models[2]->model_key.kind, kModelMetalFactor);
  EXPECT_EQ(models[3]->model_key.kind, kModelEntity);
  dv_GUIPanel_ER_Model* model = models[0];
  EXPECT_EQ(model->model_key.kind, kModelResistivity);
  EXPECT_EQ(name_of(model), u"Resistivity Model");
  EXPECT_FALSE(model->visible_widget->get_value());
  EXPECT_FALSE(model->show_as_cell.get_value());
  EXPECT_TRUE(root->find_model_node(kModelResistivity, 0));
  // Colour scale, delimiter and three named sections, in this order; the
  // sections across x, y and z, as the global sections.
  ASSERT_EQ(model->children.count, 5u);
  EXPECT_NE(dynamic_cast<dv_GUIPanel_ColorBar*>(model->children.data[0]), nullptr);
  EXPECT_NE(dynamic_cast<dv_GUIPanel_Matrix3D_Delimiter*>(model->children.data[1]), nullptr);
  const std::u16string sections[3] = {u"Section YZ", u"Section ZX", u"Section XY"};
  const uint64_t planes[3] = {kPlaneYZ, kPlaneZX, kPlaneXY};
  for (int k = 0; k < 3; ++k) {
    auto* section = dynamic_cast<dvp_Matrix3D_Section*>(model->children.data[2 + k]);
    ASSERT_NE(section, nullptr) << k;
    EXPECT_EQ(name_of(section), sections[k]);
    EXPECT_EQ(section->section_control.section.orientation, planes[k]) << k;
  }
  // Only the foreground is drawn and no cell is flagged: an empty model.
  EXPECT_EQ(model->model_values.count, 0u);
  EXPECT_EQ(model->pipeline.point_grid->GetNumberOfPoints(), 0);

  // The whole grid: 4 x 3 x 2 cells, view layer 0 being the mesh's deepest.
  auto* group = first_node<dv_GUIPanel_ER_MeshModel>(root);
  ASSERT_NE(group, nullptr);
  group->show_foreground.set_value(false);
  update(root);
  ASSERT_EQ(model->model_values.count, 24u);
  EXPECT_EQ(model->cells_x * 100 + model->cells_y * 10 + model->cells_z, 432u);
  struct Case {
    uint64_t l, k, j;  // view cell
    uint64_t mesh_cell;
  };
  const Case cases[] = {{0, 0, 0, 12}, {3, 0, 0, 15}, {0, 2, 0, 20}, {0, 0, 1, 0}, {3, 2, 1, 11}};
  for (const Case& c : cases) {
    const uint64_t row = c.l + 4 * (c.k + 3 * c.j);
    EXPECT_DOUBLE_EQ(model->model_values.data[row], 1000.0 / static_cast<double>(c.mesh_cell + 1)) << row;
  }
  // Samples span the node grid from its first node to its last; nodes run
  // x fastest with z reversed.
  ASSERT_EQ(model->cell_centres.rows, 24u);
  ASSERT_EQ(model->cell_corners.rows, 60u);
  const double first_sample[3] = {1, 10, -300}, last_sample[3] = {5, 40, -100};
  for (int a = 0; a < 3; ++a) {
    EXPECT_DOUBLE_EQ(model->cell_centres.at(0, a), first_sample[a]) << a;
    EXPECT_DOUBLE_EQ(model->cell_centres.at(23, a), last_sample[a]) << a;
    EXPECT_DOUBLE_EQ(model->cell_corners.at(0, a), first_sample[a]) << a;
    EXPECT_DOUBLE_EQ(model->cell_corners.at(59, a), last_sample[a]) << a;
  }
  int dims[3];
  model->pipeline.point_grid->GetDimensions(dims);
  EXPECT_EQ(dims[0] * 100 + dims[1] * 10 + dims[2], 432);
  model->pipeline.cell_grid->GetDimensions(dims);
  EXPECT_EQ(dims[0] * 100 + dims[1] * 10 + dims[2], 543);
  // The colour range is set (its scale's automatic range lies inside the data).
  EXPECT_TRUE(model->range_min >= 1000.0 / 24 && model->range_max <= 1000.0 && model->range_min < model->range_max);
  EXPECT_DOUBLE_EQ(model->data_min, 1000.0 / 24);
  EXPECT_DOUBLE_EQ(model->data_max, 1000.0);
  EXPECT_TRUE(model->range_set);

  // A right click opens the model tool and leaves the menu empty.
  wxMenu menu;
  model->fill_context_menu(menu);
  EXPECT_EQ(menu.GetMenuItemCount(), 0u);
  EXPECT_EQ(model_tool_calls, 1);
}

TEST_F(ModelNode, EnsuredViewsShowTheirQuantityAndEmptyWhenTheArrayFallsShort) {
  root = make_full_root();
  ASSERT_NE(root, nullptr);
  root->ensure_model_nodes();
  // Views made after the grid fill at their first update.
  update(root);
  struct Case {
    int kind;
    std::u16string name;
    uint64_t cell;  // mesh cell of view cell 0
    double value;
  };
  const double sigma = 13.0 / 1000, ip = 12.0 / 100;
  const Case cases[] = {{kModelIp, u"IP Model", 12, ip * 1000},
                        {kModelMetalFactor, u"Metal Factor Model", 12, 1000 * ip * sigma},
                        {kModelEntity, u"Clay", 12, 24}};
  for (const Case& c : cases) {
    dv_GUIPanel_ER_Model* model = model_of_kind(root, c.kind);
    ASSERT_NE(model, nullptr) << c.kind;
    EXPECT_EQ(name_of(model), c.name);
    ASSERT_EQ(model->model_values.count, 24u) << c.kind;
    EXPECT_DOUBLE_EQ(model->model_values.data[0], c.value) << c.kind;
  }
  EXPECT_EQ(model_of_kind(root, kModelSensitivity), nullptr);  // every cell -1: no sensitivity view

  // An IP array shorter than the cells empties the IP and metal-factor views
  // on the next grid; the others still fill.
  root->data.mesh.chargeability.resize(5);
  take_change_stamp(root->grid_stamp);
  update(root);
  EXPECT_EQ(model_of_kind(root, kModelIp)->model_values.count, 0u);
  EXPECT_EQ(model_of_kind(root, kModelIp)->pipeline.point_grid->GetNumberOfPoints(), 0);
  EXPECT_EQ(model_of_kind(root, kModelMetalFactor)->model_values.count, 0u);
  EXPECT_EQ(model_of_kind(root, kModelResistivity)->model_values.count, 24u);
  EXPECT_EQ(model_of_kind(root, kModelEntity)->model_values.count, 24u);
}

TEST_F(ModelNode, NewGridStampRefillsKeepingTheEditedColourRange) {
  dv_GUIPanel_ER_Model* model = filled_resistivity_view();
  ASSERT_NE(model, nullptr);
  // The user's colour range, set on the view's colour scale.
  auto* scale = first_node<dv_GUIPanel_ColorBar>(model);
  ASSERT_NE(scale, nullptr);
  scale->auto_range_check.set_value(false);
  scale->range_min.set_value(5);
  scale->range_max.set_value(6);
  update(model);
  ASSERT_EQ(model->range_min, 5);
  ASSERT_EQ(model->range_max, 6);
  // Extreme conductivities: 0 shows 1e8 ohm m, 1e9 shows 1e-8.
  DoubleArray& sigma = root->data.mesh.conductivity;
  sigma.data[12] = 0;
  sigma.data[15] = 1e9;
  update(root);
  EXPECT_DOUBLE_EQ(model->model_values.data[0], 1000.0 / 13);  // no new grid stamp: no refill

  take_change_stamp(root->grid_stamp);
  update(root);
  EXPECT_DOUBLE_EQ(model->model_values.data[0], 1e8);
  EXPECT_DOUBLE_EQ(model->model_values.data[3], 1e-8);
  EXPECT_EQ(model->range_min, 5);
  EXPECT_EQ(model->range_max, 6);
  EXPECT_DOUBLE_EQ(model->data_min, 1e-8);
  EXPECT_DOUBLE_EQ(model->data_max, 1e8);
  EXPECT_DOUBLE_EQ(model->contour_values.range_min, 1e-8);
  EXPECT_DOUBLE_EQ(model->contour_values.range_max, 1e8);

  // Back to the foreground of no flagged cell: the view empties.
  first_node<dv_GUIPanel_ER_MeshModel>(root)->show_foreground.set_value(true);
  update(root);
  EXPECT_EQ(model->model_values.count, 0u);
  EXPECT_EQ(model->cells_x, 0u);
}

TEST_F(ModelNode, DelimiterClipsTheViewToItsLoop) {
  dv_GUIPanel_ER_Model* model = filled_resistivity_view();
  ASSERT_NE(model, nullptr);
  auto* delimiter = first_node<dv_GUIPanel_Matrix3D_Delimiter>(model);
  ASSERT_NE(delimiter, nullptr);
  model->show_as_cell.set_value(true);
  EXPECT_EQ(model->get_model_output()->GetNumberOfCells(), 24);
  // The delimiter applies only while the view is shown.
  model->visible_widget->set_value(true);
  // A loop around the first column of cells (x 1..2, every y).
  delimiter->polyline.resize(4, 3);
  const double loop[4][2] = {{0.5, 0}, {2.5, 0}, {2.5, 50}, {0.5, 50}};
  for (int r = 0; r < 4; ++r) {
    delimiter->polyline.at(r, 0) = loop[r][0];
    delimiter->polyline.at(r, 1) = loop[r][1];
    delimiter->polyline.at(r, 2) = 0;
  }
  delimiter->visible_widget->set_value(true);
  update(model);
  EXPECT_TRUE(model->clip_enabled);
  EXPECT_EQ(model->get_model_output()->GetNumberOfCells(), 6);
}

TEST_F(ModelNode, SceneDocumentRestoresEveryModelViewAndRenamedEntities) {
  const WString document = wstring_from_narrow(dir.file("scene.json").c_str());
  {
    dv_GUIPanel_ErtRoot* first = make_full_root();
    ASSERT_NE(first, nullptr);
    first->ensure_model_nodes();
    take_change_stamp(first->grid_stamp);
    dv_GUIPanel_ER_Model* ip = model_of_kind(first, kModelIp);
    dv_GUIPanel_ER_Model* entity = model_of_kind(first, kModelEntity);
    ASSERT_TRUE(ip && entity);
    ip->visible_widget->set_value(true);
    ip->show_as_cell.set_value(true);
    // Renaming the entity view renames the entity, blanks turned into '_'.
    entity->name_widget->set_name(wstring_from_utf16(u"top layer"));
    update(first);
    EXPECT_EQ(std::u16string(first->data.mesh.entity_names.data[0].view()), u"top_layer");
    ASSERT_TRUE(save_subtree_to_file(first, document));
    first->destroy_view();
  }
  // A fresh project: the document brings back its data file, holding the
  // entity "top_layer", and the views, the entity's still named "top layer".
  root = make_root(data);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(nodes_below<dv_GUIPanel_ER_Model>(root).size(), 4u);
  ASSERT_TRUE(load_subtree_from_file(root, document));
  update(root);
  EXPECT_EQ(nodes_below<dv_GUIPanel_ER_Model>(root).size(), 4u);  // restored into the views, none twice
  dv_GUIPanel_ER_Model* ip = model_of_kind(root, kModelIp);
  ASSERT_NE(ip, nullptr);
  EXPECT_TRUE(ip->visible_widget->get_value());
  EXPECT_TRUE(ip->show_as_cell.get_value());
  EXPECT_EQ(ip->model_values.count, 24u);
  EXPECT_NE(model_of_kind(root, kModelMetalFactor), nullptr);
  dv_GUIPanel_ER_Model* entity = model_of_kind(root, kModelEntity);
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->model_key.index, 0);
  // Each view keeps its own children: the saved sections joined the built ones.
  EXPECT_EQ(nodes_below<dvp_Matrix3D_Section>(ip).size(), 3u);
  EXPECT_FALSE(model_of_kind(root, kModelResistivity)->visible_widget->get_value());
}

TEST_F(ModelNode, ASceneSavedWithSectionsInTheOldOrderKeepsEachPlane) {
  const WString document = wstring_from_narrow(dir.file("old_scene.json").c_str());
  // Each plane's centre, by the section's name.
  struct Plane {
    std::u16string name;
    uint64_t orientation;
    double centre[3];
  };
  const Plane old_order[3] = {{u"Section XY", kPlaneXY, {2, 20, -150}},
                              {u"Section ZX", kPlaneZX, {3, 30, -200}},
                              {u"Section YZ", kPlaneYZ, {4, 15, -250}}};
  {
    dv_GUIPanel_ErtRoot* first = make_full_root();
    ASSERT_NE(first, nullptr);
    dv_GUIPanel_ER_Model* model = model_of_kind(first, kModelResistivity);
    ASSERT_NE(model, nullptr);
    const std::vector<dvp_Matrix3D_Section*> built = nodes_below<dvp_Matrix3D_Section>(model);
    ASSERT_EQ(built.size(), 3u);
    // Turned into the sections an older program built: XY, ZX, YZ.
    for (int k = 0; k < 3; ++k) {
      SectionRequest request;
      set_section_request_orientation(request, old_order[k].orientation);
      built[k]->set_source_data(&request);
      std::copy(old_order[k].centre, old_order[k].centre + 3, built[k]->section_control.section.centre);
      EXPECT_EQ(name_of(built[k]), old_order[k].name);
    }
    update(first);
    ASSERT_TRUE(save_subtree_to_file(first, document));
    first->destroy_view();
  }
  root = make_root(data);
  ASSERT_NE(root, nullptr);
  ASSERT_TRUE(load_subtree_from_file(root, document));
  update(root);
  dv_GUIPanel_ER_Model* model = model_of_kind(root, kModelResistivity);
  ASSERT_NE(model, nullptr);
  const std::vector<dvp_Matrix3D_Section*> loaded = nodes_below<dvp_Matrix3D_Section>(model);
  ASSERT_EQ(loaded.size(), 3u);  // the saved sections took the built ones
  for (const Plane& plane : old_order) {
    int found = 0;
    for (dvp_Matrix3D_Section* section : loaded) {
      if (name_of(section) != plane.name) continue;
      ++found;
      EXPECT_EQ(section->section_control.section.orientation, plane.orientation);
      for (int a = 0; a < 3; ++a) EXPECT_DOUBLE_EQ(section->section_control.section.centre[a], plane.centre[a]) << a;
    }
    EXPECT_EQ(found, 1) << plane.orientation;
  }
}

namespace {

// Each section plane of the resistivity view in one colour, seen straight
// on and at a slant of 50 degrees from either side: it shows the colour of
// its colour scale every time (lit, it darkened with the slant).
TEST_F(ModelNode, SectionPlanesShowTheirColourFromEitherSide) {
  dv_GUIPanel_ER_Model* model = filled_resistivity_view();
  ASSERT_NE(model, nullptr);
  const unsigned char colour[3] = {40, 200, 120};
  model->colors.resize(256, 3);
  for (int64_t i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) model->colors.at(i, c) = colour[c];
  }
  model->rebuild_transfer_function();
  model->visible_widget->set_value(true);
  // Nothing in front of the sections: the mesh's wireframe hidden.
  auto* mesh = first_node<dv_GUIPanel_ER_Mesh>(root);
  ASSERT_NE(mesh, nullptr);
  mesh->visible_widget->set_value(false);
  struct Plane {
    const char16_t* name;
    const char* label;
    double normal[3];
    double up[3];
  };
  const Plane planes[] = {{u"Section XY", "XY", {0, 0, 1}, {0, 1, 0}},
                          {u"Section ZX", "ZX", {0, 1, 0}, {0, 0, 1}},
                          {u"Section YZ", "YZ", {1, 0, 0}, {0, 0, 1}}};
  // Inside the model, off its sample layers.
  const double centre[3] = {2.9, 21, -180};
  for (const Plane& plane : planes) {
    for (auto* s : nodes_below<dvp_Matrix3D_Section>(model)) {
      s->visible_widget->set_value(name_of(s) == plane.name);
      // The filled cut alone: no contour lines or labels over it.
      s->line_visible.set_value(false);
      s->label_visible.set_value(false);
      SectionRequest request;
      request.orientation = s->section_control.section.orientation;
      request.origin = make_array<double>({centre[0], centre[1], centre[2]});
      request.visible = name_of(s) == plane.name;
      s->set_source_data(&request);
    }
    update(root);
    dvp_Matrix3D_Section* shown = nullptr;
    for (auto* s : nodes_below<dvp_Matrix3D_Section>(model)) {
      if (name_of(s) == plane.name) shown = s;
    }
    ASSERT_NE(shown, nullptr);
    // Looked at and read back at the middle of the cut.
    const double* b = shown->fill_actor->GetBounds();
    const double middle[3] = {(b[0] + b[1]) / 2, (b[2] + b[3]) / 2, (b[4] + b[5]) / 2};
    for (double side : {1.0, -1.0}) {
      for (double tilt_degrees : {0.0, 50.0}) {
        SCOPED_TRACE(testing::Message() << plane.label << " side " << side << " tilt " << tilt_degrees);
        // The camera on the plane's normal, turned about the view-up axis.
        const double tilt = tilt_degrees * M_PI / 180;
        double right[3];
        vtkMath::Cross(plane.up, plane.normal, right);
        double eye[3];
        for (int k = 0; k < 3; ++k) {
          eye[k] = middle[k] + 1000 * side * (std::cos(tilt) * plane.normal[k] + std::sin(tilt) * right[k]);
        }
        vtkCamera* camera = renderer->GetActiveCamera();
        camera->SetFocalPoint(middle);
        camera->SetPosition(eye);
        camera->SetViewUp(plane.up);
        // The section fills most of the view.
        renderer->ResetCamera(shown->fill_actor->GetBounds());
        camera->Zoom(4);
        window->Render();
        auto grab = vtkSmartPointer<vtkWindowToImageFilter>::New();
        grab->SetInput(window);
        grab->ReadFrontBufferOff();
        grab->Update();
        vtkImageData* image = grab->GetOutput();
        auto coordinate = vtkSmartPointer<vtkCoordinate>::New();
        coordinate->SetCoordinateSystemToWorld();
        coordinate->SetValue(middle[0], middle[1], middle[2]);
        const int* at = coordinate->GetComputedDisplayValue(renderer);
        const auto* p = static_cast<const unsigned char*>(image->GetScalarPointer(at[0], at[1], 0));
        ASSERT_NE(p, nullptr);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], colour[c], 12) << "channel " << c;
      }
    }
  }
}

}  // namespace

}  // namespace model_node_gui_test
