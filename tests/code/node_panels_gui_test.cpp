// The panel of every node type the program registers, laid out as text and
// compared byte for byte with an expected file: each row of the panel's
// sizers in order, each control in it with its kind and label, the group
// box it sits in, and the sizer flags. A change in how panels are built
// (who lays them out, in which order) shows here as a changed line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "code/app/ui/my_app.h"
#include "code/wxvtkpanel/nodes/node_types.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "gui_support/scene_test.h"
#include "support/test_support.h"

namespace node_panels_gui_test {

namespace {

std::string ascii(const wxString& text) {
  std::string out;
  for (wxUniChar c : text) {
    const auto code = static_cast<unsigned>(c.GetValue());
    if (code == '\n') {
      out += "\\n";
    } else {
      out.push_back(code >= 32 && code < 127 ? static_cast<char>(code) : '?');
    }
  }
  return out;
}

std::string class_name(const wxObject* object) {
  return ascii(object->GetClassInfo()->GetClassName());
}

// What a control shows besides its label: the text of a field, the state
// of a box, the choice made.
std::string control_state(wxWindow* window) {
  if (auto* check = wxDynamicCast(window, wxCheckBox)) return check->GetValue() ? " [x]" : " [ ]";
  if (auto* combo = wxDynamicCast(window, wxComboBox)) return " =\"" + ascii(combo->GetValue()) + "\"";
  if (auto* text = wxDynamicCast(window, wxTextCtrl)) return " =\"" + ascii(text->GetValue()) + "\"";
  if (auto* choice = wxDynamicCast(window, wxChoice)) return " #" + std::to_string(choice->GetSelection());
  return "";
}

void dump_sizer(std::ostringstream& out, wxSizer* sizer, int depth);

void dump_item(std::ostringstream& out, wxSizerItem* item, int depth) {
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  const std::string flags =
      " p" + std::to_string(item->GetProportion()) + " f" + std::to_string(item->GetFlag()) + " b" +
      std::to_string(item->GetBorder());
  if (wxSizer* sizer = item->GetSizer()) {
    out << indent << "sizer" << flags << "\n";
    dump_sizer(out, sizer, depth + 1);
  } else if (wxWindow* window = item->GetWindow()) {
    out << indent << class_name(window) << " \"" << ascii(window->GetLabel()) << "\"" << control_state(window)
        << (window->IsShown() ? "" : " hidden") << flags << "\n";
    // A control with rows of its own (a sub-panel) or with pages.
    if (wxSizer* inner = window->GetSizer()) dump_sizer(out, inner, depth + 1);
    if (auto* book = wxDynamicCast(window, wxBookCtrlBase)) {
      for (size_t i = 0; i < book->GetPageCount(); ++i) {
        out << indent << "  page \"" << ascii(book->GetPageText(i)) << "\"\n";
        if (wxSizer* page = book->GetPage(i)->GetSizer()) dump_sizer(out, page, depth + 2);
      }
    }
  } else if (item->IsSpacer()) {
    out << indent << "spacer " << item->GetSpacer().x << "x" << item->GetSpacer().y << flags << "\n";
  }
}

void dump_sizer(std::ostringstream& out, wxSizer* sizer, int depth) {
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  out << indent << class_name(sizer);
  if (auto* box = dynamic_cast<wxStaticBoxSizer*>(sizer)) {
    out << " group \"" << ascii(box->GetStaticBox()->GetLabel()) << "\"";
  } else if (auto* grid = dynamic_cast<wxGridSizer*>(sizer)) {
    out << " cols " << grid->GetCols();
  } else if (auto* line = dynamic_cast<wxBoxSizer*>(sizer)) {
    out << (line->GetOrientation() == wxHORIZONTAL ? " row" : " column");
  }
  out << "\n";
  for (wxSizerItem* item : sizer->GetChildren()) dump_item(out, item, depth + 1);
}

// The panels are what is compared: no update of the views, whose renders
// would cost the test most of its time.
void stop_updates(BoxGUI* node) {
  node->update_timer.Stop();
  for (uint64_t i = 0; i < node->children.count; ++i) {
    if (node->children.data[i] != nullptr) stop_updates(node->children.data[i]);
  }
}

std::string panel_text(int type, dv_GUIPanel* node) {
  std::ostringstream out;
  out << "== type " << type << " " << ascii(to_wx_string(node_type_base_text(*node_type_info(type)))) << "\n";
  if (wxSizer* sizer = node->GetSizer()) dump_sizer(out, sizer, 0);
  return out.str();
}

class NodePanels : public SceneTest {
 protected:
  void SetUp() override {
    register_program_parts(services.node_types);
    open_scene(SceneHome::kRegistered);
  }
  void TearDown() override { close_scene(); }
};

TEST_F(NodePanels, EveryRegisteredTypeLaysOutItsPanelAsBefore) {
  std::string made = panel_text(kRootNodeType, home);
  for (int type = 1; type < kNodeTypeCount; ++type) {
    if (!services.node_types.contains(type) || services.node_types.find(type) == nullptr) continue;
    dv_GUIPanel* node = add(type, home);
    ASSERT_NE(node, nullptr) << "type " << type;
    stop_updates(node);
    made += panel_text(type, node);
  }
  const std::string path = testsupport::data_path("node_panels/panels.txt");
  const std::string committed = testsupport::read_file_bytes(path);
  if (made != committed) {
    const std::string written = testing::TempDir() + "node_panels.txt";
    testsupport::write_file_bytes(written, made);
    ADD_FAILURE() << "the panels differ from " << path << "; the panels as built are in " << written;
  }
}

}  // namespace

}  // namespace node_panels_gui_test
