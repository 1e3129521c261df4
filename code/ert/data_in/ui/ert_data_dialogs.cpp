/*
 * Connects the data tools to the user: it asks for files and values, runs the append,
 * rototranslation, merge and summary code, and then marks what changed so that the scene is
 * refreshed. The root commands are entered in a ToolRegistry at the end and work on the data of
 * the root node they receive. Rototranslations from the menu and those offered for big coordinates
 * both pass through show_rototranslation_dialog, which shares one history in the program's session
 * memory. File commands end quietly when their file dialog is cancelled.
 */
#include "code/ert/data_in/ui/ert_data_dialogs.h"

#include <wx/busyinfo.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "code/ert/data_in/data_append.h"
#include "code/ert/ert_tool_openers.h"
#include "code/ert/data_in/data_in_texts.h"
#include "code/ert/data_in/data_summary.h"
#include "code/ert/data_in/ert_data_loading.h"
#include "code/ert/data_in/multi_transmitter_merge.h"
#include "code/ert/ui/electrode_tool_fields.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/ert/root_transform_notice.h"
#include "code/i18n/type_tags.h"
#include "code/objects/matrix/ui/matrix3d_delimiter.h"
#include "code/objects/matrix/ui/matrix3d_section.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "core/change_stamp.h"
#include "core/path.h"
#include "core/point_groups.h"
#include "ert/project/project_writer.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/data_errors_and_robust_inversion.h"
#include "generated/i18n/catalog/file_choosers.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"
#include "generated/i18n/catalog/mesh_settings.h"
#include "generated/i18n/catalog/rototranslation_and_sorting.h"

namespace {

constexpr double kAngleLimit = 360;
// A third state, 2, is written by offer_local_coordinates when the user refuses for all files.
constexpr uint64_t kAskEachFile = 0, kTranslateAll = 1;

const char16_t kAppendWildcard[] =
    u"DATA files (*.data;*.wDat;*.txt)|*.data;*.wDat;*.txt|Viewer files (*.vwer)|*.vwer|Iris Bin files "
    u"(*.bin;*.binx;*.rpp)|*.bin;*.binx;*.rpp|All files (*.*)|*.*";
const char16_t kConfigurationWildcard[] = u"DATA files (*.data;*.txt)|*.data;*.txt|Viewer files (*.vwer)|*.vwer|All files (*.*)|*.*";
const char16_t kRppWildcard[] = u"RPP files (*.rpp)|*.rpp";
const char16_t kMergedWildcard[] = u"DATA files (*.data)|*.data|All files (*.*)|*.*";

wxString wx_catalogue(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }

// The dialog edits fields in place, so the caller reads the answers from the same array
// afterwards.
bool ask_fields(DialogService& dialogs, wxWindow* parent, const wxString& title, InputFieldArray& fields,
                WString message = WString()) {
  wxInputDialog dialog(parent, dialogs, title, &fields, std::move(message), false);
  return dialogs.show_modal(dialog) == wxID_OK;
}

InputFieldValue choice_field(const MessageEntry& label, WStringArray choices) {
  InputFieldValue f;
  f.set_text(catalogue_text(label));
  f.set_kind_choice();
  f.choices = std::move(choices);
  return f;
}

// "New Rototranslation" or a history row: false when cancelled.
bool choose_from_history(DialogService& dialogs, wxWindow* parent, const RototranslationMemory& memory,
                         Rototranslation& r) {
  const wxString title = wx_catalogue(msg_ert_data_rototranslation);
  WStringArray sources;
  sources.push_back_copy(catalogue_text(msg_new_rototranslation));
  sources.push_back_copy(catalogue_text(msg_choose_from_history));
  InputFieldArray source;
  source.push_back_copy(choice_field(msg_type, std::move(sources)));
  if (!ask_fields(dialogs, parent, title, source)) return false;
  // The choice is recognised by its translated text, so the comparison must use the same catalogue
  // entry that filled the list. Returning here leaves r as it came in, and the value dialog starts
  // from it.
  if (source.data[0].get_text().view() == std::u16string_view(tr(msg_new_rototranslation))) return true;
  WStringArray entries;
  const DynArray<Rototranslation>& history = memory.history;
  // The texts double as keys: the chosen one is looked up again in the history below, so both
  // places must use history_entry_text.
  for (uint64_t i = 0; i < history.count; ++i) entries.push_back_copy(history_entry_text(history.data[i]));
  InputFieldArray fields;
  fields.push_back_copy(choice_field(msg_ert_data_rototranslation, std::move(entries)));
  fields.push_back_copy(bool_input_field(msg_reverse, true));
  if (!ask_fields(dialogs, parent, title, fields)) return false;
  history_values_for_entry(memory, fields.data[0].get_text().view(), fields.data[1].get_bool(), r);
  return true;
}

// The four values through the main dialog's fields (shown unless silent):
// false when cancelled. The fields refuse numbers that are not finite and
// angles beyond a full turn.
bool confirm_values(DialogService& dialogs, wxWindow* parent, Rototranslation& r, bool silent) {
  InputFieldArray fields;
  InputFieldValue angle = real_input_field(catalogue_text(msg_angle_deg), 0);
  angle.has_min = angle.has_max = true;
  angle.real_min = -kAngleLimit;
  angle.real_max = kAngleLimit;
  angle.min_inclusive = angle.max_inclusive = true;
  // The angle enters as text, after its limits are set, and is read back from the field like the
  // other three values.
  angle.parse_text(format_double(r.angle));
  fields.push_back_copy(std::move(angle));
  fields.push_back_copy(real_input_field(wstring_from_utf16(u"X"), r.x));
  fields.push_back_copy(real_input_field(wstring_from_utf16(u"Y"), r.y));
  fields.push_back_copy(real_input_field(wstring_from_utf16(u"Z"), r.z));
  // A silent call skips the window but still fills the fields and reads them back, so both ways
  // take their values from the same place.
  if (!silent && !ask_fields(dialogs, parent, wx_catalogue(msg_ert_data_rototranslation), fields)) return false;
  r = {fields.data[0].get_double(), fields.data[1].get_double(), fields.data[2].get_double(),
       fields.data[3].get_double()};
  return true;
}

void move_placement(dvt_PosRotScal* widget, const Rototranslation& r) {
  if (widget == nullptr) return;
  DoubleArray values;
  widget->get_values(values);
  // The indices below reach up to 5, so a widget that yields too few values is left unchanged.
  if (values.count < kTransformValueCount) return;
  values.data[0] += r.x;
  values.data[1] += r.y;
  values.data[2] += r.z;
  values.data[5] += r.angle;  // rotation about z
  widget->set_values(values);
  schedule_update(widget);
}

// Rows hold x, y, z in the first three columns; a matrix with fewer columns has no points to turn.
// The angle is already in radians, while the one in r is in degrees and is not used here.
void rotate_rows(Matrix& points, double radians, const Rototranslation& r) {
  if (points.cols < 3) return;
  for (uint64_t i = 0; i < points.rows; ++i) {
    rotate_point(points.at(i, 0), points.at(i, 1), points.at(i, 2), radians, r.x, r.y, r.z);
  }
}

WString tagged(const char16_t* tag) { return wstring_from_utf16(tag); }

// The chosen paths of a file dialog; false when it was cancelled.
bool ask_paths(DialogService& dialogs, wxWindow* parent, const MessageEntry& title, const char16_t* wildcard,
               long style, wxArrayString& paths) {
  wxFileDialog dialog(parent, wx_catalogue(title), wxEmptyString, wxEmptyString,
                      to_wx_string(std::u16string_view(wildcard)), style);
  if (dialogs.show_modal(dialog) != wxID_OK) return false;
  if (style & wxFD_MULTIPLE) {
    paths = dialogs.chosen_paths(dialog);
  } else {
    // Single choice gives exactly one entry, which is why a caller that did not ask for several
    // files may read element 0.
    paths.Clear();
    paths.Add(dialogs.chosen_path(dialog));
  }
  return true;
}

}  // namespace

// Works on loose tables, so it can describe a dataset that belongs to no root node.
void show_data_summary(DialogService& dialogs, const RunSettings& settings, const ElectrodeTable& electrodes,
                       const QuadrupoleTable& quadrupoles, const SurfaceSet& topography, const MeshModel& mesh,
                       bool with_inversion_settings) {
  show_message_box(dialogs,
                   data_summary_text(settings, electrodes, quadrupoles, topography, mesh, with_inversion_settings),
                   wstring_from_utf16(u"Message"), wxOK | wxCENTRE);
}

void show_data_summary(dv_GUIPanel_ErtRoot* root) {
  if (root == nullptr) return;
  const ErtProjectData& d = root->data;
  show_data_summary(dialog_service(*root), d.settings, d.electrodes, d.quadrupoles, d.topography, d.mesh, false);
}

// Brings the scene objects that lie in data coordinates along with the data, so that sections,
// delimiters and images stay where they were relative to the electrodes. It changes the nodes
// alone; the tables must be moved separately with the same values, or the two drift apart.
void move_scene_nodes(BoxGUI* parent, const Rototranslation& r) {
  if (parent == nullptr) return;
  const double radians = r.angle * std::numbers::pi / 180.0;
  const DynArray<BoxGUI*> objects = parent->find_children_with_tag(tagged(tag_dv_GUIPanel_Data));
  // The direct children are searched here, not the whole subtree, and the first match alone is
  // moved.
  if (objects.count != 0) move_placement(objects.data[0]->transform_widget, r);
  const DynArray<BoxGUI*> sections = parent->find_descendants_with_tag(tagged(tag_dvp_Matrix3D_Section));
  for (uint64_t i = 0; i < sections.count; ++i) {
    auto* section = dynamic_cast<dvp_Matrix3D_Section*>(sections.data[i]);
    if (section == nullptr) continue;
    // Points into the section itself, so the rotation changes its centre directly; the control is
    // then scheduled to redraw.
    double* p = section->section_control.section.centre;
    rotate_point(p[0], p[1], p[2], radians, r.x, r.y, r.z);
    schedule_update(&section->section_control);
    // A curved section also follows a polyline. Its points are turned as well and a new stamp is
    // taken, so that the change can be noticed.
    if (section->has_type_tag(tagged(tag_dvp_Matrix3D_CurvSect))) {
      rotate_rows(section->fence_polyline, radians, r);
      take_change_stamp(section->polyline_stamp);
      section->request_update(true, false);
    }
  }
  const DynArray<BoxGUI*> delimiters = parent->find_descendants_with_tag(tagged(tag_dv_GUIPanel_Matrix3D_Delimiter));
  for (uint64_t i = 0; i < delimiters.count; ++i) {
    auto* delimiter = dynamic_cast<dv_GUIPanel_Matrix3D_Delimiter*>(delimiters.data[i]);
    if (delimiter == nullptr) continue;
    rotate_rows(delimiter->polyline, radians, r);
    take_change_stamp(delimiter->polyline_stamp);
    // The delimiter asks its tree ancestor for the update, if it has one, rather than itself.
    if (BoxGUI* above = delimiter->find_tree_ancestor()) above->request_update(true, false);
  }
  const DynArray<BoxGUI*> layers = parent->find_descendants_with_tag(tagged(tag_dv_GUIPanel_SR_TopoLayer));
  if (layers.count == 0) return;
  // Images are sought below the first topography layer only, once for each of the two image tags.
  for (const char16_t* tag : {tag_dvp_GMapImageTex, tag_dvp_ImageTex}) {
    const DynArray<BoxGUI*> images = layers.data[0]->find_descendants_with_tag(tagged(tag));
    for (uint64_t i = 0; i < images.count; ++i) move_placement(images.data[i]->transform_widget, r);
  }
}

// angle, x, y and z are both input and output: they supply the proposal and, on true, return the
// confirmed values. The order inside matters: values are confirmed before they enter the history,
// and the history is updated before the data moves. A cancelled dialog returns false with data,
// scene and history unchanged.
bool show_rototranslation_dialog(BoxGUI* parent, RunSettings& settings, ElectrodeTable& electrodes,
                                 SurfaceSet& topography, MeshModel& mesh, double& angle, double& x, double& y,
                                 double& z, bool topography_only, bool silent) {
  Rototranslation r{angle, x, y, z};
  RototranslationMemory& memory = program_services(*parent).session.at(kRototranslationMemory);
  DialogService& dialogs = dialog_service(*parent);
  // The history is offered just when there is nothing better to start from: the incoming values
  // are all zero, the call may show windows and an earlier row exists. Values that are already
  // proposed go straight to the value dialog.
  if (r.is_zero() && !silent && memory.history.count != 0 && !choose_from_history(dialogs, parent, memory, r)) {
    return false;
  }
  // Brings a proposed angle into the field's range: 400 would exceed the limit of 360 but becomes
  // 40. The user may still type up to 360 either way, and that value is kept as typed.
  r.angle = normalised_angle(r.angle);
  angle = r.angle;
  if (!confirm_values(dialogs, parent, r, silent)) return false;
  remember_rototranslation(memory, r);
  apply_rototranslation(settings, electrodes, topography, mesh, r, topography_only);
  // A topography-only move leaves the electrodes in place, so the scene objects that go with them
  // must stay too.
  if (!topography_only) move_scene_nodes(parent, r);
  angle = r.angle, x = r.x, y = r.y, z = r.z;
  return true;
}

// angle is the starting proposal; the dialog changes this local copy, and the log line is then
// written from the confirmed values.
void log_rototranslation(dv_GUIPanel_ErtRoot* root, double angle) {
  if (root == nullptr) return;
  ErtProjectData& d = root->data;
  double x = 0, y = 0, z = 0;
  if (!show_rototranslation_dialog(root, d.settings, d.electrodes, d.topography, d.mesh, angle, x, y, z, false,
                                   false)) {
    return;
  }
  WStringArray entry;
  entry.push_back_copy(rototranslation_log_text({angle, x, y, z}));
  append_project_log(root, std::move(entry));
  // The move may have touched the electrodes, quadrupoles, topography and mesh, so the four stamps
  // are renewed before the update is requested.
  take_change_stamp(d.electrode_stamp);
  take_change_stamp(d.quadrupole_stamp);
  take_change_stamp(d.topography_stamp);
  take_change_stamp(d.mesh_stamp);
  root->request_update(true, false);
}

// apply_to_all carries the answer from one file to the next, so the caller must pass the same
// variable for the whole run. Files without big coordinates return at once and do not change it.
void offer_local_coordinates(BoxGUI* parent, RunSettings& settings, ElectrodeTable& electrodes,
                             SurfaceSet& topography, MeshModel& mesh, WStringArray& log_lines,
                             uint64_t& apply_to_all) {
  if (!has_big_coordinates(electrodes)) return;
  // Kept because the answer below may change apply_to_all. The file at which the user ticks the
  // box must still show the value dialog, and that depends on the state at entry, not on the new
  // one.
  const uint64_t at_entry = apply_to_all;
  if (at_entry == kAskEachFile) {
    InputFieldArray fields;
    InputFieldValue all;
    all.set_text(wstring_from_utf16(u"Apply to All"));
    all.set_kind_bool();
    fields.push_back_copy(std::move(all));
    const bool accepted = ask_fields(dialog_service(*parent), parent, wxString("Message"), fields,
                                     catalogue_text(msg_big_coordinates_translate_to_local));
    // The tick is read after a refusal too: accepting with it gives 1, so later files are moved
    // without a question; refusing gives 2, so later files are skipped by the branch below.
    if (fields.data[0].get_bool()) apply_to_all = accepted ? 1 : 2;
    if (!accepted) return;
  } else if (at_entry != kTranslateAll) {
    return;
  }
  LocalTranslation& last_local = program_services(*parent).session.at(kRototranslationMemory).last_local;
  Rototranslation r = local_coordinates_proposal(electrodes, last_local);
  // The members of r are passed by reference, so after success r holds what the user confirmed,
  // and both the log line and the remembered translation use those values.
  if (!show_rototranslation_dialog(parent, settings, electrodes, topography, mesh, r.angle, r.x, r.y, r.z, false,
                                   at_entry != kAskEachFile)) {
    return;
  }
  log_lines.push_back_copy(rototranslation_log_text(r));
  // Stored after acceptance, so that the next proposal repeats this shift. If the first file moves
  // by -512000 in x, the second is offered -512000 as well, even if its own smallest x would
  // suggest another multiple.
  last_local = {r.x, r.y};
}

void check_electrode_z_surface(DialogService& dialogs, const ElectrodeTable& electrodes) {
  const uint64_t bad = bad_z_surface_count(electrodes);
  if (bad != 0) show_message_box(dialogs, bad_z_surface_warning(bad), wstring_from_utf16(u"Message"), wxOK);
}

void warn_if_root_transformed(BoxGUI* root) {
  if (root == nullptr || root->transform_widget == nullptr) return;
  const TransformValues& v = root->transform_widget->values;
  bool identity = true;
  // The neutral placement is position 0, rotation 0 and scale 1 on the three axes, compared
  // exactly, so even a tiny shift brings up the message.
  for (int k = 0; k < 3; ++k) identity = identity && v.position[k] == 0 && v.rotation[k] == 0 && v.scale[k] == 1;
  if (!identity) show_message_box(dialog_service(*root), tr(msg_rototranslation_ignored_on_export), u"Message", wxOK);
}

// ---- the root's append commands ----

void append_electrodes_and_data(dv_GUIPanel_ErtRoot* root) {
  if (root == nullptr) return;
  wxArrayString chosen;
  if (!ask_paths(dialog_service(*root), root, msg_choose_the_file_name, kAppendWildcard,
                 wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR | wxFD_MULTIPLE, chosen)) {
    return;
  }
  WStringArray paths;
  for (const wxString& p : chosen) paths.push_back_copy(from_wx_string(p));
  AppendRunResult result;
  {
    // The inner block limits the life of the notice: it disappears before the summary or the
    // update below.
    wxBusyInfo notice(wx_catalogue(msg_please_wait_working));
    // Lives for this one run, so a tick on "Apply to All" is forgotten when the command is started
    // again. The callback refers to it directly and must not outlive this block.
    uint64_t apply_to_all = kAskEachFile;
    result = append_data_files(root->data, paths, iris_ip_window(program_services(*root).settings.document),
                               [root, &apply_to_all](ErtDataset& file, WStringArray& lines) {
                                 offer_local_coordinates(root, file.settings, file.electrodes, file.topography,
                                                         file.mesh, lines, apply_to_all);
                               });
  }
  // The summary and the new electrode and quadrupole stamps are reserved for a run that completed.
  if (result.completed) {
    show_data_summary(root);
    take_change_stamp(root->data.electrode_stamp);
    take_change_stamp(root->data.quadrupole_stamp);
  }
  // Also after a failed read: the files merged before it must show.
  root->request_update(true, false);
}

void append_configuration(dv_GUIPanel_ErtRoot* root) {
  if (root == nullptr) return;
  wxArrayString chosen;
  if (!ask_paths(dialog_service(*root), root, msg_choose_the_data_file_name, kConfigurationWildcard,
                 wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR, chosen)) {
    return;
  }
  bool ok = false;
  {
    wxBusyInfo notice(wx_catalogue(msg_please_wait_working));
    // The file dialog was opened for a single file, so there is one path to take. The root is
    // updated only if the append succeeded.
    ok = append_configuration_file(root->data, from_wx_string(chosen[0]));
  }
  if (ok) root->request_update(true, false);
}

// ---- the multi-transmitter merge ----

void run_multi_transmitter_merge(DialogService& dialogs, wxWindow* parent, uint64_t ip_window) {
  wxArrayString chosen;
  if (!ask_paths(dialogs, parent, msg_choose_the_file_name, kRppWildcard,
                 wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR | wxFD_MULTIPLE, chosen)) {
    return;
  }
  // Gathers the files in the order chosen; the first one accepted sets the lists that the others
  // must match.
  MultiTransmitterMerge merge;
  for (const wxString& chosen_path : chosen) {
    const WString path = normalize_path(from_wx_string(chosen_path));
    // Declared inside the loop so that each file starts with empty tables: add_transmitter_file
    // consumes them. The settings read from a file are not carried into the merged result.
    RunSettings settings;
    ElectrodeTable electrodes;
    QuadrupoleTable quadrupoles;
    InstrumentNumberPairs pairs;
    // A file that does not load is passed over without a message here, since the reader reports
    // its own failure; the remaining files still get their turn.
    if (!load_ert_data_file(copy_wstring(path), settings, electrodes, quadrupoles, &pairs, ip_window)) continue;
    // An invalid file and one whose electrodes were refused lead to the same message, and the loop
    // goes on without it.
    if (add_transmitter_file(merge, electrodes, quadrupoles, pairs) != TransmitterFile::kMerged) {
      show_message(dialogs, invalid_file_text(path));
    }
  }
  finish_transmitter_merge(merge);
  // With fewer than two files taken in there is nothing joined to save, so no file name is asked
  // for.
  if (merge.counted_files < 2) return;
  wxArrayString out;
  if (!ask_paths(dialogs, parent, msg_choose_the_data_file_name, kMergedWildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                 out)) {
    return;
  }
  // Default settings and an empty topography and mesh complete the call, so the electrodes and
  // quadrupoles are the content that comes from the merge.
  RunSettings settings;
  SurfaceSet topography;
  MeshModel mesh;
  ProgressNode progress;
  // A failed write reports itself ("Error: Can not save the file ").
  save_configuration(progress, normalize_path(from_wx_string(out[0])), false, settings,
                     merge.electrodes, merge.quadrupoles, topography, mesh);
}

void register_ert_root_tools(ToolRegistry& tools) {
  using Summary = void (*)(dv_GUIPanel_ErtRoot*);
  // show_data_summary has two overloads, and the cast selects the one that takes a root node. The
  // project info tool below is bound to the same function.
  tools.add(kShowDataSummary, std::function<ErtRootAction>(static_cast<Summary>(&show_data_summary)));
  tools.add(kAppendElectrodesAndData, std::function<ErtRootAction>(&append_electrodes_and_data));
  tools.add(kAppendConfiguration, std::function<ErtRootAction>(&append_configuration));
  // Unlike the other commands, this one also takes a number, the angle from which the dialog
  // starts.
  tools.add(kRototranslationDialog, std::function<void(dv_GUIPanel_ErtRoot*, double)>(&log_rototranslation));
  tools.add(kShowProjectInfo, std::function<ErtRootAction>(static_cast<Summary>(&show_data_summary)));
}
