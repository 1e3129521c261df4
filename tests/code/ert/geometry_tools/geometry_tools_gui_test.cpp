// The electrode and topography tools on a real project root, with scripted
// dialogs: each button once, the messages and captions, the stamps renewed,
// the frame closed after a completed action and left open after a message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>

#include <vtkImageData.h>
#include <vtkLoopSubdivisionFilter.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>

#include "code/ert/ert_project_data.h"
#include "code/ert/ert_tool_openers.h"
#include "code/ert/geometry_tools/ui/electrode_edit_tool.h"
#include "code/ert/geometry_tools/ui/topography_edit_tool.h"
#include "code/ert/geometry_tools/topography_edits.h"
#include "code/ert/ui/ert_topography_node.h"
#include "code/ert/ui/topography_nodes.h"
#include "code/extras/ui/wx_tamrek.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/type_tags.h"
#include "code/objects/images/ui/dvp_image.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/text_import/ui/import_file_data.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "ert/mesh_fixture.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"
#include "tests/code/ert/ert_scene_fixture.h"

namespace geometry_tools_gui_test {

namespace {

struct Field {
  int index;
  int choice = -1;
  const char* text = nullptr;
};

ScriptedDialogs::Driver fill(std::vector<Field> fields) {
  return [fields](wxDialog& d) {
    auto& input = static_cast<wxInputDialog&>(d);
    for (const Field& f : fields) {
      wxWindow* control = input.field_control(static_cast<uint64_t>(f.index));
      if (f.choice >= 0) {
        auto* list = static_cast<wxComboBox*>(control);
        list->SetSelection(f.choice);
        wxCommandEvent chosen(wxEVT_COMBOBOX, list->GetId());
        chosen.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(chosen);
      }
      if (f.text != nullptr) static_cast<wxTextCtrl*>(control)->SetValue(f.text);
    }
  };
}

ScriptedDialogs::Driver filter(int index) {
  return [index](wxDialog& d) { static_cast<wxFileDialog&>(d).SetFilterIndex(index); };
}

// OK on the delimited-text import: the first three columns come assigned.
void press_ok(wxDialog& d) {
  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  d.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
}

template <class Tool, class Which>
void press(Tool* tool, Which which) {
  wxButton* b = tool->button(which);
  ASSERT_NE(b, nullptr);
  wxCommandEvent event(wxEVT_BUTTON, b->GetId());
  event.SetEventObject(b);
  b->GetEventHandler()->ProcessEvent(event);
}

bool newer(uint32_t now, uint32_t before) { return static_cast<int32_t>(now - before) > 0; }

class GeometryTools : public ErtScene {
 protected:
  void register_nodes() override {
    register_electrode_tool(services.tools);
    register_topography_tool(services.tools);
  }
  void SetUp() override {
    ErtScene::SetUp();
    current_language = 0;
    ASSERT_TRUE(fixture::make_line_electrodes(data.electrodes, 4));
    ASSERT_TRUE(fixture::make_quadrupoles(data.quadrupoles, 4));
    root = make_root(data);
    ASSERT_NE(root, nullptr);
  }
  void TearDown() override {
    for (ToolSlot* s : {&root->electrode_tool_slot, &root->topography_tool_slot}) {
      if (s->tool != nullptr) close_own_frame(s->tool);
    }
    const DynArray<BoxGUI*> tables = root->find_descendants_with_tag(wstring_from_utf16(tag_wxErtET_ElecTable));
    for (uint64_t i = 0; i < tables.count; ++i) close_own_frame(tables.data[i]);
    pump_events(20);
    for (wxWindow* w : wxTopLevelWindows) {
      if (dynamic_cast<wxTamrek*>(w) != nullptr) w->Destroy();
    }
    pump_events(20);
    ErtScene::TearDown();
  }
  wxErtElecEditTool* open_electrodes() {
    services.tools.at(kErtElectrodeTool)(root, root);
    pump_events(10);
    return dynamic_cast<wxErtElecEditTool*>(root->electrode_tool_slot.tool);
  }
  wxErtTopoEditTool* open_topography() {
    services.tools.at(kErtTopographyTool)(root, root);
    pump_events(10);
    return dynamic_cast<wxErtTopoEditTool*>(root->topography_tool_slot.tool);
  }
  bool closed(ToolSlot& slot) {
    return pump_events_until([&slot] { return slot.tool == nullptr; }, 3000);
  }
  void set_topography(const std::vector<std::vector<double>>& points) {
    root->data.topography.clear();
    DoubleArray x, y, z;
    for (const auto& p : points) {
      x.push_back(p[0]);
      y.push_back(p[1]);
      z.push_back(p[2]);
    }
    ASSERT_TRUE(append_topography_surface(root->data.topography, std::move(x), std::move(y), std::move(z), 1));
  }

  ErtDataset data;
  dv_GUIPanel_ErtRoot* root = nullptr;
  testsupport::TempDir dir;
};

}  // namespace

TEST_F(GeometryTools, ElectrodeTableButtonOpensTheTableClosesTheToolAndIsThenDisabled) {
  wxErtElecEditTool* tool = open_electrodes();
  ASSERT_NE(tool, nullptr);
  EXPECT_TRUE(tool->button(ElectrodeToolButton::kTable)->IsEnabled());
  EXPECT_TRUE(tool->button(ElectrodeToolButton::kCreateEdit)->IsEnabled());
  press(tool, ElectrodeToolButton::kTable);
  EXPECT_EQ(root->find_descendants_with_tag(wstring_from_utf16(tag_wxErtET_ElecTable)).count, 1u);
  ASSERT_TRUE(closed(root->electrode_tool_slot));
  tool = open_electrodes();
  ASSERT_NE(tool, nullptr);
  EXPECT_FALSE(tool->button(ElectrodeToolButton::kTable)->IsEnabled());
  EXPECT_TRUE(tool->button(ElectrodeToolButton::kCreateEdit)->IsEnabled());
}

TEST_F(GeometryTools, RemoveDuplicatedReportsTheCountStampsAndCloses) {
  ElectrodeTable& e = root->data.electrodes;
  e.x.data[1] = e.x.data[0];
  e.x.data[2] = e.x.data[0];
  const uint32_t electrodes_before = root->data.electrode_stamp;
  const uint32_t measurements_before = root->data.quadrupole_stamp;
  wxErtElecEditTool* tool = open_electrodes();
  ASSERT_NE(tool, nullptr);
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_OK);  // "Min Distance [m]" 0.001
  dialogs.answer(wxID_OK);
  press(tool, ElectrodeToolButton::kRemoveDuplicated);
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].title, "Remove Duplicated");
  EXPECT_EQ(dialogs.asked[1].title, "Message");
  EXPECT_EQ(dialogs.asked[1].message, "2 electrodes merged.");
  EXPECT_EQ(e.count, 2u);
  EXPECT_TRUE(newer(root->data.electrode_stamp, electrodes_before));
  EXPECT_TRUE(newer(root->data.quadrupole_stamp, measurements_before));
  EXPECT_TRUE(closed(root->electrode_tool_slot));
}

TEST_F(GeometryTools, ImportAppendsXyzElectrodesAndSetsTheirTerrain) {
  testsupport::write_file_bytes(dir.file("e.xyz"), "10 0 5\n11 0 6\n");
  const uint32_t before = root->data.electrode_stamp;
  wxErtElecEditTool* tool = open_electrodes();
  ASSERT_NE(tool, nullptr);
  ScriptedDialogs dialogs(services);
  dialogs.answer_file(dir.file("e.xyz"), filter(0));
  dialogs.answer(wxID_OK, fill({{0, 0}}));  // "Append"
  dialogs.answer(wxID_OK);                  // the summary
  press(tool, ElectrodeToolButton::kImport);
  ASSERT_EQ(dialogs.asked.size(), 3u);
  EXPECT_EQ(dialogs.asked[1].title, "Import");
  EXPECT_EQ(dialogs.asked[2].title, "Message");
  const ElectrodeTable& e = root->data.electrodes;
  ASSERT_EQ(e.count, 6u);
  EXPECT_EQ(e.x.data[5], 11);
  EXPECT_EQ(e.terrain_elevation.data[5], 6);
  EXPECT_EQ(root->data.quadrupoles.count, 1u);
  EXPECT_TRUE(newer(root->data.electrode_stamp, before));
  EXPECT_TRUE(closed(root->electrode_tool_slot));
}

TEST_F(GeometryTools, ImportOfAFileWithoutElectrodesSaysSoAndChangesNothing) {
  testsupport::write_file_bytes(dir.file("none.xyz"), "# nothing\n");
  wxErtElecEditTool* tool = open_electrodes();
  ASSERT_NE(tool, nullptr);
  ScriptedDialogs dialogs(services);
  dialogs.answer_file(dir.file("none.xyz"), filter(0));
  dialogs.answer(wxID_OK);
  press(tool, ElectrodeToolButton::kImport);
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[1].message, "Error: Data not Found");
  EXPECT_EQ(root->data.electrodes.count, 4u);
  EXPECT_NE(root->electrode_tool_slot.tool, nullptr);
}

TEST_F(GeometryTools, FailedConversionTableImportLeavesTheTablesUnchanged) {
  testsupport::write_file_bytes(dir.file("conv.txt"), "not a conversion table\n");
  wxErtElecEditTool* tool = open_electrodes();
  ASSERT_NE(tool, nullptr);
  const uint32_t before = root->data.electrode_stamp;
  ScriptedDialogs dialogs(services);
  dialogs.answer_file(dir.file("conv.txt"), filter(3));
  press(tool, ElectrodeToolButton::kImport);
  EXPECT_EQ(root->data.electrodes.count, 4u);
  EXPECT_EQ(root->data.quadrupoles.count, 1u);
  EXPECT_EQ(root->data.electrode_stamp, before);
  EXPECT_NE(root->electrode_tool_slot.tool, nullptr);
}

TEST_F(GeometryTools, KmlImportReplacesTheElectrodesAndClearsTheMeasurements) {
  testsupport::write_file_bytes(dir.file("p.kml"),
                                "<kml><Document><Placemark><LineString><coordinates>12.3,45.0 12.301,45.0,7"
                                "</coordinates></LineString></Placemark></Document></kml>");
  wxErtElecEditTool* tool = open_electrodes();
  ASSERT_NE(tool, nullptr);
  ScriptedDialogs dialogs(services);
  dialogs.answer_file(dir.file("p.kml"), filter(2));
  dialogs.answer(wxID_OK);                  // "Ellipsoid": WGS 84
  dialogs.answer(wxID_OK, fill({{0, 1}}));  // Append, Replace: "Replace"
  dialogs.answer(wxID_OK);                  // the summary
  press(tool, ElectrodeToolButton::kImport);
  const ElectrodeTable& e = root->data.electrodes;
  ASSERT_EQ(e.count, 2u);
  EXPECT_EQ(std::u16string(e.cable_names.data[0].view()), u"Elec");
  EXPECT_EQ(e.z.data[0], 0);
  EXPECT_EQ(e.z.data[1], 7);
  EXPECT_NEAR(e.x.data[1] - e.x.data[0], 78.8, 1.0);
  EXPECT_EQ(root->data.quadrupoles.count, 0u);
  EXPECT_TRUE(closed(root->electrode_tool_slot));
}

TEST_F(GeometryTools, ExportWritesXyzAndAsksAgainForAnInvalidUtmZone) {
  wxErtElecEditTool* tool = open_electrodes();
  ASSERT_NE(tool, nullptr);
  ScriptedDialogs dialogs(services);
  dialogs.answer_file(dir.file("e.xyz"), filter(0));
  press(tool, ElectrodeToolButton::kExport);
  EXPECT_FALSE(testsupport::read_file_bytes(dir.file("e.xyz")).empty());
  ASSERT_TRUE(closed(root->electrode_tool_slot));

  tool = open_electrodes();
  ASSERT_NE(tool, nullptr);
  for (uint64_t i = 0; i < root->data.electrodes.count; ++i) {
    root->data.electrodes.x.data[i] = 500000 + 10.0 * static_cast<double>(i);
    root->data.electrodes.y.data[i] = 5000000;
  }
  dialogs.asked.clear();
  dialogs.answer_file(dir.file("e.kml"), filter(2));
  dialogs.answer(wxID_OK, fill({{0, -1, "33I"}}));
  dialogs.answer(wxID_OK);  // "Error"
  dialogs.answer(wxID_OK, [](wxDialog& d) {
    auto* zone = static_cast<wxTextCtrl*>(static_cast<wxInputDialog&>(d).field_control(0));
    EXPECT_EQ(zone->GetValue(), "33I");
    zone->SetValue("33t");
  });
  press(tool, ElectrodeToolButton::kExport);
  ASSERT_EQ(dialogs.asked.size(), 4u);
  EXPECT_EQ(dialogs.asked[2].message, "Error");
  const std::string kml = testsupport::read_file_bytes(dir.file("e.kml"));
  EXPECT_NE(kml.find("Line1 - 1"), std::string::npos);
  EXPECT_TRUE(closed(root->electrode_tool_slot));
}

TEST_F(GeometryTools, ExportOfABareNameTakesTheChosenTypesExtension) {
  for (uint64_t i = 0; i < root->data.electrodes.count; ++i) {
    root->data.electrodes.x.data[i] = 500000 + 10.0 * static_cast<double>(i);
    root->data.electrodes.y.data[i] = 5000000;
  }
  ScriptedDialogs dialogs(services);
  wxErtElecEditTool* tool = open_electrodes();
  ASSERT_NE(tool, nullptr);
  dialogs.answer_file(dir.file("elec_kml"), filter(2));
  dialogs.answer(wxID_OK, fill({{0, -1, "33T"}}));
  press(tool, ElectrodeToolButton::kExport);
  EXPECT_NE(testsupport::read_file_bytes(dir.file("elec_kml.kml")).find("<kml"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.file("elec_kml")));
  ASSERT_TRUE(closed(root->electrode_tool_slot));
  tool = open_electrodes();
  ASSERT_NE(tool, nullptr);
  dialogs.answer_file(dir.file("elec_xyz"), filter(1));
  press(tool, ElectrodeToolButton::kExport);
  EXPECT_EQ(dialogs.unexpected, 0);
  EXPECT_FALSE(testsupport::read_file_bytes(dir.file("elec_xyz.xyz")).empty());
}

TEST_F(GeometryTools, ExportOfAProjectWithoutElectrodesSaysDataError) {
  root->data.electrodes.clear();
  wxErtElecEditTool* tool = open_electrodes();
  ASSERT_NE(tool, nullptr);
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_OK);
  press(tool, ElectrodeToolButton::kExport);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].message, "Data error");
}

TEST_F(GeometryTools, TopographyTableImportAsksAboutDensityAndKeepsTheTabularFrame) {
  testsupport::write_file_bytes(dir.file("t.txt"), "0 0 1\n0.05 0 1\n5 5 2\n");
  const uint32_t before = root->data.topography_stamp;
  wxErtTopoEditTool* tool = open_topography();
  ASSERT_NE(tool, nullptr);
  ScriptedDialogs dialogs(services);
  dialogs.answer_file(dir.file("t.txt"), filter(1));  // ".txt": the table route whatever the filter
  dialogs.answer(wxID_OK, press_ok);
  dialogs.answer(wxID_NO);  // no decimation
  dialogs.answer(wxID_OK);  // the summary
  press(tool, TopographyToolButton::kImport);
  ASSERT_EQ(dialogs.asked.size(), 4u);
  EXPECT_EQ(dialogs.asked[2].title, "Import");
  EXPECT_EQ(dialogs.asked[2].message, "Points looks very dense, do you want to decimate?");
  const SurfaceSet& t = root->data.topography;
  ASSERT_EQ(t.surface_count(), 1u);
  EXPECT_EQ(t.surface_x.data[0].count, 3u);
  EXPECT_TRUE(t.topography_flag(0));
  EXPECT_TRUE(newer(root->data.topography_stamp, before));
  ASSERT_TRUE(closed(root->topography_tool_slot));
  pump_events(50);
  bool tabular = false;
  for (wxWindow* w : wxTopLevelWindows) tabular = tabular || dynamic_cast<wxTamrek*>(w) != nullptr;
  EXPECT_TRUE(tabular);
}

TEST_F(GeometryTools, TopographyActionsWithoutPointsSayNoTopography) {
  wxErtTopoEditTool* tool = open_topography();
  ASSERT_NE(tool, nullptr);
  ScriptedDialogs dialogs(services);
  for (TopographyToolButton b : {TopographyToolButton::kDecimate, TopographyToolButton::kCrop,
                                 TopographyToolButton::kDelete, TopographyToolButton::kUpdateElectrodeZ}) {
    dialogs.asked.clear();
    dialogs.answer(wxID_OK);
    press(tool, b);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].message, "Error: Any Topography available");
  }
  dialogs.asked.clear();
  dialogs.answer(wxID_OK);
  press(tool, TopographyToolButton::kExport);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].message, "Data error");
  EXPECT_NE(root->topography_tool_slot.tool, nullptr);
}

TEST_F(GeometryTools, TopographyCropDecimateExportAndElectrodeZ) {
  set_topography({{0, 0, 100}, {10, 0, 110}, {0, 10, 100}, {10, 10, 110}, {5, 5, 105}, {5.01, 5, 105}});
  wxErtTopoEditTool* tool = open_topography();
  ASSERT_NE(tool, nullptr);
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_OK, fill({{0, -1, "0.5"}}));
  press(tool, TopographyToolButton::kDecimate);
  EXPECT_EQ(dialogs.asked[0].title, "Decimate");
  EXPECT_EQ(root->data.topography.surface_x.data[0].count, 5u);
  ASSERT_TRUE(closed(root->topography_tool_slot));

  tool = open_topography();
  ASSERT_NE(tool, nullptr);
  const uint32_t electrodes_before = root->data.electrode_stamp;
  press(tool, TopographyToolButton::kUpdateElectrodeZ);
  EXPECT_NEAR(root->data.electrodes.terrain_elevation.data[1], 101, 1e-9);  // x = 1
  EXPECT_TRUE(newer(root->data.electrode_stamp, electrodes_before));
  ASSERT_TRUE(closed(root->topography_tool_slot));

  tool = open_topography();
  ASSERT_NE(tool, nullptr);
  dialogs.asked.clear();
  dialogs.answer(wxID_OK, fill({{1, -1, "5"}}));  // Max X 5, inside kept
  press(tool, TopographyToolButton::kCrop);
  EXPECT_EQ(dialogs.asked[0].title, "Crop");
  EXPECT_EQ(root->data.topography.surface_x.data[0].count, 3u);
  ASSERT_TRUE(closed(root->topography_tool_slot));

  tool = open_topography();
  ASSERT_NE(tool, nullptr);
  dialogs.answer_file(dir.file("t.xyz"));
  press(tool, TopographyToolButton::kExport);
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("t.xyz")), "0\t0\t100\r\n0\t10\t100\r\n5\t5\t105");
  ASSERT_TRUE(closed(root->topography_tool_slot));
}

TEST_F(GeometryTools, DataFileImportKeepsOnlyTheElectrodesAndModifiesMatchedOnes) {
  ErtDataset file;
  ASSERT_TRUE(fixture::make_line_electrodes(file.electrodes, 4));
  for (uint64_t i = 0; i < 4; ++i) file.electrodes.x.data[i] += 100;
  ASSERT_TRUE(fixture::make_quadrupoles(file.quadrupoles, 4));
  ASSERT_TRUE(write_dataset_file(file, wstring_from_narrow(dir.file("p.data").c_str())));
  wxErtElecEditTool* tool = open_electrodes();
  ASSERT_NE(tool, nullptr);
  ScriptedDialogs dialogs(services);
  dialogs.answer_file(dir.file("p.data"), filter(1));
  dialogs.answer(wxID_OK, [](wxDialog& d) {
    auto* list = static_cast<wxComboBox*>(static_cast<wxInputDialog&>(d).field_control(0));
    // Every electrode matched and as many: all four methods.
    EXPECT_EQ(list->GetCount(), 4u);
    fill({{0, 1}})(d);  // "Modify"
  });
  dialogs.answer(wxID_OK);  // the summary
  press(tool, ElectrodeToolButton::kImport);
  EXPECT_EQ(root->data.electrodes.count, 4u);
  EXPECT_EQ(root->data.electrodes.x.data[2], file.electrodes.x.data[2]);
  EXPECT_EQ(root->data.quadrupoles.count, 1u);
  EXPECT_TRUE(closed(root->electrode_tool_slot));
}

// The data road on a file the solver itself wrote: only its electrodes come
// in, appended after the project's, and the project's measurements stay.
TEST_F(GeometryTools, DataFileWrittenByTheSolverAppendsItsElectrodes) {
  const std::string survey = testsupport::data_path("../../examples/survey/forward_model.data");
  const std::string written = dir.file("solver.data");
  testsupport::write_file_bytes(dir.file("script.txt"),
                                "LOADCONFIGURATION \"" + survey + "\"\nSAVECONFIGURATION \"" + written + "\"\n");
  const std::string command = "cd '" + dir.path().string() + "' && '" + testsupport::bin_path("Brelith64") + "' RUNSCRIPT '" +
                              dir.file("script.txt") + "' > solver.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << testsupport::read_file_bytes(dir.file("solver.txt"));
  ErtDataset file;
  ASSERT_TRUE(read_dataset_file(file, wstring_from_narrow(written.c_str())));
  ASSERT_GT(file.electrodes.count, 0u);
  ASSERT_GT(file.quadrupoles.count, 0u);
  const uint64_t electrodes_before = root->data.electrodes.count;
  const uint64_t quadrupoles_before = root->data.quadrupoles.count;

  wxErtElecEditTool* tool = open_electrodes();
  ASSERT_NE(tool, nullptr);
  ScriptedDialogs dialogs(services);
  dialogs.answer_file(written, filter(1));
  dialogs.answer(wxID_OK, [](wxDialog& d) {
    auto* list = static_cast<wxComboBox*>(static_cast<wxInputDialog&>(d).field_control(0));
    const int append = list->FindString("Append");
    ASSERT_NE(append, wxNOT_FOUND);
    fill({{0, append}})(d);
  });
  dialogs.answer(wxID_OK);  // the summary
  press(tool, ElectrodeToolButton::kImport);
  ASSERT_EQ(root->data.electrodes.count, electrodes_before + file.electrodes.count);
  EXPECT_EQ(root->data.electrodes.x.data[electrodes_before], file.electrodes.x.data[0]);
  EXPECT_EQ(root->data.electrodes.x.data[root->data.electrodes.count - 1],
            file.electrodes.x.data[file.electrodes.count - 1]);
  EXPECT_EQ(root->data.quadrupoles.count, quadrupoles_before);
  EXPECT_TRUE(closed(root->electrode_tool_slot));
}

// "Attach Image" drapes the chosen picture on the first layer's surface;
// once the layer carries a picture the tool no longer offers the buttons.
TEST_F(GeometryTools, AttachImageDrapesThePictureOnTheFirstLayer) {
  // A project whose topography has its nodes: the fixture's root has none.
  register_topography_nodes(services.node_types);
  register_ert_topography_node(services.node_types);
  register_image_nodes(services.node_types);
  ErtDataset surveyed;
  ASSERT_TRUE(fixture::make_line_electrodes(surveyed.electrodes, 4));
  DoubleArray x, y, z;
  for (const auto& p : std::vector<std::vector<double>>{{0, 0, 100}, {10, 0, 110}, {0, 10, 100}, {10, 10, 110}}) {
    x.push_back(p[0]);
    y.push_back(p[1]);
    z.push_back(p[2]);
  }
  ASSERT_TRUE(append_topography_surface(surveyed.topography, std::move(x), std::move(y), std::move(z), 1));
  root = make_root(surveyed);
  ASSERT_NE(root, nullptr);
  const DynArray<BoxGUI*> layers = root->find_descendants_with_tag(wstring_from_utf16(tag_dv_GUIPanel_SR_TopoLayer));
  ASSERT_GT(layers.count, 0u);
  auto* layer = dynamic_cast<dv_GUIPanel_SR_TopoLayer*>(layers.data[0]);
  ASSERT_NE(layer, nullptr);

  vtkNew<vtkImageData> picture;
  picture->SetDimensions(8, 8, 1);
  picture->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  vtkNew<vtkPNGWriter> writer;
  writer->SetInputData(picture);
  writer->SetFileName(dir.file("site.png").c_str());
  writer->Write();

  wxErtTopoEditTool* tool = open_topography();
  ASSERT_NE(tool, nullptr);
  ASSERT_NE(tool->button(TopographyToolButton::kAttachMapImage), nullptr);
  ScriptedDialogs dialogs(services);
  dialogs.answer_file(wxString::FromUTF8(dir.file("site.png")));
  press(tool, TopographyToolButton::kAttachImage);
  const DynArray<BoxGUI*> pictures = layer->find_descendants_with_tag(wstring_from_utf16(tag_dvp_Image_Base));
  ASSERT_EQ(pictures.count, 1u);
  auto* draped = dynamic_cast<dvp_ImageTex*>(pictures.data[0]);
  ASSERT_NE(draped, nullptr);
  EXPECT_EQ(draped->surface_source, static_cast<vtkAlgorithm*>(layer->surface.smoother.GetPointer()));
  ASSERT_TRUE(closed(root->topography_tool_slot));

  tool = open_topography();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->button(TopographyToolButton::kAttachImage), nullptr);
  EXPECT_EQ(tool->button(TopographyToolButton::kAttachMapImage), nullptr);
  EXPECT_NE(tool->button(TopographyToolButton::kExport), nullptr);
}

}  // namespace geometry_tools_gui_test
