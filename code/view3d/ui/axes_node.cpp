/*
 * Keeps three axis scales in step between their widgets, the scale arrays and a cube axes actor.
 * An edit of a scale widget, a loaded record or a fit to the visible scene is reconciled axis by
 * axis, and the arrays then hold what is drawn. The edit and the fit ask for an update, and
 * update_view copies arrays and widgets to the actor. Code that writes scale widgets sets
 * scale_updating first, so that the node does not answer its own writes. The field tables drive
 * saving and loading, and the panel declaration drives the layout.
 */
#include "code/view3d/ui/axes_node.h"

#include <array>

#include <wx/button.h>
#include <wx/stattext.h>

#include <vtkAxisActor2D.h>
#include <vtkCamera.h>
#include <vtkProperty2D.h>
#include <vtkRenderer.h>
#include <vtkTextProperty.h>

#include "code/i18n/message_catalog.h"
#include "code/i18n/scene_keys.h"
#include "code/i18n/type_tags.h"
#include "code/view3d/axis_scale.h"
#include "code/view3d/ui/view_helpers.h"
#include "code/vtk/ui/cube_axes_actor.h"
#include "code/widgets/colour_values.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/scene/record_fields.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/change_stamp.h"
#include "core/json_members.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/cube_axes_and_value_limits.h"
#include "generated/i18n/catalog/labels_and_colour_scale.h"
#include "generated/i18n/catalog/pointer_picker_and_planes.h"
#include "generated/i18n/catalog/size_colour_and_position.h"

namespace {

WString text_of(const char16_t* t) { return wstring_from_utf16(t); }
WString text_of(const MessageEntry& entry) { return wstring_from_utf16(tr(entry)); }

const wxColour kActiveText("#000000");
const wxColour kInactiveText("#888888");

constexpr const char16_t* kDefaultTitles[3] = {u"X (m)", u"Y (m)", u"Z (m)"};
constexpr const char16_t* kAxisHeadings[4] = {u" ", u"X", u"Y", u"Z"};

// The callers pass one step more than the span of the range, as in 0 to 500 with 501, which counts
// both ends.
void setup_plain_slider(dvt_Slider& s, double value, double min, double max, int64_t steps) {
  s.setup(WString(), value, min, max, true, false, false, steps);
}

// The centred headings " ", "X", "Y", "Z" of a box's first line.
void heading_line(dv_GUIPanel_Axes&, wxWindow* box, wxSizer* line) {
  for (const char16_t* heading : kAxisHeadings) {
    auto* text = new wxStaticText(box, wxID_ANY, to_wx_string(text_of(heading)), wxDefaultPosition, wxSize(80, -1),
                                  wxALIGN_CENTRE_HORIZONTAL);
    line->Add(text, expand_layout(true));
  }
}

// The heading that opens a line of a box.
template <const MessageEntry& Heading>
void headed_line(dv_GUIPanel_Axes&, wxWindow* box, wxSizer* line) {
  auto* text = new wxStaticText(box, wxID_ANY, to_wx_string(text_of(Heading)), wxDefaultPosition, wxSize(80, -1));
  line->Add(text, label_layout());
}

using AxesField = RecordField<dv_GUIPanel_Axes, dv_Tool>;

// The keys shared by the whole node; the members that exist once per axis follow from axis_fields.
constexpr std::array<AxesField, 7> kAxesHead = {
    AxesField::member<&dv_GUIPanel_Axes::name_widget>(scene_key_name),
    AxesField::member<&dv_GUIPanel_Axes::visible_widget>(scene_key_visible),
    AxesField::member<&dv_GUIPanel_Axes::transparency>(scene_key_transparency),
    AxesField::member<&dv_GUIPanel_Axes::colour>(scene_key_color),
    AxesField::member<&dv_GUIPanel_Axes::label_size>(scene_key_size),
    AxesField::member<&dv_GUIPanel_Axes::digits>(scene_key_numdigit),
    AxesField::member<&dv_GUIPanel_Axes::fly_mode>(scene_key_type)};

// One axis's members, in the order of its keys.
template <int A>
constexpr std::array<AxesField, kAxesPerAxisMemberCount> axis_fields() {
  // Keys and members are paired by position, so a key moved in scene_axes_axis_keys has to be
  // moved here too, or a value lands in another widget. The lambdas need no capture because A is a
  // template argument.
  const char16_t* const* keys = scene_axes_axis_keys[A];
  return {
      AxesField::reach(keys[0], [](dv_GUIPanel_Axes& n) -> dv_Tool* { return &n.titles[A]; }),
      AxesField::reach(keys[1], [](dv_GUIPanel_Axes& n) -> dv_Tool* { return &n.axis_shown[A]; }),
      AxesField::reach(keys[2], [](dv_GUIPanel_Axes& n) -> dv_Tool* { return &n.title_shown[A]; }),
      AxesField::reach(keys[3], [](dv_GUIPanel_Axes& n) -> dv_Tool* { return &n.labels_shown[A]; }),
      AxesField::reach(keys[4], [](dv_GUIPanel_Axes& n) -> dv_Tool* { return &n.offsets[A]; }),
      AxesField::reach(keys[5], [](dv_GUIPanel_Axes& n) -> dv_Tool* { return &n.minimums[A]; }),
      AxesField::reach(keys[6], [](dv_GUIPanel_Axes& n) -> dv_Tool* { return &n.maximums[A]; }),
      AxesField::reach(keys[7], [](dv_GUIPanel_Axes& n) -> dv_Tool* { return &n.steps[A]; }),
      AxesField::reach(keys[8], [](dv_GUIPanel_Axes& n) -> dv_Tool* { return &n.ticks[A]; }),
      AxesField::reach(keys[9], [](dv_GUIPanel_Axes& n) -> dv_Tool* { return &n.minor_ticks[A]; })};
}

bool save_locked_ticks(dv_GUIPanel_Axes& node, const WString& key, JsonValue& record, const WString&) {
  ByteArray locked;
  if (!locked.resize(3)) return false;
  // One byte per axis, in the order X, Y, Z, which is the order the loader reads them back in.
  for (int a = 0; a < 3; ++a) locked.data[a] = node.ticks_locked[a];
  return set_json_member_byte_list(record, key, locked, true);
}
// Only a list of three changes the locks.
bool load_locked_ticks(dv_GUIPanel_Axes& node, const WString& key, JsonValue& record, const WString&) {
  ByteArray locked;
  uint64_t it = 0;
  if (get_json_member_byte_list(record, copy_wstring(key), locked, it) && locked.count == 3) {
    for (int a = 0; a < 3; ++a) node.ticks_locked[a] = locked.data[a] != 0;
  }
  // A missing list or one of another length still counts as handled; the locks then keep the
  // values they had.
  return true;
}

constexpr std::array<AxesField, 1> kAxesTail = {AxesField::value(scene_key_lockticks, save_locked_ticks, load_locked_ticks)};
constexpr auto kAxesFields = join_fields(kAxesHead, axis_fields<0>(), axis_fields<1>(), axis_fields<2>(), kAxesTail);
constexpr RecordTable<dv_GUIPanel_Axes, dv_Tool> kAxesRecord{scene_key_axes, kAxesFields};

// Axes right under Home start hidden.
void hidden_under_home(dv_GUIPanel_Axes& node, wxWindow*, wxSizer*) {
  // Runs as a step of the panel's first row, after the visible widget has been placed there.
  // Without a tree ancestor the node keeps its visibility.
  BoxGUI* above = node.find_tree_ancestor();
  if (node.visible_widget != nullptr && above != nullptr && above->has_type_tag(text_of(tag_dv_GUIPanel_HomeRoot)))
    node.visible_widget->set_value(false);
}

void fit_now_button(dv_GUIPanel_Axes& node, wxWindow*, wxSizer* row) {
  // The button is a child window of the node and is destroyed with it, so the node reference held
  // by the click handler does not outlive the node.
  auto* fit_now = new wxButton(&node, wxID_ANY, to_wx_string(text_of(msg_auto_fit_now)), wxDefaultPosition,
                               wxDefaultSize, 0, wxDefaultValidator, "button");
  row->Add(fit_now, label_layout());
  fit_now->Bind(wxEVT_BUTTON, [&node](wxCommandEvent&) { node.auto_fit(); });
}

// The options and settings boxes: a line of headings, then a line a
// member, its heading first and the three axes' widgets after it.
constexpr auto kAxesPanel = [] {
  using N = dv_GUIPanel_Axes;
  using P = PanelPart<N>;
  // The three-element members are laid out as the columns under X, Y and Z. Each heading step
  // therefore comes first in its line, to fill the column under the blank heading.
  return P::panel(
      P::row(P::widget<&N::visible_widget>(), P::step(hidden_under_home), P::widget<&N::transparency>()),
      P::row(P::widget<&N::colour>(), P::widget<&N::label_size>(), P::widget<&N::digits>()),
      P::row(P::widget<&N::fly_mode>()),
      P::row(P::group<&N::options>(
          P::line(P::step(heading_line)),
          P::line(P::step(headed_line<msg_name>), P::elements<&N::titles>()),
          P::line(P::step(headed_line<msg_view_axis>), P::elements<&N::axis_shown>()),
          P::line(P::step(headed_line<msg_view_title>), P::elements<&N::title_shown>()),
          P::line(P::step(headed_line<msg_view_label>), P::elements<&N::labels_shown>()),
          P::line(P::step(headed_line<msg_offset_px>), P::elements<&N::offsets>()))),
      P::row(P::group<&N::settings>(
          P::line(P::step(heading_line)),
          P::line(P::step(headed_line<msg_min_m>), P::elements<&N::minimums>()),
          P::line(P::step(headed_line<msg_max_m>), P::elements<&N::maximums>()),
          P::line(P::step(headed_line<msg_step_m_axis>), P::elements<&N::steps>()),
          P::line(P::step(headed_line<msg_ticks>), P::elements<&N::ticks>()),
          P::line(P::step(headed_line<msg_minor_ticks>), P::elements<&N::minor_ticks>()))),
      P::row(P::widget<&N::live_fit>(), P::step(fit_now_button)));
}();

}  // namespace

dv_GUIPanel_Axes::dv_GUIPanel_Axes(wxWindow* parent_window) : dv_GUIPanel(parent_window) {
  // The handler is tied to kAuxTimerId because fit_timer is just a reference to the inherited
  // aux_timer; a tick does the same work as the button.
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { auto_fit(); }, kAuxTimerId);
  for (int a = 0; a < 3; ++a) {
    // The order must match AxisScaleRow: the index r is handed on as the row, and on_scale_changed
    // chooses its case by it.
    dv_Tool* scale_widgets[5] = {&minimums[a], &maximums[a], &steps[a], &ticks[a], &minor_ticks[a]};
    for (int r = 0; r < 5; ++r) {
      scale_widgets[r]->Bind(EVT_TOOL_VALUE_CHANGED, [this, a, r](wxCommandEvent&) { on_scale_changed(a, r); });
    }
  }
}

// Stops the ticks before the members that auto_fit uses are destroyed.
dv_GUIPanel_Axes::~dv_GUIPanel_Axes() { fit_timer.Stop(); }

void dv_GUIPanel_Axes::define_properties() {
  colour.setup(text_of(msg_colour), wxColour(0, 0, 0));
  // From 0.1 to 2.0 in 1901 positions means 1900 gaps, or 0.001 each when evenly spaced.
  label_size.setup(text_of(msg_size_of_labels), 1, 0.1, 2.0, true, false, false, 1901);
  options.setup(text_of(msg_options));
  settings.setup(text_of(msg_settings));
  WStringArray modes;
  // The three texts stand in the order of the fly mode numbers 0, 1 and 2; apply_to_actor finds
  // the number again by comparing the selected text with the same messages.
  modes.push_back(text_of(msg_outer_edges));
  modes.push_back(text_of(msg_closest_triad));
  modes.push_back(text_of(msg_fixed));
  fly_mode.setup(text_of(msg_object_type), std::move(modes), 0, false);
  for (int a = 0; a < 3; ++a) {
    titles[a].setup(WString(), text_of(kDefaultTitles[a]));
    axis_shown[a].setup(WString(), true);
    title_shown[a].setup(WString(), true);
    labels_shown[a].setup(WString(), true);
    setup_plain_slider(offsets[a], 0, 0, 500, 501);
    // These defaults repeat the initial values of the scale arrays and agree with each other: the
    // span from -1 to 1 is 2, and 2 / 0.4 = 5 ticks. Change them together with the arrays.
    minimums[a].setup(WString(), -1);
    maximums[a].setup(WString(), 1);
    steps[a].setup(WString(), 0.4);
    setup_plain_slider(ticks[a], 5, 2, 25, 24);
    setup_plain_slider(minor_ticks[a], 0, 0, 20, 21);
  }
  digits.setup(text_of(msg_number_of_digits), 3, 0, 20, true, false, false, 21);
  live_fit.setup(text_of(msg_auto_fit_live), false);
}

void dv_GUIPanel_Axes::build_pipeline() {
  actor = vtkSmartPointer<vtkMyCubeAxesActor2D>::New();
  // Without a renderer the actor is left with no camera from here.
  if (vtkRenderer* r = find_renderer()) actor->SetCamera(r->GetActiveCamera());
  for (vtkTextProperty* p : {actor->GetAxisTitleTextProperty(), actor->GetAxisLabelTextProperty()}) {
    p->BoldOff();
    p->ItalicOff();
    p->ShadowOff();
  }
  // A starting value only; apply_to_actor replaces it with the axis's own minor tick count.
  for (int a = 0; a < 3; ++a) actor->axis_actor(a)->SetNumberOfMinorTicks(4);
  actor->SetCornerOffset(0);
}

void dv_GUIPanel_Axes::build_panel() {
  build_declared_panel(*this, kAxesPanel);
  // With every widget placed, the scales are brought into step once before
  // the user's edits are posted.
  scale_updating = 1;
  // Maximum, step and ticks go in by reference, so a valid result lands directly in the scale
  // arrays.
  for (int a = 0; a < 3; ++a) {
    reconcile_axis_scale(a, scale_min[a], scale_max[a], scale_step[a], scale_ticks[a], ticks_locked[a] != 0);
  }
  scale_updating = 0;
  set_post_changes(true);
}

// Covers just the five scale widgets of each axis. Loading turns their posting off while fields
// are filled in and on again afterwards.
void dv_GUIPanel_Axes::set_post_changes(bool flag) {
  for (int a = 0; a < 3; ++a) {
    minimums[a].post_changes = flag;
    maximums[a].post_changes = flag;
    steps[a].post_changes = flag;
    ticks[a].post_changes = flag;
    minor_ticks[a].post_changes = flag;
  }
}

// Works on the caller's values, not on the scale arrays, so a caller can try an edit on copies and
// store them if it succeeds. On failure maximum, step and tick_count are left as they came in.
// Callers must have set scale_updating, since this writes to the step and tick widgets.
bool dv_GUIPanel_Axes::reconcile_axis_scale(int axis, double minimum, double& maximum, double& step,
                                            uint64_t& tick_count, bool locked) {
  AxisScaleInput in;
  in.minimum = minimum;
  // With the ticks locked the typed maximum counts.
  in.maximum = locked ? maximums[axis].get_value() : maximum;
  in.step = step;
  in.ticks = tick_count;
  in.ticks_locked = locked;
  // The leading :: selects the free function; without it the name would find this member instead.
  const AxisScaleResult r = ::reconcile_axis_scale(in);
  if (r.valid) {
    maximum = r.maximum;
    step = r.step;
    tick_count = r.ticks;
    if (r.step_shown) steps[axis].set_value(r.step);
    if (r.ticks_shown) ticks[axis].set_value(static_cast<double>(r.ticks));
  }
  // Text colours show which entries are in force, and they are set for an invalid scale too. The
  // step and the ticks are shown as opposites: locked ticks make the step entry inactive, and the
  // other way round.
  maximums[axis].set_text_colour(r.maximum_active);
  steps[axis].set_text_colour(!locked);
  // The tick slider may have no entry field, in which case there is nothing to colour.
  if (wxTextCtrl* entry = ticks[axis].value_entry) {
    entry->SetForegroundColour(locked ? kActiveText : kInactiveText);
    entry->Refresh();
  }
  const bool error = !r.valid;
  // All five widgets of the axis are marked together, because the fault may lie in their
  // combination. A later valid result clears the marks again by passing false.
  minimums[axis].set_error_colour(error);
  maximums[axis].set_error_colour(error);
  steps[axis].set_error_colour(error);
  ticks[axis].set_error_colour(error);
  minor_ticks[axis].set_error_colour(error);
  return r.valid;
}

bool dv_GUIPanel_Axes::scale_changed_since_stamp(int axis) const {
  const dv_Tool* w[5] = {&minimums[axis], &maximums[axis], &steps[axis], &ticks[axis], &minor_ticks[axis]};
  for (const dv_Tool* widget : w) {
    // An equal stamp still counts as a change, so an edit made at the very stamp the node holds is
    // not lost.
    if (widget->change_stamp >= change_stamp) return true;
  }
  return false;
}

void dv_GUIPanel_Axes::on_scale_changed(int axis, int row) {
  // The axis is checked first because it indexes the widget arrays in the stamp test.
  if (axis < 0 || axis > 2 || scale_updating || !scale_changed_since_stamp(axis)) return;
  scale_updating = 1;
  switch (row) {
    case kScaleMin:
    case kScaleMax: {
      double maximum = maximums[axis].get_value();
      const double minimum = minimums[axis].get_value();
      // Minimum and maximum are tried as local copies and stored on success, so an impossible
      // entry leaves the last good scale in the arrays. The maximum may come back adjusted, and
      // the lock keeps its state.
      if (reconcile_axis_scale(axis, minimum, maximum, scale_step[axis], scale_ticks[axis], ticks_locked[axis] != 0)) {
        scale_min[axis] = minimum;
        scale_max[axis] = maximum;
      }
      break;
    }
    case kScaleStep: {
      double step = steps[axis].get_value();
      double maximum = scale_max[axis];
      uint64_t count = scale_ticks[axis];
      // An edited step takes the lead: the scale is reconciled as unlocked, from the stored
      // maximum and not the typed one. The lock is dropped only if the result is valid.
      if (reconcile_axis_scale(axis, scale_min[axis], maximum, step, count, false)) {
        scale_max[axis] = maximum;
        scale_step[axis] = step;
        scale_ticks[axis] = count;
        ticks_locked[axis] = 0;
      }
      break;
    }
    case kScaleTicks: {
      const double wanted = ticks[axis].get_value();
      // Converting a negative or NaN value to an unsigned integer is undefined, so both become 0
      // here: -2 gives 0, and 7.9 gives 7.
      uint64_t count = wanted >= 0 ? static_cast<uint64_t>(wanted) : 0;
      // With locked passed as true, reconcile_axis_scale reads the maximum from its widget; this
      // variable just receives the result.
      double maximum = scale_max[axis];
      double step = scale_step[axis];
      if (reconcile_axis_scale(axis, scale_min[axis], maximum, step, count, true)) {
        scale_max[axis] = maximum;
        scale_step[axis] = step;
        scale_ticks[axis] = count;
        ticks_locked[axis] = 1;
      }
      break;
    }
    case kScaleMinorTicks: {
      const double minor = minor_ticks[axis].get_value();
      // Minor ticks take no part in the reconciliation, so the count is stored without a check
      // against the other values.
      scale_minor[axis] = minor >= 0 ? static_cast<uint64_t>(minor) : 0;
      break;
    }
    default: break;
  }
  // Taken after the widgets were written: change events from those writes may arrive when
  // scale_updating is 0 again, and are then dropped as older than this stamp.
  take_change_stamp(change_stamp);
  scale_updating = 0;
  // The update is requested for a rejected edit too; the arrays then still hold the previous
  // scale.
  request_update(true, false);
}

void dv_GUIPanel_Axes::auto_fit() {
  double bounds[6];
  // When no bounds can be computed, the scale, widgets and locks stay as they are.
  if (!compute_visible_bounds(find_renderer(), bounds)) return;
  double before[6];
  for (int a = 0; a < 3; ++a) {
    // Remembered in the order minimum, maximum for each axis, the same layout as bounds, for the
    // comparison at the end.
    before[2 * a] = scale_min[a];
    before[2 * a + 1] = scale_max[a];
    scale_min[a] = bounds[2 * a];
    scale_max[a] = bounds[2 * a + 1];
  }
  scale_updating = 1;
  for (int a = 0; a < 3; ++a) {
    // The raw bounds are replaced at once by rounded limits, and the arrays and widgets receive
    // the same numbers.
    const NiceAxisScale nice = compute_nice_axis_scale(scale_min[a], scale_max[a]);
    scale_min[a] = nice.minimum;
    scale_max[a] = nice.maximum;
    scale_step[a] = nice.step;
    scale_minor[a] = nice.minor_ticks;
    steps[a].set_value(nice.step);
    minor_ticks[a].set_value(static_cast<double>(nice.minor_ticks));
    ticks_locked[a] = 0;
    minimums[a].set_value(nice.minimum);
    maximums[a].set_value(nice.maximum);
    // Reconciled as unlocked, so the new step is used and the tick count follows from it. This
    // also clears an error colour left by an earlier bad entry.
    reconcile_axis_scale(a, scale_min[a], scale_max[a], scale_step[a], scale_ticks[a], false);
  }
  scale_updating = 0;
  bool changed = false;
  for (int a = 0; a < 3; ++a) {
    // Live fitting comes through here on each timer tick, so an unchanged range must not ask for a
    // redraw. Values are compared after rounding to the nice scale, which lets small movements of
    // the scene pass unnoticed.
    if (before[2 * a] != scale_min[a] || before[2 * a + 1] != scale_max[a]) changed = true;
  }
  if (changed) request_update(true, false);
}

void dv_GUIPanel_Axes::apply_to_actor() {
  const double opacity = opacity_of_transparency(transparency.get_value());
  actor->GetProperty()->SetOpacity(opacity);
  actor->GetAxisTitleTextProperty()->SetOpacity(opacity);
  actor->GetAxisLabelTextProperty()->SetOpacity(opacity);
  colour.apply_to_property2d(actor->GetProperty());
  colour.apply_to_property2d(actor->GetAxisTitleTextProperty());
  colour.apply_to_property2d(actor->GetAxisLabelTextProperty());
  actor->SetFontFactor(label_size.get_value());
  for (int a = 0; a < 3; ++a) actor->axis_actor(a)->GetTitleTextProperty()->Modified();
  // The UTF-8 buffer is a temporary that lives until the end of the statement, so its pointer must
  // not be kept in a variable for later use.
  actor->SetXLabel(to_wx_string(copy_wstring(titles[0].text)).utf8_str());
  actor->SetYLabel(to_wx_string(copy_wstring(titles[1].text)).utf8_str());
  actor->SetZLabel(to_wx_string(copy_wstring(titles[2].text)).utf8_str());
  actor->SetXAxisVisibility(axis_shown[0].get_value());
  actor->SetYAxisVisibility(axis_shown[1].get_value());
  actor->SetZAxisVisibility(axis_shown[2].get_value());
  for (int a = 0; a < 3; ++a) {
    vtkAxisActor2D* axis = actor->axis_actor(a);
    axis->SetTitleVisibility(title_shown[a].get_value());
    axis->SetLabelVisibility(labels_shown[a].get_value());
    axis->SetTickOffset(static_cast<int>(offsets[a].get_value()));
  }
  const WString mode = fly_mode.get_selected_text();
  const MessageEntry* modes[3] = {&msg_outer_edges, &msg_closest_triad, &msg_fixed};
  for (int m = 0; m < 3; ++m) {
    // The loop index is the fly mode number. If no text matches, the actor keeps the mode it had.
    if (mode.view() == std::u16string_view(tr(*modes[m]))) actor->SetFlyMode(m);
  }
  const uint64_t counts[3] = {scale_ticks[0], scale_ticks[1], scale_ticks[2]};
  // Capped before the conversion to int, so a huge count cannot overflow it: 200 ticks become 50
  // labels. The arrays keep the full count.
  actor->SetNumberOfLabelsX(static_cast<int>(counts[0] > 50 ? 50 : counts[0]));
  actor->SetNumberOfLabelsY(static_cast<int>(counts[1] > 50 ? 50 : counts[1]));
  actor->SetNumberOfLabelsZ(static_cast<int>(counts[2] > 50 ? 50 : counts[2]));
  for (int a = 0; a < 3; ++a) actor->axis_actor(a)->SetNumberOfMinorTicks(static_cast<int>(scale_minor[a]));
  const uint64_t digit_count = digits.get_value() >= 0 ? static_cast<uint64_t>(digits.get_value()) : 0;
  actor->SetLabelFormat(to_wx_string(axis_label_format(digit_count)).utf8_str());
  // The timer is started only when idle. A restart on each update would begin the period anew, and
  // frequent updates could hold off the fit indefinitely.
  if (live_fit.get_value() && !fit_timer.IsRunning()) fit_timer.Start(kAxesFitPeriodMs);
  if (!live_fit.get_value() && fit_timer.IsRunning()) fit_timer.Stop();
  double held[6];
  actor->GetBounds(held);
  const double wanted[6] = {scale_min[0], scale_max[0], scale_min[1], scale_max[1], scale_min[2], scale_max[2]};
  for (int i = 0; i < 6; ++i) {
    // One differing value is enough, because SetBounds passes all six; when all agree, the actor
    // is left alone.
    if (held[i] != wanted[i]) {
      actor->SetBounds(wanted[0], wanted[1], wanted[2], wanted[3], wanted[4], wanted[5]);
      break;
    }
  }
}

void dv_GUIPanel_Axes::update_view() {
  if (!actor) return;
  bool empty_scale = false;
  for (int a = 0; a < 3; ++a) {
    if (scale_min[a] == scale_max[a]) empty_scale = true;
  }
  if (visible_widget != nullptr && visible_widget->is_visible()) {
    add_actor_2d(actor);
    // Applied even when the scale is empty, although the actor is then removed again below: this
    // also starts the live fit timer, which can replace the empty scale later.
    apply_to_actor();
    if (!empty_scale) return;
  }
  // Reached by a hidden node and by one with an axis whose minimum equals its maximum, since such
  // an axis has no length to divide.
  remove_actor_2d(actor);
}

bool dv_GUIPanel_Axes::save_record(WString& key, JsonValue& record, const WString& folder) {
  return kAxesRecord.save(*this, key, record, folder);
}

bool dv_GUIPanel_Axes::load_record(WString key, JsonValue& record, const WString& folder) {
  // A foreign key is turned away before anything in the node is touched.
  if (!kAxesRecord.is_key(key)) return false;
  set_post_changes(false);
  load_record_fields(*this, kAxesRecord.fields, record, folder);
  // Must follow the loading of all fields, because it needs the complete scale together with the
  // tick locks, which stand last in the table.
  reconcile_all_from_widgets();
  set_post_changes(true);
  return true;
}

void dv_GUIPanel_Axes::reconcile_all_from_widgets() {
  scale_updating = 1;
  for (int a = 0; a < 3; ++a) {
    // Stored as loaded, then reconciled: an inconsistent scale is drawn as
    // loaded and its entries marked.
    scale_min[a] = minimums[a].get_value();
    scale_max[a] = maximums[a].get_value();
    scale_step[a] = steps[a].get_value();
    const double t = ticks[a].get_value(), m = minor_ticks[a].get_value();
    scale_ticks[a] = t >= 0 ? static_cast<uint64_t>(t) : 0;
    scale_minor[a] = m >= 0 ? static_cast<uint64_t>(m) : 0;
    // On success this overwrites the values just stored; on failure it leaves them and colours the
    // entries.
    reconcile_axis_scale(a, scale_min[a], scale_max[a], scale_step[a], scale_ticks[a], ticks_locked[a] != 0);
  }
  scale_updating = 0;
}

void register_axes_node(NodeTypeRegistry& node_types) {
  // The parent window passed to the constructor takes ownership, as usual for wxWidgets child
  // windows.
  node_types.add(kAxesNodeType, [](wxWindow* parent) -> dv_GUIPanel* { return new dv_GUIPanel_Axes(parent); });
}
