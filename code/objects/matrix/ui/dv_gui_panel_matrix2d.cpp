/*
 * Shows a 2D matrix as a node with views below it and registers those node types. The matrix node
 * turns its record into a point grid and a cell grid, and the view node holds one mapper and one
 * actor that draw whichever grid the "Show as Cell" check selects. Grids first exist when the
 * pipeline is built and are replaced when a record arrives, so the view fetches them from its tree
 * ancestor in each visible update instead of relying on those it was given first.
 */
#include "code/objects/matrix/ui/dv_gui_panel_matrix2d.h"

#include <vtkActor.h>
#include <vtkDataSetMapper.h>
#include <vtkMapperCollection.h>
#include <vtkStructuredGrid.h>

#include "code/i18n/catalogue_text.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d.h"
#include "code/objects/object_node_creators.h"
#include "code/objects/matrix/ui/matrix3d_sec_matrix.h"
#include "code/objects/matrix/ui/matrix_contour.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/nodes/ui/dv_tool.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "generated/i18n/catalog/adding_objects_to_the_scene.h"
#include "generated/i18n/catalog/display_modes_of_data_objects.h"
#include "generated/i18n/catalog/mesh_model_and_matrix_display.h"

namespace {

constexpr char16_t kMatrix2DName[] = u"Matrix 2D";

// The rows are data: PanelPart builds the table at compile time and build_declared_panel walks it
// for a given node, so a row is added or moved here and not in build_panel.
constexpr auto kMatrixViewPanel = [] {
  using N = dvp_Matrix2D_Matrix;
  using P = PanelPart<N>;
  return P::panel(P::row(P::widget<&N::visible_widget>()), P::row(P::widget<&N::transparency>()));
}();

constexpr auto kMatrixPanel = [] {
  using N = dv_GUIPanel_Matrix2D;
  using P = PanelPart<N>;
  return P::panel(matrix_head_rows<N, kMatrix2DName>(),
                  P::row(P::step(child_buttons<N, kMatrix2DViewOffers>)),
                  P::row(P::step(child_buttons<N, kAddGridOffers>)),
                  // The panel closes with a gap.
                  P::gap_rows(1));
}();

}  // namespace

// Both ranges start as 0 to 1, so the views and the colour scale have an interval of non-zero
// width to work with before a record brings real values.
dv_GUIPanel_Matrix2D::dv_GUIPanel_Matrix2D(wxWindow* parent_window) : dv_GUIPanel_Color(parent_window) {
  range_min = data_min = 0;
  range_max = data_max = 1;
}

dv_GUIPanel_Matrix2D::~dv_GUIPanel_Matrix2D() = default;

void dv_GUIPanel_Matrix2D::define_properties() { show_as_cell.setup(catalogue_text(msg_show_as_cell), true); }

void dv_GUIPanel_Matrix2D::build_pipeline() {
  dv_GUIPanel_Color::build_pipeline();
  build_grids();
}

// Replaces the grid objects instead of refilling them. A mapper that was given the old grid goes
// on holding it until its view's update_view runs, so a caller that changes the matrix must
// request an update afterwards, as set_source_data does.
void dv_GUIPanel_Matrix2D::build_grids() {
  build_matrix2d_grids(*this, grids);
  take_data_range(value_min, value_max);
}

// The order matters: the model is filled first because build_grids reads it, and the update is
// requested last so that the views pick up the new grids. The info lines are appended here because
// the panel's rows were laid out before the record came.
void dv_GUIPanel_Matrix2D::set_source_data(void* data) {
  if (data == nullptr) return;
  const auto& record = *static_cast<const MatrixRecord2D*>(data);
  matrix2d_from_record(record, *this);
  info_lines.assign(record.info_lines);
  append_info_lines(this, info_lines);
  build_grids();
  request_update(true, false);
}

vtkDataSet* dv_GUIPanel_Matrix2D::get_point_data_set() { return grids.point_grid; }

vtkDataSet* dv_GUIPanel_Matrix2D::get_cell_data_set() { return grids.cell_grid; }

vtkMapperCollection* dv_GUIPanel_Matrix2D::get_mapper_collection() { return mapper_collection; }

DoubleArray dv_GUIPanel_Matrix2D::get_scalar_values() {
  DoubleArray copy;
  copy.assign(values);
  return copy;
}

// The children are added after the node's own rows and get no record. They reach the matrix
// through find_tree_ancestor.
void dv_GUIPanel_Matrix2D::build_panel() {
  build_declared_panel(*this, kMatrixPanel);
  for (int type : kMatrix2DChildTypes) add_child_node(this, type, nullptr);
}

dv_GUIPanel* dv_GUIPanel_Matrix2D::add_matrix_view() { return add_child_node(this, kMatrix2DViewNodeType, nullptr); }

dv_GUIPanel* dv_GUIPanel_Matrix2D::add_contour_view() {
  return add_child_node(this, kMatrix2DContourNodeType, nullptr);
}

// ---- the matrix view ----

dvp_Matrix2D_Matrix::dvp_Matrix2D_Matrix(wxWindow* parent_window) : dv_GUIPanel(parent_window) {}

dvp_Matrix2D_Matrix::~dvp_Matrix2D_Matrix() = default;

void dvp_Matrix2D_Matrix::build_panel() { build_declared_panel(*this, kMatrixViewPanel); }

// The mapper and actor are made before the ancestor is looked up, so both exist even when the view
// does not sit under a 2D matrix; the mapper then has no input. Point data is just the starting
// mode, as update_view sets grid and mode again.
void dvp_Matrix2D_Matrix::build_pipeline() {
  mapper = vtkSmartPointer<vtkDataSetMapper>::New();
  actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  auto* matrix = dynamic_cast<dv_GUIPanel_Matrix2D*>(find_tree_ancestor());
  if (matrix == nullptr) return;
  if (matrix->grids.point_grid != nullptr) mapper->SetInputData(matrix->grids.point_grid);
  mapper->ScalarVisibilityOn();
  mapper->SetScalarModeToUsePointData();
  matrix->colour_mapper(mapper);
}

// Brings the actor in line with the matrix and the view's own widgets. A hidden view stops after
// removing its actor; nothing is lost by that, because the next visible pass sets the grid, scalar
// mode, transform and opacity afresh. A view without a visibility widget counts as shown.
void dvp_Matrix2D_Matrix::update_view() {
  auto* matrix = dynamic_cast<dv_GUIPanel_Matrix2D*>(find_tree_ancestor());
  if (matrix == nullptr || actor == nullptr) return;
  if (visible_widget != nullptr && !visible_widget->is_visible()) {
    remove_actor(actor);
    return;
  }
  add_actor(actor);
  // The grids are replaced when the record arrives: take the current ones.
  if (matrix->has_cell_scalars()) {
    // Grid and scalar mode must change together: the cell grid carries its values on cells only
    // and the point grid on points only, so a mismatched pair would find no scalars to colour by.
    if (matrix->grids.cell_grid != nullptr) mapper->SetInputData(matrix->grids.cell_grid);
    mapper->SetScalarModeToUseCellData();
  } else {
    if (matrix->grids.point_grid != nullptr) mapper->SetInputData(matrix->grids.point_grid);
    mapper->SetScalarModeToUsePointData();
  }
  if (transform_widget != nullptr) transform_widget->apply_transform(actor, false);
  transparency.apply_opacity(actor);
}

// The actor is null when build_pipeline has not run. It is taken out of the renderer before the
// base class does its own part.
void dvp_Matrix2D_Matrix::destroy_view() {
  if (actor != nullptr) remove_actor(actor);
  dv_GUIPanel::destroy_view();
}

// ---- registration ----

void register_matrix2d_nodes(NodeTypeRegistry& node_types) {
  node_types.add(kMatrix2DNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_Matrix2D(p); });
  node_types.add(kMatrix2DViewNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_Matrix2D_Matrix(p); });
  node_types.add(kMatrix2DContourNodeType,
                 [](wxWindow* p) -> dv_GUIPanel* { return new dvp_Matrix_Contour<dv_GUIPanel_Matrix2D>(p); });
  // The contour view is one template with two sources, a 2D matrix above and a section of a 3D
  // model here. The type id decides which of them the new node looks for.
  node_types.add(kSectionContourNodeType,
                 [](wxWindow* p) -> dv_GUIPanel* { return new dvp_Matrix_Contour<dvp_Matrix3D_Section>(p); });
  node_types.add(kSectionMatrixNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_Matrix3D_SecMatrix(p); });
}
