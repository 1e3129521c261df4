/*
 * Asks for the picker options in a modal dialog and copies the answers into the view settings and
 * the live camera style. build_picker_fields turns the settings into a field array, the dialog
 * edits that array, and the answers are read back by the same PickerField indices.
 */
#include "code/view3d/ui/picker_settings_dialog.h"

#include "code/i18n/message_catalog.h"
#include "code/view3d/ui/camera_interaction_style.h"
#include "code/view3d/ui/view_helpers.h"
#include "code/view3d/view_settings.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/number_format.h"
#include "generated/i18n/catalog/plots_picking_and_table_rows.h"
#include "generated/i18n/catalog/pointer_picker_and_planes.h"

namespace {

// The values index the field array and the last one is its size, so a new field belongs before
// kPickerFieldCount.
enum PickerField : uint64_t { kMousePosition, kPlane, kOffset, kStep, kPickerFieldCount };

WString text_of(const MessageEntry& entry) { return wstring_from_utf16(tr(entry)); }

// Returns false when an array cannot be resized; the caller then opens no dialog.
bool build_picker_fields(InputFieldArray& fields, const ViewSettings& settings) {
  if (!fields.resize(kPickerFieldCount)) return false;
  InputFieldValue& mouse = fields.data[kMousePosition];
  mouse.set_text(text_of(msg_view_mouse_position));
  mouse.set_kind_bool();
  mouse.set_bool(settings.show_mouse_position);

  InputFieldValue& plane = fields.data[kPlane];
  plane.set_text(text_of(msg_selected_plane));
  plane.set_kind_choice();
  if (!plane.choices.resize(kPickModeCount)) return false;
  for (int mode = 0; mode < kPickModeCount; ++mode) plane.choices.data[mode] = text_of(picker_label(mode));
  // The plane travels as label text: preset here from pick_mode and turned back into a mode by
  // picker_mode_from_label after OK.
  plane.parse_text(text_of(picker_label(settings.pick_mode)));

  InputFieldValue& offset = fields.data[kOffset];
  offset.set_text(text_of(msg_plane_offset));
  offset.set_kind_real();
  offset.parse_text(format_double(settings.plane_offset));

  InputFieldValue& step = fields.data[kStep];
  step.set_text(text_of(msg_step_m));
  step.set_kind_real();
  step.set_real_min(0, false);
  step.parse_text(format_double(settings.pick_step));
  return true;
}

}  // namespace

void show_picker_settings_dialog(DialogService& dialogs, ViewSettings& settings, vtkRenderer* renderer) {
  vtkMyInteractorStyleTrackballCamera* style = find_trackball_style(renderer);
  if (style == nullptr) return;
  InputFieldArray fields;
  if (!build_picker_fields(fields, settings)) return;
  wxInputDialog dialog(nullptr, dialogs, to_wx_string(std::u16string_view(tr(msg_view_picker_settings))), &fields, WString(),
                       false);
  if (dialogs.show_modal(dialog) != wxID_OK) return;
  const int mode = picker_mode_from_label(fields.data[kPlane].text_value.view());
  // Tested before the first assignment, so an unknown label leaves both settings and style
  // untouched.
  if (mode < 0) return;
  settings.show_mouse_position = fields.data[kMousePosition].get_bool();
  settings.pick_mode = mode;
  settings.plane_offset = fields.data[kOffset].get_double();
  settings.pick_step = fields.data[kStep].get_double();
  // The settings already hold the new values at this point; a refused pair of mode and step leaves
  // the style on its earlier ones.
  if (!picker_values_apply(mode, settings.pick_step)) return;
  style->pick_mode = mode;
  style->plane_offset = settings.plane_offset;
  style->pick_step = settings.pick_step;
}
