/*
 * Saves the project's quadrupoles as a sequence file, working on copies of the electrode and
 * quadrupole tables so that the project's own stay as they are. The path is chosen first, then the
 * coordinates may be simplified, and the measurement ids decide the route. Quadrupoles that share
 * no ids go straight to the general export; those that do need the unit questions, whose answers
 * fill a MultiUnitSequence that is built and then written. Cancelling the file chooser or a unit
 * form makes the export return false, whereas answering No to the simplification only keeps the
 * coordinates.
 */
#include "code/ert/sequences/ui/sequence_export_dialogs.h"

#include <wx/filedlg.h>

#include "code/ert/ui/ert_root_node.h"
#include "code/ert/sequences/sequence_export.h"
#include "code/i18n/catalogue_text.h"
#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/number_format.h"
#include "core/path.h"
#include "core/progress_node.h"
#include "core/text_file.h"
#include "ert/exchange/conversion_rerun.h"
#include "ert/exchange/export_dispatch.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/electrode_coordinates_and_topography.h"
#include "generated/i18n/catalog/electrodes.h"
#include "generated/i18n/catalog/error_and_warning_messages.h"
#include "generated/i18n/catalog/file_choosers.h"
#include "generated/i18n/catalog/quadrupole_views_and_multi_unit_sequences.h"

namespace {

WString text_of(std::u16string_view s) { return wstring_from_utf16(s); }

wxString wx_text(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }

// The dialog works on the caller's array through a pointer, so callers read the answers from the
// same fields once this returns true.
bool ask_fields(DialogService& dialogs, wxWindow* parent, InputFieldArray& fields, WString message) {
  wxInputDialog dialog(parent, dialogs, wx_text(msg_export), &fields, std::move(message), false);
  return dialogs.show_modal(dialog) == wxID_OK;
}

// Takes the one-based unit number, whereas units are stored zero-based: names.data[0] holds
// unit_name(1).
WString unit_name(uint64_t u) {
  WString name = text_of(u"Syscal ");
  name.append(format_double(static_cast<double>(u)));
  return name;
}

// The preset is an index into choices, and one past the end selects nothing here. The kind is set
// before the preset text is parsed.
InputFieldValue choice_field(WString label, const WStringArray& choices, uint64_t preset) {
  InputFieldValue f;
  f.set_text(std::move(label));
  f.set_kind_choice();
  for (uint64_t i = 0; i < choices.count; ++i) f.choices.push_back_copy(copy_wstring(choices.data[i]));
  if (preset < choices.count) f.parse_text(copy_wstring(choices.data[preset]));
  return f;
}

// The conversion table beside the export file; a failure is shown and the
// export goes on.
void save_conversion_table(DialogService& dialogs, const ElectrodeTable& electrodes, const WString& export_path) {
  const WString path = conversion_table_path(export_path);
  if (write_text_file(conversion_table_text(electrodes), copy_wstring(path))) return;
  WString message = catalogue_text(msg_error_can_not_save_the_file);
  message.append(path);
  show_message_box(dialogs, message, text_of(u"Message"), wxOK);
}

// The units, the unit of every cable and the channels; false on Cancel.
bool ask_units(DialogService& dialogs, wxWindow* parent, const ElectrodeTable& electrodes,
               MultiUnitSequence& sequence) {
  WStringArray counts;
  // These texts are also what the answer is compared with below, so the form and the lookup have
  // to share this one array.
  for (uint64_t u = 1; u <= 16; ++u) counts.push_back_copy(format_double(static_cast<double>(u)));
  InputFieldArray unit_count;
  unit_count.push_back_copy(choice_field(catalogue_text(msg_number_of_syscal_georesistivimeters), counts, 1));
  if (!ask_fields(dialogs, parent, unit_count, WString())) return false;
  // The form returns text, so the count is recovered from its position: a match at index 1 gives 2
  // units. Without a match the count stays 1, so there is at least one unit.
  uint64_t units = 1;
  for (uint64_t i = 0; i < counts.count; ++i)
    if (counts.data[i].equals(unit_count.data[0].get_text())) units = i + 1;

  WStringArray names;
  for (uint64_t u = 1; u <= units; ++u) names.push_back_copy(unit_name(u));
  InputFieldArray groups;
  // One field per cable, in cable order, each preset to the first unit. Field c therefore answers
  // for cable c when the groups are read back.
  for (uint64_t c = 0; c < electrodes.cable_names.count; ++c)
    groups.push_back_copy(choice_field(copy_wstring(electrodes.cable_names.data[c]), names, 0));
  if (!ask_fields(dialogs, parent, groups, catalogue_text(msg_group))) return false;
  // Zero-based unit of each cable, found by comparing the chosen text with the unit names. A cable
  // whose text matches no name stays with unit 0.
  std::vector<uint64_t> cable_unit(electrodes.cable_names.count, 0);
  for (uint64_t c = 0; c < groups.count; ++c)
    for (uint64_t u = 0; u < names.count; ++u)
      if (names.data[u].equals(groups.data[c].get_text())) cable_unit[c] = u;
  // Sized to the electrode count up front, because electrodes that the loop skips must still have
  // an entry, namely unit 0.
  sequence.electrode_units.assign(electrodes.count, 0);
  std::vector<uint64_t> per_unit(units, 0);
  for (uint64_t i = 0; i < electrodes.count; ++i) {
    const int64_t c = electrodes.cable_index.data[i];
    // A cable index that is negative or beyond the list leaves the electrode on unit 0 and out of
    // the per-unit totals. The sign is tested before the cast to unsigned.
    if (c < 0 || static_cast<uint64_t>(c) >= cable_unit.size()) continue;
    sequence.electrode_units[i] = cable_unit[static_cast<uint64_t>(c)];
    ++per_unit[cable_unit[static_cast<uint64_t>(c)]];
  }
  WString summary;
  for (uint64_t u = 0; u < units; ++u) {
    summary.append(names.data[u]);
    summary.append(text_of(u" = "));
    summary.append(format_double(static_cast<double>(per_unit[u])));
    summary.append(text_of(u" el\r\n"));
  }
  // Purely informative: the answer is ignored and the channel form follows whatever is pressed.
  show_message_box(dialogs, summary, text_of(u"Message"), wxOK);

  InputFieldArray channels;
  // One whole-number field per unit, from 1 to 100 with both ends allowed, starting at 20. The
  // fields follow unit order, so channel_counts[u] belongs to the unit that electrode_units calls
  // u.
  for (uint64_t u = 0; u < units; ++u) {
    InputFieldValue f;
    f.set_text(copy_wstring(names.data[u]));
    f.kind = kFieldUnsigned;
    f.has_min = f.has_max = true;
    f.unsigned_min = 1;
    f.unsigned_max = 100;
    f.min_inclusive = f.max_inclusive = true;
    f.parse_text(text_of(u"20"));
    channels.push_back_copy(std::move(f));
  }
  if (!ask_fields(dialogs, parent, channels, catalogue_text(msg_number_of_channels))) return false;
  // Cleared before filling, so the list ends with exactly one count per unit.
  sequence.channel_counts.clear();
  for (uint64_t u = 0; u < units; ++u) sequence.channel_counts.push_back(channels.data[u].unsigned_value);
  return true;
}

}  // namespace

bool export_acquisition_sequence(wxWindow* parent, dv_GUIPanel_ErtRoot* root) {
  if (root == nullptr) return false;
  ErtProjectData& data = root->data;
  DialogService& dialogs = dialog_service(*root);
  wxFileDialog chooser(parent, wx_text(msg_choose_the_file_name), wxString(), wxString(), "Electre file (*.txt)|*.txt",
                       wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
  if (dialogs.show_modal(chooser) != wxID_OK) return false;
  const WString path = normalize_path(from_wx_string(dialogs.chosen_path(chooser)));

  ElectrodeTable electrodes;
  if (!copy_electrode_table_for_import(electrodes, data.electrodes)) return false;
  // The question is put only when the coordinates are not already simple, because the && stops
  // before the message box otherwise.
  if (!coordinates_are_simple(electrodes) &&
      show_message_box(dialogs, std::u16string_view(tr(msg_do_you_want_to_simplify_the_electrode)), u"Message",
                       wxYES_NO) == wxYES) {
    // The conversion table is made from the electrodes as they stand, so it has to be written
    // before simplify_coordinates changes them.
    save_conversion_table(dialogs, electrodes, path);
    simplify_coordinates(electrodes);
  }
  QuadrupoleTable quadrupoles;
  if (!copy_quadrupole_table_for_import(quadrupoles, data.quadrupoles)) return false;

  // The ids are tested on the project's table, while the rows handed to either writer come from
  // the copies. Settings, topography and mesh are passed from the project directly.
  if (!shares_measurement_ids(data.quadrupoles)) {
    ProgressNode progress;
    ExportRequest request;
    request.OutputFilePath = copy_wstring(path);
    request.ExportEntity = text_of(u"QUADRUPOLES");
    request.ExportMethod = text_of(u"ELECTRE");
    return export_entity(progress, request, data.settings, electrodes, quadrupoles, data.topography, data.mesh);
  }

  MultiUnitSequence sequence;
  if (!ask_units(dialogs, parent, electrodes, sequence)) return false;
  // Rows of one measurement with different potential pairs: nothing written.
  if (!build_multi_unit_sequence(quadrupoles, sequence)) return false;
  return write_syscal_multi_sequence(path, electrodes, sequence);
}
