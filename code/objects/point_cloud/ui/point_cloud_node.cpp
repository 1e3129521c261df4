/*
 * Shows a point cloud in the 3D view as points and, on request, as a triangulated and smoothed
 * surface. The node owns the points, values and colours; edits change that data and then call
 * commit_data, which marks it newer than the view. The next update_view sees this from two change
 * stamps, copies the data into the VTK arrays and feeds one polydata that both the point mapper
 * and the surface filters read. Changes of visibility, size or colour pass through update_view
 * too, but leave the arrays alone. Scene records hold the settings and the name of a side file
 * with the points.
 */
#include "code/objects/point_cloud/ui/point_cloud_node.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkCleanPolyData.h>
#include <vtkDelaunay2D.h>
#include <vtkDoubleArray.h>
#include <vtkIdTypeArray.h>
#include <vtkLoopSubdivisionFilter.h>
#include <vtkMapperCollection.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkUnsignedCharArray.h>

#include "code/i18n/message_catalog.h"
#include "code/i18n/scene_keys.h"
#include "code/i18n/type_tags.h"
#include "code/objects/object_node_creators.h"
#include "code/objects/point_cloud/point_cloud_side_file.h"
#include "code/objects/point_cloud/ui/point_cloud_tools.h"
#include "code/objects/ui/common_properties.h"
#include "code/view3d/ui/dv_gui_panel_color_bar.h"
#include "code/vtk/chunk_workers.h"
#include "code/vtk/ui/interaction_lod_actor.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/scene/record_fields.h"
#include "core/change_stamp.h"
#include "core/json_members.h"
#include "generated/i18n/catalog/graphic_object_kinds.h"
#include "generated/i18n/catalog/markers_labels_and_lines.h"
#include "generated/i18n/catalog/pointer_picker_and_planes.h"
#include "generated/i18n/catalog/size_colour_and_position.h"

namespace {

constexpr char kArrayName[] = "Colors";
constexpr double kPointSizeDefault = 5;
constexpr double kPointSizeMax = 30;
constexpr int64_t kPointSizeSteps = 30;
constexpr double kSmootherMax = 5;
constexpr int64_t kSmootherSteps = 6;
constexpr int64_t kMinPointsPerChunk = 65536;
const wxColour kCloudColour(240, 240, 240);

WString key(const char16_t* text) { return wstring_from_utf16(text); }

// The points themselves go to a side file beside the scene; a record
// without one, or whose file does not read, is refused.
bool save_points(dvp_PointCloud& node, const WString& key, JsonValue& record, const WString& folder) {
  WString stored;
  const WString node_name = node.name_widget != nullptr ? copy_wstring(node.name_widget->name) : WString();
  if (!save_point_cloud_side_file(node.data, folder, node_name, stored)) return false;
  return set_json_member_text(record, key, stored);
}
// Reads into a local cloud, so node.data is replaced only once the whole side file has loaded.
bool load_points(dvp_PointCloud& node, const WString& key, JsonValue& record, const WString& folder) {
  WString stored;
  if (!get_json_member_text_from_start(record, copy_wstring(key), stored)) return false;
  PointCloudData loaded;
  if (!load_point_cloud_side_file(folder, stored, loaded)) return false;
  node.data = std::move(loaded);
  return true;
}

using CloudField = RecordField<dvp_PointCloud, dv_Tool>;
// The same table serves save_record and load_record, so the two directions cannot drift apart.
constexpr CloudField kCloudFields[] = {CloudField::member<&dvp_PointCloud::name_widget>(scene_key_name),
                                       CloudField::member<&dvp_PointCloud::visible_widget>(scene_key_visible),
                                       CloudField::member<&dvp_PointCloud::transparency>(scene_key_transparency),
                                       CloudField::member<&dvp_PointCloud::transform_widget>(scene_key_rototranslation),
                                       CloudField::member<&dvp_PointCloud::use_colour_map>(scene_key_coloruselut),
                                       CloudField::member<&dvp_PointCloud::colour>(scene_key_color),
                                       CloudField::member<&dvp_PointCloud::point_visible>(scene_key_point_visible),
                                       CloudField::member<&dvp_PointCloud::point_size>(scene_key_point_size),
                                       CloudField::member<&dvp_PointCloud::surface_visible>(scene_key_surf_visible),
                                       CloudField::member<&dvp_PointCloud::smoother>(scene_key_surf_smoother),
                                       CloudField::value(scene_key_filename, save_points, load_points)};
constexpr RecordTable<dvp_PointCloud, dv_Tool> kCloudRecord{scene_key_pointcloud, kCloudFields};

// Besides placing widgets, the steps set the state a new panel starts in: colour map on, surface
// off. With the surface off, update_view skips the triangulation until somebody switches it on.
constexpr auto kCloudPanel = [] {
  using N = dvp_PointCloud;
  using P = PanelPart<N>;
  return P::panel(
      P::row(P::step(follows_node_visibility<N, &N::point_visible>),
             P::step(follows_node_visibility<N, &N::surface_visible>),
             P::widget<&N::visible_widget>(),
             P::centre_button<&N::centre_button>(),
             P::widget<&N::name_widget>()),
      P::row(P::widget<&N::transparency>()),
      P::row(P::step([](N& node, wxWindow*, wxSizer*) { node.use_colour_map.set_value(true); }),
             P::widget<&N::use_colour_map>(),
             P::widget<&N::colour>()),
      P::row(P::group<&N::point_group>(P::line(P::widget<&N::point_visible>()), P::line(P::widget<&N::point_size>()))),
      P::row(P::group<&N::surface_group>(P::line(P::widget<&N::surface_visible>()), P::line(P::widget<&N::smoother>())),
             P::step([](N& node, wxWindow*, wxSizer*) { node.surface_visible.set_value(false); })),
      P::row(P::widget<&N::transform_widget>()),
      // The panel closes with a gap.
      P::gap_rows(1));
}();

}  // namespace

dvp_PointCloud::dvp_PointCloud(wxWindow* parent_window) : dv_GUIPanel_Color(parent_window) {
  add_type_tag(key(tag_dvp_PointCloud));
  // The order counts: with view_stamp taken second, the view passes as current and update_view
  // rebuilds nothing until commit_data takes a newer data_stamp.
  take_change_stamp(data_stamp);
  take_change_stamp(view_stamp);
}

dvp_PointCloud::~dvp_PointCloud() = default;

void dvp_PointCloud::define_properties() {
  use_colour_map.setup(catalogue_text(msg_use_colormap), false);
  colour.setup(catalogue_text(msg_colour), kCloudColour);
  point_group.setup(catalogue_text(msg_point));
  point_visible.setup(catalogue_text(msg_visible), true);
  point_size.setup(catalogue_text(msg_size_px), kPointSizeDefault, 1, kPointSizeMax, true, true, true, kPointSizeSteps);
  surface_group.setup(catalogue_text(msg_surface));
  surface_visible.setup(catalogue_text(msg_visible), true);
  smoother.setup(catalogue_text(msg_smoother), 0, 0, kSmootherMax, false, false, false, kSmootherSteps);
}

void dvp_PointCloud::build_pipeline() {
  dv_GUIPanel_Color::build_pipeline();
  points = vtkSmartPointer<vtkPoints>::New();
  // Must be double: rebuild_arrays writes the coordinates through a raw double pointer, which
  // would overrun the buffer of the default float type.
  points->SetDataTypeToDouble();
  cells = vtkSmartPointer<vtkCellArray>::New();
  colour_array = vtkSmartPointer<vtkUnsignedCharArray>::New();
  colour_array->SetName(kArrayName);
  colour_array->SetNumberOfComponents(3);
  value_array = vtkSmartPointer<vtkDoubleArray>::New();
  value_array->SetName(kArrayName);
  value_array->SetNumberOfComponents(1);
  polydata = vtkSmartPointer<vtkPolyData>::New();
  polydata->SetPoints(points);
  point_mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  point_mapper->SetInputData(polydata);
  // Millions of points: every k-th one is drawn while the user turns the
  // view, and a coarse copy of their surface.
  point_actor = vtkSmartPointer<vtkInteractionLODActor>::New();
  point_actor->SetMapper(point_mapper);
  // The triangulation works on X and Y, with Z carried along as height, so the surface has one
  // height at each X, Y position.
  triangulation = vtkSmartPointer<vtkDelaunay2D>::New();
  triangulation->SetInputData(polydata);
  // Merges coincident points and drops unused ones, because Loop subdivision needs a connected
  // mesh of triangles.
  cleaner = vtkSmartPointer<vtkCleanPolyData>::New();
  cleaner->SetInputConnection(triangulation->GetOutputPort());
  subdivision = vtkSmartPointer<vtkLoopSubdivisionFilter>::New();
  subdivision->SetNumberOfSubdivisions(0);
  subdivision->SetInputConnection(cleaner->GetOutputPort());
  surface_mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  surface_mapper->SetInputConnection(subdivision->GetOutputPort());
  surface_actor = vtkSmartPointer<vtkInteractionLODActor>::New();
  surface_actor->SetMapper(surface_mapper);
}

void dvp_PointCloud::build_panel() { build_declared_panel(*this, kCloudPanel); }

// The cast is unchecked, so source must point to a PointCloudData; its contents are moved out.
// Normalising comes before has_values is asked, and commit_data comes last, once the data is in
// its final form.
void dvp_PointCloud::set_source_data(void* source) {
  if (source == nullptr) return;
  // Taken over, not copied: a cloud of millions of points is not held twice.
  data = std::move(*static_cast<PointCloudData*>(source));
  normalise_point_cloud(data);
  if (data.has_values()) set_up_value_colouring();
  commit_data();
}

// Hands out a separate copy, so a caller can change it without touching the node; it is empty for
// a coloured cloud.
DoubleArray dvp_PointCloud::get_scalar_values() {
  DoubleArray copy;
  if (data.has_values() && !data.has_colours()) copy.copy_construct(data.values);
  return copy;
}

void dvp_PointCloud::take_value_range() {
  double low = 0, high = 0;
  if (data.has_values()) point_value_range(data.values, low, high);
  // Only the first call sets the range used for colouring; later ones refresh just the range of
  // the data. If the first values run from 2 to 10 and a point with 50 is added, data_max becomes
  // 50 while range_max stays 10, so existing colours do not shift.
  if (!range_taken) {
    range_min = low;
    range_max = high;
    range_taken = true;
  }
  data_min = low;
  data_max = high;
  rebuild_transfer_function();
}

void dvp_PointCloud::set_up_value_colouring() {
  // Nothing to colour before build_pipeline has run. It creates both mappers, so this one check
  // covers the surface mapper too.
  if (point_mapper == nullptr) return;
  for (vtkPolyDataMapper* mapper : {point_mapper.GetPointer(), surface_mapper.GetPointer()}) {
    mapper->SetColorModeToMapScalars();
    colour_mapper(mapper);
  }
  take_value_range();
  for (int type : kPointCloudChildTypes) ensure_color_scale(this, type);
}

// Every change to data has to end here: without a newer data_stamp, update_view would go on
// drawing the old arrays.
void dvp_PointCloud::commit_data() {
  take_change_stamp(data_stamp);
  request_update(true, false);
}

void dvp_PointCloud::rebuild_arrays() {
  // Makes the view newer than the data, so later updates skip this copy until the next
  // commit_data.
  take_change_stamp(view_stamp);
  const uint64_t n = data.point_count();
  const auto count = static_cast<vtkIdType>(n);
  const bool colours = data.has_colours();
  const bool values = !colours && data.has_values();
  points->SetNumberOfPoints(count);
  vtkNew<vtkIdTypeArray> ids;
  ids->SetNumberOfValues(count);
  if (colours) {
    colour_array->SetNumberOfComponents(3);
    colour_array->SetNumberOfTuples(count);
  } else {
    value_array->SetNumberOfComponents(1);
    value_array->SetNumberOfTuples(values ? count : 0);
    take_value_range();
  }
  // Taken only after the arrays have their final size, since resizing can move their memory. With
  // no points they stay null, and the loop below has no rows to touch them.
  double* xyz = n > 0 ? static_cast<double*>(points->GetVoidPointer(0)) : nullptr;
  vtkIdType* id = n > 0 ? ids->GetPointer(0) : nullptr;
  unsigned char* rgb = colours ? colour_array->GetPointer(0) : nullptr;
  double* v = values ? value_array->GetPointer(0) : nullptr;
  // One pass on worker threads: each thread also takes the first touch of
  // the fresh pages it fills.
  run_in_chunks(count, kMinPointsPerChunk, [&](int64_t begin, int64_t end) {
    for (auto i = static_cast<uint64_t>(begin); i < static_cast<uint64_t>(end); ++i) {
      // Turns the column-wise matrix into VTK's interleaved order: Y of point 2 goes to xyz[3 * 2
      // + 1], that is xyz[7]. Chunks cover separate points, so the threads need no lock.
      for (uint64_t c = 0; c < 3; ++c) xyz[3 * i + c] = data.points.at(i, c);
      id[i] = static_cast<vtkIdType>(i);
      if (rgb != nullptr) {
        for (uint64_t c = 0; c < 3; ++c) rgb[3 * i + c] = drawn_colour(data.colours.at(i, c));
      }
      if (v != nullptr) v[i] = data.values[i];
    }
  });
  if (colours) {
    // VTK does not notice writes through raw pointers; without Modified the mappers could keep
    // showing the previous contents.
    colour_array->Modified();
  } else {
    value_array->Modified();
  }
  points->Modified();
  // One poly-vertex cell over every point, its ids used in place.
  cells->Reset();
  // The offsets mark where the single cell starts and ends in ids: 4 points give offsets 0, 4 and
  // ids 0, 1, 2, 3. An empty cloud keeps no cell at all.
  if (n > 0) {
    vtkNew<vtkIdTypeArray> offsets;
    offsets->SetNumberOfValues(2);
    offsets->SetValue(0, 0);
    offsets->SetValue(1, count);
    cells->SetData(offsets, ids);
  }
  cells->Modified();
}

void dvp_PointCloud::show_actor(vtkActor* actor, bool shown, bool points_actor) {
  // A hidden actor leaves the scene and its styling is skipped; transform, opacity and colour are
  // applied again whenever it is shown.
  if (!shown) {
    remove_actor(actor);
    return;
  }
  add_actor(actor);
  if (transform_widget != nullptr) transform_widget->apply_transform(actor, false);
  transparency.apply_opacity(actor);
  // Without values or colours there is nothing to map, so the actor takes the single colour even
  // with the colour map switched on.
  const bool coloured = data.has_values() || data.has_colours();
  colour.colour_actor(use_colour_map.get_value() && coloured, actor->GetMapper(), actor);
  if (points_actor) actor->GetProperty()->SetPointSize(static_cast<float>(point_size.get_value()));
}

void dvp_PointCloud::update_view() {
  if (polydata == nullptr) return;
  // The signed difference keeps the comparison right when the counter wraps: data_stamp 2 against
  // view_stamp 4294967294 gives 4, so the data still counts as newer.
  if (static_cast<int32_t>(data_stamp - view_stamp) > 0) rebuild_arrays();
  const bool points_shown = point_visible.is_visible();
  const bool surface_shown = surface_visible.is_visible();
  // Initialize drops points, cells and scalars, which is why all three are set again on every
  // update, even when the arrays did not change.
  polydata->Initialize();
  polydata->SetPoints(points);
  // Hiding the points leaves out only their cell. The coordinates stay in the polydata, because
  // the triangulation reads them for the surface.
  if (points_shown) polydata->SetVerts(cells);
  vtkDataArray* scalars = nullptr;
  if (data.has_values()) {
    scalars = value_array;
  } else if (data.has_colours()) {
    scalars = colour_array;
  }
  polydata->GetPointData()->SetScalars(scalars);
  polydata->Modified();
  // Colours are drawn as they are; values go through the lookup table.
  for (vtkPolyDataMapper* mapper : {point_mapper.GetPointer(), surface_mapper.GetPointer()}) {
    if (data.has_values()) {
      mapper->SetColorModeToMapScalars();
    } else {
      mapper->SetColorModeToDirectScalars();
    }
  }
  const bool visible = visible_widget == nullptr || visible_widget->is_visible();
  // Follows the visibility of the node, not point_visible: with the points switched off the actor
  // stays in the scene but has no cell to draw.
  show_actor(point_actor, visible, true);
  // The triangulation runs only for a surface that is drawn.
  if (surface_shown) {
    // Runs the triangulation now, because the number of subdivisions depends on its result. Two
    // points, for instance, give no triangle, and the count is then 0. Each Loop step splits a
    // triangle into four, so a smoother of 3 turns 1000 triangles into 64000.
    cleaner->Update();
    const bool polygons = cleaner->GetOutput()->GetNumberOfPolys() > 0;
    subdivision->SetNumberOfSubdivisions(polygons ? static_cast<int>(smoother.get_value()) : 0);
  }
  show_actor(surface_actor, surface_shown, false);
  use_colour_map.set_disabled(!(data.has_values() || data.has_colours()));
  centre_button.update_enabled();
}

bool dvp_PointCloud::save_record(WString& record_key, JsonValue& record, const WString& folder) {
  return kCloudRecord.save(*this, record_key, record, folder);
}

bool dvp_PointCloud::load_record(WString record_key, JsonValue& record, const WString& folder) {
  // A record of another kind is turned down before anything in the node changes.
  if (!kCloudRecord.is_key(record_key)) return false;
  request_update(true, false);
  if (!load_record_fields(*this, kCloudRecord.fields, record, folder)) return false;
  // The fields have to be loaded first, since has_values looks at the points that load_points has
  // just put in place.
  if (data.has_values()) set_up_value_colouring();
  commit_data();
  return true;
}

// Adds no entries to the menu: the tool list opens in its own frame instead.
void dvp_PointCloud::fill_context_menu(wxMenu&) { open_tool_list(); }

void dvp_PointCloud::open_tool_list() {
  auto* frame = new BoxIntoFrame<wxPointCloud_ToolList, dvp_PointCloud>(this, this, catalogue_text(msg_point_cloud),
                                                                        &tool_list_cell);
  if (!frame->refused()) show_tool_frame(frame, ScrollBarChoice::kDefault);
}

void register_point_cloud_node(NodeTypeRegistry& node_types) {
  node_types.add(kPointCloudNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_PointCloud(p); });
}
