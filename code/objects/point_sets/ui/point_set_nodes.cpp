#include "code/objects/point_sets/ui/point_set_nodes.h"

#include <array>
#include <cmath>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkColorTransferFunction.h>
#include <vtkCompositePolyDataMapper2.h>
#include <vtkDataObject.h>
#include <vtkDelaunay2D.h>
#include <vtkDoubleArray.h>
#include <vtkFieldData.h>
#include <vtkLoopSubdivisionFilter.h>
#include <vtkMapperCollection.h>
#include <vtkMultiBlockDataSet.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkProperty2D.h>
#include <vtkSplineFilter.h>
#include <vtkTextProperty.h>
#include <vtkTransform.h>
#include <vtkTubeFilter.h>
#include <vtkAxisActor2D.h>
#include <vtkXYPlotActor.h>

#include "code/i18n/catalogue_text.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix2d.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d.h"
#include "code/objects/object_node_creators.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/nodes/ui/dv_tool.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "generated/i18n/catalog/adding_objects_to_the_scene.h"
#include "generated/i18n/catalog/display_modes_of_data_objects.h"
#include "generated/i18n/catalog/graphic_object_kinds.h"
#include "generated/i18n/catalog/markers_labels_and_lines.h"
#include "generated/i18n/catalog/plots_picking_and_table_rows.h"
#include "generated/i18n/catalog/size_colour_and_position.h"

namespace {

constexpr int64_t kFineSteps = 1000;
constexpr int kTubeSides = 8;
constexpr double kSphereBuildRadius = 1;
constexpr char kAxisX[] = "X";
constexpr char kAxisY[] = "Y";
const wxColour kViewColour(240, 240, 240);

constexpr auto kPlot2DPanel = [] {
  using N = dv_GUIPanel_Point2D;
  using P = PanelPart<N>;
  return P::panel(P::row(P::widget<&N::visible_widget>()),
                  P::row(P::widget<&N::colour>()),
                  P::row(P::widget<&N::show_points>(), P::widget<&N::show_lines>()),
                  P::row(P::widget<&N::reverse_x>(), P::widget<&N::reverse_y>()),
                  // The panel closes with a gap.
                  P::gap_rows(1));
}();

constexpr auto kSetPanel = [] {
  using N = dv_GUIPanel_Point3D;
  using P = PanelPart<N>;
  return P::panel(P::row(P::widget<&N::visible_widget>(), P::widget<&N::name_widget>()),
                  P::row(P::widget<&N::transform_widget>()),
                  P::row(P::step(child_buttons<N, kPointSetViewOffers>)),
                  P::row(P::step(child_buttons<N, kAddGridOffers>)),
                  // The panel closes with a gap.
                  P::gap_rows(1));
}();

// What every view's panel starts with: visibility, transparency, then
// "Use Colormap" and the colour.
template <class View>
constexpr auto view_common_rows() {
  using P = PanelPart<View>;
  return P::panel(P::row(P::template widget<&View::visible_widget>()),
                  P::row(P::template widget<&View::transparency>()),
                  P::row(P::template widget<&View::use_colour_map>(), P::template widget<&View::colour>()));
}

constexpr auto kPointViewPanel = [] {
  using N = dvp_Points3D_Point;
  using P = PanelPart<N>;
  return P::panel(view_common_rows<N>(), P::row(P::widget<&N::size>()));
}();

constexpr auto kLineViewPanel = [] {
  using N = dvp_Points3D_Line;
  using P = PanelPart<N>;
  return P::panel(view_common_rows<N>(),
                  P::row(P::widget<&N::tube>()),
                  P::row(P::widget<&N::width>()),
                  P::row(P::widget<&N::smoother>()),
                  // The panel closes with a gap.
                  P::gap_rows(1));
}();

constexpr auto kSurfaceViewPanel = [] {
  using N = dvp_Points3D_Surf;
  using P = PanelPart<N>;
  return P::panel(view_common_rows<N>(),
                  P::row(P::widget<&N::wireframe>(), P::widget<&N::width>()),
                  P::row(P::widget<&N::smoother>()),
                  P::row(P::widget<&N::direction>()));
}();

}  // namespace

// ---- the 2D plot ----

dv_GUIPanel_Point2D::dv_GUIPanel_Point2D(wxWindow* parent_window) : dv_GUIPanel(parent_window) {}

dv_GUIPanel_Point2D::~dv_GUIPanel_Point2D() = default;

void dv_GUIPanel_Point2D::define_properties() {
  colour.setup(catalogue_text(msg_colour), kViewColour);
  show_points.setup(catalogue_text(msg_point), false);
  show_lines.setup(catalogue_text(msg_line), true);
  reverse_x.setup(catalogue_text(msg_reverse_axe_x), false);
  reverse_y.setup(catalogue_text(msg_reverse_axe_y), false);
}

void dv_GUIPanel_Point2D::build_panel() { build_declared_panel(*this, kPlot2DPanel); }

void dv_GUIPanel_Point2D::build_pipeline() {
  plot = vtkSmartPointer<vtkXYPlotActor>::New();
  plot->SetXValuesToIndex();
  plot->SetDataObjectPlotModeToColumns();
  plot->SetXTitle(kAxisX);
  plot->SetYTitle(kAxisY);
  for (vtkTextProperty* text : {plot->GetAxisTitleTextProperty(), plot->GetAxisLabelTextProperty()}) {
    text->BoldOff();
    text->ItalicOff();
    text->ShadowOff();
  }
  build_curves();
}

void dv_GUIPanel_Point2D::build_curves() {
  for (vtkDataObject* input : curve_inputs) plot->RemoveDataObjectInput(input);
  curve_inputs.clear();
  for (uint64_t i = 0; curves.has_data() && i < curves.cols; ++i) {
    auto column = vtkSmartPointer<vtkDoubleArray>::New();
    column->SetNumberOfComponents(1);
    column->SetNumberOfTuples(static_cast<vtkIdType>(curves.rows));
    std::copy(curves.data + i * curves.rows, curves.data + (i + 1) * curves.rows, column->GetPointer(0));
    auto field = vtkSmartPointer<vtkFieldData>::New();
    field->AddArray(column);
    auto input = vtkSmartPointer<vtkDataObject>::New();
    input->SetFieldData(field);
    plot->AddDataObjectInput(input);
    const int index = static_cast<int>(i);
    plot->SetDataObjectYComponent(index, 0);
    double rgb[3];
    point2d_curve_colour(i, rgb);
    plot->SetPlotColor(index, rgb);
    curve_inputs.push_back(input);
  }
}

void dv_GUIPanel_Point2D::set_source_data(void* data) {
  if (data == nullptr) return;
  point2d_curve_table(*static_cast<const Matrix*>(data), curves);
  // The plot was built before the matrix arrived.
  if (plot != nullptr) build_curves();
  request_update(true, false);
}

void dv_GUIPanel_Point2D::update_view() {
  if (plot == nullptr) return;
  if (visible_widget != nullptr && !visible_widget->is_visible()) {
    remove_actor_2d(plot);
    return;
  }
  add_actor_2d(plot);
  plot->SetPlotPoints(show_points.get_value() ? 1 : 0);
  plot->SetPlotLines(show_lines.get_value() ? 1 : 0);
  plot->SetReverseXAxis(reverse_x.get_value() ? 1 : 0);
  plot->SetReverseYAxis(reverse_y.get_value() ? 1 : 0);
  colour.apply_to_property2d(plot->GetAxisTitleTextProperty());
  colour.apply_to_property2d(plot->GetAxisLabelTextProperty());
  colour.apply_to_property2d(plot->GetXAxisActor2D()->GetProperty());
  colour.apply_to_property2d(plot->GetYAxisActor2D()->GetProperty());
}

void dv_GUIPanel_Point2D::destroy_view() {
  if (plot != nullptr) remove_actor_2d(plot);
  dv_GUIPanel::destroy_view();
}

// ---- the 3D point set ----

dv_GUIPanel_Point3D::dv_GUIPanel_Point3D(wxWindow* parent_window) : dv_GUIPanel_Color(parent_window) {}

dv_GUIPanel_Point3D::~dv_GUIPanel_Point3D() = default;

void dv_GUIPanel_Point3D::build_pipeline() {
  dv_GUIPanel_Color::build_pipeline();
  // Points are coloured by the first value column.
  transfer_function->SetVectorModeToComponent();
  transfer_function->SetVectorComponent(0);
  create_point_set_data(data);
}

void dv_GUIPanel_Point3D::build_panel() {
  build_declared_panel(*this, kSetPanel);
  for (int type : kPointSetChildTypes) add_child_node(this, type, nullptr);
}

void dv_GUIPanel_Point3D::set_source_data(void* source) {
  if (source == nullptr) return;
  const auto& record = *static_cast<const Point3DRecord*>(source);
  if (name_widget != nullptr) name_widget->set_name(copy_wstring(record.name));
  matrix.assign(record.matrix);
  text_lines.assign(record.text_lines);
  columns = point3d_columns(matrix);
  data_filled = false;
  append_info_lines(this, text_lines);
  request_update(true, false);
}

void dv_GUIPanel_Point3D::ensure_points() {
  if (data.points == nullptr) return;
  const vtkIdType wanted = columns.has_points() ? static_cast<vtkIdType>(matrix.rows) : 0;
  if (data_filled && data.points->GetNumberOfPoints() == wanted) return;
  data_filled = true;
  double low = 0, high = 0;
  point3d_value_range(matrix, columns, low, high);
  take_data_range(low, high);
  fill_point_set_data(matrix, columns, data);
}

void dv_GUIPanel_Point3D::update_view() { ensure_points(); }

dv_GUIPanel_Point3D* find_point_set(const BoxGUI* view) {
  return view != nullptr ? dynamic_cast<dv_GUIPanel_Point3D*>(view->find_tree_ancestor()) : nullptr;
}

// ---- what the views share ----

void Point3DView::define_common() {
  use_colour_map.setup(catalogue_text(msg_use_colormap), false);
  colour.setup(catalogue_text(msg_colour), kViewColour);
}

bool Point3DView::show_common(dv_GUIPanel& node, vtkActor* actor, vtkPolyData* polydata) {
  dv_GUIPanel_Point3D* set = find_point_set(&node);
  if (set == nullptr || actor == nullptr) return false;
  if (node.visible_widget != nullptr && !node.visible_widget->is_visible()) {
    node.remove_actor(actor);
    return false;
  }
  set->ensure_points();
  // Scalars join the data only while they hold a value for every point:
  // the filters and mappers read one per point.
  const bool has_scalars = point_set_has_scalars(set->data);
  if (polydata != nullptr) polydata->GetPointData()->SetScalars(has_scalars ? set->data.scalars.GetPointer() : nullptr);
  node.add_actor(actor);
  if (node.transform_widget != nullptr) node.transform_widget->apply_transform(actor, false);
  transparency.apply_opacity(actor);
  colour.colour_actor(use_colour_map.get_value() && has_scalars, actor->GetMapper(), actor);
  return true;
}

namespace {

// A polydata over the point set's points and its one cell (as vertices or
// as a line); null without a point set.
vtkSmartPointer<vtkPolyData> view_polydata(dv_GUIPanel_Point3D* set, bool as_line) {
  auto polydata = vtkSmartPointer<vtkPolyData>::New();
  if (set == nullptr) return polydata;
  set->ensure_points();
  polydata->SetPoints(set->data.points);
  if (as_line) {
    polydata->SetLines(set->data.cells);
  } else {
    polydata->SetVerts(set->data.cells);
  }
  if (point_set_has_scalars(set->data)) polydata->GetPointData()->SetScalars(set->data.scalars);
  return polydata;
}

// The mapper joins the point set's colour source and maps its scalars.
void colour_by_point_set(dv_GUIPanel_Point3D* set, vtkMapper* mapper) {
  if (set != nullptr) set->colour_mapper(mapper);
}

}  // namespace

// ---- points ----

dvp_Points3D_Point::dvp_Points3D_Point(wxWindow* parent_window) : dv_GUIPanel_Color(parent_window) {}

dvp_Points3D_Point::~dvp_Points3D_Point() = default;

void dvp_Points3D_Point::define_properties() {
  define_common();
  size.setup(catalogue_text(msg_size_px), 5, 0, 30, true, true, true, kFineSteps);
}

void dvp_Points3D_Point::build_panel() { build_declared_panel(*this, kPointViewPanel); }

void dvp_Points3D_Point::build_pipeline() {
  dv_GUIPanel_Point3D* set = find_point_set(this);
  polydata = view_polydata(set, false);
  mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  mapper->SetInputData(polydata);
  colour_by_point_set(set, mapper);
  actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
}

void dvp_Points3D_Point::update_view() {
  if (!show_common(*this, actor, polydata)) return;
  actor->GetProperty()->SetPointSize(static_cast<float>(size.get_value()));
}

void dvp_Points3D_Point::destroy_view() {
  if (actor != nullptr) remove_actor(actor);
  dv_GUIPanel::destroy_view();
}

// ---- line ----

dvp_Points3D_Line::dvp_Points3D_Line(wxWindow* parent_window) : dv_GUIPanel(parent_window) {}

dvp_Points3D_Line::~dvp_Points3D_Line() = default;

void dvp_Points3D_Line::define_properties() {
  define_common();
  tube.setup(catalogue_text(msg_show_line_as_tube), false);
  width.setup(catalogue_text(msg_width), 3, 1, 10, true, false, false, kFineSteps);
  smoother.setup(catalogue_text(msg_smoother), 0, 0, 10, false, false, false, 11);
}

void dvp_Points3D_Line::build_panel() { build_declared_panel(*this, kLineViewPanel); }

void dvp_Points3D_Line::build_pipeline() {
  dv_GUIPanel_Point3D* set = find_point_set(this);
  polydata = view_polydata(set, true);
  tube_filter = vtkSmartPointer<vtkTubeFilter>::New();
  tube_filter->SetNumberOfSides(kTubeSides);
  spline = vtkSmartPointer<vtkSplineFilter>::New();
  spline->SetInputData(polydata);
  spline->SetSubdivideToSpecified();
  mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  mapper->SetInputData(polydata);
  colour_by_point_set(set, mapper);
  actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
}

void dvp_Points3D_Line::update_view() {
  if (!show_common(*this, actor, polydata)) return;
  actor->GetProperty()->SetLineWidth(static_cast<float>(width.get_value()));
  tube_filter->SetRadius(width.get_value());
  const int64_t subdivisions =
      line_spline_subdivisions(static_cast<uint64_t>(polydata->GetNumberOfPoints()), smoother.get_value());
  vtkAlgorithmOutput* result = nullptr;
  if (subdivisions > 0) {
    spline->SetNumberOfSubdivisions(static_cast<int>(subdivisions));
    result = spline->GetOutputPort();
  }
  if (tube.get_value()) {
    if (result != nullptr) {
      tube_filter->SetInputConnection(result);
    } else {
      tube_filter->SetInputData(polydata);
    }
    result = tube_filter->GetOutputPort();
  }
  if (result != nullptr) {
    mapper->SetInputConnection(result);
  } else {
    mapper->SetInputData(polydata);
  }
}

void dvp_Points3D_Line::destroy_view() {
  if (actor != nullptr) remove_actor(actor);
  dv_GUIPanel::destroy_view();
}

// ---- surface ----

dvp_Points3D_Surf::dvp_Points3D_Surf(wxWindow* parent_window) : dv_GUIPanel(parent_window) {}

dvp_Points3D_Surf::~dvp_Points3D_Surf() = default;

void dvp_Points3D_Surf::define_properties() {
  define_common();
  wireframe.setup(catalogue_text(msg_wireframe), false);
  width.setup(catalogue_text(msg_width), 5, 1, 10, true, false, false, kFineSteps);
  smoother.setup(catalogue_text(msg_smoother), 0, 0, 5, false, false, false, 6);
  WStringArray items;
  for (const char16_t* axis : {u"X", u"Y", u"Z"}) items.push_back(wstring_from_utf16(axis));
  direction.setup(catalogue_text(msg_direction), std::move(items), 2, true);
}

void dvp_Points3D_Surf::build_panel() { build_declared_panel(*this, kSurfaceViewPanel); }

void dvp_Points3D_Surf::build_pipeline() {
  dv_GUIPanel_Point3D* set = find_point_set(this);
  polydata = view_polydata(set, false);
  projection = vtkSmartPointer<vtkTransform>::New();
  triangulation = vtkSmartPointer<vtkDelaunay2D>::New();
  triangulation->SetInputData(polydata);
  triangulation->Update();
  subdivision = vtkSmartPointer<vtkLoopSubdivisionFilter>::New();
  subdivision->SetNumberOfSubdivisions(0);
  subdivision->SetInputConnection(triangulation->GetOutputPort());
  mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  mapper->SetInputConnection(subdivision->GetOutputPort());
  colour_by_point_set(set, mapper);
  actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  actor->SetBackfaceProperty(actor->GetProperty());
}

void dvp_Points3D_Surf::update_view() {
  if (!show_common(*this, actor, polydata)) return;
  if (wireframe.get_value()) {
    actor->GetProperty()->SetRepresentationToWireframe();
  } else {
    actor->GetProperty()->SetRepresentationToSurface();
  }
  actor->GetProperty()->SetLineWidth(static_cast<float>(width.get_value()));
  subdivision->SetNumberOfSubdivisions(static_cast<int>(smoother.get_value()));
  // The surface is triangulated in the plane across the chosen axis.
  triangulation->SetProjectionPlaneMode(VTK_DELAUNAY_XY_PLANE);
  projection->Identity();
  const WString axis = direction.get_selected_text();
  if (axis.equals(wstring_from_utf16(u"X"))) {
    projection->RotateY(90);
  } else if (axis.equals(wstring_from_utf16(u"Y"))) {
    projection->RotateX(90);
  }
  triangulation->SetTransform(projection);
  projection->Modified();
  triangulation->Modified();
}

void dvp_Points3D_Surf::destroy_view() {
  if (actor != nullptr) remove_actor(actor);
  dv_GUIPanel::destroy_view();
}

// ---- spheres ----

dvp_Points3D_Sphere::dvp_Points3D_Sphere(wxWindow* parent_window) : dvp_Points3D_Point(parent_window) {}

dvp_Points3D_Sphere::~dvp_Points3D_Sphere() = default;

void dvp_Points3D_Sphere::define_properties() {
  define_common();
  size.setup(catalogue_text(msg_size_m), 5, 0, 30, true, false, false, kFineSteps);
}

void dvp_Points3D_Sphere::build_pipeline() {
  dv_GUIPanel_Point3D* set = find_point_set(this);
  if (set != nullptr) set->ensure_points();
  PointSetData empty;
  build_sphere_blocks(set != nullptr ? set->data : empty, kSphereBuildRadius, spheres);
  sphere_mapper = vtkSmartPointer<vtkCompositePolyDataMapper2>::New();
  sphere_mapper->SetInputDataObject(spheres.blocks);
  sphere_mapper->SetScalarModeToUseCellData();
  colour_by_point_set(set, sphere_mapper);
  actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(sphere_mapper);
}

void dvp_Points3D_Sphere::update_view() {
  if (!show_common(*this, actor, nullptr)) return;
  const double wanted = size.get_value();
  if (wanted == applied_size) return;
  if (applied_size != 0) ++rebuild_count;
  applied_size = wanted;
  resize_spheres(spheres, wanted);
}

void dvp_Points3D_Sphere::destroy_view() {
  if (actor != nullptr) remove_actor(actor);
  dv_GUIPanel::destroy_view();
}

// ---- registration ----

void register_point_set_nodes(NodeTypeRegistry& node_types) {
  node_types.add(kPoint2DNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_Point2D(p); });
  node_types.add(kPoint3DNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_Point3D(p); });
  node_types.add(kPointViewNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_Points3D_Point(p); });
  node_types.add(kLineViewNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_Points3D_Line(p); });
  node_types.add(kSurfaceViewNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_Points3D_Surf(p); });
  node_types.add(kSphereViewNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_Points3D_Sphere(p); });
}

void register_matrix_point_nodes(NodeTypeRegistry& node_types) {
  register_matrix2d_nodes(node_types);
  register_point_set_nodes(node_types);
  node_types.add_creators(kMatrixPointCreators);
}
