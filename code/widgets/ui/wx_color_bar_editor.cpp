/*
 * Runs a dialog that edits the control points of one colour map and writes, exports or replaces
 * them. The spin button's value is the row of the current point, and the handlers find the point
 * to change through it. An edit changes points at once but only sets redraw_pending; the next idle
 * event calls redraw, which sorts the points, moves the spin button along with the current one and
 * draws the picture. The spin button's range must match the row count, so it is set again after
 * rows are inserted, deleted or imported.
 */
#include "code/widgets/ui/wx_color_bar_editor.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "code/i18n/message_catalog.h"
#include "code/widgets/colour_map_editing.h"
#include "code/widgets/colour_map_file.h"
#include "code/wxvtkpanel/nodes/ui/dv_tool.h"
#include "code/widgets/ui/dvt_lut.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/number_format.h"
#include "core/path.h"
#include "core/text_file.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/electrode_groups.h"
#include "generated/i18n/catalog/error_and_warning_messages.h"
#include "generated/i18n/catalog/file_choosers.h"
#include "generated/i18n/catalog/questions_and_general_actions.h"

namespace {

constexpr char kLutWildcard[] = "LUT files (*.lut)|*.lut|All files (*.*)|*.*";

wxString text(std::u16string_view catalogue_text) { return to_wx_string(catalogue_text); }

}  // namespace

// Any status other than the two about size gets the general message, kOk included, so callers test
// for success first.
WString lut_refusal_text(LutFileStatus status) {
  // A file too large to read can only be a map of too many points.
  if (status != LutFileStatus::kTooManyPoints && status != LutFileStatus::kTooLarge) {
    return wstring_from_utf16(tr(msg_error_invalid_file));
  }
  return concat_wstring(wstring_from_utf16(tr(msg_error_too_many_colour_map_points)),
                        format_double(static_cast<double>(kColorMapMaxPoints)));
}

// The base class is initialised before the members, so the title is built from a copy of name_in,
// which must still hold its text when name takes it over.
wxColorBarEditor::wxColorBarEditor(wxWindow* parent, ProgramServices& services_in, dv_Tool* owner_in, WString name_in,
                                   Int64Matrix points_in)
    : wxDialog(parent, wxID_ANY,
               text(tr(msg_edit)) + " - " + to_wx_string(copy_wstring(name_in)), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      services(services_in),
      owner(owner_in),
      name(std::move(name_in)),
      points(std::move(points_in)),
      dialogs_(*services_in.dialogs) {
  auto* outer = new wxBoxSizer(wxVERTICAL);
  SetSizer(outer);
  auto* panel = new wxPanel(this, wxID_ANY);
  outer->Add(panel, wxSizerFlags(1).Expand());
  wxSizer* row = get_current_sizer(panel);
  const wxSizerFlags spaced = wxSizerFlags(0).Border(wxLEFT | wxTOP, 5);

  // The bitmap is blank and only fixes the size; redraw_pending starts as true, so the first idle
  // event draws the map.
  picture = new wxStaticBitmap(panel, wxID_ANY, wxBitmap(kEditorPictureWidth, kEditorPictureHeight));
  row->Add(picture, wxSizerFlags(1).Expand().Border(wxALL, 5));
  next_sizer_row(row);

  // With wxSP_WRAP, stepping past the last point leads to the first one and the other way round.
  spin = new wxSpinButton(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_HORIZONTAL | wxSP_WRAP);
  spin->SetRange(0, static_cast<int>(points.rows) - 1);
  spin->SetValue(0);
  row->Add(spin, spaced);
  auto* insert = new wxButton(panel, wxID_ANY, text(tr(msg_insert)));
  row->Add(insert, spaced);
  next_sizer_row(row);

  auto* settings = new wxStaticBoxSizer(wxHORIZONTAL, panel, text(tr(msg_settings)));
  row->Add(settings, wxSizerFlags(1).Expand().Border(wxLEFT | wxTOP, 5));
  wxWindow* box = settings->GetStaticBox();
  picker = new wxColourPickerCtrl(box, wxID_ANY, *wxBLACK);
  settings->Add(picker, spaced);
  // The range 0 to 255 is the same one that set_current_position clamps to.
  slider = new wxSlider(box, wxID_ANY, 0, 0, 255, wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL);
  settings->Add(slider, spaced);
  index_text = new wxStaticText(box, wxID_ANY, wxString());
  settings->Add(index_text, wxSizerFlags(1).Expand().Border(wxALL, 5));
  auto* remove = new wxButton(box, wxID_ANY, text(tr(msg_delete)));
  settings->Add(remove, spaced);
  next_sizer_row(row);

  // wxDialog itself ends the dialog for a button with wxID_CANCEL, which is why no handler is
  // bound to it below.
  auto* cancel = new wxButton(panel, wxID_CANCEL, text(tr(msg_cancel)));
  auto* save_button = new wxButton(panel, wxID_ANY, text(tr(msg_save)));
  auto* save_as_button = new wxButton(panel, wxID_ANY, text(tr(msg_save_as)));
  auto* apply_button = new wxButton(panel, wxID_ANY, text(tr(msg_apply)));
  auto* export_button = new wxButton(panel, wxID_ANY, text(tr(msg_export)));
  auto* import_button = new wxButton(panel, wxID_ANY, text(tr(msg_import)));
  for (wxWindow* w : {static_cast<wxWindow*>(cancel), static_cast<wxWindow*>(save_button),
                      static_cast<wxWindow*>(save_as_button), static_cast<wxWindow*>(apply_button)})
    row->Add(w, spaced);
  row->AddStretchSpacer(1);
  row->Add(export_button, spaced);
  row->Add(import_button, spaced);
  row->AddSpacer(5);

  show_point(0);

  spin->Bind(wxEVT_SPIN, [this](wxSpinEvent&) { set_current(static_cast<uint64_t>(spin->GetValue())); });
  slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { set_current_position(slider->GetValue()); });
  picker->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent& e) { set_current_colour(e.GetColour()); });
  insert->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { insert_point(); });
  remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { delete_point(); });
  picture->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { pick_at(e.GetX()); });
  picture->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { drag_to(e.GetX()); });
  picture->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { end_drag(e.GetX()); });
  // The mouse is not captured, so a release outside the picture may not arrive here; leaving the
  // picture therefore ends the drag too.
  picture->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) { end_drag(e.GetX()); });
  save_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { save(); });
  save_as_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { save_as(); });
  apply_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { apply(); });
  export_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { export_map(); });
  import_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { import_map(); });
  // Any number of changes between two idle events cost one redraw.
  Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
    if (redraw_pending) redraw();
    // Skip lets the idle handling of wxWidgets go on after this handler.
    e.Skip();
  });

  SetMinSize(wxSize(500, 100));
  Fit();
  Centre(wxBOTH);
}

wxColorBarEditor::~wxColorBarEditor() { points.release(); }

// A negative spin value counts as row 0. The result can still be past the end when there are no
// points, so the setters compare it with points.rows.
uint64_t wxColorBarEditor::current() const {
  const int k = spin->GetValue();
  return k < 0 ? 0 : static_cast<uint64_t>(k);
}

// Moves the controls to row k without asking for a redraw; set_current adds that. A row past the
// end leaves the controls as they are.
void wxColorBarEditor::show_point(uint64_t k) {
  if (k >= points.rows) return;
  spin->SetValue(static_cast<int>(k));
  slider->SetValue(static_cast<int>(points.at(k, 0)));
  picker->SetColour(wxColour(static_cast<unsigned char>(points.at(k, 1)), static_cast<unsigned char>(points.at(k, 2)),
                             static_cast<unsigned char>(points.at(k, 3))));
}

void wxColorBarEditor::set_current(uint64_t k) {
  show_point(k);
  redraw_pending = true;
}

// The picture is two pixels wide for each position, so x = 300 looks for a point at position 150.
// A drag starts only when a point is found, hence drag_to and end_drag can rely on a current row.
void wxColorBarEditor::pick_at(int x) {
  const int64_t k = pick_control_point(points, static_cast<int64_t>(clamp_picture_x(x) / 2));
  if (k < 0) return;
  dragging = true;
  set_current(static_cast<uint64_t>(k));
}

// The slider is set from the stored position, since set_current_position changes only points. If
// an idle redraw sorts the rows during the drag, the spin button follows the point, and the next
// move still acts on the same one.
void wxColorBarEditor::drag_to(int x) {
  if (!dragging) return;
  set_current_position(static_cast<int64_t>(clamp_picture_x(x) / 2));
  slider->SetValue(static_cast<int>(points.at(current(), 0)));
}

// Both the button release and leaving the picture lead here; the flag makes the second of them do
// nothing.
void wxColorBarEditor::end_drag(int x) {
  if (!dragging) return;
  dragging = false;
  set_current_position(static_cast<int64_t>(clamp_picture_x(x) / 2));
  slider->SetValue(static_cast<int>(points.at(current(), 0)));
}

// Positions are clamped, so -5 becomes 0 and 300 becomes 255. The rows may be out of order
// afterwards until redraw sorts them.
void wxColorBarEditor::set_current_position(int64_t position) {
  const uint64_t k = current();
  if (k >= points.rows) return;
  points.at(k, 0) = std::clamp<int64_t>(position, 0, 255);
  redraw_pending = true;
}

// Columns 1 to 3 take the colour; the position in column 0 stays and the picker's alpha is not
// kept.
void wxColorBarEditor::set_current_colour(const wxColour& colour) {
  const uint64_t k = current();
  if (k >= points.rows) return;
  points.at(k, 1) = colour.Red();
  points.at(k, 2) = colour.Green();
  points.at(k, 3) = colour.Blue();
  redraw_pending = true;
}

void wxColorBarEditor::insert_point() {
  const int64_t row = insert_control_point(points, current());
  if (row < 0) return;
  // The range grows before the new row is selected: going from 4 to 5 points it changes from 0..3
  // to 0..4, and row 4 could not be selected before that.
  spin->SetRange(0, static_cast<int>(points.rows) - 1);
  set_current(static_cast<uint64_t>(row));
}

void wxColorBarEditor::delete_point() {
  // At least two points stay in the map; with two left the button does nothing.
  if (points.rows <= 2) return;
  const uint64_t k = delete_control_point(points, current());
  spin->SetRange(0, static_cast<int>(points.rows) - 1);
  set_current(k);
}

// The sort comes first because the picture and the index text need the current point's row after
// it. If the point in row 1 was dragged past the one in row 2, k becomes 2 and the spin button is
// moved there.
void wxColorBarEditor::redraw() {
  redraw_pending = false;
  const uint64_t k = sort_control_points(points, current());
  spin->SetValue(static_cast<int>(k));
  picture->SetBitmap(bitmap_from_rgb(editor_picture(points, k)));
  if (k < points.rows) {
    WString index = concat_wstring(wstring_from_utf16(u"Index = "), format_double(static_cast<double>(points.at(k, 0))));
    index_text->SetLabel(to_wx_string(std::move(index)));
  }
}

void wxColorBarEditor::show_error(std::u16string_view message) {
  show_message_box(dialogs_, message, u"Message", wxOK | wxCENTRE);
}

// Save and Apply share this answer, so a Yes to one also covers the other. A No is not remembered,
// and the next attempt asks again.
bool wxColorBarEditor::confirm_overwrite() {
  if (overwrite_confirmed) return true;
  // Asked whether or not the file exists, at most once per dialog.
  if (show_message_box(dialogs_, tr(msg_the_file_already_exists_do_you_want), u"Message", wxYES_NO | wxICON_QUESTION) !=
      wxYES)
    return false;
  overwrite_confirmed = true;
  return true;
}

// Reports a failure itself, so callers only decide whether to close the dialog. saved_name changes
// only after a successful write.
bool wxColorBarEditor::write_map(const WString& map_name) {
  if (!write_lut_file(services.settings.paths.colour_map_folder, map_name, points)) {
    show_error(tr(msg_error_can_not_save_the_file));
    return false;
  }
  saved_name = copy_wstring(map_name);
  return true;
}

void wxColorBarEditor::save() {
  if (!confirm_overwrite()) return;
  // After a failed write the editor stays open, so the edits are not lost.
  if (write_map(name)) end_dialog(*this, wxID_OK);
}

// Unlike save, this leaves the dialog open. saved_name therefore stays set even when the user
// cancels afterwards.
void wxColorBarEditor::apply() {
  if (!confirm_overwrite()) return;
  write_map(name);
  services.session.at(kColorMapList).reload_map(services.settings.paths.colour_map_folder, name);
  if (owner != nullptr) schedule_update(owner);
}

// Asks until a name is accepted or the input dialog is cancelled. In the switch, continue asks
// again, while break goes on to the write. A failed write leaves the loop but keeps the editor
// open.
void wxColorBarEditor::save_as() {
  const WStringArray taken = taken_map_names(services.settings.paths.colour_map_folder);
  for (;;) {
    InputFieldArray fields;
    if (!fields.resize(1)) return;
    fields.data[0].kind = kFieldRestrictedText;
    fields.data[0].set_text(wstring_from_utf16(tr(msg_name)));
    fields.data[0].text_value = copy_wstring(last_answer);
    wxInputDialog dialog(this, dialogs_, text(tr(msg_save)), &fields, WString(), false);
    if (dialogs_.show_modal(dialog) != wxID_OK) return;
    WString answer = copy_wstring(fields.data[0].text_value);
    // Kept before the check, so a refused name is offered again for correction.
    last_answer = copy_wstring(answer);
    switch (check_map_name(answer, taken)) {
      case MapNameCheck::kInvalidCharacter:
        show_error(tr(msg_error_invalid_character));
        continue;
      case MapNameCheck::kInvalidName:
        show_error(tr(msg_error_invalid_name));
        continue;
      case MapNameCheck::kTaken:
        // This question is asked for each taken name and does not depend on overwrite_confirmed,
        // which concerns the map's own name.
        if (show_message_box(dialogs_, tr(msg_the_file_already_exists_do_you_want), u"Message", wxYES_NO) != wxYES)
          continue;
        break;
      case MapNameCheck::kValid:
        break;
    }
    if (write_map(answer)) end_dialog(*this, wxID_OK);
    return;
  }
}

// Writes a copy to the chosen path; saved_name and the dialog's result are not touched.
void wxColorBarEditor::export_map() {
  wxFileDialog dialog(this, text(tr(msg_choose_the_file_name)), wxString(), wxString(), kLutWildcard,
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (dialogs_.show_modal(dialog) != wxID_OK) return;
  const WString path = normalize_path(from_wx_string(dialogs_.chosen_path(dialog)));
  if (!write_text_file(lut_file_text(points), copy_wstring(path))) show_error(tr(msg_error_can_not_save_the_file));
}

void wxColorBarEditor::import_map() {
  wxFileDialog dialog(this, text(tr(msg_choose_the_topography_file_name)), wxString(), wxString(), kLutWildcard,
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR);
  if (dialogs_.show_modal(dialog) != wxID_OK) return;
  // The file is read into a matrix of its own, so a refused file leaves the edited points
  // unchanged.
  Int64Matrix map;
  const LutFileStatus status = read_lut_file(normalize_path(from_wx_string(dialogs_.chosen_path(dialog))), map);
  if (status != LutFileStatus::kOk) {
    show_error(lut_refusal_text(status).view());
    return;
  }
  // Only the points are replaced. The name stays, so Save then writes the imported map under the
  // name the dialog was opened with.
  points = std::move(map);
  spin->SetRange(0, static_cast<int>(points.rows) - 1);
  set_current(0);
}
