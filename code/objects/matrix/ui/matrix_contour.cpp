/*
 * Draws contour lines, filled bands and value labels from the scalar field of the tree ancestor
 * that acts as colour source. build_pipeline fills the shared pipeline once from that source, and
 * update_view then runs one draw method per part, each of which adds or removes its own actor and
 * applies the current widget values. Lines and bands choose their input again at each update and
 * take their levels from the same value list. The pipeline must be built before an update has any
 * effect.
 */
#include "code/objects/matrix/ui/matrix_contour.h"

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkBandedPolyDataContourFilter.h>
#include <vtkContourFilter.h>
#include <vtkDataSetMapper.h>
#include <vtkLabeledDataMapper.h>
#include <vtkMapperCollection.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkTextProperty.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include "code/i18n/catalogue_text.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/nodes/ui/dv_tool.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "generated/i18n/catalog/markers_labels_and_lines.h"
#include "generated/i18n/catalog/mesh_model_and_matrix_display.h"
#include "generated/i18n/catalog/size_colour_and_position.h"

namespace {

constexpr int64_t kSliderSteps = 1000;

constexpr auto kContourViewPanel = [] {
  using N = MatrixContourView;
  using P = PanelPart<N>;
  return P::panel(P::row(P::widget<&N::visible_widget>()),
                  P::row(P::widget<&N::transparency>()),
                  P::row(P::widget<&N::show_lines>()),
                  P::row(P::widget<&N::line_width>()),
                  P::row(P::widget<&N::use_colour_map>(), P::widget<&N::line_colour>()),
                  P::row(P::widget<&N::show_bands>()),
                  P::row(P::widget<&N::show_labels>(), P::widget<&N::label_colour>()),
                  P::row(P::widget<&N::label_size>()),
                  P::row(P::widget<&N::values>()));
}();

}  // namespace

MatrixContourView::MatrixContourView(wxWindow* parent_window) : dv_GUIPanel(parent_window) {}

MatrixContourView::~MatrixContourView() = default;

dv_GUIPanel_ColorWrapper* MatrixContourView::colour_source() const {
  // The cast gives null both when there is no ancestor and when the nearest one is of another
  // kind; the search does not go further up. Callers therefore test the result.
  return dynamic_cast<dv_GUIPanel_ColorWrapper*>(find_tree_ancestor());
}

void MatrixContourView::define_properties() {
  show_lines.setup(catalogue_text(msg_show_line), true);
  line_width.setup(catalogue_text(msg_width), 2, 1, 20, true, false, false, kSliderSteps);
  use_colour_map.setup(catalogue_text(msg_use_colormap), true);
  show_bands.setup(catalogue_text(msg_show_banded), false);
  show_labels.setup(catalogue_text(msg_show_label), true);
  label_size.setup(catalogue_text(msg_size), 10, 1, 50, true, false, false, kSliderSteps);
  // The list's ranges are the parent's as it is now; they are not followed.
  dv_GUIPanel_ColorWrapper* source = colour_source();
  // Without a source the list spans 0 to 1, the same range build_pipeline falls back to.
  values.setup(catalogue_text(msg_values), source != nullptr ? source->get_range_min() : 0,
               source != nullptr ? source->get_range_max() : 1);
}

void MatrixContourView::build_panel() { build_declared_panel(*this, kContourViewPanel); }

void MatrixContourView::build_pipeline() {
  dv_GUIPanel_ColorWrapper* source = colour_source();
  if (source == nullptr) {
    // The pipeline is still built without a source, but on null inputs, and its mappers are then
    // registered nowhere.
    build_contour_pipeline(pipeline, nullptr, nullptr, nullptr, 0, 1);
    return;
  }
  build_contour_pipeline(pipeline, source->get_point_data_set(), source->get_cell_data_set(),
                         source->get_lookup_table(), source->get_range_min(), source->get_range_max());
  // The source's collection takes a reference to each mapper it is given. The label mapper is left
  // out, since labels get their colour from label_colour and not from the lookup table.
  if (vtkMapperCollection* mappers = source->get_mapper_collection()) {
    mappers->AddItem(pipeline.line_mapper);
    mappers->AddItem(pipeline.band_mapper);
  }
}

void MatrixContourView::update_view() {
  dv_GUIPanel_ColorWrapper* source = colour_source();
  // The line actor stands for the whole pipeline here: while it is null, none of the parts is
  // drawn.
  if (source == nullptr || pipeline.line_actor == nullptr) return;
  // A missing visibility widget counts as visible. Hiding the node takes all three parts away
  // without touching their own switches, so showing it again restores the same selection.
  const bool shown = visible_widget == nullptr || visible_widget->is_visible();
  draw_lines(source, shown && show_lines.is_visible());
  draw_bands(source, shown && show_bands.is_visible());
  draw_labels(shown && show_labels.is_visible());
}

void MatrixContourView::draw_lines(dv_GUIPanel_ColorWrapper* source, bool shown) {
  vtkActor* actor = pipeline.line_actor;
  // A hidden part skips its settings altogether. Nothing is lost by this, because the next update
  // that shows it applies them all again.
  if (!shown) {
    remove_actor(actor);
    return;
  }
  add_actor(actor);
  // The source is asked at each update whether its scalars belong to cells, so the routing follows
  // a source that changes between cell and point values.
  route_contour_lines(pipeline, source->get_point_data_set(), source->has_cell_scalars());
  if (transform_widget != nullptr) transform_widget->apply_transform(actor, false);
  transparency.apply_opacity(actor);
  actor->GetProperty()->SetLineWidth(static_cast<float>(line_width.get_value()));
  line_colour.colour_actor(use_colour_map.is_visible(), pipeline.line_mapper, actor);
  set_contour_levels(pipeline.contour_filter, values.get_values());
}

void MatrixContourView::draw_bands(dv_GUIPanel_ColorWrapper* source, bool shown) {
  vtkActor* actor = pipeline.band_actor;
  if (!shown) {
    remove_actor(actor);
    return;
  }
  add_actor(actor);
  route_contour_bands(pipeline, source->get_point_data_set(), source->has_cell_scalars());
  if (transform_widget != nullptr) transform_widget->apply_transform(actor, false);
  transparency.apply_opacity(actor);
  // The bands read the list that draw_lines also uses, but into their own filter, so they get
  // their levels even when the lines are hidden.
  set_band_levels(pipeline.band_filter, values.get_values());
}

void MatrixContourView::draw_labels(bool shown) {
  vtkActor2D* actor = pipeline.label_actor;
  if (!shown) {
    remove_actor_2d(actor);
    return;
  }
  add_actor_2d(actor);
  // One transform object is created at the first drawing and then reused. It is reset to identity
  // before each use, so the new placement does not start from the previous one.
  if (pipeline.label_transform == nullptr) pipeline.label_transform = vtkSmartPointer<vtkTransform>::New();
  pipeline.label_transform->Identity();
  if (transform_widget != nullptr) transform_widget->build_transform(pipeline.label_transform);
  // A 2D actor has no placement in the scene, so the label points themselves are moved by this
  // filter, where the lines and bands have their actors transformed.
  pipeline.label_mover->SetTransform(pipeline.label_transform);
  vtkTextProperty* text = pipeline.label_mapper->GetLabelTextProperty();
  // Opacity is the complement of transparency: 0.3 on the slider gives text at 0.7. It goes to the
  // text property because the labels are not drawn by a 3D actor.
  text->SetOpacity(1 - transparency.get_value());
  // Font sizes are whole numbers, so 10.8 is drawn as 10.
  text->SetFontSize(static_cast<int>(label_size.get_value()));
  label_colour.apply_to_property2d(text);
}
