/*
 * Lets a user cut a 3D model with a closed polyline. The node keeps the loop, its extrusion
 * direction and the reverse switch; its update copies them into the pipeline of the model node
 * above, sets that node's clip flags and requests a redraw when something relevant has changed.
 * Change stamps tell whether the points are new without comparing them. The polyline editor works
 * on the node's own members, and a record table saves and loads them.
 */
#include "code/objects/matrix/ui/matrix3d_delimiter.h"

#include <algorithm>

#include <wx/button.h>

#include <vtkBox.h>
#include <vtkImplicitSelectionLoop.h>
#include <vtkPoints.h>

#include "code/i18n/scene_keys.h"
#include "code/i18n/type_tags.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d.h"
#include "code/objects/matrix/polyline_record.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/scene/record_fields.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/change_stamp.h"
#include "generated/i18n/catalog/forward_solver.h"
#include "generated/i18n/catalog/measurement_columns.h"
#include "generated/i18n/catalog/mesh_model_and_matrix_display.h"
#include "generated/i18n/catalog/scene_tree_and_view_objects.h"
#include "generated/i18n/catalog/size_colour_and_position.h"

namespace {

constexpr char16_t kPolylineEditorButton[] = u"PolylineEditor";
// Fewer than three points enclose no area, so update_view leaves the loop empty below this count.
constexpr uint64_t kLoopMinPoints = 3;
// An index into the items that define_properties lists as X, Y, Z, automatic; reordering them
// would change the default.
constexpr uint64_t kDefaultDirection = 2;  // "Z"
const PolylineKeys kDelimiterKeys{scene_key_polylinex, scene_key_polyliney, scene_key_polylinez};

// The loop's three coordinate columns.
bool save_loop(dv_GUIPanel_Matrix3D_Delimiter& node, const WString&, JsonValue& record, const WString&) {
  return save_polyline_columns(record, kDelimiterKeys, node.polyline);
}
bool load_loop(dv_GUIPanel_Matrix3D_Delimiter& node, const WString&, JsonValue& record, const WString&) {
  load_polyline_columns(record, kDelimiterKeys, node.polyline);
  // The points were replaced, so they need a new stamp; update_view would otherwise take the
  // loaded loop for the one already applied.
  take_change_stamp(node.polyline_stamp);
  return true;
}

using DelimiterField = RecordField<dv_GUIPanel_Matrix3D_Delimiter, dv_Tool>;
// One table serves saving and loading, so a field added here is handled both ways. The loop's
// entry has no key of its own because its functions write three columns under kDelimiterKeys.
constexpr DelimiterField kDelimiterFields[] = {
    DelimiterField::member<&dv_GUIPanel_Matrix3D_Delimiter::visible_widget>(scene_key_visible),
    DelimiterField::member<&dv_GUIPanel_Matrix3D_Delimiter::transparency>(scene_key_transparency),
    DelimiterField::member<&dv_GUIPanel_Matrix3D_Delimiter::colour>(scene_key_color),
    DelimiterField::member<&dv_GUIPanel_Matrix3D_Delimiter::size>(scene_key_size),
    DelimiterField::value(nullptr, save_loop, load_loop),
    DelimiterField::member<&dv_GUIPanel_Matrix3D_Delimiter::direction>(scene_key_direction),
    DelimiterField::member<&dv_GUIPanel_Matrix3D_Delimiter::reverse>(scene_key_reverse)};
constexpr RecordTable<dv_GUIPanel_Matrix3D_Delimiter, dv_Tool> kDelimiterRecord{scene_key_delimiter, kDelimiterFields};

// The box of x, y, z minimum (first line) and maximum (second line).
template <int K>
dv_Tool* box_value(dv_GUIPanel_Matrix3D_Delimiter& node) {
  // Indices 0 to 2 are the x, y and z minimum, 3 to 5 the maximum. The index is a template
  // argument so that each field has a plain function the constexpr panel table can refer to.
  return &node.box_values[K];
}
// The box stays hidden until the box mode is chosen.
void hide_box(dv_GUIPanel_Matrix3D_Delimiter& node, wxWindow*, wxSizer*) { node.box_group.set_shown(false); }

// The handler refers to the node directly, which holds because the button is the node's child
// window and goes with it.
void place_editor_button(dv_GUIPanel_Matrix3D_Delimiter& node, wxWindow*, wxSizer* row) {
  auto* button = new wxButton(&node, wxID_ANY, to_wx_string(wstring_from_utf16(kPolylineEditorButton)));
  row->Add(button, label_layout());
  button->Bind(wxEVT_BUTTON, [&node](wxCommandEvent&) { node.open_polyline_editor(); });
}

constexpr auto kDelimiterPanel = [] {
  using N = dv_GUIPanel_Matrix3D_Delimiter;
  using P = PanelPart<N>;
  // hide_box is the last step of the group's second line, so the group is hidden once all six
  // fields have been placed in it.
  return P::panel(
      P::row(P::widget<&N::visible_widget>()),
      P::row(P::widget<&N::transparency>()),
      P::row(P::widget<&N::colour>(), P::widget<&N::size>()),
      P::row(P::group<&N::box_group>(
          P::line(P::reach(box_value<0>), P::reach(box_value<1>), P::reach(box_value<2>)),
          P::line(P::reach(box_value<3>), P::reach(box_value<4>), P::reach(box_value<5>), P::step(hide_box)))),
      P::row(P::step(place_editor_button), P::widget<&N::direction>(), P::widget<&N::reverse>()),
      // The panel closes with a gap.
      P::gap_rows(1));
}();

}  // namespace

dv_GUIPanel_Matrix3D_Delimiter::dv_GUIPanel_Matrix3D_Delimiter(wxWindow* parent_window)
    : dv_GUIPanel(parent_window) {
  take_change_stamp(polyline_stamp);
  take_change_stamp(view_stamp);
  add_type_tag(wstring_from_utf16(tag_dv_GUIPanel_Matrix3D_Delimiter));
}

dv_GUIPanel_Matrix3D_Delimiter::~dv_GUIPanel_Matrix3D_Delimiter() = default;

void dv_GUIPanel_Matrix3D_Delimiter::define_properties() {
  // The common visibility check gets a new label and a new meaning here: update_view reads it as
  // the switch that applies the cut.
  if (visible_widget != nullptr) visible_widget->setup(catalogue_text(msg_apply_edges), false);
  size.setup(catalogue_text(msg_size_px), 5, 1, 20, false, false, false, 191);
  colour.setup(catalogue_text(msg_colour), wxColour(77, 77, 230));
  reverse.setup(catalogue_text(msg_apply_edges_reverse), false);
  box_group.setup(catalogue_text(msg_box_mode));
  const MessageEntry* labels[6] = {&msg_x_min_m, &msg_y_min_m, &msg_z_min_m, &msg_x_max_m, &msg_y_max_m, &msg_z_max_m};
  // Same order as the labels: the corners (0, 0, -10) and (10, 10, 0) give a cube with sides of
  // 10.
  const double defaults[6] = {0, 0, -10, 10, 10, 0};
  for (int k = 0; k < 6; ++k) box_values[k].setup(catalogue_text(*labels[k]), defaults[k]);
  WStringArray items;
  for (const MessageEntry* e : {&msg_x, &msg_y, &msg_z, &msg_automatic}) items.push_back(catalogue_text(*e));
  direction.setup(catalogue_text(msg_extrude_direction), std::move(items), kDefaultDirection, false);
}

void dv_GUIPanel_Matrix3D_Delimiter::build_panel() { build_declared_panel(*this, kDelimiterPanel); }

// Pushes the node's settings into the model above. The loop and box are written on every pass, but
// the model is asked to redraw only when the flags or the applied loop differ, so an unchanged
// delimiter causes no further work for the views.
void dv_GUIPanel_Matrix3D_Delimiter::update_view() {
  const bool apply = visible_widget != nullptr && visible_widget->is_visible();
  reverse.set_disabled(!apply);
  // This node cuts by loop, so the box fields stay disabled and their group hidden, although their
  // values still go to the pipeline's box below.
  for (dvt_Value& v : box_values) v.set_disabled(true);
  box_group.set_shown(false);
  take_change_stamp(view_stamp);
  auto* model = dynamic_cast<dv_GUIPanel_Matrix3D_Base*>(find_tree_ancestor());
  // Without a model node above, or before its pipeline is built, there is nothing to write to.
  if (model == nullptr || model->pipeline.selection_loop == nullptr) return;

  Matrix3DPipeline& p = model->pipeline;
  // A new point set each time means that a polyline that has become too short leaves an empty loop
  // and not the earlier points.
  p.loop_points = vtkSmartPointer<vtkPoints>::New();
  const uint64_t n = polyline.rows;
  if (n >= kLoopMinPoints && polyline.cols >= 3) {
    p.loop_points->SetNumberOfPoints(static_cast<vtkIdType>(n));
    for (uint64_t i = 0; i < n; ++i) {
      p.loop_points->SetPoint(static_cast<vtkIdType>(i), polyline.at(i, 0), polyline.at(i, 1), polyline.at(i, 2));
    }
    const WString chosen = direction.get_selected_text();
    const MessageEntry* axes[3] = {&msg_x, &msg_y, &msg_z};
    // Automatic is set first and stays unless the chosen text is one of the three axes, so the
    // fourth item needs no case of its own. Choosing Z turns it off and sets the normal (0, 0, 1),
    // which extends the loop along z.
    p.selection_loop->AutomaticNormalGenerationOn();
    for (int k = 0; k < 3; ++k) {
      // The choice is matched by its displayed text, so these entries must be the same catalogue
      // entries that define_properties put in the list.
      if (!chosen.equals(catalogue_text(*axes[k]))) continue;
      double normal[3] = {0, 0, 0};
      normal[k] = 1;
      p.selection_loop->AutomaticNormalGenerationOff();
      p.selection_loop->SetNormal(normal);
    }
  }
  p.selection_loop->SetLoop(p.loop_points);
  // The two fields of an axis may be entered in either order: 10 as x minimum and 3 as x maximum
  // still give bounds from 3 to 10.
  p.box->SetBounds(std::min(box_values[0].get_value(), box_values[3].get_value()),
                   std::max(box_values[0].get_value(), box_values[3].get_value()),
                   std::min(box_values[1].get_value(), box_values[4].get_value()),
                   std::max(box_values[1].get_value(), box_values[4].get_value()),
                   std::min(box_values[2].get_value(), box_values[5].get_value()),
                   std::max(box_values[2].get_value(), box_values[5].get_value()));
  // The by-loop flag starts as false on the model, so the first pass that reaches this point
  // differs even with the cut switched off, and sets the flag.
  const bool flags_differ =
      model->clip_enabled != apply || model->clip_reverse != reverse.get_value() || !model->clip_by_loop;
  // A new loop while clipping redraws the model's views once as well.
  const bool loop_differs = apply && (applied_loop != p.selection_loop.GetPointer() ||
                                      applied_stamp != polyline_stamp || applied_direction != direction.selection);
  // These are noted even while the cut is off. Nothing is missed by that, since switching it on
  // changes clip_enabled and so shows up in flags_differ. The loop's address is compared because
  // clip_model makes a new loop object, which the views have not yet drawn with.
  applied_loop = p.selection_loop.GetPointer();
  applied_stamp = polyline_stamp;
  applied_direction = direction.selection;
  // The applied state is noted before this request and the flags are set ahead of it, so if the
  // model's update leads back here, the second pass finds no difference and asks for nothing more.
  if (flags_differ || loop_differs) {
    model->clip_enabled = apply;
    model->clip_reverse = reverse.get_value();
    model->clip_by_loop = true;
    model->request_update(true, false);
  }
  editor.rebuild_view();
}

// The editor gets pointers to this node's members, so edits land directly in polyline and the
// shared stamp lets update_view notice them. The curve is marked closed because it bounds a
// region.
void dv_GUIPanel_Matrix3D_Delimiter::open_polyline_editor() {
  PolylineEditorArgs args;
  args.panel = dynamic_cast<dv_GUIPanel*>(find_tree_ancestor());
  args.owner = this;
  args.points = &polyline;
  args.points_stamp = &polyline_stamp;
  args.spline_check = nullptr;
  args.transparency = &transparency;
  args.colour = &colour;
  args.size = &size;
  args.transform = transform_widget;
  args.closed = true;
  // Without a tree ancestor the editor has no panel to work in, so nothing is opened.
  if (args.panel == nullptr) return;
  args.services = &program_services(*this);
  editor.toggle(args, dialog_service(*this));
}

bool dv_GUIPanel_Matrix3D_Delimiter::save_record(WString& key, JsonValue& record, const WString& folder) {
  return kDelimiterRecord.save(*this, key, record, folder);
}

// An update follows only a successful load; it is what carries the loaded loop and switches into
// the model's pipeline.
bool dv_GUIPanel_Matrix3D_Delimiter::load_record(WString key, JsonValue& record, const WString& folder) {
  if (!kDelimiterRecord.load(*this, key, record, folder)) return false;
  request_update(true, false);
  return true;
}

void register_delimiter_node(NodeTypeRegistry& node_types) {
  node_types.add(kDelimiterNodeType,
                 [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_Matrix3D_Delimiter(p); });
}
