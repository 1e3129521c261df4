/*
 * Draws isosurfaces of the model above this node by passing the model's output through one contour
 * filter into one mapper and one actor. The objects are created and wired once in build_pipeline;
 * each update_view then picks the filter's input, reapplies placement and colour, and sets the
 * levels. The panel and the scene record are declared as tables over the node's members, so
 * building, saving and loading are short calls into them. Without a model node above, the mapper
 * stays unconnected and updates return at once.
 */
#include "code/objects/matrix/ui/matrix3d_isosurfaces.h"

#include <vtkActor.h>
#include <vtkCellDataToPointData.h>
#include <vtkMapperCollection.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>

#include "code/i18n/scene_keys.h"
#include "code/vtk/ui/interaction_lod_actor.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d_base.h"
#include "code/vtk/ui/grid_cell_to_point_filter.h"
#include "code/vtk/ui/grid_contour_filter.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/scene/record_fields.h"
#include "generated/i18n/catalog/markers_labels_and_lines.h"
#include "generated/i18n/catalog/mesh_model_and_matrix_display.h"

dvp_Matrix3D_Contour::dvp_Matrix3D_Contour(wxWindow* parent_window) : dv_GUIPanel(parent_window) {}

dvp_Matrix3D_Contour::~dvp_Matrix3D_Contour() = default;

void dvp_Matrix3D_Contour::define_properties() {
  use_colour_map.setup(catalogue_text(msg_use_colormap), true);
}

void dvp_Matrix3D_Contour::build_pipeline() {
  // Each level of a big model on a worker thread of its own.
  contour_filter = vtkSmartPointer<vtkGridContourFilter>::New();
  // Whole cells shown: the point values of the model's cell grid, on the
  // worker threads.
  point_converter = vtkSmartPointer<vtkGridCellDataToPointData>::New();
  mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  // Nested isosurfaces of a big model hold millions of triangles: a coarse
  // copy is drawn while the user turns the view.
  actor = vtkSmartPointer<vtkInteractionLODActor>::New();
  // The objects above exist even when no model is found. The actor then has no mapper, but
  // update_view stops on the same lookup before it could add the actor to a view.
  dv_GUIPanel_Matrix3D_Base* model = find_model_node(this);
  if (model == nullptr) return;
  mapper->SetInputConnection(contour_filter->GetOutputPort());
  model->colour_mapper(mapper);
  actor->SetMapper(mapper);
}

void dvp_Matrix3D_Contour::update_view() {
  dv_GUIPanel_Matrix3D_Base* model = find_model_node(this);
  if (model == nullptr || actor == nullptr) return;
  // A hidden node returns before any setting is applied. Nothing is lost by that, because the
  // update that shows it again applies them all from the widgets.
  if (visible_widget != nullptr && !visible_widget->is_visible()) {
    remove_actor(actor);
    return;
  }
  add_actor(actor);
  vtkDataSet* output = model->get_model_output();
  if (output == nullptr) return;
  // The contour filter works on point scalars, while the cell grid carries its values per cell, so
  // those go through the converter first. Either branch replaces the filter's single input, which
  // lets the mode change from one update to the next.
  if (model->show_as_cell.get_value()) {
    point_converter->SetInputData(output);
    contour_filter->SetInputConnection(point_converter->GetOutputPort());
  } else {
    contour_filter->SetInputData(output);
  }
  if (transform_widget != nullptr) transform_widget->apply_transform(actor, false);
  transparency.apply_opacity(actor);
  colour.colour_actor(use_colour_map.is_visible(), mapper, actor);
  // The ranges are copied from the model before get_values is called, so the list is asked for
  // with the model's present ranges and not those of an earlier update.
  values.range_min = model->data_min;
  values.range_max = model->data_max;
  values.colour_min = model->range_min;
  values.colour_max = model->range_max;
  const DoubleArray list = values.get_values();
  // An empty or invalid list keeps the isosurfaces drawn before.
  if (list.has_data()) {
    // Setting the count first drops levels left from a longer list. After three levels, a new list
    // of 5 and 10 sets the count to 2 and fills slots 0 and 1, and the third level is gone.
    contour_filter->SetNumberOfContours(static_cast<int>(list.count));
    for (uint64_t i = 0; i < list.count; ++i) contour_filter->SetValue(static_cast<int>(i), list.data[i]);
  }
}

namespace {

using ContourField = RecordField<dvp_Matrix3D_Contour, dv_Tool>;
constexpr ContourField kContourFields[] = {
    ContourField::member<&dvp_Matrix3D_Contour::visible_widget>(scene_key_visible),
    ContourField::member<&dvp_Matrix3D_Contour::name_widget>(scene_key_name),
    ContourField::member<&dvp_Matrix3D_Contour::transparency>(scene_key_transparency),
    ContourField::member<&dvp_Matrix3D_Contour::use_colour_map>(scene_key_coloruselut),
    ContourField::member<&dvp_Matrix3D_Contour::colour>(scene_key_color),
    ContourField::member<&dvp_Matrix3D_Contour::values>(scene_key_values)};
// Saving and loading both go through this table, so a field added to the list above is written and
// read under the same key.
constexpr RecordTable<dvp_Matrix3D_Contour, dv_Tool> kContourRecord{scene_key_isosurface, kContourFields};

constexpr auto kContourPanel = [] {
  using N = dvp_Matrix3D_Contour;
  using P = PanelPart<N>;
  return P::panel(P::row(P::widget<&N::visible_widget>()),
                  P::row(P::widget<&N::name_widget>()),
                  P::row(P::widget<&N::transparency>()),
                  P::row(P::widget<&N::use_colour_map>(), P::widget<&N::colour>()),
                  P::row(
                      // The list's range is the model's data range.
                      P::step([](N& node, wxWindow*, wxSizer*) {
                        // This is where the list is set up, as define_properties leaves it out.
                        // Without a model the range falls back to 0 to 1.
                        dv_GUIPanel_Matrix3D_Base* model = find_model_node(&node);
                        node.values.setup(catalogue_text(msg_values),
                                          model != nullptr ? model->data_min : 0,
                                          model != nullptr ? model->data_max : 1);
                      }),
                      P::widget<&N::values>()));
}();

}  // namespace

void dvp_Matrix3D_Contour::build_panel() { build_declared_panel(*this, kContourPanel); }

bool dvp_Matrix3D_Contour::save_record(WString& key, JsonValue& record, const WString& folder) {
  return kContourRecord.save(*this, key, record, folder);
}

bool dvp_Matrix3D_Contour::load_record(WString key, JsonValue& record, const WString& folder) {
  if (!kContourRecord.load(*this, key, record, folder)) return false;
  request_update(true, false);
  return true;
}
