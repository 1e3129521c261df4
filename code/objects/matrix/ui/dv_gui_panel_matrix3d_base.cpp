/*
 * Keeps the model, its VTK pipeline and the clip flags that the views below a 3D model node share.
 * Changed model data goes through clip_model, which rebuilds the pipeline; changed clip flags are
 * read by get_model_output each time a view asks for its data set. The node's own update passes
 * the current ranges to the list of contour values.
 */
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d_base.h"

#include <vtkDataSet.h>

#include "code/i18n/message_catalog.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "generated/i18n/catalog/markers_labels_and_lines.h"
#include "generated/i18n/catalog/mesh_model_and_matrix_display.h"

namespace {

WString text_of(const MessageEntry& entry) { return wstring_from_utf16(tr(entry)); }

// From the row the node's own rows left open: the centre button, then the
// global contour values in their box.
constexpr auto kModelPanel = [] {
  using N = dv_GUIPanel_Matrix3D_Base;
  using P = PanelPart<N>;
  return P::panel(P::row(P::centre_button<&N::centre_button>()),
                  P::row(P::group<&N::contour_group>(P::line(P::widget<&N::contour_values>()))),
                  // The panel closes with a gap.
                  P::gap_rows(1));
}();

}  // namespace

dv_GUIPanel_Matrix3D_Base::dv_GUIPanel_Matrix3D_Base(wxWindow* parent_window) : dv_GUIPanel_Color(parent_window) {}

dv_GUIPanel_Matrix3D_Base::~dv_GUIPanel_Matrix3D_Base() = default;

void dv_GUIPanel_Matrix3D_Base::define_properties() {
  contour_group.setup(text_of(msg_global_contour_values));
  contour_values.setup(text_of(msg_values), data_min, data_max);
}

void dv_GUIPanel_Matrix3D_Base::build_panel() { build_declared_panel(*this, kModelPanel); }

// The row is advanced on return, so the caller goes on with a fresh one. The value list is created
// inside the group's box, not directly on the panel.
void dv_GUIPanel_Matrix3D_Base::attach_contour_group(wxSizer*& row) {
  attach_tool(&contour_group, this, row);
  wxSizer* group_row = contour_group.add_row();
  attach_tool_to_window(&contour_values, contour_group.get_box(), group_row);
  next_sizer_row(row);
}

// Building the model here, even while it is empty, gives views and the delimiter pipeline objects
// to find before data arrives.
void dv_GUIPanel_Matrix3D_Base::build_pipeline() {
  dv_GUIPanel_Color::build_pipeline();
  clip_model();
}

DoubleArray dv_GUIPanel_Matrix3D_Base::get_scalar_values() {
  DoubleArray copy;
  copy.assign(model_values);
  return copy;
}

void dv_GUIPanel_Matrix3D_Base::clip_model() {
  build_model_pipeline(*this, clip_by_loop, pipeline);
  // An empty model still had its pipeline rebuilt above, which is how cleared data leaves the
  // views, but it has no values to take a range from, so the former ranges stay.
  if (!model_values.has_data()) return;
  // A loaded colour scale keeps its range; the data range always follows
  // the model.
  take_data_range(value_min, value_max);
}

// The flags are gathered at the moment of the call, so whoever changes them only has to request an
// update. The result is good for the current update only, since clip_model replaces the objects
// behind it.
vtkDataSet* dv_GUIPanel_Matrix3D_Base::get_model_output() {
  ModelClip clip;
  clip.enabled = clip_enabled;
  clip.reverse = clip_reverse;
  clip.by_loop = clip_by_loop;
  return model_output(pipeline, clip, show_as_cell.get_value());
}

// The four limits are set before get_values so that the list works with the current ranges and not
// with those of the previous update.
void dv_GUIPanel_Matrix3D_Base::update_view() {
  contour_values.colour_min = range_min;
  contour_values.colour_max = range_max;
  contour_values.range_min = data_min;
  contour_values.range_max = data_max;
  contour_values.get_values();
  centre_button.update_enabled();
}

dv_GUIPanel_Matrix3D_Base* find_model_node(BoxGUI* view) {
  return view != nullptr ? dynamic_cast<dv_GUIPanel_Matrix3D_Base*>(view->find_tree_ancestor()) : nullptr;
}
