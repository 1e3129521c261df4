// What is saved comes back: each scene file of the program (an ERT
// project's scene, a Graphic Objects object file, an injection job file) is
// filled with every node type its nodes offer, as the creator tables list
// them, each node renamed and moved, and every value its panel offers set
// to another than it had, as a user sets it (colour scales to a range wider
// than their data); saved through its save command and reopened in a fresh
// main window through the Home node's and the folder's load commands. The
// reopened tree, every value set (as the panel shows it and as the node
// saves it) and the document saved from it again must be the ones saved: a
// reader that lost a record key loses its node, a loader that overrides a
// value loses the value.
#include <gtest/gtest.h>
#include <vtkImageData.h>
#include <vtkLoopSubdivisionFilter.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>
#include <wx/app.h>
#include <wx/bmpcbox.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "code/app/ui/my_app.h"
#include "code/ert/ert_project_data.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/ert/ui/topography_nodes.h"
#include "code/geotech/ui/pradel_node.h"
#include "code/home/ui/home_node.h"
#include "code/objects/graphic/ui/graphic_objects_node.h"
#include "code/objects/images/ui/image_import.h"
#include "code/objects/maps/ui/wxmapdownloader.h"
#include "code/view3d/ui/dv_gui_panel_color_bar.h"
#include "code/wxvtkpanel/entry_number.h"
#include "code/wxvtkpanel/nodes/ui/dv_gui_panel_color.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/node_types.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/nodes/ui/global_node.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json.h"
#include "core/utf8_text.h"
#include "gui_support/gui_test.h"
#include "gui_support/scene_test.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"
#include "tests/code/ert/ert_test_survey.h"

namespace scene_round_trip_gui_test {

namespace {

// The type each node was built as: the registry's classes are wrapped so
// that the factory's constructor call notes it.
std::array<NodeConstructor, kNodeTypeCount> built_as{};
std::map<const BoxGUI*, int> node_types_built;

template <std::size_t Type>
dv_GUIPanel* noting_constructor(wxWindow* parent) {
  dv_GUIPanel* node = built_as[Type](parent);
  if (node != nullptr) node_types_built[node] = static_cast<int>(Type);
  return node;
}

dv_GUIPanel* make_global(wxWindow* parent) { return new dv_GUIPanel_Globals(parent); }

template <std::size_t... Type>
void note_built_types(NodeTypeRegistry& registry, std::index_sequence<Type...>) {
  const auto wrap = [&registry](std::size_t type, NodeConstructor noting) {
    if (!registry.contains(static_cast<int>(type))) return;
    NodeConstructor own = registry.find(static_cast<int>(type));
    built_as[type] = own != nullptr ? own : &make_global;
    registry.add(static_cast<int>(type), noting);
  };
  (wrap(Type, &noting_constructor<Type>), ...);
}

int type_of(const BoxGUI* node) {
  const auto found = node_types_built.find(node);
  return found != node_types_built.end() ? found->second : -1;
}

// The creators a user drives by hand from a node: its menu, buttons and tool
// windows. The job's own scene and its "Next" stage are built by their
// commands before the walk.
bool made_by_hand(const NodeCreator& c) {
  if (c.kind != NodeCreatorKind::kMenuEntry && c.kind != NodeCreatorKind::kButton &&
      c.kind != NodeCreatorKind::kToolWindow)
    return false;
  const std::string what = c.what;
  return what != "Action Tool: the job scene" && what != "job tool: Next";
}

// One line per node shown in the tree: depth, type, caption and place.
void list_tree(wxMyTreeCtrl* tree, const BoxGUI* node, int depth, std::vector<std::string>& lines) {
  std::string line(static_cast<std::size_t>(2 * depth), ' ');
  line += std::to_string(type_of(node)) + " \"" + tree->GetItemText(node->tree_item).ToStdString() + "\"";
  if (node->transform_widget != nullptr) {
    DoubleArray values;
    node->transform_widget->get_values(values);
    for (uint64_t i = 0; i < values.count && i < 3; ++i) line += " " + std::to_string(values.data[i]);
  }
  lines.push_back(line);
  for (uint64_t c = 0; c < node->children.count; ++c) {
    const BoxGUI* child = node->children.data[c];
    if (child != nullptr && child->shown_in_tree()) list_tree(tree, child, depth + 1, lines);
  }
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

void write_png(const std::string& path) {
  vtkNew<vtkImageData> image;
  image->SetDimensions(8, 4, 1);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  vtkNew<vtkPNGWriter> writer;
  writer->SetInputData(image);
  writer->SetFileName(path.c_str());
  writer->Write();
}

template <class Node>
Node* last_child_of(BoxGUI* node) {
  for (uint64_t i = node->children.count; i > 0; --i) {
    if (auto* found = dynamic_cast<Node*>(node->children.data[i - 1])) return found;
  }
  return nullptr;
}


// ---- values as the panels show them ----

// The controls of a node's panel that hold a value a user sets, in the
// order of the panel's windows: boxes, entries, lists, colour pickers and
// sliders (buttons, tables and read-only texts hold none).
bool holds_value(wxWindow* w) {
  if (auto* text = wxDynamicCast(w, wxTextCtrl)) return text->IsEditable();
  return wxDynamicCast(w, wxCheckBox) != nullptr || wxDynamicCast(w, wxComboBox) != nullptr ||
         wxDynamicCast(w, wxChoice) != nullptr || wxDynamicCast(w, wxColourPickerCtrl) != nullptr ||
         wxDynamicCast(w, wxSlider) != nullptr || wxDynamicCast(w, wxSpinCtrl) != nullptr ||
         wxDynamicCast(w, wxCheckListBox) != nullptr;
}

void collect_value_controls(wxWindow* window, std::vector<wxWindow*>& out) {
  for (wxWindow* child : window->GetChildren()) {
    if (holds_value(child)) {
      out.push_back(child);
    } else {
      collect_value_controls(child, out);
    }
  }
}

std::vector<wxWindow*> value_controls(BoxGUI* node) {
  std::vector<wxWindow*> out;
  collect_value_controls(node, out);
  return out;
}

// What the control shows.
std::string shown_value(wxWindow* w) {
  if (auto* box = wxDynamicCast(w, wxCheckBox)) return box->GetValue() ? "ticked" : "clear";
  if (auto* text = wxDynamicCast(w, wxTextCtrl)) return text->GetValue().utf8_string();
  if (auto* list = wxDynamicCast(w, wxComboBox)) return "#" + std::to_string(list->GetSelection()) + " " + list->GetValue().utf8_string();
  if (auto* choice = wxDynamicCast(w, wxChoice)) return "#" + std::to_string(choice->GetSelection());
  if (auto* picker = wxDynamicCast(w, wxColourPickerCtrl)) return picker->GetColour().GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
  if (auto* slider = wxDynamicCast(w, wxSlider)) return "@" + std::to_string(slider->GetValue());
  if (auto* spin = wxDynamicCast(w, wxSpinCtrl)) return "@" + std::to_string(spin->GetValue());
  if (auto* checks = wxDynamicCast(w, wxCheckListBox)) {
    std::string flags;
    for (unsigned i = 0; i < checks->GetCount(); ++i) flags += checks->IsChecked(i) ? '1' : '0';
    return flags;
  }
  return std::string();
}

// The label a user reads at the control: its own, or the text before it.
std::string control_label(wxWindow* w) {
  if (auto* box = wxDynamicCast(w, wxCheckBox)) return box->GetLabel().utf8_string();
  wxWindow* parent = w->GetParent();
  if (parent == nullptr) return std::string();
  std::string label;
  for (wxWindow* sibling : parent->GetChildren()) {
    if (sibling == w) break;
    if (auto* text = wxDynamicCast(sibling, wxStaticText)) label = text->GetLabel().utf8_string();
  }
  return label;
}

// Numbers shown with other digits (15 significant ones, or the shortest
// form) are the same value; a slider's position within a hundredth of its
// span (transparency is saved in whole percent).
bool same_shown(const std::string& a, const std::string& b, wxWindow* control) {
  if (auto* slider = wxDynamicCast(control, wxSlider); slider != nullptr && a.size() > 1 && b.size() > 1) {
    const int span = slider->GetMax() - slider->GetMin();
    return std::abs(std::stoi(a.substr(1)) - std::stoi(b.substr(1))) <= span / 100 + 1;
  }
  double x = 0, y = 0;
  if (parse_entry_number(wstring_from_utf8(a), x) && parse_entry_number(wstring_from_utf8(b), y))
    return std::fabs(x - y) <= 1e-9 * std::max(1.0, std::fabs(x));
  return a == b;
}

std::string number_text(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", v);
  return text;
}

// The control's event, as the toolkit sends it when a user changes it.
void send_changed(wxWindow* w, wxEventType type, int selection = 0, const wxString& text = wxString()) {
  wxCommandEvent event(type, w->GetId());
  event.SetEventObject(w);
  event.SetInt(selection);
  event.SetString(text);
  w->GetEventHandler()->ProcessEvent(event);
}

// The item after the chosen one (attempt items further on), as a user
// picks it from the list.
bool choose_another(wxWindow* w, wxItemContainer* items, wxEventType type, int attempt) {
  const int count = static_cast<int>(items->GetCount());
  if (count < 2 || attempt + 1 >= count) return false;
  const int chosen = (std::max(0, items->GetSelection()) + 1 + attempt) % count;
  items->SetSelection(chosen);
  send_changed(w, type, chosen, items->GetString(static_cast<unsigned>(chosen)));
  return true;
}

// Sets a value other than the control's own as a user does, its event
// included; attempt picks among the numbers tried in an entry (a number
// outside its limits is refused). false when the control has no other
// value to offer, or no other attempt.
bool set_other_value(wxWindow* w, int attempt, int n) {
  if (auto* box = wxDynamicCast(w, wxCheckBox)) {
    if (attempt > 0) return false;
    box->SetValue(!box->GetValue());
    send_changed(w, wxEVT_CHECKBOX, box->GetValue() ? 1 : 0);
    return true;
  }
  if (auto* text = wxDynamicCast(w, wxTextCtrl)) {
    double v = 0;
    if (!parse_entry_number(from_wx_string(text->GetValue()), v)) {
      if (attempt > 0) return false;
      text->SetValue(wxString::FromUTF8("Value " + std::to_string(n)));
      return true;
    }
    const double tried[] = {v + 0.75, v - 0.125, v * 0.5 + 0.0625, v + 1};
    if (attempt >= static_cast<int>(std::size(tried))) return false;
    text->SetValue(wxString::FromUTF8(number_text(tried[attempt])));
    return true;
  }
  if (auto* list = wxDynamicCast(w, wxComboBox)) return choose_another(w, list, wxEVT_COMBOBOX, attempt);
  if (auto* choice = wxDynamicCast(w, wxChoice)) return choose_another(w, choice, wxEVT_CHOICE, attempt);
  if (auto* picker = wxDynamicCast(w, wxColourPickerCtrl)) {
    if (attempt > 0) return false;
    const wxColour colour(static_cast<unsigned char>(30 + 7 * n % 200), 150, static_cast<unsigned char>(220 - 5 * n % 200));
    picker->SetColour(colour);
    wxColourPickerEvent event(picker, picker->GetId(), colour);
    picker->GetEventHandler()->ProcessEvent(event);
    return true;
  }
  if (auto* slider = wxDynamicCast(w, wxSlider)) {
    const int span = slider->GetMax() - slider->GetMin();
    if (span < 1 || attempt > 1) return false;
    const int at = slider->GetMin() + (slider->GetValue() - slider->GetMin() + span / 3 + 1 + attempt) % (span + 1);
    slider->SetValue(at);
    send_changed(w, wxEVT_SLIDER, at);
    return true;
  }
  if (auto* spin = wxDynamicCast(w, wxSpinCtrl)) {
    if (attempt > 1) return false;
    const int to = spin->GetValue() < spin->GetMax() ? spin->GetValue() + 1 : spin->GetValue() - 1;
    spin->SetValue(to);
    send_changed(w, wxEVT_SPINCTRL, to);
    return true;
  }
  if (auto* checks = wxDynamicCast(w, wxCheckListBox)) {
    if (attempt >= static_cast<int>(checks->GetCount())) return false;
    const auto item = static_cast<unsigned>(attempt);
    checks->Check(item, !checks->IsChecked(item));
    send_changed(w, wxEVT_CHECKLISTBOX, attempt);
    return true;
  }
  return false;
}

std::string utf8_of_wstring(const WString& text) { return to_wx_string(text.view()).utf8_string(); }

// The node's own record as its save writes it.
std::string record_text(BoxGUI* node, const WString& folder) {
  WString key;
  JsonValue record;
  if (!node->save_record(key, record, folder)) return "(refused)";
  return utf8_of_wstring(key) + " " + utf8_of_wstring(write_json_value(record));
}

// One value set through a panel: the node's place in the walk, the
// control's place on its panel, and what the control showed then.
struct SetValue {
  std::size_t node = 0;
  std::size_t control = 0;
  std::string shown;
};

class SceneRoundTrip : public SceneTest {
 protected:
  void SetUp() override {
    register_program_parts(services.node_types);
    register_ert_and_geotech_tools(services.tools);
    note_built_types(services.node_types, std::make_index_sequence<kNodeTypeCount>{});
    services.settings.paths.data_folder = wstring_from_utf8(dir.path().string() + "/");
    testsupport::write_file_bytes(dir.file("Map.txt"), "Test Map\nhttp://127.0.0.1:9/{z}/{x}/{y}.png\n");
    write_png(dir.file("Quarry.png"));
    testsupport::write_file_bytes(dir.file("Site plan.dxf"), "0\nEOF\n");
    testsupport::write_file_bytes(dir.file("Cloud.obj"), "v 0 0 0\nv 4 0 0\nv 0 3 1\nf 1 2 3\n");
    open_fresh_window();
  }
  void TearDown() override { close_scene(); }

  // A main window of its own with the real Home node, as start-up builds it
  // (no Action Tool, no command line).
  void open_fresh_window() {
    close_scene();
    HomeStartState& state = services.session.at(kHomeStartState);
    state.pending_command_line = true;
    state.pending_action_tool = false;
    services.settings.arguments.release();
    open_scene(SceneHome::kRegistered);
    if (HasFatalFailure()) return;
    home_node = dynamic_cast<dv_GUIPanel_Root*>(home);
    ASSERT_NE(home_node, nullptr);
    ASSERT_TRUE(wait_for_update(home_node));
  }

  // Builds a node of type under parent as the command offering it does.
  dv_GUIPanel* make(ScriptedDialogs& dialogs, BoxGUI* parent, int type) {
    auto* folder = dynamic_cast<dv_GUIPanel_Data*>(parent);
    const auto under = [&](BoxGUI* p, void* source) {
      return create_scene_node(p->GetParent(), p->find_tree(), p->find_renderer(), type, p->find_tree_item(), source);
    };
    if (type == kPictureNodeType || type == kDrapedPictureNodeType || type == kMapPictureNodeType ||
        type == kDrapedMapPictureNodeType) {
      BoxGUI* target = parent;
      vtkAlgorithm* surface = nullptr;
      const bool draped = type == kDrapedPictureNodeType || type == kDrapedMapPictureNodeType;
      if (draped) {
        // The topography tool drapes the picture over the first layer.
        auto* layer = dynamic_cast<dv_GUIPanel_SR_TopoLayer*>(
            parent->children.count > 0 ? parent->children.data[0] : nullptr);
        if (layer == nullptr) return nullptr;
        target = layer;
        surface = layer->surface.smoother.GetPointer();
      }
      if (type == kPictureNodeType || type == kDrapedPictureNodeType) {
        dialogs.answer_file(wxString::FromUTF8(dir.file("Quarry.png")));
        import_image_node_dialog(target, draped, surface);
      } else {
        const std::string map = dir.file("Map " + std::to_string(++maps) + ".png");
        write_png(map);
        dialogs.answer(wxID_OK, [map](wxDialog& d) {
          static_cast<wxMapDownloader&>(d).params.image_path = std::u16string(wstring_from_utf8(map).view());
        });
        import_map_image_node_dialog(target, draped, surface);
      }
      return last_child_of<dv_GUIPanel>(target);
    }
    if (folder != nullptr && type == kDxfDrawingNodeType) {
      dialogs.answer_file(wxString::FromUTF8(dir.file("Site plan.dxf")));
      folder->load_dxf_into_node(type);
      return last_child_of<dv_GUIPanel>(folder);
    }
    if (folder != nullptr && type == kPointCloudNodeType) {
      dialogs.answer_file(wxString::FromUTF8(dir.file("Cloud.obj")));
      folder->import_points_or_geometry(type);
      return last_child_of<dv_GUIPanel>(folder);
    }
    if (folder != nullptr && type == kGridNodeType) {
      folder->insert_grid(type);
      return last_child_of<dv_GUIPanel>(folder);
    }
    return under(parent, nullptr);
  }

  // Below node, one node of every type its menus, buttons and tool windows
  // offer; then the same below each child, but not below a child of the
  // node's own type (a folder in a folder) or of a type in kept (what
  // another case fills). Every offer must make its node.
  void fill(ScriptedDialogs& dialogs, BoxGUI* node, const std::set<int>& kept = {}) {
    const int type = type_of(node);
    std::set<int> made;
    for (const NodeCreator& c : services.node_types.creators()) {
      if (!made_by_hand(c) || std::find(c.parent_types.begin(), c.parent_types.end(), type) == c.parent_types.end())
        continue;
      for (int offered : c.types) {
        if (!made.insert(offered).second) continue;
        EXPECT_NE(make(dialogs, node, offered), nullptr) << "type " << offered << " under type " << type;
      }
    }
    std::vector<BoxGUI*> children(node->children.data, node->children.data + node->children.count);
    for (BoxGUI* child : children) {
      if (child != nullptr && child->shown_in_tree() && type_of(child) != type && kept.count(type_of(child)) == 0)
        fill(dialogs, child, kept);
    }
  }

  // A new name and place for node and every node below it, where its panel
  // offers them.
  void rename_and_move(BoxGUI* node) {
    const int n = ++renamed;
    if (node->name_widget != nullptr && node->name_widget->parent_window != nullptr)
      node->name_widget->set_name(wstring_from_utf8("Node " + std::to_string(n)));
    if (node->transform_widget != nullptr && node->transform_widget->parent_window != nullptr) {
      DoubleArray values;
      node->transform_widget->get_values(values);
      if (values.count >= 3) {
        values.data[0] += n;
        values.data[1] += 0.5 * n;
        values.data[2] -= 0.25 * n;
        node->transform_widget->set_values(values);
      }
    }
    for (uint64_t c = 0; c < node->children.count; ++c) {
      BoxGUI* child = node->children.data[c];
      if (child != nullptr && child->shown_in_tree()) rename_and_move(child);
    }
    node->request_update(true, false);
  }

  // node and every node below it shown in the tree, in the tree's order.
  static void walk(BoxGUI* node, std::vector<BoxGUI*>& nodes) {
    nodes.push_back(node);
    for (uint64_t c = 0; c < node->children.count; ++c) {
      BoxGUI* child = node->children.data[c];
      if (child != nullptr && child->shown_in_tree()) walk(child, nodes);
    }
  }
  static std::vector<BoxGUI*> nodes_below(BoxGUI* node) {
    std::vector<BoxGUI*> nodes;
    walk(node, nodes);
    return nodes;
  }

  std::string scratch_folder() {
    std::filesystem::create_directories(dir.path() / "records");
    return (dir.path() / "records").string() + "/";
  }
  std::string record_of(BoxGUI* node) { return record_text(node, wstring_from_utf8(scratch_folder())); }

  // A colour scale's range set by hand beyond its data's limits, on a
  // logarithmic scale: what a user does to compare surveys on one scale.
  void set_wide_range(dv_GUIPanel_ColorBar* scale, std::set<wxWindow*>& saved) {
    auto* source = dynamic_cast<dv_GUIPanel_Color*>(scale->find_tree_ancestor());
    if (source == nullptr || scale->auto_range_check.check_box == nullptr || scale->log_scale.check_box == nullptr ||
        scale->range_min.value_entry == nullptr || scale->range_max.value_entry == nullptr)
      return;
    wxCheckBox* automatic = scale->auto_range_check.check_box;
    automatic->SetValue(false);
    send_changed(automatic, wxEVT_CHECKBOX, 0);
    wxCheckBox* log = scale->log_scale.check_box;
    log->SetValue(true);
    send_changed(log, wxEVT_CHECKBOX, 1);
    settle(scale);
    const double low = source->data_min - 0.75 * (source->data_max - source->data_min) - 1;
    const double high = source->data_max + 1.5 * (source->data_max - source->data_min) + 2;
    scale->range_min.value_entry->SetValue(wxString::FromUTF8(number_text(low)));
    scale->range_max.value_entry->SetValue(wxString::FromUTF8(number_text(high)));
    settle(scale);
    EXPECT_NEAR(scale->range_min.get_value(), low, 1e-9 * std::fabs(low) + 1e-12);
    EXPECT_NEAR(scale->range_max.get_value(), high, 1e-9 * std::fabs(high) + 1e-12);
    wide_ranges.push_back({scale->range_min.get_value(), scale->range_max.get_value()});
    saved.insert({automatic, log, scale->range_min.value_entry, scale->range_max.value_entry});
  }

  // Every value of the panels of node and the nodes below it set to another
  // one, through the controls; a change counts as a saved value when the
  // node's record changed with it and the control took it, else the control
  // is given its old value back. Two passes: a value set may enable another
  // control (unticking "Auto" the range entries).
  std::vector<SetValue> set_every_value(BoxGUI* node) {
    std::vector<SetValue> set;
    const std::vector<BoxGUI*> nodes = nodes_below(node);
    for (std::size_t n = 0; n < nodes.size(); ++n) {
      std::set<wxWindow*> saved;  // controls whose value the record took
      if (auto* scale = dynamic_cast<dv_GUIPanel_ColorBar*>(nodes[n])) set_wide_range(scale, saved);
      std::set<wxWindow*> done = saved;
      for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t c = 0;; ++c) {
          std::vector<wxWindow*> controls = value_controls(nodes[n]);
          if (c >= controls.size()) break;
          wxWindow* control = controls[c];
          if (done.count(control) != 0 || !control->IsEnabled()) continue;
          const std::string before = record_of(nodes[n]);
          const std::string old_value = shown_value(control);
          const int asked = dialogs().unexpected;
          bool taken = false;
          // The record holds the widgets' values at once; what a change
          // queued runs before the next edit, as between a user's edits,
          // and the node's updates once per pass.
          for (int attempt = 0; !taken && set_other_value(control, attempt, ++values_set); ++attempt) {
            wxTheApp->ProcessPendingEvents();
            controls = value_controls(nodes[n]);
            if (c >= controls.size() || controls[c] != control) break;  // the panel was rebuilt
            taken = record_of(nodes[n]) != before && !is_marked_refused(control);
          }
          // A value may ask something (answered Cancel): the walk
          // goes on, and the count of what it asked is reported.
          asked_while_setting += dialogs().unexpected - asked;
          dialogs().unexpected = asked;
          controls = value_controls(nodes[n]);
          if (c >= controls.size() || controls[c] != control) continue;
          done.insert(control);
          if (taken) saved.insert(control);
          if (!taken) {
            if (auto* text = wxDynamicCast(control, wxTextCtrl)) text->SetValue(wxString::FromUTF8(old_value));
          }
        }
        settle(nodes[n]);
      }
      // What the panel shows once every update ran.
      const std::vector<wxWindow*> controls = value_controls(nodes[n]);
      for (std::size_t c = 0; c < controls.size(); ++c) {
        if (saved.count(controls[c]) == 0) continue;
        set.push_back({n, c, shown_value(controls[c])});
      }
    }
    return set;
  }

  static bool is_marked_refused(wxWindow* control) {
    auto* text = wxDynamicCast(control, wxTextCtrl);
    return text != nullptr && text->GetBackgroundColour() == wxColour("#FFAAAA");
  }

  std::vector<std::string> tree_of(const BoxGUI* node) {
    std::vector<std::string> lines;
    list_tree(tree, node, 0, lines);
    return lines;
  }

  // Until every update the changes asked for has run.
  void settle(BoxGUI* node) { EXPECT_TRUE(wait_for_update(node, 30000)); }

  std::string file_in(const char* folder, const char* name) {
    std::filesystem::create_directories(dir.path() / folder);
    return (dir.path() / folder / name).string();
  }

  using Save = std::function<void(BoxGUI* node, const std::string& path)>;
  using Reopen = std::function<BoxGUI*(const std::string& path)>;
  // Fills node, renames and moves what it holds, saves it into a first
  // folder, reopens that in a fresh main window and saves it again into a
  // second one; the trees and the documents (document, beside the saved
  // file) must match. Reports the nodes saved and back.
  void round_trip(const char* what, BoxGUI* node, const char* file, const char* document, const Save& save,
                  const Reopen& reopen, const std::set<int>& kept = {}) {
    fill(dialogs(), node, kept);
    rename_and_move(node);
    settle(node);
    wide_ranges.clear();
    const std::vector<SetValue> set = set_every_value(node);
    settle(node);
    const std::vector<std::string> saved = tree_of(node);
    std::vector<std::string> records;
    for (BoxGUI* n : nodes_below(node)) records.push_back(record_of(n));
    save(node, file_in("first", file));

    open_fresh_window();
    BoxGUI* reopened = reopen(file_in("first", file));
    ASSERT_NE(reopened, nullptr) << what;
    settle(reopened);
    const std::vector<std::string> back = tree_of(reopened);
    save(reopened, file_in("second", file));

    std::printf("%s: nodes saved / back: %zu / %zu\n", what, saved.size(), back.size());
    EXPECT_EQ(joined(back), joined(saved)) << what << ": the reopened tree";
    const std::vector<BoxGUI*> reopened_nodes = nodes_below(reopened);
    std::size_t values_back = 0;
    for (const SetValue& v : set) {
      ASSERT_LT(v.node, reopened_nodes.size()) << what;
      BoxGUI* n = reopened_nodes[v.node];
      const std::vector<wxWindow*> controls = value_controls(n);
      wxWindow* control = v.control < controls.size() ? controls[v.control] : nullptr;
      const std::string shown = control != nullptr ? shown_value(control) : "(no control)";
      const bool back_as_set = control != nullptr && same_shown(shown, v.shown, control);
      values_back += back_as_set ? 1 : 0;
      EXPECT_TRUE(back_as_set) << what << ": type " << type_of(n) << " \"" << tree->GetItemText(n->tree_item)
                               << "\" control " << v.control << " \"" << (control ? control_label(control) : "")
                               << "\" shows " << shown << ", set " << v.shown;
    }
    for (std::size_t i = 0; i < reopened_nodes.size() && i < records.size(); ++i)
      EXPECT_EQ(record_of(reopened_nodes[i]), records[i]) << what << ": the record of type " << type_of(reopened_nodes[i]);
    std::printf("%s: values set / back: %zu / %zu (%d questions asked while setting)\n", what, set.size(),
                values_back, asked_while_setting);
    check_wide_ranges(what, reopened_nodes);
    const std::string first = testsupport::read_file_bytes(file_in("first", document));
    const std::string again = testsupport::read_file_bytes(file_in("second", document));
    const auto differ = std::mismatch(first.begin(), first.end(), again.begin(), again.end());
    EXPECT_TRUE(!first.empty() && first == again)
        << what << ": the document saved again differs from byte " << (differ.first - first.begin()) << " of "
        << first.size() << " (" << again.size() << " bytes)";
    EXPECT_EQ(dialogs().unexpected, 0) << what;
  }
  ScriptedDialogs& dialogs() { return *scripted; }

  // The colour scales' ranges come back as set, beyond their data: in the
  // panel's entries and in the source's colour mapping.
  void check_wide_ranges(const char* what, const std::vector<BoxGUI*>& nodes) {
    std::size_t k = 0;
    for (BoxGUI* n : nodes) {
      auto* scale = dynamic_cast<dv_GUIPanel_ColorBar*>(n);
      if (scale == nullptr || k >= wide_ranges.size()) continue;
      const auto [low, high] = wide_ranges[k++];
      auto* source = dynamic_cast<dv_GUIPanel_Color*>(scale->find_tree_ancestor());
      ASSERT_NE(source, nullptr) << what;
      EXPECT_FALSE(scale->auto_range_check.get_value()) << what;
      EXPECT_TRUE(scale->log_scale.get_value()) << what;
      EXPECT_DOUBLE_EQ(scale->range_min.get_value(), low) << what;
      EXPECT_DOUBLE_EQ(scale->range_max.get_value(), high) << what;
      EXPECT_DOUBLE_EQ(source->range_min, low) << what;
      EXPECT_DOUBLE_EQ(source->range_max, high) << what;
      EXPECT_LT(low, source->data_min) << what;
      EXPECT_GT(high, source->data_max) << what;
      if (k == 1) keep_picture_of(scale);
    }
    EXPECT_EQ(k, wide_ranges.size()) << what << ": colour scales reopened";
    std::printf("%s: colour scales set beyond their data / back: %zu / %zu\n", what, wide_ranges.size(), k);
  }

  // The main window showing the reopened colour scale's panel, written to
  // the file BRELITH_ROUND_TRIP_PICTURE names (when it is set).
  void keep_picture_of(BoxGUI* node) {
    const char* path = std::getenv("BRELITH_ROUND_TRIP_PICTURE");
    if (path == nullptr || *path == 0) return;
    // Wide enough for the panel's rows.
    frame->SetSize(1400, 900);
    tree->SelectItem(node->tree_item);
    tree->EnsureVisible(node->tree_item);
    settle(node);
    pump_events(300);
    frame->Raise();
    frame->Update();
    const wxRect rect = frame->GetScreenRect();
    wxBitmap bitmap(rect.width, rect.height, 24);
    {
      wxWindowDC shown(frame);
      wxMemoryDC memory(bitmap);
      memory.Blit(0, 0, rect.width, rect.height, &shown, 0, 0);
    }
    EXPECT_TRUE(bitmap.ConvertToImage().SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)) << path;
  }

  testsupport::TempDir dir;
  std::unique_ptr<ScriptedDialogs> scripted = std::make_unique<ScriptedDialogs>(services);
  dv_GUIPanel_Root* home_node = nullptr;
  int renamed = 0;
  int maps = 0;
  int values_set = 0;
  int asked_while_setting = 0;
  std::vector<std::pair<double, double>> wide_ranges;
};

}  // namespace

TEST_F(SceneRoundTrip, AnObjectFileReopensWithEveryNodeItsFoldersOffer) {
  auto* folder = last_child_of<dv_GUIPanel_Data>(home_node);
  ASSERT_NE(folder, nullptr);
  round_trip(
      "object file", folder, "objects.json", "objects.json",
      [this](BoxGUI* node, const std::string& path) {
        dialogs().answer_file(wxString::FromUTF8(path));
        static_cast<dv_GUIPanel_Data*>(node)->save_graphic_objects_file();
      },
      [this](const std::string& path) -> BoxGUI* {
        auto* standing = last_child_of<dv_GUIPanel_Data>(home_node);
        if (standing == nullptr) return nullptr;
        dialogs().answer_file(wxString::FromUTF8(path));
        standing->load_graphic_objects_file();
        return last_child_of<dv_GUIPanel_Data>(standing);
      });
}

// The job's scene as "New Project" makes it, one "Next" stage, then what its
// nodes offer; its ERT projects as made (their scenes are the next case's).
TEST_F(SceneRoundTrip, AJobFileReopensWithItsGlobalSectionsStagesAndObjects) {
  home_node->create_job_scene();
  auto* job = last_child_of<dv_GUIPanel_Pradel>(home_node);
  ASSERT_NE(job, nullptr);
  job->build_intermediate_ert_model();
  round_trip(
      "job file", job, "job.json", "job.json",
      [this](BoxGUI* node, const std::string& path) {
        dialogs().answer_file(wxString::FromUTF8(path));
        static_cast<dv_GUIPanel_Pradel*>(node)->export_job_json();
      },
      [this](const std::string& path) -> BoxGUI* {
        dialogs().answer_file(wxString::FromUTF8(path));
        home_node->import_section();
        return last_child_of<dv_GUIPanel_Pradel>(home_node);
      },
      {kErtRootNodeType});
}

// A project with electrodes, measurements, a topography layer and a mesh
// with its models, opened and reopened by the Action Tool's "Load".
TEST_F(SceneRoundTrip, AnErtProjectsSceneReopensWithEveryNodeItsNodesOffer) {
  ErtDataset data;
  fill_line_electrodes(data.electrodes, 6);
  fill_dipole_quadrupoles(data.quadrupoles, 6);
  // A model of every kind: resistivity, IP (and its metal factor),
  // sensitivity and one entity.
  MeshModel& mesh = data.mesh;
  fill_box_mesh(mesh, 8, 5, 5);
  const uint64_t cells = mesh.cell_count();
  ASSERT_TRUE(mesh.chargeability.resize(cells) && mesh.sensitivity.resize(cells) && mesh.entity_values.resize(cells, 1) &&
              mesh.entity_names.push_back_copy(wstring_from_utf16(u"Clay")));
  for (uint64_t c = 0; c < cells; ++c) {
    mesh.chargeability.data[c] = 0.001 * static_cast<double>(c % 7);
    mesh.sensitivity.data[c] = 1.0 / static_cast<double>(c + 1);
    mesh.entity_values.at(c, 0) = static_cast<double>(c % 3);
  }
  SurfaceSet& topography = data.topography;
  ASSERT_TRUE(topography.surface_x.resize(1) && topography.surface_y.resize(1) && topography.surface_z.resize(1) &&
              topography.is_topography.resize(1));
  topography.surface_x.data[0] = make_array<double>({0, 10, 0, 10});
  topography.surface_y.data[0] = make_array<double>({0, 0, 10, 10});
  topography.surface_z.data[0] = make_array<double>({0, 0.5, 0.2, 0.7});
  topography.is_topography.data[0] = 1;
  const std::string source = dir.file("Line.data");
  ASSERT_TRUE(write_dataset_file(data, wstring_from_utf8(source)));
  const Reopen open = [this](const std::string& path) -> BoxGUI* {
    dialogs().answer_files({wxString::FromUTF8(path)});
    dialogs().answer(wxID_OK);  // the data summary
    if (!choose_data_files(home_node, 0)) return nullptr;
    return last_child_of<dv_GUIPanel_ErtRoot>(home_node);
  };
  BoxGUI* root = open(source);
  ASSERT_NE(root, nullptr);
  round_trip(
      "ERT project scene", root, "Line.data", "Line.json",
      [this](BoxGUI* node, const std::string& path) {
        dialogs().answer_file(wxString::FromUTF8(path));
        EXPECT_TRUE(static_cast<dv_GUIPanel_ErtRoot*>(node)->save_data_file(WString()));
      },
      open);
}

}  // namespace scene_round_trip_gui_test
