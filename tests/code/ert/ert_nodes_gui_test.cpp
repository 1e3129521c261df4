// The nodes that show an ERT project: electrodes, topography, mesh and
// (once their bases are in the program) measurements and models, built by
// the project root from a small survey, checked through their VTK objects,
// a read-back picture and a scene save and load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/frame.h>

#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkCamera.h>
#include <vtkDataSetMapper.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkLoopSubdivisionFilter.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyLine.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkStructuredGrid.h>
#include <vtkTransform.h>
#include <vtkTubeFilter.h>
#include <vtkUnsignedCharArray.h>
#include <vtkWindowToImageFilter.h>

#include "code/ert/ui/electrode_node.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/ert/ui/ert_topography_node.h"
#include "code/ert/ui/mesh_nodes.h"
#include "code/ert/ui/topography_nodes.h"
#include "code/i18n/type_tags.h"
#include "code/objects/images/ui/dvp_image.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/scene/scene_files.h"
#include "core/json_members.h"
#include "gui_support/gui_test.h"
#include "support/test_support.h"
#include "tests/code/ert/ert_scene_fixture.h"
#include "tests/code/ert/ert_test_survey.h"

namespace ert_nodes_gui_test {

namespace {

// Ten electrodes 2 m apart on one cable, the fourth of them remote; a
// terrain layer of four points; a 7 x 6 x 5 mesh.
void fill_project(ErtDataset& data, bool collinear_terrain = false) {
  // Electrode x is 2 times the row, which the size and label tests rely on: a spacing of 2 gives
  // the size 0.4, and point 1 lies at x = 2.
  fill_line_electrodes(data.electrodes, 10);
  data.electrodes.remote.data[3] = 1;
  fill_dipole_quadrupoles(data.quadrupoles, 10);
  fill_box_mesh(data.mesh, 7, 6, 5);
  SurfaceSet& layers = data.topography;
  // Each of the four columns has one entry per layer, so all of them get the same length before
  // layer 0 is filled.
  layers.surface_x.resize(1);
  layers.surface_y.resize(1);
  layers.surface_z.resize(1);
  layers.is_topography.resize(1);
  layers.is_topography.data[0] = 1;
  if (collinear_terrain) {
    // The points (0, 0), (10, 5), (20, 10) and (30, 15) all satisfy y = x / 2, so they enclose no
    // area and cannot be triangulated.
    layers.surface_x.data[0] = make_array<double>({0, 10, 20, 30});
    layers.surface_y.data[0] = make_array<double>({0, 5, 10, 15});
  } else {
    // The corners of a 20 by 10 rectangle, which do span a surface.
    layers.surface_x.data[0] = make_array<double>({0, 20, 0, 20});
    layers.surface_y.data[0] = make_array<double>({0, 0, 10, 10});
  }
  layers.surface_z.data[0] = make_array<double>({1, 2, 3, 4});
}

// Scene fixture with the node types that these tests create or look for. A test builds a project
// root, finds a node below it, changes a widget or a table, calls update on the node and then
// reads the node's VTK objects.
class ErtNodes : public ErtScene {
 protected:
  void register_nodes() override {
    register_electrode_node(services.node_types);
    register_topography_nodes(services.node_types);
    register_ert_topography_node(services.node_types);
    register_mesh_nodes(services.node_types);
    register_image_nodes(services.node_types);
  }
  // The local dataset ends with this call; tests reach the tables of the project through
  // root->data.
  dv_GUIPanel_ErtRoot* make_project(bool collinear_terrain = false) {
    ErtDataset data;
    fill_project(data, collinear_terrain);
    return make_root(data);
  }

  // Holds the scene and picture files a test writes. GoogleTest builds a new fixture for each
  // test, so tests do not see each other's files.
  testsupport::TempDir dir;
};

}  // namespace

TEST_F(ErtNodes, ElectrodesShowOneRedSphereEachAndTheRemoteOnlyOnRequest) {
  dv_GUIPanel_ErtRoot* root = make_project();
  ASSERT_NE(root, nullptr);
  auto* electrodes = first_node<dv_GUIPanel_ER_Elec>(root);
  ASSERT_NE(electrodes, nullptr);
  update(electrodes);
  // Ten electrodes less the remote one.
  ASSERT_EQ(electrodes->marker_actors.size(), 9u);
  EXPECT_EQ(electrodes->markers.size(), 9u);
  // Automatic size: 2 m spacing / 5.
  EXPECT_DOUBLE_EQ(electrodes->size.get_value(), 0.4);
  EXPECT_DOUBLE_EQ(electrodes->markers[0]->GetRadius(), 0.4);
  // The line's tube is a tenth as thick as the spheres: 0.4 / 10 = 0.04.
  EXPECT_DOUBLE_EQ(electrodes->tube->GetRadius(), 0.04);
  double colour[3];
  electrodes->marker_actors[0]->GetProperty()->GetColor(colour);
  // The colour byte is divided by 256 and not by 255, so full red comes out slightly below 1.
  EXPECT_DOUBLE_EQ(colour[0], 255.0 / 256);
  EXPECT_EQ(colour[1], 0);
  for (auto& actor : electrodes->marker_actors) EXPECT_TRUE(in_renderer(renderer, actor));
  EXPECT_TRUE(in_renderer(renderer, electrodes->line_actor));
  EXPECT_FALSE(in_renderer(renderer, electrodes->label_actors[0]));  // "Show Label" None

  // A quadrupole highlight: A, B orange, M, N green, twice the radius.
  electrodes->highlight = make_array<int64_t>({0, 1, 2, 4});
  electrodes->quadrupole_highlight = true;
  update(electrodes);
  electrodes->marker_actors[1]->GetProperty()->GetColor(colour);
  EXPECT_EQ(std::vector<double>(colour, colour + 3), (std::vector<double>{1, 0.5, 0}));
  electrodes->marker_actors[4]->GetProperty()->GetColor(colour);
  EXPECT_EQ(std::vector<double>(colour, colour + 3), (std::vector<double>{0, 1, 0}));
  EXPECT_DOUBLE_EQ(electrodes->markers[4]->GetRadius(), 0.8);
  EXPECT_DOUBLE_EQ(electrodes->markers[5]->GetRadius(), 0.4);

  // Remote poles shown: one sphere more, and the highlight is dropped.
  electrodes->show_remote_poles.set_value(true);
  update(electrodes);
  EXPECT_EQ(electrodes->marker_actors.size(), 10u);
  // Showing row 3 shifts the spheres after it, so kept positions would mark other electrodes:
  // position 4 would now be row 4 instead of row 5.
  EXPECT_EQ(electrodes->highlight.count, 0u);
  EXPECT_FALSE(electrodes->quadrupole_highlight);
}

TEST_F(ErtNodes, ElectrodeLabelsSitAboveTheirPointsAndHideWithNone) {
  dv_GUIPanel_ErtRoot* root = make_project();
  auto* electrodes = first_node<dv_GUIPanel_ER_Elec>(root);
  ASSERT_NE(electrodes, nullptr);
  // Labels enter the renderer with a mode other than None, so one has to be chosen before the
  // update.
  electrodes->label_mode.set_selection(2);
  update(electrodes);
  ASSERT_EQ(electrodes->label_actors.size(), 9u);
  EXPECT_TRUE(in_renderer(renderer, electrodes->label_actors[1]));
  double origin[3] = {0, 0, 0};
  // Sending the point (0, 0, 0) through the transform gives the place where the label is anchored.
  electrodes->label_transforms[1]->TransformPoint(origin, origin);
  // Point 1 at x = 2; lifted 1.2 x size along y in the XY plane.
  EXPECT_NEAR(origin[0], 2, 1e-9);
  EXPECT_NEAR(origin[1], 1.2 * 0.4, 1e-9);
  electrodes->show_marker.set_value(false);
  update(electrodes);
  // The array still holds the previous result and is also the input, so it must be zeroed before
  // the next transform.
  origin[0] = origin[1] = origin[2] = 0;
  electrodes->label_transforms[1]->TransformPoint(origin, origin);
  // Without a sphere to clear, the label sits closer to its point: 0.3 x 0.4 = 0.12 instead of
  // 0.48.
  EXPECT_NEAR(origin[1], 0.3 * 0.4, 1e-9);
  EXPECT_FALSE(in_renderer(renderer, electrodes->marker_actors[0]));
}

TEST_F(ErtNodes, RedElectrodesAppearOnTheBlackBackground) {
  dv_GUIPanel_ErtRoot* root = make_project();
  auto* electrodes = first_node<dv_GUIPanel_ER_Elec>(root);
  ASSERT_NE(electrodes, nullptr);
  // The line is hidden so that the red pixels counted below come from the spheres.
  electrodes->show_line.set_value(false);
  update(electrodes);
  // Only the electrodes in view.
  for (BoxGUI* node : {static_cast<BoxGUI*>(first_node<dv_GUIPanel_ER_Mesh>(root)),
                       static_cast<BoxGUI*>(first_node<dv_GUIPanel_SR_TopoLayer>(root))}) {
    // A node that was not found is null, and a dynamic_cast of null gives null, so it is passed
    // over.
    if (auto* panel = dynamic_cast<dv_GUIPanel*>(node)) panel->destroy_view();
  }
  // The camera is fitted after the other nodes are gone; fitted earlier, it would frame the mesh
  // and terrain too and the spheres would be smaller in the picture.
  renderer->ResetCamera();
  window->Render();
  vtkNew<vtkWindowToImageFilter> grab;
  grab->SetInput(window);
  // Copies the pixels of the window, so it has to follow Render.
  grab->Update();
  vtkImageData* image = grab->GetOutput();
  int dims[3];
  image->GetDimensions(dims);
  int red = 0, other = 0;
  for (int y = 0; y < dims[1]; ++y) {
    for (int x = 0; x < dims[0]; ++x) {
      auto* px = static_cast<unsigned char*>(image->GetScalarPointer(x, y, 0));
      if (px[0] == 0 && px[1] == 0 && px[2] == 0) continue;
      // Shading darkens parts of a sphere, so a wide range of red counts, as long as green and
      // blue stay near zero.
      if (px[0] > 60 && px[1] < 20 && px[2] < 20) ++red; else ++other;
    }
  }
  EXPECT_GT(red, 20);
  EXPECT_EQ(image->GetScalarPointer(0, 0, 0) != nullptr, true);
  auto* corner = static_cast<unsigned char*>(image->GetScalarPointer(0, 0, 0));
  // The fitted view leaves a margin around the electrodes, so the corner pixel shows the bare
  // background.
  EXPECT_EQ(corner[0] + corner[1] + corner[2], 0);
  (void)other;
}

TEST_F(ErtNodes, TerrainSurfaceOnlyForPointsOffALine) {
  for (bool collinear : {false, true}) {
    dv_GUIPanel_ErtRoot* root = make_project(collinear);
    auto* layer = first_node<dv_GUIPanel_SR_TopoLayer>(root);
    ASSERT_NE(layer, nullptr) << collinear;
    EXPECT_EQ(layer->layer_index, 0);
    update(layer);
    EXPECT_EQ(layer->points->GetNumberOfPoints(), 4);
    // The points are drawn in both cases; the surface needs points that do not lie on one line.
    EXPECT_TRUE(in_renderer(renderer, layer->point_actor)) << collinear;
    EXPECT_EQ(in_renderer(renderer, layer->surface.actor), !collinear) << collinear;
    if (!collinear) {
      layer->smoother.set_value(2);
      update(layer);
      EXPECT_EQ(layer->surface.smoother->GetNumberOfSubdivisions(), 2);
      // Switching the node off must take out the surface as well as the points.
      layer->visible_widget->set_value(false);
      update(layer);
      EXPECT_FALSE(in_renderer(renderer, layer->point_actor));
      EXPECT_FALSE(in_renderer(renderer, layer->surface.actor));
    }
    // Takes this project out before the next pass builds its own in the same renderer.
    root->destroy_view();
  }
}

TEST_F(ErtNodes, TopographyGroupEnsuresALayerForAnEmptyTable) {
  ErtDataset data;
  fill_line_electrodes(data.electrodes, 4);
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  // Emptied after the root has been built, so that the group created next really meets a table
  // without layers.
  root->data.topography.clear();
  auto* group = create_scene_node(frame, tree, renderer, kTopographyNodeType, root->tree_item, nullptr);
  ASSERT_NE(group, nullptr);
  // The group adds a layer to the table, flagged as terrain, and makes the node that shows it.
  ASSERT_EQ(root->data.topography.surface_count(), 1u);
  EXPECT_EQ(root->data.topography.is_topography.data[0], 1);
  ASSERT_EQ(group->children.count, 1u);
  auto* layer = dynamic_cast<dv_GUIPanel_SR_TopoLayer*>(group->children.data[0]);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->layer_index, 0);
  // The new layer has no points yet; the update must cope with that and show neither actor.
  update(layer);
  EXPECT_FALSE(in_renderer(renderer, layer->point_actor));
  EXPECT_FALSE(in_renderer(renderer, layer->surface.actor));
}

namespace {

// The layer nodes below a root, by layer index.
std::vector<int64_t> layer_indices(BoxGUI* root) {
  std::vector<int64_t> indices;
  for (auto* layer : nodes_below<dv_GUIPanel_SR_TopoLayer>(root)) indices.push_back(layer->layer_index);
  return indices;
}

// Adds a layer of four points at depth z below the terrain.
void add_layer(SurfaceSet& layers, double z) {
  // One entry goes into each of the four columns. The flag 0 sets the layer apart from the
  // terrain, which has 1.
  ASSERT_TRUE(layers.surface_x.push_back_copy(make_array<double>({0, 20, 0, 20})));
  ASSERT_TRUE(layers.surface_y.push_back_copy(make_array<double>({0, 0, 10, 10})));
  ASSERT_TRUE(layers.surface_z.push_back_copy(make_array<double>({z, z - 1, z - 2, z - 3})));
  ASSERT_TRUE(layers.is_topography.push_back(0));
}

// Cuts all four columns to the same length so that they keep describing the same layers. It takes
// no change stamp: after using it on a project's table, the caller must do that and update the
// root.
void keep_first_layer(SurfaceSet& layers) {
  layers.surface_x.keep_first(1);
  layers.surface_y.keep_first(1);
  layers.surface_z.keep_first(1);
  layers.is_topography.keep_first(1);
}

}  // namespace

TEST_F(ErtNodes, LayerNodesFollowTheTableWhenItShrinksAndTheSceneAgrees) {
  ErtDataset data;
  fill_project(data);
  add_layer(data.topography, -5);
  add_layer(data.topography, -10);
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(layer_indices(root), (std::vector<int64_t>{0, 1, 2}));
  // Smart pointers keep these actors alive after their nodes are deleted, so the renderer can
  // still be asked about them.
  std::vector<vtkSmartPointer<vtkActor>> gone;
  for (auto* layer : nodes_below<dv_GUIPanel_SR_TopoLayer>(root)) {
    update(layer);
    if (layer->layer_index > 0) gone.push_back(layer->point_actor);
  }
  ASSERT_EQ(gone.size(), 2u);
  for (auto& actor : gone) EXPECT_TRUE(in_renderer(renderer, actor));

  // The table replaced by one of a single layer, as a reload or a tool does.
  SurfaceSet terrain;
  ASSERT_TRUE(terrain.assign(data.topography));
  keep_first_layer(terrain);
  ASSERT_TRUE(root->data.topography.assign(terrain));
  // The new stamp marks the table as changed. The update of the root then removes the nodes whose
  // layer index no longer exists, along with their actors.
  take_change_stamp(root->data.topography_stamp);
  update(root);
  EXPECT_EQ(layer_indices(root), std::vector<int64_t>{0});
  for (auto& actor : gone) EXPECT_FALSE(in_renderer(renderer, actor));
  // The node is looked up again after the update instead of relying on a pointer from before it.
  auto* terrain_node = first_node<dv_GUIPanel_SR_TopoLayer>(root);
  ASSERT_NE(terrain_node, nullptr);
  update(terrain_node);
  EXPECT_EQ(terrain_node->points->GetNumberOfPoints(), 4);

  // Growing again gives the new layer its node, which shows its points.
  add_layer(root->data.topography, -7);
  // Stamp first, then update, as when shrinking: the table now has layers 0 and 1, and the second
  // gets a new node.
  take_change_stamp(root->data.topography_stamp);
  update(root);
  ASSERT_EQ(layer_indices(root), (std::vector<int64_t>{0, 1}));
  auto* added = nodes_below<dv_GUIPanel_SR_TopoLayer>(root)[1];
  update(added);
  EXPECT_EQ(added->points->GetNumberOfPoints(), 4);
  EXPECT_TRUE(in_renderer(renderer, added->point_actor));

  // Shrunk back to one layer, saved, and opened over a project of three.
  keep_first_layer(root->data.topography);
  take_change_stamp(root->data.topography_stamp);
  update(root);
  ASSERT_EQ(layer_indices(root), std::vector<int64_t>{0});
  const WString document = wstring_from_narrow(dir.file("scene.json").c_str());
  ASSERT_TRUE(save_subtree_to_file(root, document));
  root->destroy_view();
  // The edits above went to root->data, so the local dataset still has three layers and the
  // reopened project starts with more nodes than the saved scene.
  dv_GUIPanel_ErtRoot* reopened = make_root(data);
  ASSERT_NE(reopened, nullptr);
  ASSERT_EQ(layer_indices(reopened).size(), 3u);
  // Loading brings back the saved table of one layer; the update then drops the two nodes left
  // over.
  ASSERT_TRUE(load_subtree_from_file(reopened, document));
  update(reopened);
  EXPECT_EQ(reopened->data.topography.surface_count(), 1u);
  EXPECT_EQ(layer_indices(reopened), std::vector<int64_t>{0});
}

TEST_F(ErtNodes, MeshDrawsItsGridAsWireframeSurfaceOrOutline) {
  dv_GUIPanel_ErtRoot* root = make_project();
  auto* mesh = first_node<dv_GUIPanel_ER_Mesh>(root);
  ASSERT_NE(mesh, nullptr);
  take_change_stamp(root->grid_stamp);
  update(mesh);
  // The root owns the grid that the mesh node draws, and its sizes are needed for the outline
  // check further down.
  ASSERT_NE(root->grid, nullptr);
  int dims[3];
  root->grid->GetDimensions(dims);
  EXPECT_TRUE(in_renderer(renderer, mesh->actor));
  EXPECT_EQ(mesh->actor->GetProperty()->GetRepresentation(), VTK_WIREFRAME);
  EXPECT_EQ(mesh->actor->GetMapper(), mesh->grid_mapper.Get());

  mesh->outline_only.set_value(true);
  update(mesh);
  EXPECT_EQ(mesh->actor->GetMapper(), mesh->outline_mapper.Get());
  // A full 7 x 6 x 5 grid would give 42 + 30 + 20 = 92 points. The sizes are read from the grid,
  // so the check also fits a grid of another size.
  EXPECT_EQ(mesh->outline->GetNumberOfPoints(), 6 * dims[0] + 5 * dims[1] + 4 * dims[2]);

  // The outline switch is still on here: drawing as a surface takes precedence and brings the
  // whole grid back.
  mesh->wireframe.set_value(false);
  update(mesh);
  EXPECT_EQ(mesh->actor->GetProperty()->GetRepresentation(), VTK_SURFACE);
  EXPECT_EQ(mesh->actor->GetMapper(), mesh->grid_mapper.Get());
}

TEST_F(ErtNodes, PlotOnlyForegroundRestampsMeshAndGridOnce) {
  dv_GUIPanel_ErtRoot* root = make_project();
  auto* group = first_node<dv_GUIPanel_ER_MeshModel>(root);
  ASSERT_NE(group, nullptr);
  const uint32_t grid_before = root->grid_stamp;
  // Set to the opposite of the current value, so that the update sees a change whatever the
  // default is.
  group->show_foreground.set_value(!root->data.plot_only_foreground);
  update(group);
  EXPECT_EQ(root->data.plot_only_foreground, group->show_foreground.get_value());
  // The grid is made from the mesh, so its stamp has to be the later of the two; taken the other
  // way round, the grid would look older than its source.
  EXPECT_GT(root->grid_stamp, root->data.mesh_stamp);
  EXPECT_GT(root->grid_stamp, grid_before);
  const uint32_t grid_after = root->grid_stamp;
  // With the widget unchanged, a second update must not take a new stamp, or whatever depends on
  // the grid would be rebuilt at every update.
  update(group);
  EXPECT_EQ(root->grid_stamp, grid_after);
}

TEST_F(ErtNodes, SceneSaveAndLoadRestoresTheNodeSettings) {
  dv_GUIPanel_ErtRoot* root = make_project();
  auto* electrodes = first_node<dv_GUIPanel_ER_Elec>(root);
  auto* mesh = first_node<dv_GUIPanel_ER_Mesh>(root);
  auto* layer = first_node<dv_GUIPanel_SR_TopoLayer>(root);
  ASSERT_TRUE(electrodes && mesh && layer);
  electrodes->show_remote_poles.set_value(true);
  electrodes->label_mode.set_selection(3);
  // An empty palette is a case of its own: it must come back as empty and not be replaced by the
  // default.
  electrodes->palette.resize(0, 0);
  mesh->outline_only.set_value(true);
  layer->smoother.set_value(3);
  const WString document = wstring_from_narrow(dir.file("scene.json").c_str());
  ASSERT_TRUE(save_subtree_to_file(root, document));

  // Each setting is moved away from its saved value, so the checks after loading can pass only if
  // the file brought it back.
  electrodes->show_remote_poles.set_value(false);
  electrodes->label_mode.set_selection(0);
  electrodes->palette = default_point_palette();
  mesh->outline_only.set_value(false);
  layer->smoother.set_value(0);
  ASSERT_TRUE(load_subtree_from_file(root, document));
  EXPECT_TRUE(electrodes->show_remote_poles.get_value());
  EXPECT_EQ(electrodes->label_mode.selection, 3u);
  EXPECT_EQ(electrodes->palette.rows, 0u);  // saved empty: loads empty
  EXPECT_TRUE(mesh->outline_only.get_value());
  EXPECT_EQ(layer->smoother.get_value(), 3);
  // An empty palette with the palette on colours with the widget.
  electrodes->use_palette.set_value(true);
  update(electrodes);
  double colour[3];
  // With no palette rows to choose from, the marker falls back to the widget's red, 255 / 256.
  electrodes->marker_actors[0]->GetProperty()->GetColor(colour);
  EXPECT_DOUBLE_EQ(colour[0], 255.0 / 256);
}

TEST_F(ErtNodes, DrapedPictureComesBackOnTheLayerSurfaceFromItsRecord) {
  dv_GUIPanel_ErtRoot* root = make_project();
  auto* layer = first_node<dv_GUIPanel_SR_TopoLayer>(root);
  ASSERT_NE(layer, nullptr);
  auto picture = vtkSmartPointer<vtkImageData>::New();
  // A small RGB image is enough: the test needs a file that can be read and checks no pixel.
  picture->SetDimensions(20, 10, 1);
  picture->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  auto writer = vtkSmartPointer<vtkPNGWriter>::New();
  writer->SetInputData(picture);
  writer->SetFileName(dir.file("site.png").c_str());
  writer->Write();
  TopoLayerSettings settings;
  settings.name = wstring_from_utf16(u"site");
  settings.file_name = wstring_from_narrow(dir.file("site.png").c_str());
  // The picture is laid over the output of the layer's smoother; the check after loading compares
  // against this same filter.
  settings.geometry = layer->surface.smoother;
  auto* draped = dynamic_cast<dvp_ImageTex*>(
      create_scene_node(frame, tree, renderer, kDrapedPictureNodeType, layer->tree_item, &settings));
  ASSERT_NE(draped, nullptr);
  update(draped);
  EXPECT_TRUE(in_renderer(renderer, draped->texture_actor));

  // The folder is created before saving because the picture is stored in it. The path ends in a
  // slash, since the file name is joined straight onto it.
  std::filesystem::create_directories(dir.path() / "scene");
  const WString folder = wstring_from_narrow((dir.path().string() + "/scene/").c_str());
  WString key;
  JsonValue record;
  ASSERT_TRUE(save_subtree(layer, key, record, folder));
  delete_node(draped);
  // Handles pending events before looking, so that a removal finished by the event loop is
  // complete.
  pump_events(20);
  ASSERT_EQ(first_node<dvp_ImageTex>(layer), nullptr);

  // A shape record of another kind makes nothing.
  JsonValue cube;
  ASSERT_TRUE(set_json_member_text(cube, wstring_from_utf16(u"type"), wstring_from_utf16(u"cube")));
  // The record passes through the same entry point that restores children, but its type is not a
  // picture, so the layer must stay without children.
  layer->create_child_from_record(wstring_from_utf16(u"basicshapes"), cube, folder);
  EXPECT_EQ(first_node<dv_GUIPanel>(layer), nullptr);

  // Loads from the record made before the deletion, so the picture node has to be created anew and
  // not merely updated.
  ASSERT_TRUE(load_subtree(layer, key, record, folder));
  auto* restored = first_node<dvp_ImageTex>(layer);
  ASSERT_NE(restored, nullptr);
  // Compares pointers: the restored picture must use this layer's own filter, not a copy of its
  // geometry.
  EXPECT_EQ(restored->surface_source, layer->surface.smoother.GetPointer());
  // The path now leads to the file in the scene folder, not to the original picture. Copying the
  // text character by character works for plain ASCII paths.
  EXPECT_EQ(std::string(restored->image_path.view().begin(), restored->image_path.view().end()),
            dir.path().string() + "/scene/site.png");
  update(restored);
  EXPECT_TRUE(in_renderer(renderer, restored->texture_actor));
  // A draped picture is drawn by its texture actor, so the flat image actor must stay out of the
  // renderer.
  EXPECT_FALSE(in_renderer(renderer, restored->image_actor));
}

}  // namespace ert_nodes_gui_test
