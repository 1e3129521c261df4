/*
 * Draws the plane cut of the section above as a single surface with a mapper and actor of its own.
 * It computes no cut: build_pipeline connects the mapper to the output of the section's cutter,
 * and update_view only sets visibility, scalar mode, placement and colour. The section must
 * therefore have built its cutter before this node builds its pipeline.
 */
#include "code/objects/matrix/ui/matrix3d_sec_matrix.h"

#include <vtkActor.h>
#include <vtkCutter.h>
#include <vtkMapperCollection.h>
#include <vtkPolyDataMapper.h>

#include "code/i18n/catalogue_text.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d_base.h"
#include "code/objects/matrix/ui/matrix3d_section.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/nodes/ui/dv_tool.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "generated/i18n/catalog/markers_labels_and_lines.h"
#include "generated/i18n/catalog/size_colour_and_position.h"

namespace {

constexpr auto kSectionViewPanel = [] {
  using N = dvp_Matrix3D_SecMatrix;
  using P = PanelPart<N>;
  return P::panel(P::row(P::widget<&N::visible_widget>()),
                  P::row(P::widget<&N::transparency>()),
                  P::row(P::widget<&N::use_colour_map>(), P::widget<&N::colour>()));
}();

}  // namespace

dvp_Matrix3D_SecMatrix::dvp_Matrix3D_SecMatrix(wxWindow* parent_window) : dv_GUIPanel(parent_window) {}

dvp_Matrix3D_SecMatrix::~dvp_Matrix3D_SecMatrix() = default;

dvp_Matrix3D_Section* dvp_Matrix3D_SecMatrix::section() const {
  // The cast gives null when the nearest tree ancestor is something else or when there is none, so
  // callers check the result.
  return dynamic_cast<dvp_Matrix3D_Section*>(find_tree_ancestor());
}

void dvp_Matrix3D_SecMatrix::define_properties() {
  use_colour_map.setup(catalogue_text(msg_use_colormap), true);
  colour.setup(catalogue_text(msg_colour), wxColour(240, 240, 240));
}

void dvp_Matrix3D_SecMatrix::build_panel() { build_declared_panel(*this, kSectionViewPanel); }

void dvp_Matrix3D_SecMatrix::build_pipeline() {
  mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  dvp_Matrix3D_Section* s = section();
  dv_GUIPanel_Matrix3D_Base* model = find_model_node(s);
  if (s == nullptr || model == nullptr) return;
  // The connection is made only here. If the section has no cutter yet, the mapper stays without
  // input until the pipeline is built again.
  if (s->plane_cutter != nullptr) mapper->SetInputConnection(s->plane_cutter->GetOutputPort());
  model->colour_mapper(mapper);
}

void dvp_Matrix3D_SecMatrix::update_view() {
  dv_GUIPanel_Matrix3D_Base* model = find_model_node(section());
  if (model == nullptr || actor == nullptr) return;
  if (visible_widget != nullptr && !visible_widget->is_visible()) {
    remove_actor(actor);
    return;
  }
  add_actor(actor);
  // The cut carries the kind of scalars that the model's output has, so the mapper must look in
  // the cell data or the point data to match.
  if (model->show_as_cell.get_value()) {
    mapper->SetScalarModeToUseCellData();
  } else {
    mapper->SetScalarModeToUsePointData();
  }
  if (transform_widget != nullptr) transform_widget->apply_transform(actor, false);
  transparency.apply_opacity(actor);
  colour.colour_actor(use_colour_map.is_visible(), mapper, actor);
}

void dvp_Matrix3D_SecMatrix::destroy_view() {
  // The actor is null if the pipeline was never built. It is taken out of the view before the base
  // class tears the view down.
  if (actor != nullptr) remove_actor(actor);
  dv_GUIPanel::destroy_view();
}
