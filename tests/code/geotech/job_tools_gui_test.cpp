// The injection job's windows on the display: the job tool's five buttons,
// the parameter form, the penetrometer node with its table, files and
// charts, and the core samples with their shared colours and tool window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>

#include <vtkAxis.h>
#include <vtkCamera.h>
#include <vtkChartXY.h>
#include <vtkConeSource.h>
#include <vtkCylinderSource.h>
#include <vtkFollower.h>
#include <vtkImageData.h>
#include <vtkPlotBar.h>
#include <vtkPlotLine.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTable.h>
#include <vtkWindowToImageFilter.h>

#include "code/app/ui/my_app.h"
#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/ert/ui/ert_nodes.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/geotech/ui/core_sample_node.h"
#include "code/geotech/ui/injection_node.h"
#include "code/geotech/ui/penetrometer_charts.h"
#include "code/geotech/penetrometer_layers.h"
#include "code/geotech/ui/penetrometer_node.h"
#include "code/geotech/ui/penetrometer_tools.h"
#include "code/geotech/ui/pradel_node.h"
#include "code/geotech/ui/pradel_tools.h"
#include "code/i18n/scene_keys.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/objects/maps/ui/wxmapdownloader.h"
#include "code/wxvtkpanel/scene/scene_files.h"
#include "core/json.h"
#include "core/json_members.h"
#include "gui_support/scene_test.h"
#include "gui_support/scripted_dialogs.h"
#include "tests/code/geotech/job_scene_support.h"
#include "support/test_support.h"

namespace job_tools_gui_test {

namespace {

WString w(const char16_t* s) { return wstring_from_utf16(s); }

// Counts shown frames rather than returning the first, which lets a test prove that a second
// request opened no rival window. A closed wx frame can stay in wxTopLevelWindows until wx gets
// round to destroying it, so hidden frames and frames being deleted are left out of the count.
int frames_titled(const wxString& title) {
  int n = 0;
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* frame = dynamic_cast<wxFrame*>(window);
        frame != nullptr && frame->GetTitle() == title && frame->IsShown() && !frame->IsBeingDeleted())
      ++n;
  return n;
}

// Searches depth first, the window itself before its children, for a button whose label matches
// exactly. The window must not be null, since its children are read without a check; a null result
// means that no such button lies in the tree.
wxButton* button_in(wxWindow* window, const wxString& label) {
  if (auto* button = dynamic_cast<wxButton*>(window); button != nullptr && button->GetLabel() == label) return button;
  for (wxWindow* child : window->GetChildren())
    if (wxButton* found = button_in(child, label)) return found;
  return nullptr;
}

// Close(true) gives the frame no chance to veto, and pumping events lets wx carry out the close.
// The loop ends once frame_titled finds no shown frame with this title, so several frames of the
// same title are closed one after another.
void close_all(const wxString& title) {
  while (wxFrame* frame = frame_titled(title)) {
    frame->Close(true);
    pump_events(10);
  }
}

// Builds the two-column layer matrix of a penetrometer test: column 0 is the thickness in metres,
// column 1 the shot count. No rows gives a matrix without data, the same state as a test that has
// no layers yet. Each row must hold at least two numbers.
Matrix layers_of(const std::vector<std::vector<double>>& rows) {
  Matrix m;
  if (rows.empty()) return m;
  m.resize(rows.size(), 2);
  for (size_t r = 0; r < rows.size(); ++r) {
    m.at(r, 0) = rows[r][0];
    m.at(r, 1) = rows[r][1];
  }
  return m;
}

// The reverse of layers_of, so that layers can be compared as plain vectors. The has_data check in
// the loop condition comes before any element is read, and an empty matrix therefore gives an
// empty vector.
std::vector<std::vector<double>> rows_of(const Matrix& m) {
  std::vector<std::vector<double>> rows;
  for (uint64_t r = 0; m.has_data() && r < m.rows; ++r) rows.push_back({m.at(r, 0), m.at(r, 1)});
  return rows;
}

// Gives every test a fresh scene that knows the job's node types. The helpers create nodes by type
// name under a parent and return the concrete class, or null when the cast fails. They ask for no
// update: a test that looks at actors or controls calls request_update and waits for it first.
class JobTools : public SceneTest {
 protected:
  void SetUp() override {
    // Registration comes before the scene is opened and before any add call, because nodes are
    // made by looking their type name up in services.node_types.
    register_job_scene_nodes(services);
    open_scene();
  }
  void TearDown() override {
    close_scene();
  }
  dv_GUIPanel_Pradel* make_job() { return dynamic_cast<dv_GUIPanel_Pradel*>(add(kPradelNodeType, home)); }
  // Writes the name and the layers straight into the node, without going through its table. Layers
  // are given as {thickness, shots}, from the surface down.
  dv_GUIPanel_DPM* add_test(BoxGUI* under, const char16_t* name, const std::vector<std::vector<double>>& layers) {
    auto* node = dynamic_cast<dv_GUIPanel_DPM*>(add(kPenetrometerNodeType, under));
    if (node == nullptr) return nullptr;
    node->name_widget->set_name(w(name));
    node->layers = layers_of(layers);
    return node;
  }
  dv_GUIPanel_CoreSample* add_core(BoxGUI* under) {
    return dynamic_cast<dv_GUIPanel_CoreSample*>(add(kCoreSampleNodeType, under));
  }
  testsupport::TempDir dir;
};

}  // namespace

// ---- the job tool ----

TEST_F(JobTools, EveryButtonRunsItsActionAndClosesTheToolFrame) {
  ScriptedDialogs dialogs(services);
  dv_GUIPanel_Pradel* job = make_job();
  ASSERT_NE(job, nullptr);
  add_test(job, u"P1", {{0.5, 3}});
  ErtDataset blank;
  add(kErtRootNodeType, job, &blank);
  wait_for_update(job);

  // One button of the job tool: its caption, the dialog answers to queue before the click, and
  // what must hold once the tool frame has gone. The lambdas capture the test's locals by
  // reference, so the cases must not outlive them.
  struct Case {
    wxString caption;
    std::function<void()> script;
    std::function<void()> check;
  };
  const std::string path = dir.file("job.json");
  const std::vector<Case> cases = {
      {"Save As...", [&] { dialogs.answer_file(wxString::FromUTF8(path)); },
       [&] { EXPECT_TRUE(std::filesystem::exists(path)); }},
      {"Parameters", [] {}, [] { EXPECT_NE(tool_in<wxPradel_Table>(frame_titled("Parameters")), nullptr); }},
      {"Injections", [] {}, [] { EXPECT_NE(frame_titled("Injections"), nullptr); }},
      {"Next", [] {},
       [&] {
         bool staged = false;
         for (uint64_t i = 0; i < job->children.count; ++i)
           if (auto* root = dynamic_cast<dv_GUIPanel_ErtRoot*>(job->children.data[i]))
             staged = staged || root->name_widget->name.view().starts_with(u"ERT Intermedio");
         EXPECT_TRUE(staged);
       }},
      {"Compare DPM", [&] { dialogs.answer(wxID_OK); },
       [&] {
         ASSERT_FALSE(dialogs.asked.empty());
         EXPECT_EQ(dialogs.asked.back().title, "Plot");
       }},
  };
  for (const Case& c : cases) {
    // The tool frame is opened anew for each case because the button pressed in the case before
    // has closed it. The frame turns up while events are pumped, so the pointer is fetched inside
    // the polled condition.
    job->on_tools_menu();
    wxFrame* tools = nullptr;
    ASSERT_TRUE(pump_events_until([&] { return (tools = frame_titled("Tools")) != nullptr; }, 3000));
    ASSERT_NE(tool_in<wxPradelEditTool>(tools), nullptr);
    // The answer has to be queued before the click, since the action asks for its dialog while the
    // click is being handled.
    c.script();
    click(button_in(tools, c.caption));
    EXPECT_TRUE(pump_events_until([&] { return frame_titled("Tools") == nullptr; }, 3000)) << c.caption;
    c.check();
  }
  EXPECT_EQ(dialogs.unexpected, 0);
  close_all("Parameters");
  close_all("Injections");
}

// ---- the parameter form ----

TEST_F(JobTools, TheFormWritesBackDerivesClassesAndTotalsTheResin) {
  dv_GUIPanel_Pradel* job = make_job();
  // One extent in metres for each of the four articles. Article 0 gets 4 m in total and 3 m for
  // its zone; the others stay at 0, which exercises the division by a zero length.
  job->parameters.pradel_param_EstensioneFinale = {4, 0, 0, 0};
  job->parameters.pradel_param_EstensioneMassimoCedimento = {3, 0, 0, 0};
  auto* objects = add(kGraphicObjectsNodeType, job);
  auto* first = dynamic_cast<dv_GUIPanel_Inj*>(add(kInjectionNodeType, objects));
  auto* second = dynamic_cast<dv_GUIPanel_Inj*>(add(kInjectionNodeType, objects));
  // In these rows the fifth number is divided by the sixth to give kilograms, the seventh picks
  // the article and the eighth marks a point of the zone. The second point has a divisor of 0 and
  // adds nothing to the total instead of making it infinite.
  set_points(first, {{0, 0, -1, 0, 10, 2, 0, 1}, {0, 0, -1, 0, 9, 0, 0, 1}});
  set_points(second, {{0, 0, -1, 0, 7, 2, 0, 0}, {0, 0, -1, 0, 4, 1, 1, 0}});
  job->open_parameter_table();
  wxFrame* frame = nullptr;
  ASSERT_TRUE(pump_events_until([&] { return (frame = frame_titled("Parameters")) != nullptr; }, 3000));
  auto* form = tool_in<wxPradel_Table>(frame);
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->tabs.notebook, nullptr);
  ASSERT_EQ(form->tabs.notebook->GetPageCount(), 4u);
  const char* pages[] = {"Info Generali", "Interventi", "Note TRS", "Studio del Suolo (EDS)"};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(form->tabs.notebook->GetPageText(i), pages[i]);
  // Article A: 10 / 2 + 9 / 0 + 7 / 2 = 8.5 kg, 5 of them in the zone.
  EXPECT_DOUBLE_EQ(form->articles[0].total_kg.get_value(), 8.5);
  // Shown to one decimal: 8.5 kg / 4 m = 2.125 becomes 2.1, and below 5 kg / 3 m = 1.67 becomes
  // 1.7.
  EXPECT_DOUBLE_EQ(form->articles[0].kg_per_m.get_value(), 2.1);
  EXPECT_DOUBLE_EQ(form->articles[0].zone_kg.get_value(), 5);
  EXPECT_DOUBLE_EQ(form->articles[0].zone_kg_per_m.get_value(), 1.7);
  EXPECT_DOUBLE_EQ(form->articles[1].total_kg.get_value(), 4);
  // Article 1 has 4 / 1 = 4 kg but an extent of 0 m, and the rate is then 0 rather than a division
  // by zero.
  EXPECT_DOUBLE_EQ(form->articles[1].kg_per_m.get_value(), 0);

  // Typing: the record takes every value, the derived choices follow and
  // are not stored; a bad "ID Vendita" turns pink and is still stored.
  form->id_vendita.control->SetValue("12-4_567890");
  form->committente.control->SetValue("Comune");
  form->plasticity_index.control->SetValue("5");
  form->blue_value.control->SetValue("7.99");
  form->articles[1].extension_final.control->SetValue("2");
  // Typed text reaches the job's record and the derived fields during the form's update, so
  // nothing may be checked before this wait has ended.
  ASSERT_TRUE(wait_for_update(form));
  const JobParameters& p = job->parameters;
  EXPECT_EQ(p.pradel_param_IDVendita.view(), u"12-4_567890");
  EXPECT_EQ(form->id_vendita.control->GetBackgroundColour(), wxColour("#FFAAAA"));
  EXPECT_EQ(p.pradel_param_Committente.view(), u"Comune");
  EXPECT_EQ(p.pradel_param_IndicePlasticita, 5);
  EXPECT_EQ(form->plasticity_grade.selection, 2u);
  EXPECT_EQ(form->soil_category.selection, 5u);
  EXPECT_EQ(p.pradel_param_EstensioneFinale[1], 2);
  // The extent typed above is now 2 m, so the same 4 kg give 4 / 2 = 2 kg per metre.
  EXPECT_DOUBLE_EQ(form->articles[1].kg_per_m.get_value(), 2);
  form->id_vendita.control->SetValue("1234_567890");
  ASSERT_TRUE(wait_for_update(form));
  EXPECT_EQ(form->id_vendita.control->GetBackgroundColour(), wxColour("#FFFFFF"));

  // A second "Parameters" brings the open form forward instead of a rival.
  job->open_parameter_table();
  pump_events(100);
  EXPECT_EQ(frames_titled("Parameters"), 1);
  // The job keeps the open form in a slot. That is how a second request finds it, and the slot
  // must fall back to null when the form goes, or the job would be left with a dangling pointer.
  EXPECT_EQ(job->parameter_form_slot.tool, form);
  close_all("Parameters");
  EXPECT_TRUE(pump_events_until([&] { return job->parameter_form_slot.tool == nullptr; }, 3000));
}

TEST_F(JobTools, EditStoresTheMapPositionUnlessCancelled) {
  ScriptedDialogs dialogs(services);
  // Points the data folder at the fixture's temporary directory, so that files written below it
  // stay out of the user's own folder.
  services.settings.paths.data_folder = wstring_from_narrow((dir.path().string() + "/").c_str());
  dv_GUIPanel_Pradel* job = make_job();
  job->parameters.pradel_param_Latitudine = 45;
  job->open_parameter_table();
  wxFrame* frame = nullptr;
  ASSERT_TRUE(pump_events_until([&] { return (frame = frame_titled("Parameters")) != nullptr; }, 3000));
  auto* form = tool_in<wxPradel_Table>(frame);
  ASSERT_NE(form, nullptr);
  bool hidden = false;
  // The flag is read inside the callback, while the map dialog is still alive. The static_cast is
  // unchecked and relies on open_job_map asking for no other kind of dialog here.
  dialogs.answer(wxID_CANCEL, [&](wxDialog& d) { hidden = static_cast<wxMapDownloader&>(d).params.embedded; });
  form->open_job_map();
  EXPECT_TRUE(hidden);
  // A cancelled dialog leaves the record as it was, with the 45 set at the start.
  EXPECT_EQ(job->parameters.pradel_param_Latitudine, 45);
  dialogs.answer(wxID_OK, [](wxDialog& d) {
    auto& map = static_cast<wxMapDownloader&>(d);
    map.params.latitude = 44.5;
    map.params.longitude = 11.25;
    map.params.zoom = 12;
    map.params.map_type = u"Satellite";
  });
  form->open_job_map();
  EXPECT_EQ(job->parameters.pradel_param_Latitudine, 44.5);
  EXPECT_EQ(job->parameters.pradel_param_Longitudine, 11.25);
  EXPECT_EQ(job->parameters.pradel_param_LatLonZoom, 12u);
  EXPECT_EQ(job->parameters.pradel_param_LatLonMapType.view(), u"Satellite");
  // An accepted position goes to three places: the job's parameters, the form's own fields, and
  // the settings document read below. The form has to follow, since its fields are written back
  // into the record on update.
  EXPECT_EQ(form->latitudine.get_value(), 44.5);
  double saved = 0;
  EXPECT_TRUE(get_json_member_number_from_start(services.settings.document, w(scene_key_gmap_latitude), saved));
  EXPECT_EQ(saved, 44.5);
  close_all("Parameters");
}

// ---- the penetrometer node ----

TEST_F(JobTools, PenetrometerConeAndHistogramFollowTheirWidgets) {
  dv_GUIPanel_DPM* node = add_test(home, u"P1", {{0.1, 2}, {0.2, 4}});
  ASSERT_NE(node, nullptr);
  node->marker_size.set_value(2);
  // Setting a widget's value from code does not touch the VTK objects here; the node's update
  // carries it over. That is why each change in this test is followed by a request and a wait.
  node->request_update(true, false);
  ASSERT_TRUE(wait_for_update(node));
  // A marker size of 2 is the cone's height; the radius is half of it, 1, and the centre is raised
  // by half the height.
  EXPECT_EQ(node->cone->GetHeight(), 2);
  EXPECT_EQ(node->cone->GetRadius(), 1);
  EXPECT_EQ(node->cone->GetCenter()[2], 1);
  EXPECT_TRUE(renderer->GetActors()->IsItemPresent(node->marker));
  EXPECT_FALSE(renderer->GetActors()->IsItemPresent(node->histogram));
  // The size control follows the histogram's check: there is nothing to size while the histogram
  // is hidden.
  EXPECT_FALSE(node->histogram_size.control->IsEnabled());

  node->histogram_visible.set_value(true);
  node->histogram_size.set_value(0);
  node->request_update(true, false);
  ASSERT_TRUE(wait_for_update(node));
  EXPECT_TRUE(renderer->GetActors()->IsItemPresent(node->histogram));
  EXPECT_TRUE(node->histogram_size.control->IsEnabled());
  // A vtkFollower turns towards the camera it was given, so the histogram must hold the renderer's
  // active camera to keep facing the viewer.
  EXPECT_EQ(node->histogram->GetCamera(), renderer->GetActiveCamera());
  // Four corners for each of the two layers, without sharing points between bars.
  ASSERT_EQ(node->bar_points->GetNumberOfPoints(), 8);
  EXPECT_EQ(node->bar_data->GetNumberOfCells(), 2);
  // Bar 1 hangs from its layer's top (-0.1) down 0.9 of its 0.2 m; a
  // "Meters per shot" of 0 draws 0.1 m per shot.
  const double expected[8][2] = {{0, 0},   {0, -0.09},    {0.2, -0.09}, {0.2, 0},
                                 {0, -0.1}, {0, -0.28}, {0.4, -0.28}, {0.4, -0.1}};
  for (int i = 0; i < 8; ++i) {
    double point[3];
    node->bar_points->GetPoint(i, point);
    EXPECT_NEAR(point[0], expected[i][0], 1e-6) << i;
    EXPECT_NEAR(point[1], expected[i][1], 1e-6) << i;
  }
  // The node's visibility hides both, whatever their own checks say.
  node->visible_widget->set_value(false);
  node->request_update(true, false);
  ASSERT_TRUE(wait_for_update(node));
  EXPECT_FALSE(renderer->GetActors()->IsItemPresent(node->marker));
  EXPECT_FALSE(renderer->GetActors()->IsItemPresent(node->histogram));
  EXPECT_FALSE(node->histogram_size.control->IsEnabled());
}

TEST_F(JobTools, PenetrometerRecordRoundTripsThroughASceneDocument) {
  dv_GUIPanel_DPM* node = add_test(home, u"P7", {{0.1, 3}, {0.25, 12}});
  node->marker_size.set_value(3.5);
  node->pradel_tipo.set_selection(2);
  node->pradel_numprova.set_selection(12);
  node->pradel_quotafond.set_value(1.2);
  WString key;
  JsonValue record;
  ASSERT_TRUE(node->save_record(key, record, WString()));
  EXPECT_EQ(key.view(), u"dpm");
  const std::u16string text(write_json_value(record).view());
  const std::vector<std::u16string> in_order = {u"\"name\"", u"\"visible\"", u"\"transparency\"", u"\"color\"",
                                                u"\"rototranslation\"", u"\"markervisible\"", u"\"markersize\"",
                                                u"\"histvisible\"", u"\"histsize\"", u"\"datathk\"", u"\"datanum\"",
                                                u"\"pradel_id\"", u"\"pradel_tipo\": \"Intermedia\"",
                                                u"\"pradel_numprova\": \"12\"", u"\"pradel_motivoarresto\""};
  // Each search starts where the previous member was found, so the loop proves the order of the
  // members and not just their presence.
  size_t at = 0;
  for (const std::u16string& member : in_order) {
    const size_t found = text.find(member, at);
    ASSERT_NE(found, std::u16string::npos) << std::string(member.begin(), member.end());
    at = found;
  }
  JsonValue read;
  uint64_t pos = 0;
  ASSERT_TRUE(parse_json_document(read, write_json_value(record), pos));
  auto* copy = dynamic_cast<dv_GUIPanel_DPM*>(add(kPenetrometerNodeType, home));
  // A record stored under another node's key must be refused, which lets a loader offer a record
  // to a node and learn from the result whether it belongs there.
  EXPECT_FALSE(copy->load_record(w(u"coresample"), read, WString()));
  ASSERT_TRUE(copy->load_record(w(u"dpm"), read, WString()));
  EXPECT_EQ(rows_of(copy->layers), rows_of(node->layers));
  EXPECT_EQ(copy->marker_size.get_value(), 3.5);
  EXPECT_EQ(copy->pradel_tipo.selection, 2u);
  EXPECT_EQ(copy->pradel_numprova.selection, 12u);
  EXPECT_EQ(copy->pradel_quotafond.get_value(), 1.2);
  EXPECT_EQ(copy->name_widget->name.view(), u"P7");
}

TEST_F(JobTools, PenetrometerTableEditsWithMessagesAndLayerActions) {
  ScriptedDialogs dialogs(services);
  dv_GUIPanel_DPM* node = add_test(home, u"P1", {{0.1, 3}, {0.2, 5}});
  // The frame is created with new and not deleted here: wx owns top-level windows and destroys
  // this one after the Close at the end of the test.
  auto* frame = new BoxIntoFrame<wxDPM_Table, dv_GUIPanel_DPM>(node, node, w(u"Table"));
  show_tool_frame(frame, ScrollBarChoice::kNever);
  wxDPM_Table* table = frame->tool;
  wxGrid* grid = table->grid;
  ASSERT_EQ(grid->GetNumberRows(), 2);
  // Depths are running sums of the thicknesses, with a minus sign: layer 1 starts at -0.1 and ends
  // at -(0.1 + 0.2) = -0.3. Being derived, they are read-only cells.
  EXPECT_EQ(grid->GetCellValue(1, kDpmStartDepth), "-0.1");
  EXPECT_EQ(grid->GetCellValue(1, kDpmEndDepth), "-0.3");
  EXPECT_TRUE(grid->IsReadOnly(1, kDpmEndDepth));
  EXPECT_EQ(grid->GetCellBackgroundColour(0, kDpmStartDepth), wxColour(192, 192, 192));
  struct Case {
    int column;
    const char* text;
    const char* shown;
    const char* message;
  };
  // The cases run in order on row 1 and build on one another. Two refused thicknesses leave 0.2,
  // then 0.4 is taken; a shot count of 0.4 is cut to the whole number 0 without a message, and -2
  // is refused and leaves that 0. The layer ends as {0.4, 0}.
  const Case cases[] = {{kDpmThickness, "-1", "0.2", "The value must be positive"},
                        {kDpmThickness, "abc", "0.2", "Error: Bad Parameter"},
                        {kDpmThickness, "0.4", "0.4", nullptr},
                        {kDpmShots, "0.4", "0", nullptr},
                        {kDpmShots, "-2", "0", "The value must be positive"}};
  for (const Case& c : cases) {
    if (c.message != nullptr) dialogs.answer(wxID_OK);
    // Counted after the answer is queued and before the edit, so the difference tells whether this
    // edit raised a message.
    const size_t asked = dialogs.asked.size();
    grid->SetCellValue(1, c.column, c.text);
    // SetCellValue called from code sends no change event, so the test builds the event itself and
    // hands it to the handler directly.
    wxGridEvent event(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, 1, c.column);
    table->on_cell_changed(event);
    ASSERT_TRUE(wait_for_update(node));
    EXPECT_EQ(grid->GetCellValue(1, c.column), c.shown) << c.text;
    ASSERT_EQ(dialogs.asked.size(), asked + (c.message != nullptr ? 1 : 0)) << c.text;
    if (c.message != nullptr) {
      EXPECT_EQ(dialogs.asked.back().message, c.message);
    }
  }
  // Appended layers copy the thickness of the last layer, 0.4, and start with one shot, even
  // though the last layer itself has 0 shots.
  table->append_count->SetValue(3);
  table->on_append();
  ASSERT_TRUE(wait_for_update(node));
  EXPECT_EQ(rows_of(node->layers),
            (std::vector<std::vector<double>>{{0.1, 3}, {0.4, 0}, {0.4, 1}, {0.4, 1}, {0.4, 1}}));
  EXPECT_EQ(grid->GetNumberRows(), 5);
  // F7 on the first layer appends its clone at the end.
  grid->SetGridCursor(0, kDpmThickness);
  wxKeyEvent f7(wxEVT_KEY_DOWN);
  f7.m_keyCode = WXK_F7;
  table->on_key(f7);
  ASSERT_TRUE(wait_for_update(node));
  EXPECT_EQ(rows_of(node->layers).back(), (std::vector<double>{0.1, 1}));
  // The clone has the first layer's 0.1 m but one shot instead of 3, and the cursor moves to the
  // new row, index 5.
  EXPECT_EQ(grid->GetGridCursorRow(), 5);
  grid->ClearSelection();
  grid->SetGridCursor(3, 0);
  grid->SelectBlock(3, 0, 3, 0);
  // The last argument adds this block to the selection instead of replacing it. Rows 3 and 1 are
  // thus marked in falling order and in different columns, and deletion must work on whole rows
  // without letting the removal of one shift the other. Of rows 0 to 5, rows 0, 2, 4 and 5 remain.
  grid->SelectBlock(1, 3, 1, 3, true);
  table->on_delete();
  ASSERT_TRUE(wait_for_update(node));
  EXPECT_EQ(rows_of(node->layers), (std::vector<std::vector<double>>{{0.1, 3}, {0.4, 1}, {0.4, 1}, {0.1, 1}}));
  EXPECT_EQ(grid->GetNumberRows(), 4);
  frame->Close(true);
}

TEST_F(JobTools, PenetrometerToolImportsAndExportsTextFiles) {
  ScriptedDialogs dialogs(services);
  dv_GUIPanel_DPM* node = add_test(home, u"P1", {});
  // An empty test has nothing to export.
  dialogs.answer(wxID_OK);
  EXPECT_FALSE(export_dpm_txt(dialogs, node, nullptr));
  EXPECT_EQ(dialogs.asked.back().message, "Data error");
  const std::string good = dir.file("good.txt");
  // Mixes what the reader has to accept: a space, a tab and a semicolon as separators, both kinds
  // of line end, and a last line without one. The 5.4 shots are cut to 5.
  testsupport::write_file_bytes(good, "0.1 3\n0.1\t5.4\r\n0.2;7");
  struct Case {
    std::string bytes;
    const char* message;
  };
  // Three refused files: a missing second column, a heading line, and a shot count below one. The
  // table turns 0.4 shots into 0, whereas the import turns the file down. The node must keep no
  // layers after a failed import, not even the valid lines.
  for (const Case& c : {Case{"0.1\n0.2\n", "Error: Can not load the file "},
                        Case{"Thickness Shots\n0.1 3\n", "Error: Can not load the file "},
                        Case{"0.1 0.4\n", "The value must be positive"}}) {
    const std::string bad = dir.file("bad.txt");
    testsupport::write_file_bytes(bad, c.bytes);
    dialogs.answer_file(wxString::FromUTF8(bad));
    dialogs.answer(wxID_OK);
    EXPECT_FALSE(import_dpm_txt(dialogs, node, nullptr));
    EXPECT_EQ(dialogs.asked.back().message, c.message);
    EXPECT_FALSE(node->layers.has_data());
  }
  open_penetrometer_tool(node);
  wxFrame* tools = nullptr;
  ASSERT_TRUE(pump_events_until([&] { return (tools = frame_titled("Tools")) != nullptr; }, 3000));
  dialogs.answer_file(wxString::FromUTF8(good));
  click(button_in(tools, "Import"));
  EXPECT_EQ(rows_of(node->layers), (std::vector<std::vector<double>>{{0.1, 3}, {0.1, 5}, {0.2, 7}}));
  EXPECT_TRUE(pump_events_until([&] { return frame_titled("Tools") == nullptr; }, 3000));
  const std::string out = dir.file("out.txt");
  dialogs.answer_file(wxString::FromUTF8(out));
  ASSERT_TRUE(export_dpm_txt(dialogs, node, nullptr));
  // The export separates columns with tabs and rows with CR LF, and puts no line end after the
  // last row. The text is compared byte for byte.
  EXPECT_EQ(testsupport::read_file_bytes(out), "0.1\t3\r\n0.1\t5\r\n0.2\t7");
}

// ---- the charts ----

TEST_F(JobTools, PlotDrawsBarsAtMidDepthsWithTheirRanges) {
  dv_GUIPanel_DPM* node = add_test(home, u"P1", {{0.1, 3}, {0.1, 5}, {0.2, 2}});
  auto* frame = new BoxIntoFrame<wxDPM_Plot, dv_GUIPanel_DPM>(node, node, w(u"Plot"));
  show_tool_frame(frame, ScrollBarChoice::kNever);
  wxDPM_Plot* plot = frame->tool;
  pump_events(200);
  vtkTable* table = plot->bars.table;
  ASSERT_EQ(table->GetNumberOfRows(), 3);
  // Each bar sits at the middle of its layer: the third layer runs from -0.2 to -0.4, which puts
  // its bar at -0.3.
  const double mids[] = {-0.05, -0.15, -0.3};
  const double shots[] = {3, 5, 2};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(table->GetValue(i, 0).ToDouble(), mids[i], 1e-6);
    EXPECT_EQ(table->GetValue(i, 1).ToDouble(), shots[i]);
  }
  vtkAxis* left = plot->chart->GetAxis(vtkAxis::LEFT);
  vtkAxis* bottom = plot->chart->GetAxis(vtkAxis::BOTTOM);
  // The depth axis ends at the total depth, 0.1 + 0.1 + 0.2 = 0.4 m below zero, and the shot axis
  // leaves a tenth of room beyond the largest count: 5 * 1.1 = 5.5.
  EXPECT_NEAR(left->GetMinimum(), -0.4, 1e-12);
  EXPECT_EQ(left->GetMaximum(), 0);
  EXPECT_NEAR(bottom->GetMaximum(), 5.5, 1e-12);
  EXPECT_EQ(std::string(bottom->GetTitle()), "Shot Number");
  EXPECT_EQ(std::string(left->GetTitle()), "Depth (m)");
  EXPECT_EQ(plot->bars.plot->GetOrientation(), vtkPlotBar::HORIZONTAL);

  // The picture: blue bars on the chart's background.
  vtkRenderWindow* window = plot->view->GetRenderWindow();
  window->Render();
  vtkNew<vtkWindowToImageFilter> grab;
  grab->SetInput(window);
  // Reading the back buffer keeps other windows that may cover this one on the screen out of the
  // picture.
  grab->ReadFrontBufferOff();
  grab->Update();
  vtkImageData* image = grab->GetOutput();
  int dims[3];
  image->GetDimensions(dims);
  int blue = 0;
  for (int y = 0; y < dims[1]; ++y)
    for (int x = 0; x < dims[0]; ++x) {
      auto* px = static_cast<unsigned char*>(image->GetScalarPointer(x, y, 0));
      // Takes a pixel as blue when red and green are nearly dark and blue is strong. The count
      // below is just a lower bound, since the size of the bars in pixels depends on the window.
      if (px[0] < 40 && px[1] < 40 && px[2] > 200) ++blue;
    }
  EXPECT_GT(blue, 100);

  // A change of the node reaches the chart on the node's next update.
  node->layers = Matrix();
  node->request_update(true, false);
  ASSERT_TRUE(wait_for_update(node));
  // Without layers the table is emptied and both ranges shrink to 0, instead of keeping the bars
  // and limits of the earlier layers.
  EXPECT_EQ(table->GetNumberOfRows(), 0);
  EXPECT_EQ(left->GetMinimum(), 0);
  EXPECT_EQ(bottom->GetMaximum(), 0);
  frame->Close(true);
}

TEST_F(JobTools, ComparisonShowsTheChosenTestsAndTheFoundationLine) {
  dv_GUIPanel_Pradel* job = make_job();
  auto* objects = add(kGraphicObjectsNodeType, job);
  dv_GUIPanel_DPM* a = add_test(objects, u"A1", {{0.5, 4}, {0.5, 6}});
  add_test(objects, u"B1", {{2, 10}});
  a->pradel_quotafond.set_value(1.5);
  auto* frame = new BoxIntoFrame<wxDPM_PlotCompare, dv_GUIPanel_Pradel>(job, job, w(u"Plot"));
  show_tool_frame(frame, ScrollBarChoice::kNever);
  wxDPM_PlotCompare* chart = frame->tool;
  // Entry 0 of each choice is the empty one, so the job's first test is entry 1. The chart opens
  // with the tests dealt out to the first series, A1 and B1, and the remaining series empty and
  // invisible.
  EXPECT_EQ(chart->choices[0].selection, 1u);
  EXPECT_EQ(chart->choices[1].selection, 2u);
  EXPECT_EQ(chart->choices[2].selection, 0u);
  ASSERT_EQ(chart->choices[0].items.count, 3u);
  EXPECT_EQ(chart->choices[0].items.data[2].view(), u"B1");
  for (int k = 0; k < 5; ++k) EXPECT_EQ(chart->series[k].plot->GetVisible(), k < 2) << k;
  EXPECT_EQ(chart->series[0].table->GetNumberOfRows(), 2);
  // B1 is a single layer 2 m thick, so its bar lies at -1.
  EXPECT_EQ(chart->series[1].table->GetValue(0, 0).ToDouble(), -1);
  double rgb[3];
  chart->series[1].plot->GetColor(rgb);
  EXPECT_NEAR(rgb[0], 51 / 255.0, 1e-6);
  EXPECT_NEAR(rgb[2], 1, 1e-6);
  // The foundation line takes its depth from the test chosen for the first series, here the 1.5
  // set on A1 and drawn as -1.5. It runs across to the end of the shot axis, 10 * 1.1 = 11.
  EXPECT_EQ(chart->line_table->GetValue(0, 1).ToDouble(), -1.5);
  EXPECT_NEAR(chart->line_table->GetValue(1, 0).ToDouble(), 11, 1e-6);
  // The ranges cover the tests shown together: B1 is the deeper one, 2 m against 1 m, and has the
  // larger count, 10 against 6.
  EXPECT_EQ(chart->chart->GetAxis(vtkAxis::LEFT)->GetMinimum(), -2);
  EXPECT_NEAR(chart->chart->GetAxis(vtkAxis::BOTTOM)->GetMaximum(), 11, 1e-12);

  // The empty entry for series 1 puts the line at 0; the same test twice
  // is drawn twice.
  chart->choices[0].set_selection(0);
  chart->choices[2].set_selection(2);
  // Choices set from code are drawn when update_view is called. The second series still shows B1,
  // so the third now repeats it.
  chart->update_view();
  EXPECT_FALSE(chart->series[0].plot->GetVisible());
  EXPECT_TRUE(chart->series[2].plot->GetVisible());
  EXPECT_EQ(chart->line_table->GetValue(0, 1).ToDouble(), 0);
  frame->Close(true);
}

// ---- core samples ----

TEST_F(JobTools, CoreSampleStacksItsLayersBelowItsLabel) {
  dv_GUIPanel_CoreSample* core = add_core(home);
  ASSERT_NE(core, nullptr);
  // Layer colours are kept in the session under the layer's name, not in the node. A layer whose
  // name has no colour, such as CsUnknown below, is drawn black.
  set_layer_colour(services.session.at(kLayerColours), w(u"CsClay"), 128, 64, 0);
  core->layers.thicknesses.push_back(1.5);
  core->layers.names.push_back(w(u"CsClay"));
  core->layers.thicknesses.push_back(2);
  core->layers.names.push_back(w(u"CsUnknown"));
  core->core_size.set_value(2);
  core->request_update(true, false);
  ASSERT_TRUE(wait_for_update(core));
  ASSERT_EQ(core->actors.size(), 2u);
  // Each cylinder is centred half its height below the layers above it: -1.5 / 2 = -0.75, then
  // -(1.5 + 2 / 2) = -2.5. The core size of 2 is the diameter, hence the radius of 1. VTK
  // cylinders stand along y, so the depth is in the second coordinate here.
  EXPECT_EQ(core->cylinders[0]->GetCenter()[1], -0.75);
  EXPECT_EQ(core->cylinders[0]->GetHeight(), 1.5);
  EXPECT_EQ(core->cylinders[1]->GetCenter()[1], -2.5);
  EXPECT_EQ(core->cylinders[1]->GetRadius(), 1);
  // After the turn about x the stack hangs below the origin.
  double bounds[6];
  core->actors[1]->GetBounds(bounds);
  EXPECT_NEAR(bounds[4], -3.5, 1e-9);
  EXPECT_NEAR(bounds[5], -1.5, 1e-9);
  double colour[3];
  core->actors[0]->GetProperty()->GetColor(colour);
  EXPECT_DOUBLE_EQ(colour[0], 128 / 255.0);
  EXPECT_DOUBLE_EQ(colour[1], 64 / 255.0);
  core->actors[1]->GetProperty()->GetColor(colour);
  EXPECT_EQ(colour[0] + colour[1] + colour[2], 0);
  EXPECT_NEAR(core->label->GetPosition()[2], 1, 1e-12);
  core->label->GetProperty()->GetColor(colour);
  EXPECT_DOUBLE_EQ(colour[0], 240 / 256.0);
  EXPECT_TRUE(core->centre_button.control->IsEnabled());
  core->visible_widget->set_value(false);
  core->request_update(true, false);
  ASSERT_TRUE(wait_for_update(core));
  EXPECT_FALSE(renderer->GetActors()->IsItemPresent(core->actors[0]));
  EXPECT_FALSE(renderer->GetActors()->IsItemPresent(core->label));
}

TEST_F(JobTools, ACoreColourChangeRecoloursEveryCoreSharingTheName) {
  ScriptedDialogs dialogs(services);
  dv_GUIPanel_CoreSample* first = add_core(home);
  dv_GUIPanel_CoreSample* second = add_core(home);
  set_layer_colour(services.session.at(kLayerColours), w(u"ShClay"), 10, 10, 10);
  first->layers.thicknesses.push_back(1);
  first->layers.names.push_back(w(u"ShClay"));
  second->layers.thicknesses.push_back(2);
  // Differs from the first core's name in case alone: both spellings must lead to the same shared
  // colour.
  second->layers.names.push_back(w(u"SHCLAY"));
  auto* frame = new BoxIntoFrame<wxCoreSample_Table, dv_GUIPanel_CoreSample>(first, first, w(u"Table"));
  show_tool_frame(frame, ScrollBarChoice::kNever);
  wxCoreSample_Table* table = frame->tool;
  wxGrid* grid = table->grid;
  ASSERT_EQ(grid->GetNumberRows(), 1);
  EXPECT_EQ(grid->GetNumberCols(), 5);
  grid->SetGridCursor(0, 4);
  // The callback puts the colour into the dialog's data before OK is reported, as a user's pick
  // would.
  dialogs.answer(wxID_OK, [](wxDialog& d) {
    static_cast<wxColourDialog&>(d).GetColourData().SetColour(wxColour(0, 200, 100));
  });
  wxGridEvent click_event(grid->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, grid, 0, 4);
  table->on_cell_double_click(click_event);
  // The wait is on the node above both cores, because the change has to redraw the second core as
  // well as the one whose table is open.
  ASSERT_TRUE(wait_for_update(home));
  for (dv_GUIPanel_CoreSample* core : {first, second}) {
    double colour[3];
    ASSERT_EQ(core->actors.size(), 1u);
    core->actors[0]->GetProperty()->GetColor(colour);
    EXPECT_DOUBLE_EQ(colour[1], 200 / 255.0);
    EXPECT_DOUBLE_EQ(colour[2], 100 / 255.0);
  }
  EXPECT_EQ(grid->GetCellBackgroundColour(0, 4), wxColour(0, 200, 100));

  // Names that would break the export are refused; Down on the last row of
  // the name column appends a layer; an empty name saves and loads back.
  dialogs.answer(wxID_OK);
  grid->SetCellValue(0, 3, "a\"b");
  wxGridEvent rename(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, 0, 3);
  table->on_cell_changed(rename);
  EXPECT_EQ(dialogs.asked.back().message, "Error: Bad Parameter");
  // The refused name must not reach the layers: the quote would end the quoted name too early in
  // the exported text.
  EXPECT_EQ(first->layers.names.data[0].view(), u"ShClay");
  grid->SetGridCursor(0, 3);
  wxKeyEvent down(wxEVT_KEY_DOWN);
  down.m_keyCode = WXK_DOWN;
  table->on_key_down(down);
  ASSERT_TRUE(wait_for_update(first));
  ASSERT_EQ(first->layers.size(), 2u);
  EXPECT_TRUE(first->layers.names.data[1].is_empty_text());
  WString key;
  JsonValue record;
  ASSERT_TRUE(first->save_record(key, record, WString()));
  dv_GUIPanel_CoreSample* copy = add_core(home);
  ASSERT_TRUE(copy->load_record(std::move(key), record, WString()));
  EXPECT_EQ(copy->layers.size(), 2u);
  frame->Close(true);
}

TEST_F(JobTools, OneToolWindowPerCoreAndItsExport) {
  ScriptedDialogs dialogs(services);
  dv_GUIPanel_CoreSample* core = add_core(home);
  wxMenu menu;
  core->fill_context_menu(menu);
  // The core puts nothing in the menu and opens its tool window instead, which is why the test
  // waits for a frame after filling a menu.
  EXPECT_EQ(menu.GetMenuItemCount(), 0u);
  ASSERT_TRUE(pump_events_until([&] { return frame_titled("Tools") != nullptr; }, 3000));
  GlobEdActTool* open = core->tool_slot.tool;
  ASSERT_NE(open, nullptr);
  core->open_tool();
  pump_events(100);
  EXPECT_EQ(frames_titled("Tools"), 1);
  // The same pointer in the slot shows that the first window was kept, not closed and replaced by
  // a new one.
  EXPECT_EQ(core->tool_slot.tool, open);
  dialogs.answer(wxID_OK);
  EXPECT_FALSE(export_core_sample_txt(dialogs, core, nullptr));
  EXPECT_EQ(dialogs.asked.back().message, "Data error");
  set_layer_colour(services.session.at(kLayerColours), w(u"ExSand"), 255, 255, 0);
  core->layers.thicknesses.push_back(1.5);
  core->layers.names.push_back(w(u"ExSand"));
  const std::string out = dir.file("core.txt");
  dialogs.answer_file(wxString::FromUTF8(out));
  // The click goes through the window opened at the start, so it also proves that this window
  // exports the layers the core has now, not those it had on opening.
  click(button_in(frame_titled("Tools"), "Export"));
  // One line per layer: thickness, quoted name and quoted colour, parted by tabs. The colour 255,
  // 255, 0 is written in hexadecimal as #FFFF00, and no line end follows the last layer.
  EXPECT_EQ(testsupport::read_file_bytes(out), "1.5\t\"ExSand\"\t\"#FFFF00\"");
  EXPECT_TRUE(pump_events_until([&] { return frame_titled("Tools") == nullptr; }, 3000));
  // The slot must be empty after the close, so that the next request opens a new window instead of
  // using a destroyed one.
  EXPECT_TRUE(pump_events_until([&] { return core->tool_slot.tool == nullptr; }, 3000));
}

TEST_F(JobTools, TestsAndCoresComeBackFromTheJobFile) {
  dv_GUIPanel_Pradel* job = make_job();
  auto* objects = add(kGraphicObjectsNodeType, job);
  dv_GUIPanel_DPM* test = add_test(objects, u"P3", {{0.3, 4}, {0.2, 9}});
  test->histogram_visible.set_value(true);
  dv_GUIPanel_CoreSample* core = add_core(objects);
  set_layer_colour(services.session.at(kLayerColours), w(u"FileClay"), 1, 2, 3);
  core->layers.thicknesses.push_back(0.8);
  core->layers.names.push_back(w(u"FileClay"));
  core->layers.thicknesses.push_back(0.4);
  // An empty name is a valid layer name and has to survive the file, or the names would no longer
  // line up with the thicknesses.
  core->layers.names.push_back(WString());
  const std::string path = dir.file("job.json");
  ASSERT_TRUE(save_subtree_to_file(job, wstring_from_narrow(path.c_str())));
  // A later run may have forgotten the colour: the file brings it back.
  set_layer_colour(services.session.at(kLayerColours), w(u"FileClay"), 0, 0, 0);

  dv_GUIPanel_Pradel* copy = make_job();
  ASSERT_TRUE(load_subtree_from_file(copy, wstring_from_narrow(path.c_str())));
  ASSERT_TRUE(wait_for_update(copy));
  // The search starts at the copy, not at the scene's root, so the nodes of the first job, which
  // is still in the scene, are not counted.
  const DynArray<dv_GUIPanel_DPM*> tests = job_penetrometer_nodes(copy);
  ASSERT_EQ(tests.count, 1u);
  EXPECT_EQ(rows_of(tests.data[0]->layers), rows_of(test->layers));
  EXPECT_TRUE(renderer->GetActors()->IsItemPresent(tests.data[0]->histogram));
  const DynArray<BoxGUI*> cores = copy->find_descendants_with_tag(w(u"dv_GUIPanel_CoreSample"));
  ASSERT_EQ(cores.count, 1u);
  auto* loaded = dynamic_cast<dv_GUIPanel_CoreSample*>(cores.data[0]);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->layers.size(), 2u);
  EXPECT_TRUE(loaded->layers.names.data[1].is_empty_text());
  double colour[3];
  ASSERT_EQ(loaded->actors.size(), 2u);
  loaded->actors[0]->GetProperty()->GetColor(colour);
  // The blue part is 3 again although the session held 0 just before the load, so the colour can
  // only have come from the file.
  EXPECT_DOUBLE_EQ(colour[2], 3 / 255.0);
}

}  // namespace job_tools_gui_test
