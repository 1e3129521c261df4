/*
 * Ties one number to a slider, with optional entries for the number and its range; in pop-up mode
 * the slider sits in a frame shown near the entry. Input from these controls runs through
 * refresh_from_entries, which reads the entries into scale and value, marks them and moves the
 * slider. The updating flag is up while handlers and set_range write the entries, so the text
 * events this causes are ignored. One timer serves the pop-up, first as a single delay and then as
 * a repeated poll, with popup_shown telling the two apart. The transparency variant changes only
 * the label, the steps and the form of the saved number.
 */
#include "code/widgets/ui/dvt_slider.h"

#include <vector>

#include <wx/display.h>
#include <wx/scrolwin.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <vtkActor.h>
#include <vtkProperty.h>

#include "code/i18n/message_catalog.h"
#include "code/widgets/colour_values.h"
#include "code/widgets/field_popup_place.h"
#include "code/widgets/ui/dvt_entry.h"
#include "code/wxvtkpanel/entry_number.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/wheel_guard.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json.h"
#include "core/json_members.h"
#include "core/number_format.h"
#include "generated/i18n/catalog/markers_labels_and_lines.h"
#include "generated/i18n/catalog/property_widgets.h"

namespace {

constexpr int kPopupDelayMs = 500;
constexpr int kPopupPollMs = 100;
constexpr uint64_t kPopupPollsAway = 4;
constexpr uint64_t kTransparencySteps = 1000;

// 15 significant digits, as the entries show a number the slider set.
wxString full_precision(double v) { return to_wx_string(format_number(v, u".15", u"g")); }

wxString plain_number(double v) { return to_wx_string(format_double(v)); }

// Each entry gets an id of its own, which build_controls needs to bind the value entry on the
// owner by id.
wxTextCtrl* make_entry(wxWindow* parent, const wxString& text, long style = 0) {
  return new wxTextCtrl(parent, wxWindow::NewControlId(), text, wxDefaultPosition, wxDefaultSize, style,
                        wxDefaultValidator, "text");
}

// Inside the rectangle, edges included.
bool inside(const wxRect& r, const wxPoint& p) {
  // A rectangle at x 10 with width 5 takes in 10 to 15, one pixel more than wxRect::Contains,
  // which stops at 14.
  return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// present is set only for an entry that exists, so a range without entries can be told from one
// with unreadable text.
RangeEntryText read_range_entry(wxTextCtrl* entry) {
  RangeEntryText text;
  if (entry == nullptr) return text;
  text.present = true;
  text.parsed = parse_entry_number(from_wx_string(entry->GetValue()), text.number);
  return text;
}

ScreenRect screen_rect(const wxRect& r) { return {r.x, r.y, r.width, r.height}; }

// The panel a field is shown on: its nearest scrolled window, else its
// top-level window.
wxWindow* panel_of(wxWindow* field) {
  wxWindow* w = field->GetParent();
  while (w != nullptr && !w->IsTopLevel() && dynamic_cast<wxScrollHelperBase*>(w) == nullptr) w = w->GetParent();
  return w;
}

// What is seen of the controls that take the keyboard below window, but
// field, within visible.
void collect_fields(wxWindow* window, const wxWindow* field, const wxRect& visible, std::vector<ScreenRect>& out) {
  for (wxWindow* child : window->GetChildren()) {
    // Skipping the field here also skips its children, and hidden children are passed over with
    // everything below them.
    if (child == field || child->IsTopLevel() || !child->IsShownOnScreen()) continue;
    if (!child->GetChildren().empty()) {
      // A window with children is not listed itself; only the innermost controls count as fields.
      collect_fields(child, field, visible, out);
      continue;
    }
    // A field partly scrolled out counts with its visible part: one from y 100 to 120 in a panel
    // ending at 110 is listed as 100 to 110.
    const wxRect seen = child->GetScreenRect().Intersect(visible);
    if (child->AcceptsFocus() && !seen.IsEmpty()) out.push_back(screen_rect(seen));
  }
}

void mark(wxTextCtrl* entry, bool valid) {
  if (valid) {
    mark_text_valid(entry);
  } else {
    mark_text_invalid(entry);
  }
}

}  // namespace

dvt_Slider::dvt_Slider()
    : label(wstring_from_utf16(tr(msg_value_colon))),
      label_flags(label_layout()),
      entry_layout(label_layout()),
      popup_timer(this, kSliderPopupTimerId) {}

dvt_Slider::~dvt_Slider() {
  // The timer stops first, so no tick can reach a widget being taken down. The frame was created
  // without a parent, so no other window destroys it.
  popup_timer.Stop();
  if (popup != nullptr) popup->Destroy();
}

void dvt_Slider::setup(WString new_label, double new_value, double min, double max, bool popup_flag,
                       bool range_editable, bool limits_shown, int64_t new_steps) {
  label = std::move(new_label);
  value = new_value;
  // Limits and range start out equal; set_range can set them apart later.
  scale.limit_min = scale.range_min = min;
  scale.limit_max = scale.range_max = max;
  scale.steps = slider_steps(min, max, new_steps);
  popup_mode = popup_flag;
  edit_range = range_editable;
  show_limits = limits_shown;
}

void dvt_Slider::set_layouts(const wxSizerFlags& label_flags_in, const wxSizerFlags& entry_flags) {
  label_flags = label_flags_in;
  entry_layout = entry_flags;
}

void dvt_Slider::build_controls() {
  // In pop-up mode two places are filled: the label and the value entry go to the panel's row,
  // while the slider, limits and range entries go to the frame. Otherwise everything shares the
  // panel.
  wxSizer* slider_row = row_sizer;
  if (popup_mode) {
    Bind(wxEVT_TIMER, &dvt_Slider::on_popup_timer, this, kSliderPopupTimerId);
    popup = new wxFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSTAY_ON_TOP);
    popup->SetSizer(new wxBoxSizer(wxVERTICAL));
    slider_row = popup->GetSizer();
    next_sizer_row(slider_row);
  }
  wxWindow* slider_parent = popup_mode ? static_cast<wxWindow*>(popup) : parent_window;

  auto* text = new wxStaticText(parent_window, wxID_ANY, to_wx_string(copy_wstring(label)), wxDefaultPosition,
                                wxDefaultSize, 0, "staticText");
  row_sizer->Add(text, label_flags);
  bind_hover_help(text);

  // Positions run from 0 to steps - 1, so 1000 steps give 0 to 999.
  slider = new wxSlider(slider_parent, wxWindow::NewControlId(), static_cast<int>(slider_position(scale, value)), 0,
                        static_cast<int>(scale.steps - 1), wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL);
  bind_on_control(slider, wxEVT_SLIDER, &dvt_Slider::on_slider);
  bind_hover_help(slider);
  // Scrolling the panel moves the slider (or its pop-up) under the pointer.
  take_wheel_after_pointer_moved(slider, parent_window);
  slider_row->Add(slider, expand_layout(true));
  close_widget_row(slider_row);

  // The order of the blocks from here on is the order on screen: lower limit, range minimum, range
  // maximum, upper limit. The value entry is created in between but belongs to the panel.
  if (show_limits) {
    limit_min_text = make_entry(slider_parent, plain_number(scale.limit_min), wxTE_READONLY);
    slider_row->Add(limit_min_text, label_layout());
  }
  if (edit_range) {
    min_entry = make_entry(slider_parent, full_precision(scale.range_min));
    slider_row->Add(min_entry, label_layout());
    // The range entries are bound on themselves: in pop-up mode their chain of parents ends at the
    // frame, so their events would not travel up to the owner.
    bind_on_control(min_entry, wxEVT_TEXT, &dvt_Slider::on_range_entry);
  }
  if (popup_mode) {
    value_entry = make_entry(parent_window, full_precision(value));
    row_sizer->Add(value_entry, entry_layout);
    bind_on_owner(wxEVT_TEXT, &dvt_Slider::on_value_entry, value_entry->GetId());
    bind_on_control(value_entry, wxEVT_ENTER_WINDOW, &dvt_Slider::on_entry_enter);
    bind_on_control(value_entry, wxEVT_LEAVE_WINDOW, &dvt_Slider::on_entry_leave);
    bind_hover_help(value_entry);
  }
  if (edit_range) {
    max_entry = make_entry(slider_parent, full_precision(scale.range_max));
    slider_row->Add(max_entry, label_layout());
    bind_on_control(max_entry, wxEVT_TEXT, &dvt_Slider::on_range_entry);
  }
  if (show_limits) {
    limit_max_text = make_entry(slider_parent, plain_number(scale.limit_max), wxTE_READONLY);
    slider_row->Add(limit_max_text, label_layout());
  }
  if (popup_mode) {
    bind_on_control(popup, wxEVT_ACTIVATE, &dvt_Slider::on_popup_activate);
    bind_on_control(popup, wxEVT_MOVE, &dvt_Slider::on_popup_move);
    // Mouse events do not travel up to the parent window, so each child is bound by itself, and
    // this has to come after all of them exist.
    for (wxWindow* child : popup->GetChildren()) bind_on_control(child, wxEVT_LEFT_DOWN, &dvt_Slider::on_popup_press);
    popup->Layout();
  }
}

// The range entries are applied first, because the typed value is then judged against the new
// scale. A value that is not accepted marks its entry and leaves value alone, so the slider goes
// to the last good number.
void dvt_Slider::refresh_from_entries() {
  const RangeEntryVerdict verdict = apply_range_entries(scale, read_range_entry(min_entry), read_range_entry(max_entry));
  if (min_entry != nullptr) mark(min_entry, verdict.min_valid);
  if (max_entry != nullptr) mark(max_entry, verdict.max_valid);
  if (value_entry != nullptr) {
    double typed = 0;
    const bool parsed = parse_entry_number(from_wx_string(value_entry->GetValue()), typed);
    const bool accepted = slider_accepts_typed_value(scale, parsed, typed);
    if (accepted) value = typed;
    mark(value_entry, accepted);
  }
  // wxSlider::SetValue sends no event, so this does not lead back into on_slider.
  if (slider != nullptr) slider->SetValue(static_cast<int>(slider_position(scale, value)));
}

void dvt_Slider::post_change() {
  if (post_changes) queue_value_changed(this);
}

void dvt_Slider::on_slider(wxCommandEvent&) {
  if (updating) return;
  updating = 1;
  value = slider_value(scale, static_cast<uint64_t>(slider->GetValue()));
  // SetValue on a text control sends its text event at once; with updating set, on_value_entry
  // ignores it. The refresh below then reads the text back, so an accepted value ends up with the
  // 15 digits shown: a third becomes 0.333333333333333.
  if (value_entry != nullptr) value_entry->SetValue(full_precision(value));
  refresh_from_entries();
  updating = 0;
  stamp();
  post_change();
  schedule_update(this);
}

void dvt_Slider::on_value_entry(wxCommandEvent&) {
  if (updating) return;
  updating = 1;
  refresh_from_entries();
  updating = 0;
  stamp();
  post_change();
  schedule_update(this);
}

void dvt_Slider::on_range_entry(wxCommandEvent& event) {
  // Skipped before the updating test, so other handlers see the event in either case.
  event.Skip();
  if (updating) return;
  updating = 1;
  refresh_from_entries();
  updating = 0;
  // Unlike the value handlers, a range edit neither stamps the widget nor queues a change event;
  // it only schedules the update.
  schedule_update(this);
}

void dvt_Slider::set_value(double number) {
  // Numbers that print alike count as equal, so setting the value already shown changes nothing
  // and queues no event.
  if (format_double(number).equals(format_double(value))) return;
  value = number;
  // The entry reports the change at once: its handler stamps and schedules.
  if (value_entry != nullptr) value_entry->SetValue(plain_number(number));
  refresh_from_entries();
  stamp();
  post_change();
}

void dvt_Slider::set_range(double new_limit_min, double new_limit_max, double new_range_min, double new_range_max,
                           bool take_value, bool take_min) {
  // A call made while the controls are being written is dropped, not kept for later.
  if (updating) return;
  if (new_limit_min == scale.limit_min && new_limit_max == scale.limit_max && new_range_min == scale.range_min &&
      new_range_max == scale.range_max)
    return;
  // Each SetValue below sends a text event; without the flag the handler would read entries of
  // which only some hold the new numbers.
  updating = 1;
  if (limit_min_text != nullptr) limit_min_text->SetValue(plain_number(new_limit_min));
  if (limit_max_text != nullptr) limit_max_text->SetValue(plain_number(new_limit_max));
  if (min_entry != nullptr) min_entry->SetValue(plain_number(new_range_min));
  if (max_entry != nullptr) max_entry->SetValue(plain_number(new_range_max));
  if (take_value) {
    // With new limits 0 and 10 the value becomes 0 when take_min is set and 10 otherwise.
    value = take_min ? new_limit_min : new_limit_max;
    if (value_entry != nullptr) value_entry->SetValue(plain_number(value));
  }
  updating = 0;
  scale.limit_min = new_limit_min;
  scale.limit_max = new_limit_max;
  scale.range_min = new_range_min;
  scale.range_max = new_range_max;
  // The refresh comes after scale has its new numbers, so entries and value are judged by the new
  // limits and the slider moves to match.
  refresh_from_entries();
}

void dvt_Slider::set_disabled(bool flag) {
  for (wxWindow* w : {static_cast<wxWindow*>(slider), static_cast<wxWindow*>(value_entry),
                      static_cast<wxWindow*>(min_entry), static_cast<wxWindow*>(max_entry),
                      static_cast<wxWindow*>(limit_min_text), static_cast<wxWindow*>(limit_max_text)}) {
    // Which of these controls exist depends on the mode and the flags given to setup.
    if (w != nullptr) w->Enable(!flag);
  }
}

void dvt_Slider::set_error_colour(bool flag) {
  if (value_entry == nullptr) return;
  value_entry->SetBackgroundColour(wxColour(flag ? "#FFAAAA" : "#FFFFFF"));
  value_entry->Refresh();
}

void dvt_Slider::apply_opacity(vtkActor* actor) const {
  if (actor != nullptr) actor->GetProperty()->SetOpacity(opacity_of_transparency(value));
}

bool dvt_Slider::save_value(WString key, JsonValue& record) {
  return set_json_member_number(record, key, value, true);
}

void dvt_Slider::apply_loaded_value(double loaded) {
  // checked starts as the present value, and a loaded number that the scale refuses leaves the
  // widget unchanged.
  double checked = value;
  if (slider_loaded_value(scale, loaded, checked)) set_value(checked);
}

bool dvt_Slider::load_record(WString key, JsonValue& record, const WString&) {
  double found = 0;
  uint64_t it = 0;
  if (!get_json_member_number(record, std::move(key), found, it)) return false;
  // The result says that the record held a number, even if the scale refused it.
  apply_loaded_value(found);
  return true;
}

// The pop-up: shown 500 ms after the pointer comes to rest on the entry,
// then polled every 100 ms and hidden after four polls with the pointer
// away from both windows and the focus outside the pop-up.
void dvt_Slider::on_entry_enter(wxMouseEvent& event) {
  event.Skip();
  if (!popup_shown) {
    popup_timer.StartOnce(kPopupDelayMs);
  } else {
    outside_ticks = 0;
  }
}

void dvt_Slider::on_entry_leave(wxMouseEvent& event) {
  event.Skip();
  if (!popup_shown) {
    // Leaving before the delay has run out cancels it, so a pointer that only crosses the entry
    // opens nothing.
    popup_timer.Stop();
  } else {
    outside_ticks = 0;
  }
}

wxPoint dvt_Slider::popup_place() const {
  wxWindow* panel = panel_of(value_entry);
  // A top-level window counts with its client area only, without title bar and borders; a scrolled
  // window counts whole.
  const wxRect panel_rect =
      panel->IsTopLevel() ? wxRect(panel->ClientToScreen(wxPoint(0, 0)), panel->GetClientSize()) : panel->GetScreenRect();
  std::vector<ScreenRect> fields;
  collect_fields(panel, value_entry, panel_rect, fields);
  const int display = wxDisplay::GetFromWindow(value_entry);
  // An entry that lies on no display is treated as being on the first one.
  const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
  const wxSize size = popup->GetSize();
  const ScreenRect place = place_field_popup(screen_rect(value_entry->GetScreenRect()), size.x, size.y,
                                             screen_rect(panel_rect), fields, screen_rect(screen));
  return {place.x, place.y};
}

void dvt_Slider::show_popup() {
  const wxSize size = value_entry->GetSize();
  // The focus, selection and caret are noted before the frame appears, since showing it may take
  // the focus away.
  noted_focus = wxWindow::FindFocus();
  if (auto* text = dynamic_cast<wxTextEntry*>(noted_focus.get())) {
    text->GetSelection(&noted_from, &noted_to);
    noted_at = text->GetInsertionPoint();
  }
  popup_focused_by_user = 0;
  popup->SetSize(3 * size.x, 2 * size.y);
  popup->Fit();
  // The place depends on the size of the pop-up, so it is found after Fit. popup_at keeps it for
  // comparison when the frame is moved.
  popup_at = popup_place();
  popup_corrected = 0;
  popup->Move(popup_at);
  // Stay-on-top keeps it in front; the toolkit's raise would also activate
  // it and take the keyboard from the entry being typed into.
  popup->ShowWithoutActivating();
  rest_wheel_guard(slider);
  // Set before the poll starts, as a tick with the flag down would show the pop-up again.
  popup_shown = 1;
  outside_ticks = 0;
  popup_timer.Start(kPopupPollMs);
  give_focus_back();
}

void dvt_Slider::hide_popup() {
  popup_timer.Stop();
  // Asked before Hide, because a hidden frame is no longer active. The focus goes back only if the
  // pop-up had it, so a user who has moved on to another window is not pulled back.
  const bool had_focus = popup->IsActive();
  popup->Hide();
  popup_shown = 0;
  if (had_focus) give_focus_back();
}

void dvt_Slider::give_focus_back() {
  wxWindow* window = noted_focus.get();
  // Nothing is done when the noted window is gone, hidden or already has the focus.
  if (window == nullptr || !window->IsShownOnScreen() || wxWindow::FindFocus() == window) return;
  auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
  if (top != nullptr && top != popup && !top->IsActive()) top->Raise();
  window->SetFocus();
  if (auto* text = dynamic_cast<wxTextEntry*>(window)) {
    // Taking the focus can change the selection of a text entry, and the next key would then
    // replace text. A noted selection from 2 to 5 is set again; equal ends mean there was only a
    // caret.
    if (noted_from != noted_to) {
      text->SetSelection(noted_from, noted_to);
    } else {
      text->SetInsertionPoint(noted_at);
    }
  }
}

// A window manager that focuses a frame as it maps it does so after the
// show returned: the focus goes back then, unless the user clicked into the
// pop-up.
void dvt_Slider::on_popup_activate(wxActivateEvent& event) {
  event.Skip();
  if (!event.GetActive() || !popup_shown || popup_focused_by_user) return;
  // A mouse button held down inside the frame marks the activation as the user's own, and the
  // pop-up may then keep the focus.
  if (wxGetMouseState().ButtonIsDown(wxMOUSE_BTN_ANY) && inside(popup->GetScreenRect(), wxGetMousePosition())) {
    popup_focused_by_user = 1;
    return;
  }
  // The call runs after the activation has been handled. Both flags are tested again, because the
  // pop-up may have been hidden or clicked in the meantime.
  CallAfter([this] {
    if (popup_shown && !popup_focused_by_user) give_focus_back();
  });
}

// The pop-up follows its entry, and goes back to it when the window manager
// mapped it elsewhere: a frame first shown before the manager told its
// decorations is mapped where it was created (the screen's corner), not
// where it was moved meanwhile.
void dvt_Slider::keep_popup_at_entry() {
  const wxPoint place = popup_place();
  // Both tests are needed: the entry may have moved, or the frame may not be where it was put.
  if (place == popup_at && popup->GetPosition() == place) return;
  // Noted before the move, so that the move event finds the frame at popup_at and on_popup_move
  // leaves it alone.
  popup_at = place;
  popup->Move(place);
  rest_wheel_guard(slider);
}

void dvt_Slider::on_popup_move(wxMoveEvent& event) {
  event.Skip();
  if (!popup_shown || popup_corrected || popup->GetPosition() == popup_at) return;
  // One correction per showing: a window manager that insists on its own place cannot start an
  // endless exchange of moves here.
  popup_corrected = 1;
  CallAfter([this] {
    if (popup_shown) popup->Move(popup_at);
  });
}

void dvt_Slider::on_popup_press(wxMouseEvent& event) {
  event.Skip();
  popup_focused_by_user = 1;
}

bool dvt_Slider::popup_keeps_open() const {
  const wxPoint pointer = wxGetMousePosition();
  if (inside(popup->GetScreenRect(), pointer) || inside(value_entry->GetScreenRect(), pointer)) return true;
  // Focus inside the pop-up counts only after a click there; focus that a window manager gave it
  // does not hold it open.
  if (!popup_focused_by_user) return false;
  // The focus may be on a control within the frame, so the search climbs through its parents.
  for (wxWindow* w = wxWindow::FindFocus(); w != nullptr; w = w->GetParent()) {
    if (w == popup) return true;
  }
  return false;
}

void dvt_Slider::on_popup_timer(wxTimerEvent&) {
  if (popup == nullptr || value_entry == nullptr) return;
  if (!popup_shown) {
    // Placed from the entry once it is shown.
    if (value_entry->IsShownOnScreen()) show_popup();
    return;
  }
  // A panel hidden or scrolled away takes its entry along: the pop-up
  // follows the entry, and goes with it.
  if (!value_entry->IsShownOnScreen()) {
    hide_popup();
    return;
  }
  // The frame is moved first, so the pointer is tested against its new place.
  keep_popup_at_entry();
  if (popup_keeps_open()) {
    outside_ticks = 0;
    return;
  }
  // Counts 1 to 3 keep the pop-up open and the fourth hides it, about 400 ms after the pointer
  // left. A return in between sets the count back to zero.
  if (++outside_ticks < kPopupPollsAway) return;
  hide_popup();
}

dvt_Transparency::dvt_Transparency() {
  label = wstring_from_utf16(tr(msg_transparency));
  // A later call to setup replaces both the label and this number of steps.
  scale.steps = kTransparencySteps;
}

bool dvt_Transparency::save_value(WString key, JsonValue& record) {
  // The record holds a converted number, not value itself; load_record converts it back, so the
  // two conversions have to match.
  return set_json_member_number(record, key, static_cast<double>(transparency_record_number(value)), true);
}

bool dvt_Transparency::load_record(WString key, JsonValue& record, const WString&) {
  double found = 0;
  uint64_t it = 0;
  if (!get_json_member_number(record, std::move(key), found, it)) return false;
  // The converted number passes the same check against the scale as in the plain slider.
  apply_loaded_value(transparency_from_record(found));
  return true;
}
