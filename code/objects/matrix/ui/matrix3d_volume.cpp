/*
 * Draws a 3D model as a coloured solid through one mapper and one actor, whose input is switched
 * at each update. build_pipeline creates the filters once, and update_view then picks one of four
 * routes to the mapper: the model's data as it is, a cell threshold, two chained clippers, or the
 * clippers followed by a surface smoothing chain. The widgets hold the choices that select the
 * route, and the model node found by find_model_node supplies the data, the colour limits and the
 * cell or point mode. Loading a record fills the widgets and then asks for an update, which brings
 * the picture in line with them.
 */
#include "code/objects/matrix/ui/matrix3d_volume.h"

#include <vtkActor.h>
#include <vtkCleanPolyData.h>
#include <vtkClipDataSet.h>
#include <vtkDataSetMapper.h>
#include <vtkGeometryFilter.h>
#include <vtkLoopSubdivisionFilter.h>
#include <vtkMapperCollection.h>
#include <vtkThreshold.h>
#include <vtkTriangleFilter.h>
#include <vtkUnstructuredGrid.h>

#include "code/i18n/scene_keys.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d_base.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/scene/record_fields.h"
#include "generated/i18n/catalog/markers_labels_and_lines.h"
#include "generated/i18n/catalog/mesh_model_and_matrix_display.h"

namespace {
// Loop subdivision splits each triangle into four per level, so level 5 already turns one triangle
// into 4^5 = 1024. Raising this limit multiplies memory and time by four per step.
constexpr double kSmootherMax = 5;

using VolumeField = RecordField<dvp_Matrix3D_Matrix, dv_Tool>;
// The smoother is on the panel but has no entry here, so saving and loading leave its level out.
constexpr VolumeField kVolumeFields[] = {
    VolumeField::member<&dvp_Matrix3D_Matrix::visible_widget>(scene_key_visible),
    VolumeField::member<&dvp_Matrix3D_Matrix::name_widget>(scene_key_name),
    VolumeField::member<&dvp_Matrix3D_Matrix::transparency>(scene_key_transparency),
    VolumeField::member<&dvp_Matrix3D_Matrix::apply_threshold>(scene_key_applythreshold),
    VolumeField::member<&dvp_Matrix3D_Matrix::threshold_min>(scene_key_thresholdmin),
    VolumeField::member<&dvp_Matrix3D_Matrix::threshold_max>(scene_key_thresholdmax),
    VolumeField::member<&dvp_Matrix3D_Matrix::colour_limits_as_threshold>(scene_key_lutlimitasthreshold)};
constexpr RecordTable<dvp_Matrix3D_Matrix, dv_Tool> kVolumeRecord{scene_key_volume, kVolumeFields};

constexpr auto kVolumePanel = [] {
  using N = dvp_Matrix3D_Matrix;
  using P = PanelPart<N>;
  return P::panel(P::row(P::widget<&N::visible_widget>()),
                  P::row(P::widget<&N::name_widget>()),
                  P::row(P::widget<&N::transparency>()),
                  P::row(P::widget<&N::apply_threshold>()),
                  P::row(P::widget<&N::threshold_min>()),
                  P::row(P::widget<&N::threshold_max>()),
                  P::row(P::widget<&N::colour_limits_as_threshold>()),
                  P::row(P::widget<&N::smoother>()));
}();

}  // namespace

dvp_Matrix3D_Matrix::dvp_Matrix3D_Matrix(wxWindow* parent_window) : dv_GUIPanel(parent_window) {}

dvp_Matrix3D_Matrix::~dvp_Matrix3D_Matrix() = default;

void dvp_Matrix3D_Matrix::define_properties() {
  dv_GUIPanel_Matrix3D_Base* model = find_model_node(this);
  // The thresholds start at the ends of the data, so switching the threshold on with untouched
  // limits keeps the full range. Without a model node they start at 0 and 1.
  const double data_min = model != nullptr ? model->data_min : 0;
  const double data_max = model != nullptr ? model->data_max : 1;
  apply_threshold.setup(catalogue_text(msg_apply_threshold), false);
  threshold_min.setup(catalogue_text(msg_threshold_min), data_min);
  threshold_max.setup(catalogue_text(msg_threshold_max), data_max);
  colour_limits_as_threshold.setup(catalogue_text(msg_use_colour_limits_as_threshold), false);
  smoother.setup(catalogue_text(msg_smoother), 0, 0, kSmootherMax, false, false, false, -1);
}

void dvp_Matrix3D_Matrix::build_panel() { build_declared_panel(*this, kVolumePanel); }

void dvp_Matrix3D_Matrix::build_pipeline() {
  // The objects are made before the model is looked up, so they exist even when the method returns
  // early for want of a model.
  lower_clipper = vtkSmartPointer<vtkClipDataSet>::New();
  upper_clipper = vtkSmartPointer<vtkClipDataSet>::New();
  threshold = vtkSmartPointer<vtkThreshold>::New();
  geometry_filter = vtkSmartPointer<vtkGeometryFilter>::New();
  triangle_filter = vtkSmartPointer<vtkTriangleFilter>::New();
  cleaner = vtkSmartPointer<vtkCleanPolyData>::New();
  subdivision = vtkSmartPointer<vtkLoopSubdivisionFilter>::New();
  mapper = vtkSmartPointer<vtkDataSetMapper>::New();
  actor = vtkSmartPointer<vtkActor>::New();
  dv_GUIPanel_Matrix3D_Base* model = find_model_node(this);
  if (model == nullptr) return;
  vtkDataSet* output = model->get_model_output();
  if (output != nullptr) {
    threshold->SetInputData(output);
    lower_clipper->SetInputData(output);
    mapper->SetInputData(output);
  }
  // The clippers work as a pair: the first keeps what lies above its value, and the second, turned
  // inside out, keeps what lies below its own. With limits 2 and 5 the first passes 2 and up, and
  // the second cuts that down to 2 to 5. Because of this link, update_view has to give new data to
  // the first one only.
  upper_clipper->SetInputConnection(lower_clipper->GetOutputPort());
  upper_clipper->InsideOutOn();
  mapper->ScalarVisibilityOn();
  mapper->SetScalarModeToUseCellData();
  model->colour_mapper(mapper);
  actor->SetMapper(mapper);
}

void dvp_Matrix3D_Matrix::update_view() {
  dv_GUIPanel_Matrix3D_Base* model = find_model_node(this);
  // The actor is null until build_pipeline has run, so an update that comes earlier does nothing.
  if (model == nullptr || actor == nullptr) return;
  const bool cells = model->show_as_cell.get_value();
  // Only the clipper route uses the smoother, so it is disabled while cells are shown. This comes
  // before the visibility test so that the widget is also right while the node is hidden.
  smoother.set_disabled(cells);
  if (visible_widget != nullptr && !visible_widget->is_visible()) {
    remove_actor(actor);
    return;
  }
  add_actor(actor);
  vtkDataSet* output = model->get_model_output();
  if (output == nullptr) return;
  if (apply_threshold.get_value()) {
    // With this option on, the model's colour range replaces the two entered limits, which keep
    // their values for when it is switched off again.
    const bool colour_limits = colour_limits_as_threshold.get_value();
    const double low = colour_limits ? model->range_min : threshold_min.get_value();
    const double high = colour_limits ? model->range_max : threshold_max.get_value();
    // A threshold passes or drops whole cells, limits included, which keeps the block shapes.
    // Clipping cuts through cells at the interpolated value instead, which suits values held at
    // points.
    if (cells) {
      threshold->SetInputData(output);
      threshold->SetLowerThreshold(low);
      threshold->SetUpperThreshold(high);
      threshold->SetThresholdFunction(vtkThreshold::THRESHOLD_BETWEEN);
      mapper->SetInputConnection(threshold->GetOutputPort());
    } else {
      lower_clipper->SetInputData(output);
      lower_clipper->SetValue(low);
      upper_clipper->SetValue(high);
      // The slider value is truncated, so 2.7 gives 2 levels and anything below 1 bypasses the
      // smoothing chain.
      const int level = static_cast<int>(smoother.get_value());
      if (level != 0) {
        // The order matters: the clipped result is a volume grid, so its outer surface is taken
        // first, then split into triangles, the only cells Loop subdivision accepts. The cleaner
        // merges coincident points so that neighbouring triangles share edges, which the
        // subdivision needs to treat them as one surface.
        geometry_filter->SetInputConnection(upper_clipper->GetOutputPort());
        triangle_filter->SetInputConnection(geometry_filter->GetOutputPort());
        cleaner->SetInputConnection(triangle_filter->GetOutputPort());
        subdivision->SetInputConnection(cleaner->GetOutputPort());
        subdivision->SetNumberOfSubdivisions(level);
        mapper->SetInputConnection(subdivision->GetOutputPort());
      } else {
        mapper->SetInputConnection(upper_clipper->GetOutputPort());
      }
    }
  } else {
    // Setting the data directly replaces any filter connection left by an earlier update, so
    // switching the threshold off brings back the full model.
    mapper->SetInputData(output);
  }
  // The scalar mode is set again at each update because the model can change between cells and
  // points after build_pipeline chose cell data.
  if (cells) {
    mapper->SetScalarModeToUseCellData();
  } else {
    mapper->SetScalarModeToUsePointData();
  }
  if (transform_widget != nullptr) transform_widget->apply_transform(actor, false);
  transparency.apply_opacity(actor);
}

void dvp_Matrix3D_Matrix::destroy_view() {
  // The view can be destroyed before its pipeline was built, hence the null test. The actor is
  // taken out before the base class tears down its part.
  if (actor != nullptr) remove_actor(actor);
  dv_GUIPanel::destroy_view();
}

bool dvp_Matrix3D_Matrix::save_record(WString& key, JsonValue& record, const WString& folder) {
  return kVolumeRecord.save(*this, key, record, folder);
}

bool dvp_Matrix3D_Matrix::load_record(WString key, JsonValue& record, const WString& folder) {
  if (!kVolumeRecord.load(*this, key, record, folder)) return false;
  // Reached only when the record was accepted, so a refused record causes no redraw.
  request_update(true, false);
  return true;
}
