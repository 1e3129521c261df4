// The Graphic Objects folder on the main window's scene: its "Insert
// Object" window, shapes and labels, object files, and point clouds with
// their import, table, picking, side file and drawing.
#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkCoordinate.h>
#include <vtkCylinderSource.h>
#include <vtkDoubleArray.h>
#include <vtkFollower.h>
#include <vtkIdList.h>
#include <vtkMultiBlockDataSet.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkUnsignedCharArray.h>
#include <vtkVectorText.h>
#include <vtkWindowToImageFilter.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include <filesystem>
#include <string>
#include <vector>

#include "code/geotech/ui/pradel_node.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/type_tags.h"
#include "code/objects/dxf/ui/dvp_dxf.h"
#include "code/objects/images/ui/dvp_image.h"
#include "code/objects/graphic/graphic_objects_folder.h"
#include "code/objects/graphic/ui/graphic_objects_node.h"
#include "code/objects/point_cloud/ui/point_cloud_node.h"
#include "code/objects/point_cloud/ui/point_cloud_tools.h"
#include "code/objects/graphic/ui/shape_nodes.h"
#include "code/view3d/ui/camera_interaction_style.h"
#include "code/view3d/ui/dv_gui_panel_color_bar.h"
#include "code/view3d/ui/grid_node.h"
#include "code/view3d/ui/view_helpers.h"
#include "code/view3d/ui/view_nodes.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/text_import/ui/import_file_data.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/scene/scene_files.h"
#include "code/wxvtkpanel/nodes/ui/window_helpers.h"
#include "code/wxvtkpanel/ui/work_progress_dialog.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "code/vtk/ui/interaction_lod_actor.h"
#include "core/change_stamp.h"
#include "gui_support/gui_test.h"
#include "gui_support/scene_test.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/graphic_object_kinds.h"
#include "generated/i18n/catalog/injection_jobs_penetrometer_tests_and_core_samples.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"
#include "generated/i18n/catalog/pointer_picker_and_planes.h"
#include "generated/i18n/catalog/scene_tree_and_view_objects.h"
#include "generated/i18n/catalog/updates_restart_and_settings.h"

namespace graphic_objects_gui_test {

namespace {

WString w(const char16_t* s) { return wstring_from_utf16(s); }
// Labels are compared with what tr returns, not with fixed words, so the tests hold for whichever
// language the catalogue gives.
wxString catalogue(const MessageEntry& e) { return to_wx_string(std::u16string_view(tr(e))); }

// Looks at direct children only and keeps their order. The cast also accepts derived classes, so
// asking for a base class such as dv_GUIPanel counts nodes of several kinds at once.
template <class Node>
std::vector<Node*> children_of(BoxGUI* node) {
  std::vector<Node*> out;
  for (uint64_t i = 0; i < node->children.count; ++i) {
    if (auto* c = dynamic_cast<Node*>(node->children.data[i])) out.push_back(c);
  }
  return out;
}

// A null prop counts as not drawn, so a check that something is hidden passes for an actor that
// was never made.
bool renderer_holds(vtkRenderer* renderer, vtkProp* prop) {
  return prop != nullptr && renderer->GetViewProps()->IsItemPresent(prop);
}

// Picks the choice at index in the input dialog's first field (-1: none).
ScriptedDialogs::Driver choose(int index) {
  return [index](wxDialog& d) {
    if (index < 0) return;
    auto* list = static_cast<wxComboBox*>(static_cast<wxInputDialog&>(d).field_control(0));
    // Setting the selection from code sends no event in wxWidgets, so the dialog would not notice
    // the choice. The event is therefore built and processed by hand, as if the user had picked
    // the entry.
    list->SetSelection(index);
    wxCommandEvent chosen(wxEVT_COMBOBOX, list->GetId());
    chosen.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(chosen);
  };
}

// The column dialog keeps its first columns assigned in order.
void accept_columns(wxDialog& d) {
  // Sends the OK button's own event, so that the dialog's handler runs and takes over the columns
  // as they stand.
  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  static_cast<wxImportFileData&>(d).FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
}

// Takes nine numbers: three for the position, three for the rotation and three for the scale. {10,
// 0, 0, 0, 0, 0, 1, 1, 1} moves a node by 10 along x and leaves its size alone. The effect on
// actors shows after the next settle.
void set_transform(BoxGUI* node, std::vector<double> values) {
  DoubleArray list;
  for (double v : values) list.push_back(v);
  node->transform_widget->set_values(list);
}

// A scene with the node kinds these tests create, and helpers to add nodes, press buttons and wait
// for updates. googletest makes a new fixture for each test, so neither the scene nor the
// temporary folder is shared between tests.
class GraphicObjects : public SceneTest {
 protected:
  // The node kinds are registered before the scene opens, so that both add and the loading of
  // files can create them by their type number.
  void SetUp() override {
    register_color_bar_node(services.node_types);
    register_view_nodes(services.node_types);
    register_injection_job_nodes(services.node_types);
    register_graphic_object_nodes(services.node_types);
    register_dxf_node(services.node_types);
    register_image_nodes(services.node_types);
    open_scene();
  }
  void TearDown() override { close_scene(); }

  // Returns null when the created node is not a folder; tests that go on to use the folder should
  // assert on it first.
  dv_GUIPanel_Data* add_folder(BoxGUI* under) {
    auto* folder = dynamic_cast<dv_GUIPanel_Data*>(add(kGraphicObjectsNodeType, under));
    if (folder != nullptr) settle(folder);
    return folder;
  }
  // An update is requested and then waited for, since its work is not finished when the request
  // returns. Checks on actors, arrays or child widgets after a change need this in between.
  void settle(BoxGUI* node) {
    node->request_update(true, false);
    wait_for_update(node);
  }
  // The tool is read back from the folder's cell, which becomes null once the window closes. A
  // pointer returned here must not be used after a button has closed the window.
  wxGraphObjListTool* open_window(dv_GUIPanel_Data* folder) {
    folder->open_insert_object_window();
    return static_cast<wxGraphObjListTool*>(folder->insert_window_cell.tool);
  }
  // Presses the button labelled text in the folder's "Insert Object" window.
  void press(dv_GUIPanel_Data* folder, const MessageEntry& text) {
    // The fatal assertions leave this helper only, not the calling test, so a missing button is
    // reported and the test then carries on.
    wxGraphObjListTool* tool = open_window(folder);
    ASSERT_NE(tool, nullptr);
    for (uint64_t i = 0; i < tool->buttons.count; ++i) {
      if (tool->buttons.data[i]->GetLabel() == catalogue(text)) {
        // The click may close the window and with it the button list, so the function pumps the
        // events that are due and returns without touching the tool again.
        click(tool->buttons.data[i]);
        pump_events(30);
        return;
      }
    }
    FAIL() << "no button " << catalogue(text);
  }
  // Builds the cloud from columns through the same conversion the import uses, then settles it so
  // that its arrays exist. Tests read cloud->data afterwards, since data here ends with this
  // function. The result is null if the node could not be made.
  dvp_PointCloud* add_cloud(BoxGUI* under, const PointCloudColumns& columns) {
    PointCloudData data;
    EXPECT_TRUE(point_cloud_from_columns(columns, data));
    auto* cloud = dynamic_cast<dvp_PointCloud*>(add(kPointCloudNodeType, under, &data));
    if (cloud != nullptr) settle(cloud);
    return cloud;
  }
  testsupport::TempDir dir;
};

// Point i lies at (i, 2i, -i), with value 10i and colour (200, i, 0) on request. Point 2 is
// therefore (2, 4, -2) with value 20, and each row can be recognised after edits. Columns that are
// left empty mean that the cloud has no values or no colours.
PointCloudColumns line_cloud(int n, bool values, bool colours) {
  PointCloudColumns c;
  for (int i = 0; i < n; ++i) {
    c.x.push_back(i);
    c.y.push_back(2 * i);
    c.z.push_back(-i);
    if (values) c.v.push_back(10 * i);
    if (colours) {
      c.r.push_back(200);
      c.g.push_back(i);
      c.b.push_back(0);
    }
  }
  return c;
}

TEST_F(GraphicObjects, InsertWindowOffersJobButtonsOnlyInsideAJob) {
  std::vector<wxString> home_labels;
  for (const MessageEntry* e : {&msg_save, &msg_load, &msg_data_folder, &msg_image, &msg_geographic_map_image, &msg_dxf,
                                &msg_shape, &msg_grid, &msg_axes, &msg_core_sample, &msg_point_cloud})
    home_labels.push_back(catalogue(*e));
  std::vector<wxString> job_labels = home_labels;
  // Index 10 is the place of the point cloud button, so the two job buttons stand between core
  // sample and point cloud. Order matters here, because the whole label lists are compared.
  job_labels.insert(job_labels.begin() + 10, {catalogue(msg_dpm), catalogue(msg_injections)});

  struct Case {
    bool in_job;
    std::vector<wxString> labels;
  };
  for (const Case& c : {Case{false, home_labels}, Case{true, job_labels}}) {
    // The same folder kind is used twice; only its parent, the home node or an injection job,
    // decides which buttons are offered.
    BoxGUI* parent = c.in_job ? static_cast<BoxGUI*>(add(kPradelNodeType, home)) : home;
    ASSERT_NE(parent, nullptr);
    dv_GUIPanel_Data* folder = add_folder(parent);
    ASSERT_NE(folder, nullptr);
    wxGraphObjListTool* tool = open_window(folder);
    ASSERT_NE(tool, nullptr);
    std::vector<wxString> labels;
    for (uint64_t i = 0; i < tool->buttons.count; ++i) labels.push_back(tool->buttons.data[i]->GetLabel());
    EXPECT_EQ(labels, c.labels) << c.in_job;
    // A second right-click raises the open window instead of opening another.
    wxMenu menu;
    folder->fill_context_menu(menu);
    EXPECT_EQ(menu.GetMenuItemCount(), 0u);
    EXPECT_EQ(folder->insert_window_cell.tool, tool);
    // Closing has to run through the event loop before the cell is cleared. The next round then
    // starts with no window open.
    find_top_level_window(tool)->Close(true);
    pump_events(30);
    EXPECT_EQ(folder->insert_window_cell.tool, nullptr);
  }
}

TEST_F(GraphicObjects, ButtonsCreateTheirNodesAndCloseTheWindow) {
  ScriptedDialogs dialogs(services);
  dv_GUIPanel_Data* folder = add_folder(home);
  ASSERT_NE(folder, nullptr);
  press(folder, msg_data_folder);
  press(folder, msg_grid);
  press(folder, msg_axes);
  // Counts are taken per class, and later over all dv_GUIPanel children: folder, grid, axes and
  // cube make 4, then label, drawing and picture bring it to 7.
  EXPECT_EQ(children_of<dv_GUIPanel_Data>(folder).size(), 1u);
  ASSERT_EQ(children_of<dv_GUIPanel_Grid>(folder).size(), 1u);
  dv_GUIPanel_Grid* grid = children_of<dv_GUIPanel_Grid>(folder)[0];
  // The new node's visibility and transform hang on the folder's, so hiding or moving the folder
  // carries the node along.
  EXPECT_EQ(grid->visible_widget->parent_visible, folder->visible_widget);
  EXPECT_EQ(grid->transform_widget->parent_transform, folder->transform_widget);
  EXPECT_EQ(folder->insert_window_cell.tool, nullptr) << "every action closes the window";

  // "Shape": the seven names in order; Cube is the third.
  dialogs.answer(wxID_OK, choose(2));
  // The answer is queued before the button is pressed, because the dialog asks while the click is
  // being handled.
  press(folder, msg_shape);
  ASSERT_EQ(children_of<dvp_Cube>(folder).size(), 1u);
  EXPECT_EQ(folder->insert_window_cell.tool, nullptr);
  // Cancel keeps the window open; OK on the list as it opens takes its
  // first name.
  dialogs.answer(wxID_CANCEL);
  press(folder, msg_shape);
  EXPECT_NE(folder->insert_window_cell.tool, nullptr);
  EXPECT_EQ(children_of<dv_GUIPanel>(folder).size(), 4u);
  dialogs.answer(wxID_OK, choose(-1));
  press(folder, msg_shape);
  EXPECT_EQ(folder->insert_window_cell.tool, nullptr);
  EXPECT_EQ(children_of<dvp_Label>(folder).size(), 1u);
  // "DXF" makes a drawing node named after its file.
  testsupport::write_file_bytes(dir.file("Site plan.dxf"), "0\nEOF\n");
  dialogs.answer_file(wxString::FromUTF8(dir.file("Site plan.dxf")));
  press(folder, msg_dxf);
  ASSERT_EQ(children_of<dvp_DXF>(folder).size(), 1u);
  EXPECT_EQ(std::u16string(children_of<dvp_DXF>(folder)[0]->name_widget->name.view()), u"Site plan");
  // "Image" makes a picture node named after its file; a cancelled map
  // downloader adds nothing.
  {
    // A small colour image, written just so that there is a readable file; the test looks at the
    // node and its name and not at the pixels.
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(8, 4, 1);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
    auto writer = vtkSmartPointer<vtkPNGWriter>::New();
    writer->SetInputData(image);
    writer->SetFileName(dir.file("Quarry.png").c_str());
    writer->Write();
  }
  dialogs.answer_file(wxString::FromUTF8(dir.file("Quarry.png")));
  press(folder, msg_image);
  ASSERT_EQ(children_of<dvp_Image>(folder).size(), 1u);
  EXPECT_EQ(std::u16string(children_of<dvp_Image>(folder)[0]->name_widget->name.view()), u"Quarry");
  dialogs.answer(wxID_CANCEL);
  press(folder, msg_geographic_map_image);
  EXPECT_TRUE(children_of<dvp_GMapImage>(folder).empty());
  // A cancelled "Load" still closes the window.
  dialogs.answer(wxID_CANCEL);
  press(folder, msg_load);
  EXPECT_EQ(folder->insert_window_cell.tool, nullptr);
  EXPECT_EQ(children_of<dv_GUIPanel>(folder).size(), 7u);
  EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(GraphicObjects, ShapesDrawTheirSourcesAndTheLabelIsNeverStretched) {
  dv_GUIPanel_Data* folder = add_folder(home);
  auto* cube = dynamic_cast<dvp_Cube*>(add(kCubeNodeType, folder));
  auto* cylinder = dynamic_cast<dvp_Cylinder*>(add(kCylinderNodeType, folder));
  auto* label = dynamic_cast<dvp_Label*>(add(kLabelNodeType, folder));
  ASSERT_TRUE(cube && cylinder && label);
  label->name_widget->set_name(w(u"North"));
  // The cube and the label get the same doubled x scale. The cube must become 2 wide and stay 1
  // high, while the label has to ignore the scale and take its size from its own field.
  set_transform(cube, {0, 0, 0, 0, 0, 0, 2, 1, 1});
  set_transform(cylinder, {10, 0, 0, 0, 0, 0, 1, 1, 1});
  set_transform(label, {0, 0, 0, 0, 0, 0, 2, 1, 1});
  label->size.set_value(1);
  settle(folder);
  double b[6];
  cube->actor->GetBounds(b);
  EXPECT_NEAR(b[1] - b[0], 2, 1e-9);
  EXPECT_NEAR(b[3] - b[2], 1, 1e-9);
  cylinder->actor->GetBounds(b);
  // VTK's cylinder source stands along Y, so a height of 1 along Z shows that the node has turned
  // it. With radius 0.5 around x = 10 its left side lies at 9.5.
  EXPECT_NEAR(b[5] - b[4], 1, 1e-9) << "the cylinder's axis is Z";
  EXPECT_NEAR(b[0], 9.5, 1e-6);
  EXPECT_STREQ(vtkVectorText::SafeDownCast(label->source)->GetText(), "North");
  // A non-zero position_only means that the label uses just the position of its transform, which
  // is why its actor's scale stays 1 below.
  EXPECT_FALSE(label->transform_widget->position_only == 0);
  // A follower turns towards the camera it is given, so the label must hold the renderer's active
  // one to keep facing the viewer.
  EXPECT_EQ(label->actor->GetCamera(), renderer->GetActiveCamera());
  label->actor->GetBounds(b);
  const double wide = b[1] - b[0];
  const double tall = b[3] - b[2];
  EXPECT_NEAR(label->actor->GetScale()[0], 1, 1e-12);
  EXPECT_GT(wide, tall) << "the text keeps its own proportions";
  EXPECT_NEAR(cube->actor->GetProperty()->GetColor()[0], 240.0 / 256, 1e-9);

  // Hiding the folder hides every shape, whatever their own switches say.
  folder->visible_widget->set_value(false);
  settle(folder);
  // None of the shapes had its own switch changed, so their leaving the renderer comes from the
  // folder alone.
  for (dvp_Shape* shape : std::initializer_list<dvp_Shape*>{cube, cylinder, label})
    EXPECT_FALSE(renderer_holds(renderer, shape->actor));
  folder->visible_widget->set_value(true);
  settle(folder);
  EXPECT_TRUE(renderer_holds(renderer, cube->actor));
}

TEST_F(GraphicObjects, ObjectFilesSaveLoadAndSaveAgainToTheSameDocument) {
  ScriptedDialogs dialogs(services);
  dv_GUIPanel_Data* folder = add_folder(home);
  folder->name_widget->set_name(w(u"Markers"));
  // Folder and cube get transforms, the label a size, and a second folder holds a sphere, so that
  // the file contains a nested branch with settings that differ from the defaults.
  set_transform(folder, {1, 2, 3, 0, 0, 10, 1, 1, 1});
  auto* cube = add(kCubeNodeType, folder);
  set_transform(cube, {5, 6, 7, 0, 0, 0, 2, 2, 2});
  auto* label = dynamic_cast<dvp_Label*>(add(kLabelNodeType, folder));
  label->size.set_value(3);
  dv_GUIPanel_Data* inner = add_folder(folder);
  add(kSphereNodeType, inner);
  settle(folder);
  const std::string first = dir.file("objects.json");
  dialogs.answer_file(wxString::FromUTF8(first));
  folder->save_graphic_objects_file();
  ASSERT_TRUE(std::filesystem::exists(first));

  dv_GUIPanel_Data* target = add_folder(home);
  dialogs.answer_file(wxString::FromUTF8(first));
  target->load_graphic_objects_file();
  std::vector<dv_GUIPanel_Data*> loaded = children_of<dv_GUIPanel_Data>(target);
  // Loading adds a new folder under the target and fills that one; it does not put the shapes into
  // the target itself.
  ASSERT_EQ(loaded.size(), 1u);
  settle(target);
  EXPECT_EQ(children_of<dvp_Cube>(loaded[0]).size(), 1u);
  ASSERT_EQ(children_of<dvp_Label>(loaded[0]).size(), 1u);
  EXPECT_EQ(children_of<dvp_Label>(loaded[0])[0]->size.get_value(), 3);
  ASSERT_EQ(children_of<dv_GUIPanel_Data>(loaded[0]).size(), 1u);
  EXPECT_EQ(children_of<dvp_Sphere>(children_of<dv_GUIPanel_Data>(loaded[0])[0]).size(), 1u);

  const std::string second = dir.file("again.json");
  dialogs.answer_file(wxString::FromUTF8(second));
  loaded[0]->save_graphic_objects_file();
  // Comparing the bytes of both files covers names, transforms and nesting in one step. It also
  // means that writing must be repeatable: a changing order or a time stamp in the file would
  // break this.
  EXPECT_EQ(testsupport::read_file_bytes(second), testsupport::read_file_bytes(first));

  // Each load adds one folder; refused files change nothing, silently.
  dialogs.answer_file(wxString::FromUTF8(first));
  target->load_graphic_objects_file();
  EXPECT_EQ(children_of<dv_GUIPanel_Data>(target).size(), 2u);
  testsupport::write_file_bytes(dir.file("broken.json"), "{ not json");
  // An empty path must make the save return false.
  EXPECT_TRUE(save_subtree_to_file(cube, w(u"")) == false);
  WString shape_path = wstring_from_narrow(dir.file("shape.json").c_str());
  ASSERT_TRUE(save_subtree_to_file(cube, shape_path));
  const uint64_t before = target->children.count;
  // Three kinds of refusal: text that is not JSON, a valid file whose root is a cube and not a
  // folder, and a file that does not exist. In each case the target must keep its children.
  for (const char* name : {"broken.json", "shape.json", "missing.json"}) {
    dialogs.answer_file(wxString::FromUTF8(dir.file(name)));
    target->load_graphic_objects_file();
  }
  EXPECT_EQ(target->children.count, before);
  const size_t asked = dialogs.asked.size();
  // A failed save says so.
  testsupport::write_file_bytes(dir.file("plain"), "x");
  // "plain" is an ordinary file, so no folder can be made below it and the save has to fail on any
  // platform.
  dialogs.answer_file(wxString::FromUTF8(dir.file("plain") + "/sub/objects.json"));
  dialogs.answer(wxID_OK);
  folder->save_graphic_objects_file();
  // Two more dialogs have asked: the file choice and the message about the failed save.
  ASSERT_EQ(dialogs.asked.size(), asked + 2);
  EXPECT_EQ(dialogs.asked.back().message, catalogue(msg_unable_to_save));
  EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(GraphicObjects, PointAndGeometryImportsMakeCloudsWithOneColourScale) {
  ScriptedDialogs dialogs(services);
  dv_GUIPanel_Data* folder = add_folder(home);
  testsupport::write_file_bytes(dir.file("points.XYZ"), "1 2 3 10\n4 5 6 20\n");
  dialogs.answer_file(wxString::FromUTF8(dir.file("points.XYZ")));
  // Answers are used in the order the import asks: file, column layout, then the column dialog.
  dialogs.answer(wxID_OK, choose(4));  // "XYZ V"
  dialogs.answer(wxID_OK, accept_columns);
  folder->import_points_or_geometry();
  std::vector<dvp_PointCloud*> clouds = children_of<dvp_PointCloud>(folder);
  ASSERT_EQ(clouds.size(), 1u);
  dvp_PointCloud* cloud = clouds[0];
  settle(cloud);
  ASSERT_TRUE(cloud->data.has_values());
  EXPECT_EQ(cloud->data.values[1], 20);
  EXPECT_EQ(cloud->get_scalar_values().count, 2u);
  EXPECT_EQ(children_of<dv_GUIPanel_ColorBar>(cloud).size(), 1u);
  // Setting up the colouring a second time must reuse the bar that is there. The range comes from
  // the values, here 10 to 20.
  cloud->set_up_value_colouring();
  EXPECT_EQ(children_of<dv_GUIPanel_ColorBar>(cloud).size(), 1u);
  EXPECT_EQ(cloud->range_min, 10);
  EXPECT_EQ(cloud->range_max, 20);

  testsupport::write_file_bytes(dir.file("Two.OBJ"),
                                "o a\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n"
                                "o b\nv 5 0 0\nv 6 0 0\nv 6 1 0\nf 5 6 7\n");
  dialogs.answer_file(wxString::FromUTF8(dir.file("Two.OBJ")));
  folder->import_points_or_geometry();
  clouds = children_of<dvp_PointCloud>(folder);
  ASSERT_EQ(clouds.size(), 2u);
  // The two objects have 4 and 3 vertices and are joined into one cloud in file order, so index 4
  // is the first vertex of b, at x = 5. Faces are no points and add nothing to the count.
  EXPECT_EQ(clouds[1]->data.point_count(), 7u);
  EXPECT_EQ(clouds[1]->data.points.at(4, 0), 5);
  EXPECT_FALSE(clouds[1]->data.has_values());
  EXPECT_EQ(children_of<dv_GUIPanel_ColorBar>(clouds[1]).size(), 0u);

  // Colours out of range are refused with the message.
  testsupport::write_file_bytes(dir.file("rgb.txt"), "1 2 3 255.5 0 0\n");
  dialogs.answer_file(wxString::FromUTF8(dir.file("rgb.txt")));
  dialogs.answer(wxID_OK, choose(6));  // "XYZ RGB"
  dialogs.answer(wxID_OK, accept_columns);
  // This last answer is for the error message. The value 255.5 is just above the limit, and the
  // import as a whole is dropped, so the number of clouds stays at 2.
  dialogs.answer(wxID_OK);
  folder->import_points_or_geometry();
  EXPECT_EQ(children_of<dvp_PointCloud>(folder).size(), 2u);
  EXPECT_EQ(dialogs.asked.back().message, catalogue(msg_error_rgb_must_be_in_the_range));
  EXPECT_EQ(dialogs.unexpected, 0);
}

// Imports of files too big to read on the window's thread go through the
// progress dialog: Cancel leaves the scene as it was, OK takes the whole file.
TEST_F(GraphicObjects, BigImportsReadBehindAProgressDialogAndCancelLeavesTheScene) {
  ScriptedDialogs dialogs(services);
  dv_GUIPanel_Data* folder = add_folder(home);
  std::string points;
  int rows = 0;
  // Lines are added until the text is larger than the foreground limit, so the test follows that
  // constant if it changes. rows ends as the number of lines written.
  for (; points.size() <= kForegroundJobBytes; ++rows)
    points += std::to_string(rows) + " 2.5 -3 " + std::to_string(rows % 7) + "\n";
  testsupport::write_file_bytes(dir.file("big.xyz"), points);
  // Three lines and a comment that makes the file big.
  const int lines = 3;
  // Code 999 is a DXF comment, so the long line makes the file big without adding anything to
  // draw. Each LINE has its own colour, as there is no layer table.
  std::string drawing = "999\n" + std::string(kForegroundJobBytes, 'c') + "\n";
  for (int i = 0; i < lines; ++i) drawing += "0\nLINE\n62\n1\n10\n" + std::to_string(i) + "\n11\n1\n";
  testsupport::write_file_bytes(dir.file("big.dxf"), "0\nSECTION\n2\nENTITIES\n" + drawing + "0\nENDSEC\n0\nEOF\n");
  const size_t children = folder->children.count;
  // The point file is counted, then read: each behind its progress dialog.
  dialogs.answer_file(wxString::FromUTF8(dir.file("big.xyz")));
  dialogs.answer(wxID_OK, choose(4));  // "XYZ V"
  // This cancel meets the first progress dialog, the one for counting, so the column dialog is
  // never reached and no further answer is queued.
  dialogs.answer(wxID_CANCEL);
  folder->import_points_or_geometry();
  EXPECT_EQ(dialogs.asked.back().title, catalogue(msg_wait));
  EXPECT_EQ(folder->children.count, children);
  // The first round passes the counting and cancels the reading, the second lets everything
  // finish. The point file needs five answers and the drawing two, because a drawing is read
  // behind a single progress dialog.
  for (int answer : {wxID_CANCEL, wxID_OK}) {
    dialogs.answer_file(wxString::FromUTF8(dir.file("big.xyz")));
    dialogs.answer(wxID_OK, choose(4));
    dialogs.answer(wxID_OK);
    dialogs.answer(wxID_OK, accept_columns);
    dialogs.answer(answer);
    folder->import_points_or_geometry();
    EXPECT_EQ(dialogs.asked.back().title, catalogue(msg_wait));
    dialogs.answer_file(wxString::FromUTF8(dir.file("big.dxf")));
    dialogs.answer(answer);
    press(folder, msg_dxf);
    EXPECT_EQ(dialogs.asked.back().title, catalogue(msg_wait));
    if (answer == wxID_CANCEL) {
      // Lets anything that the cancel left to the event loop run before the children are counted.
      pump_events(50);
      EXPECT_EQ(folder->children.count, children);
    }
  }
  std::vector<dvp_PointCloud*> clouds = children_of<dvp_PointCloud>(folder);
  // Exactly one cloud and one drawing are expected, both from the second round, and the row count
  // and the last value show that the file was taken to its end.
  ASSERT_EQ(clouds.size(), 1u);
  ASSERT_EQ(clouds[0]->data.point_count(), static_cast<uint64_t>(rows));
  EXPECT_EQ(clouds[0]->data.values[static_cast<uint64_t>(rows - 1)], (rows - 1) % 7);
  std::vector<dvp_DXF*> drawings = children_of<dvp_DXF>(folder);
  ASSERT_EQ(drawings.size(), 1u);
  EXPECT_EQ(drawings[0]->pieces.size(), static_cast<size_t>(lines));
  // Reading it again and cancelling leaves the drawing as it was.
  vtkPolyData* drawn = drawings[0]->drawing;
  ASSERT_NE(drawn, nullptr);
  dialogs.answer(wxID_CANCEL);
  EXPECT_FALSE(drawings[0]->load_dxf_file());
  EXPECT_EQ(dialogs.asked.back().title, catalogue(msg_wait));
  EXPECT_EQ(drawings[0]->pieces.size(), static_cast<size_t>(lines));
  // The same object must still be there, not an equal copy, and it must still be the block that
  // the data set holds.
  EXPECT_EQ(drawings[0]->drawing.Get(), drawn);
  EXPECT_EQ(drawn->GetNumberOfLines(), lines);
  EXPECT_EQ(drawings[0]->data_set->GetBlock(0), drawn);
  EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(GraphicObjects, TableEditsDeleteRowsAndFollowTheCloud) {
  dv_GUIPanel_Data* folder = add_folder(home);
  dvp_PointCloud* cloud = add_cloud(folder, line_cloud(5, false, true));
  ASSERT_NE(cloud, nullptr);
  cloud->open_tool_list();
  auto* list = static_cast<wxPointCloud_ToolList*>(cloud->tool_list_cell.tool);
  ASSERT_NE(list, nullptr);
  list->open_table();
  pump_events(30);
  // The cell is cleared once the table has opened, so list must not be used from here on.
  EXPECT_EQ(cloud->tool_list_cell.tool, nullptr) << "the list closes once the table opens";
  wxPointCloud_Table* table = nullptr;
  for (uint64_t i = 0; i < cloud->children.count; ++i)
    if (auto* t = dynamic_cast<wxPointCloud_Table*>(cloud->children.data[i])) table = t;
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->grid->GetNumberRows(), 5);
  // Six columns, because this cloud has colours but no values: x, y, z, then R, G and B. Cell (2,
  // 4) is the green of point 2, which line_cloud sets to 2.
  EXPECT_EQ(table->grid->GetNumberCols(), 6);
  EXPECT_EQ(table->grid->GetColLabelValue(3), "R");
  EXPECT_EQ(table->grid->GetCellValue(2, 4), "2");

  const uint32_t stamp = cloud->data_stamp;
  // Colour cells are held within 0 to 255 and rounded, so 300 becomes 255, -3 becomes 0 and 12.5
  // becomes 13. Text that is not a number leaves the old value, here x = 3.
  table->table->SetValue(0, 3, "300");
  table->table->SetValue(1, 3, "-3");
  table->table->SetValue(2, 3, "12.5");
  table->table->SetValue(3, 0, "abc");
  EXPECT_EQ(cloud->data.colours.at(0, 0), 255u);
  EXPECT_EQ(cloud->data.colours.at(1, 0), 0u);
  EXPECT_EQ(cloud->data.colours.at(2, 0), 13u);
  EXPECT_EQ(cloud->data.points.at(3, 0), 3);
  EXPECT_NE(cloud->data_stamp, stamp);

  // The second call adds to the selection. With rows 1 and 3 deleted together, the points 0, 2 and
  // 4 remain, so row 1 now holds x = 2; deleting 1 first and then the new row 3 would have removed
  // point 4.
  table->grid->SelectRow(1);
  table->grid->SelectRow(3, true);
  wxKeyEvent key(wxEVT_KEY_DOWN);
  key.m_keyCode = WXK_DELETE;
  table->grid->GetEventHandler()->ProcessEvent(key);
  EXPECT_EQ(cloud->data.point_count(), 3u);
  EXPECT_EQ(cloud->data.points.at(1, 0), 2);
  // The data is shorter at once, but the grid takes over the new row count only with the cloud's
  // update.
  wait_for_update(cloud);
  EXPECT_EQ(table->grid->GetNumberRows(), 3);

  // Deleting the cloud's branch closes the table; its grid never reads a
  // freed node.
  wxWeakRef<wxWindow> table_frame(find_top_level_window(table));
  tree->delete_item_recursive(folder->tree_item);
  // The frame goes away later, in the event loop; the weak reference turns null when that happens,
  // so the wait does not touch a destroyed window.
  pump_events_until([&] { return table_frame == nullptr; });
  EXPECT_TRUE(table_frame == nullptr);
}

TEST_F(GraphicObjects, PickedPointsAppendOnceEach) {
  ScriptedDialogs dialogs(services);
  dv_GUIPanel_Data* folder = add_folder(home);
  dvp_PointCloud* cloud = add_cloud(folder, line_cloud(2, true, false));
  ASSERT_NE(cloud, nullptr);
  // Opens the table in its own frame without going through the tool list. The frame is closed at
  // the end of the test, and wxWidgets then destroys it.
  auto* frame = new BoxIntoFrame<wxPointCloud_Table, dvp_PointCloud>(cloud, cloud, w(u"Table"));
  show_tool_frame(frame, ScrollBarChoice::kNever);
  wxPointCloud_Table* table = frame->tool;
  // Switching the picking on brings up the picker settings once. Cancelling them leaves the
  // settings as they are but does not switch the picking off again.
  dialogs.answer(wxID_CANCEL);  // the picker settings
  table->continuous_append.set_value(true);
  settle(cloud);
  EXPECT_TRUE(table->append_active);
  EXPECT_EQ(dialogs.asked.size(), 1u);
  EXPECT_TRUE(frame->GetWindowStyleFlag() & wxSTAY_ON_TOP);

  vtkMyInteractorStyleTrackballCamera* style = find_trackball_style(renderer);
  ASSERT_NE(style, nullptr);
  // Stands in for a click in the view: it stores the point in the interactor style, takes a new
  // change stamp so that the pick counts as new, and calls the timer's handler directly instead of
  // waiting for the timer.
  auto pick = [&](double x, double y, double z) {
    style->last_pick_valid = true;
    style->last_pick_point[0] = x;
    style->last_pick_point[1] = y;
    style->last_pick_point[2] = z;
    take_change_stamp(style->last_pick_stamp);
    table->on_pick_timer();
  };
  pick(7, 8, 9);
  pick(7, 8, 9);
  // The second pick has a new stamp but the same position as the point just added, so it is left
  // out: 2 points become 3.
  EXPECT_EQ(cloud->data.point_count(), 3u);
  EXPECT_EQ(cloud->data.values[2], 10) << "the last point's value repeats";
  pick(1, 1, 1);
  pick(7, 8, 9);
  // Only a repeat of the latest point is dropped. After (1, 1, 1) the point (7, 8, 9) is accepted
  // again, which makes 5.
  EXPECT_EQ(cloud->data.point_count(), 5u);
  EXPECT_EQ(table->grid->GetNumberRows(), 5);

  table->continuous_append.set_value(false);
  settle(cloud);
  EXPECT_FALSE(table->append_active);
  // Switching the picking off must also take back the stay-on-top style that it gave the frame.
  EXPECT_FALSE(frame->GetWindowStyleFlag() & wxSTAY_ON_TOP);
  frame->Close(true);
  pump_events(30);
}

TEST_F(GraphicObjects, SceneSaveWritesTheSideFileBesideTheSceneAndLoadsItBack) {
  dv_GUIPanel_Data* folder = add_folder(home);
  dvp_PointCloud* cloud = add_cloud(folder, line_cloud(3, true, false));
  // The name would lead out of the scene folder if it were used as a path. The slash becomes an
  // underscore, so the points end up in ".._Scan.txt" beside the scene file.
  cloud->name_widget->set_name(w(u"../Scan"));
  const std::filesystem::path scene_folder = dir.path() / "scene";
  std::filesystem::create_directories(scene_folder);
  const std::string scene = (scene_folder / "s.json").string();
  ASSERT_TRUE(save_subtree_to_file(folder, wstring_from_narrow(scene.c_str())));
  EXPECT_TRUE(std::filesystem::exists(scene_folder / ".._Scan.txt"));
  // The side file has one line per point with x, y, z and value, parted by tabs, and CR LF between
  // lines but none after the last.
  EXPECT_EQ(testsupport::read_file_bytes((scene_folder / ".._Scan.txt").string()),
            "0\t0\t0\t0\r\n1\t2\t-1\t10\r\n2\t4\t-2\t20");

  dv_GUIPanel_Data* target = add_folder(home);
  // Here the saved folder is loaded into the target itself, so the cloud is a direct child of it,
  // and its points come back from the side file.
  ASSERT_TRUE(load_subtree_from_file(target, wstring_from_narrow(scene.c_str())));
  std::vector<dvp_PointCloud*> clouds = children_of<dvp_PointCloud>(target);
  ASSERT_EQ(clouds.size(), 1u);
  EXPECT_EQ(clouds[0]->data.point_count(), 3u);
  EXPECT_EQ(clouds[0]->data.values[2], 20);
  // The loaded cloud must have one colour bar, not one from the file and a second one from its
  // value colouring.
  EXPECT_EQ(children_of<dv_GUIPanel_ColorBar>(clouds[0]).size(), 1u);
}

TEST_F(GraphicObjects, ACloudIsDrawnInItsColoursAtTheProjectedPixel) {
  dv_GUIPanel_Data* folder = add_folder(home);
  PointCloudColumns c;
  for (double x : {0.0, 10.0}) {
    c.x.push_back(x);
    c.y.push_back(0);
    c.z.push_back(0);
    c.r.push_back(x == 0 ? 300 : 0);  // stored as read, drawn as 255
    c.g.push_back(0);
    c.b.push_back(x == 0 ? 0 : 255);
  }
  dvp_PointCloud* cloud = add_cloud(folder, c);
  ASSERT_NE(cloud, nullptr);
  // A large point covers several pixels, so the pixel at its projected centre is surely its own
  // even if rounding shifts it by one.
  cloud->point_size.set_value(15);
  settle(cloud);
  EXPECT_TRUE(renderer_holds(renderer, cloud->point_actor));
  EXPECT_FALSE(renderer_holds(renderer, cloud->surface_actor)) << "the surface is off at first";
  vtkCamera* camera = renderer->GetActiveCamera();
  // The camera looks along Z from 40 away, at the middle between the two points, so both are in
  // view and neither hides the other.
  camera->SetFocalPoint(5, 0, 0);
  camera->SetPosition(5, 0, 40);
  camera->SetViewUp(0, 1, 0);
  // Needed after the camera was moved by hand, or the points could lie outside the old near and
  // far planes and be cut away.
  renderer->ResetCameraClippingRange();
  frame->view()->Render();
  auto grab = vtkSmartPointer<vtkWindowToImageFilter>::New();
  grab->SetInput(renderer->GetRenderWindow());
  // Reading the back buffer keeps windows that cover the view out of the picture.
  grab->ReadFrontBufferOff();
  grab->Update();
  vtkImageData* image = grab->GetOutput();
  auto coordinate = vtkSmartPointer<vtkCoordinate>::New();
  coordinate->SetCoordinateSystemToWorld();
  for (double x : {0.0, 10.0}) {
    coordinate->SetValue(x, 0, 0);
    // Display coordinates and VTK images both count rows from the bottom, so the pixel can be
    // looked up without flipping y.
    const int* at = coordinate->GetComputedDisplayValue(renderer);
    const auto* p = static_cast<unsigned char*>(image->GetScalarPointer(at[0], at[1], 0));
    ASSERT_NE(p, nullptr);
    if (x == 0) {
      // The limits are loose on purpose, to allow for shading and smoothing, yet they still tell
      // red from blue.
      EXPECT_GT(p[0], 200);
      EXPECT_LT(p[2], 60);
    } else {
      EXPECT_GT(p[2], 200);
      EXPECT_LT(p[0], 60);
    }
  }
  // A transparency change redraws without rebuilding the arrays.
  const uint32_t view_stamp = cloud->view_stamp;
  // view_stamp stands for the built arrays, so it must not move, while the actor's opacity has to
  // follow: transparency 0.5 leaves opacity 0.5.
  cloud->transparency.set_value(0.5);
  settle(cloud);
  EXPECT_EQ(cloud->view_stamp, view_stamp);
  EXPECT_NEAR(cloud->point_actor->GetProperty()->GetOpacity(), 0.5, 1e-9);
  // "Use Colormap" is greyed out without values or colours.
  dvp_PointCloud* plain = add_cloud(folder, line_cloud(3, false, false));
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->use_colour_map.check_box->IsEnabled());
  EXPECT_TRUE(cloud->use_colour_map.check_box->IsEnabled());
}

// The drawn arrays against the data: every point in order, one poly-vertex
// cell over all of them, the values or the clamped colours.
void expect_arrays_hold_the_data(dvp_PointCloud* cloud) {
  const PointCloudData& d = cloud->data;
  const uint64_t n = d.point_count();
  ASSERT_EQ(static_cast<uint64_t>(cloud->points->GetNumberOfPoints()), n);
  vtkCellArray* verts = cloud->polydata->GetVerts();
  ASSERT_NE(verts, nullptr);
  // All points share one cell, so the cell must list every point number in order.
  ASSERT_EQ(verts->GetNumberOfCells(), 1);
  vtkNew<vtkIdList> ids;
  verts->GetCellAtId(0, ids);
  ASSERT_EQ(static_cast<uint64_t>(ids->GetNumberOfIds()), n);
  // Mismatches are counted and checked once at the end; an expectation for each value would flood
  // the report for a cloud of this size.
  uint64_t wrong = 0;
  for (uint64_t i = 0; i < n; ++i) {
    double xyz[3];
    cloud->points->GetPoint(static_cast<vtkIdType>(i), xyz);
    for (uint64_t c = 0; c < 3; ++c) wrong += xyz[c] != d.points.at(i, c);
    wrong += ids->GetId(static_cast<vtkIdType>(i)) != static_cast<vtkIdType>(i);
    if (d.has_colours()) {
      // The colour array is flat with three entries a point, so the green of point 2 is entry 7.
      // The data keeps colours as read, which is why they pass through drawn_colour before
      // comparing.
      for (uint64_t c = 0; c < 3; ++c)
        wrong += cloud->colour_array->GetValue(static_cast<vtkIdType>(3 * i + c)) != drawn_colour(d.colours.at(i, c));
    } else if (d.has_values()) {
      wrong += cloud->value_array->GetValue(static_cast<vtkIdType>(i)) != d.values[i];
    }
  }
  EXPECT_EQ(wrong, 0u);
}

TEST_F(GraphicObjects, DrawnArraysHoldEveryPointOfALargeCloudAfterEachEdit) {
  dv_GUIPanel_Data* folder = add_folder(home);
  for (bool colours : {false, true}) {
    PointCloudColumns c;
    // An odd count well above a hundred thousand, with periods of 977, 13 and 400 that do not line
    // up, so a block of points shifted or copied to the wrong place would show. Reds run up to 399
    // and so also exercise the limit at 255.
    for (int i = 0; i < 150001; ++i) {
      c.x.push_back(0.5 * i);
      c.y.push_back(-i % 977);
      c.z.push_back(i % 13 * 0.25);
      if (colours) {
        c.r.push_back(i % 400);
        c.g.push_back(i % 256);
        c.b.push_back(7);
      } else {
        c.v.push_back(i % 1000 - 500.5);
      }
    }
    dvp_PointCloud* cloud = add_cloud(folder, c);
    ASSERT_NE(cloud, nullptr);
    ASSERT_EQ(cloud->data.point_count(), 150001u);
    expect_arrays_hold_the_data(cloud);
    Int64Array rows;
    // The first, a middle and the last row, so that both ends of the arrays are affected and
    // everything behind a gap has to move up; 150001 points become 149998.
    for (int64_t row : {0, 70000, 150000}) rows.push_back(row);
    ASSERT_EQ(delete_point_rows(cloud->data, rows), 3u);
    // delete_point_rows changes the data alone. The commit and the settle after it bring the drawn
    // arrays into line, and without them the next comparison would meet the old ones.
    cloud->commit_data();
    settle(cloud);
    ASSERT_EQ(cloud->points->GetNumberOfPoints(), 149998);
    expect_arrays_hold_the_data(cloud);
    // Drawn by actors that thin a big cloud while the view turns.
    EXPECT_NE(vtkInteractionLODActor::SafeDownCast(cloud->point_actor), nullptr);
    EXPECT_NE(vtkInteractionLODActor::SafeDownCast(cloud->surface_actor), nullptr);
  }
}

}  // namespace

}  // namespace graphic_objects_gui_test
