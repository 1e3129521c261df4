// The colour-map editor and chooser through scripted dialogs: Apply hands
// the new map to the colour source once, Save keeps the editor open after a
// failed write, Save As refuses bad names, Export and Import round trip,
// and the chooser reloads and selects the map a Save wrote.
#include <filesystem>

#include <wx/bmpcbox.h>
#include <wx/textctrl.h>

#include "code/view3d/colour_source_fixture.h"
#include "code/widgets/colour_map_editing.h"
#include "code/widgets/ui/dvt_lut.h"
#include "code/widgets/ui/wx_color_bar_editor.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "gui_support/scripted_dialogs.h"

namespace colour_map_editor_gui_test {

namespace {

using widetext::narrow;
using widetext::wide;

// Answers the Save As question with a name typed into its text field.
ScriptedDialogs::Driver type_name(const char* name) {
  return [name](wxDialog& dialog) {
    auto* input = dynamic_cast<wxInputDialog*>(&dialog);
    ASSERT_NE(input, nullptr);
    static_cast<wxTextCtrl*>(input->field_control(0))->SetValue(name);
  };
}

class Editor : public ColourPipeline {
 protected:
  wxColorBarEditor* open(const char* name, Int64Matrix points) {
    editor = new wxColorBarEditor(frame, services, &scale->colour_map, wide(name), std::move(points));
    return editor;
  }
  void TearDown() override {
    if (editor != nullptr) editor->Destroy();
    pump_events(10);
    ColourPipeline::TearDown();
  }
  std::string map_file(const char* name) { return maps.file(std::string(name) + ".lut"); }
  wxColorBarEditor* editor = nullptr;
};

TEST_F(Editor, ApplyHandsTheNewMapToTheSourceOnce) {
  make_source();
  run_update();
  EXPECT_FALSE(scale->colour_map.apply_to_color_source(source));  // nothing new
  ScriptedDialogs dialogs(services);
  open("default", default_color_map());
  editor->set_current(5);
  editor->set_current_colour(wxColour(0, 0, 0));  // the last point black
  dialogs.answer(wxID_YES);
  editor->apply();
  ASSERT_EQ(dialogs.asked.size(), 1u);  // the overwrite question
  EXPECT_EQ(narrow(editor->saved_name), "default");
  EXPECT_TRUE(std::filesystem::exists(map_file("default")));
  editor->apply();  // asked once per dialog
  EXPECT_EQ(dialogs.asked.size(), 1u);
  // The list entry "default" now holds the file's map; the next update hands
  // it over once.
  EXPECT_EQ(services.session.at(kColorMapList).entries.size(), 1u);
  EXPECT_TRUE(scale->colour_map.apply_to_color_source(source));
  EXPECT_FALSE(scale->colour_map.apply_to_color_source(source));
  EXPECT_EQ(source->colors.at(255, 0), 0);
}

TEST_F(Editor, FailedSaveKeepsTheEditorOpen) {
  make_source();
  services.settings.paths.colour_map_folder = wide("/proc/no_such_folder/");
  ScriptedDialogs dialogs(services);
  open("default", default_color_map());
  dialogs.answer(wxID_YES);
  dialogs.answer(wxID_OK);
  editor->save();
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[1].message, "Error: Can not save the file ");
  EXPECT_TRUE(editor->saved_name.is_empty_text());
  EXPECT_NE(editor->GetReturnCode(), wxID_OK);
}

TEST_F(Editor, SaveAsRefusesBadNamesThenWritesTheTypedCase) {
  make_source();
  testsupport::write_file_bytes(map_file("ocean"), "0 0 0 0\n255 1 1 1");
  ScriptedDialogs dialogs(services);
  open("default", default_color_map());
  dialogs.answer(wxID_OK, type_name("DEFAULT"));
  dialogs.answer(wxID_OK);
  dialogs.answer(wxID_OK, type_name(""));
  dialogs.answer(wxID_OK);
  dialogs.answer(wxID_OK, type_name("my map"));
  dialogs.answer(wxID_OK);
  dialogs.answer(wxID_OK, type_name("my-map"));
  dialogs.answer(wxID_OK);
  dialogs.answer(wxID_OK, type_name("Ocean"));
  dialogs.answer(wxID_NO);  // not overwritten: asked again
  dialogs.answer(wxID_OK, type_name("Sea_2"));
  editor->save_as();
  ASSERT_EQ(dialogs.asked.size(), 11u);
  EXPECT_EQ(dialogs.unexpected, 0);
  EXPECT_EQ(dialogs.asked[1].message, "Error: invalid name");
  EXPECT_EQ(dialogs.asked[3].message, "Error: invalid name");
  EXPECT_EQ(dialogs.asked[5].message, "Error: invalid character");
  EXPECT_EQ(dialogs.asked[7].message, "Error: invalid character");
  EXPECT_EQ(dialogs.asked[9].message, "The file already exists. Do you want to overwrite it?");
  EXPECT_EQ(narrow(editor->saved_name), "Sea_2");
  EXPECT_EQ(editor->GetReturnCode(), wxID_OK);
  EXPECT_TRUE(std::filesystem::exists(map_file("Sea_2")));
  EXPECT_EQ(testsupport::read_file_bytes(map_file("ocean")), "0 0 0 0\n255 1 1 1");
  EXPECT_FALSE(std::filesystem::exists(maps.file(".lut")));
}

TEST_F(Editor, ExportThenImportRoundTrip) {
  make_source();
  testsupport::TempDir elsewhere;
  const std::string path = elsewhere.file("mine.lut");
  Int64Matrix points = default_color_map();
  ScriptedDialogs dialogs(services);
  open("default", std::move(points));
  editor->set_current(2);
  editor->set_current_colour(wxColour(1, 2, 3));
  dialogs.answer_file(path);
  editor->export_map();
  EXPECT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(services.session.at(kColorMapList).entries.size(), 1u);  // the list is untouched
  EXPECT_TRUE(editor->saved_name.is_empty_text());

  editor->delete_point();
  editor->insert_point();
  ASSERT_EQ(editor->points.rows, 6u);
  dialogs.answer_file(path);
  editor->import_map();
  ASSERT_EQ(editor->points.rows, 6u);
  EXPECT_EQ(editor->points.at(2, 1), 1);
  EXPECT_EQ(editor->points.at(2, 3), 3);
  EXPECT_EQ(editor->current(), 0u);

  // A rejected file keeps the points and says so.
  testsupport::write_file_bytes(elsewhere.file("bad.lut"), "0 0 0 0");
  dialogs.answer_file(elsewhere.file("bad.lut"));
  dialogs.answer(wxID_OK);
  editor->import_map();
  EXPECT_EQ(dialogs.asked.back().message, "Error: Invalid file ");
  EXPECT_EQ(editor->points.at(2, 1), 1);
}

TEST_F(Editor, PickDragAndRedrawKeepTheDraggedPointCurrent) {
  make_source();
  open("default", default_color_map());
  editor->pick_at(2 * 101 + 3);  // near the point at 101
  EXPECT_TRUE(editor->dragging);
  EXPECT_EQ(editor->current(), 2u);
  editor->drag_to(2 * 170);
  editor->end_drag(2 * 170);
  EXPECT_FALSE(editor->dragging);
  editor->redraw();
  EXPECT_EQ(editor->points.at(3, 0), 170);  // past 153: now the fourth point
  EXPECT_EQ(editor->current(), 3u);
  EXPECT_EQ(narrow(from_wx_string(editor->index_text->GetLabel())), "Index = 170");
  editor->pick_at(2 * 230);  // far from every point
  EXPECT_FALSE(editor->dragging);
  EXPECT_EQ(editor->current(), 3u);
}

TEST_F(Editor, ChooserRestoresNamesByCaseAndDistance) {
  testsupport::write_file_bytes(map_file("terrain"), "0 0 0 0\n255 1 1 1");
  make_source();
  dvt_LUT& lut = scale->colour_map;
  ASSERT_NE(lut.chooser, nullptr);
  EXPECT_EQ(lut.chooser->GetCount(), 2u);
  EXPECT_EQ(lut.selected, 0);
  JsonValue record;
  set_json_member_text(record, wide("lutname"), wide("TERRAIN"), false);
  EXPECT_TRUE(lut.load_record(wide("lutname"), record, WString()));
  EXPECT_EQ(lut.selected, 1);
  EXPECT_EQ(lut.chooser->GetStringSelection(), "terrain");
  JsonValue empty;
  set_json_member_text(empty, wide("lutname"), WString(), false);
  EXPECT_FALSE(lut.load_record(wide("lutname"), empty, WString()));
  EXPECT_EQ(lut.selected, 1);
  JsonValue saved;
  ASSERT_TRUE(lut.save_value(wide("lutname"), saved));
  WString name;
  ASSERT_TRUE(get_json_member_text_from_start(saved, wide("lutname"), name));
  EXPECT_EQ(narrow(name), "terrain");
}

TEST_F(Editor, ChooserOpensOnNamesAndRefusesAMapOfTooManyPoints) {
  testsupport::write_file_bytes(map_file("Sea"), "0 0 0 255\n255 0 255 255");
  std::string huge;
  for (int i = 0; i < 300; ++i) huge += "0 0 0 0\n";
  testsupport::write_file_bytes(map_file("huge"), huge);
  make_source();
  dvt_LUT& lut = scale->colour_map;
  ASSERT_NE(lut.chooser, nullptr);
  ASSERT_EQ(lut.chooser->GetCount(), 3u);
  // Opening the chooser read no map file: no picture yet.
  const ColorMapList& list = services.session.at(kColorMapList);
  ASSERT_EQ(list.entries.size(), 3u);
  EXPECT_TRUE(list.entries[1].unread);
  EXPECT_TRUE(list.entries[2].unread);
  EXPECT_FALSE(lut.chooser->GetItemBitmap(1).IsOk());
  // Shown as a list, the maps are read and drawn; the refused one is not.
  lut.show_item_pictures();
  EXPECT_TRUE(lut.chooser->GetItemBitmap(1).IsOk());
  EXPECT_FALSE(lut.chooser->GetItemBitmap(2).IsOk());
  EXPECT_EQ(list.entries[2].status, LutFileStatus::kTooManyPoints);

  // Choosing it says why and keeps the map in use.
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_OK);
  lut.chooser->SetSelection(2);
  wxCommandEvent chosen(wxEVT_COMBOBOX, lut.chooser->GetId());
  chosen.SetEventObject(lut.chooser);
  lut.chooser->GetEventHandler()->ProcessEvent(chosen);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked.back().message, "Error: too many colour map points, at most: 256");
  EXPECT_EQ(lut.selected, 0);
  EXPECT_EQ(lut.chooser->GetSelection(), 0);
  // A good map is chosen as before.
  lut.chooser->SetSelection(1);
  lut.chooser->GetEventHandler()->ProcessEvent(chosen);
  EXPECT_EQ(lut.selected, 1);
  EXPECT_EQ(dialogs.asked.size(), 1u);
}

}  // namespace

}  // namespace colour_map_editor_gui_test
