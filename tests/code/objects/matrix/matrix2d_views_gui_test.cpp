// The 2D matrix node with its matrix and contour views, and the contour and
// section-matrix children of a 3D model's section, on the main window's
// scene; a scene save that leaves them out; a rendered plain matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkBandedPolyDataContourFilter.h>
#include <vtkCamera.h>
#include <vtkCellData.h>
#include <vtkCellDataToPointData.h>
#include <vtkColorTransferFunction.h>
#include <vtkContourFilter.h>
#include <vtkCoordinate.h>
#include <vtkCutter.h>
#include <vtkDataSetMapper.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkMaskPoints.h>
#include <vtkMatrix4x4.h>
#include <vtkPlane.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkStructuredGrid.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkWindowToImageFilter.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/i18n/type_tags.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix2d.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d.h"
#include "code/objects/matrix/ui/matrix3d_sec_matrix.h"
#include "code/objects/matrix/ui/matrix3d_section.h"
#include "code/objects/matrix/ui/matrix_contour.h"
#include "code/objects/point_sets/ui/point_set_nodes.h"
#include "code/app/ui/tormedaframe.h"
#include "code/view3d/ui/dv_gui_panel_color_bar.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/scene/scene_files.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "core/json.h"
#include "gui_support/gui_test.h"
#include "gui_support/scene_test.h"

namespace matrix2d_views_gui_test {

namespace {

// A plain matrix of rows x columns whose value (r, c) is r + offset * c.
MatrixRecord2D ramp(uint64_t rows, uint64_t columns, double offset = 0) {
  // The largest value is in the last cell: ramp(2, 3, 10) runs from 0 to 1 + 10 * 2 = 21.
  MatrixRecord2D record;
  record.matrix.resize(rows, columns);
  for (uint64_t r = 0; r < rows; ++r)
    for (uint64_t c = 0; c < columns; ++c) record.matrix.at(r, c) = r + offset * c;
  return record;
}

// nx x ny x nz cells of 1 m upward from the origin; value = x index.
MatrixRecord3D model_record(uint64_t nx, uint64_t ny, uint64_t nz) {
  // The table runs z fastest, then y, then x, so cell (ix, iy, iz) is row (ix * ny + iy) * nz +
  // iz. With 6 x 3 x 3 cells, cell (1, 0, 0) is row 9. The row counter steps with the innermost
  // loop and must stay there to keep that order.
  MatrixRecord3D record;
  record.cells_x = nx;
  record.cells_y = ny;
  record.cells_z = nz;
  record.point_table.resize(nx * ny * nz, 4);
  uint64_t row = 0;
  for (uint64_t ix = 0; ix < nx; ++ix)
    for (uint64_t iy = 0; iy < ny; ++iy)
      for (uint64_t iz = 0; iz < nz; ++iz, ++row) {
        record.point_table.at(row, 0) = ix + 0.5;
        record.point_table.at(row, 1) = iy + 0.5;
        record.point_table.at(row, 2) = iz + 0.5;
        record.point_table.at(row, 3) = static_cast<double>(ix);
      }
  return record;
}

// A null prop counts as not held, so a view that has no actor yet reads as not drawn instead of
// crashing the test.
bool renderer_holds(vtkRenderer* renderer, vtkProp* prop) {
  return prop != nullptr && renderer->GetViewProps()->IsItemPresent(prop);
}

std::set<long> rounded_x(vtkPolyData* data, double scale) {
  std::set<long> out;
  for (vtkIdType i = 0; i < data->GetNumberOfPoints(); ++i) out.insert(std::lround(scale * data->GetPoint(i)[0]));
  return out;
}

// Gives each test an open scene in which the node types it adds are known. The tests change a
// node's settings, call settle, and then look at the VTK objects behind the node or at the
// renderer.
class Matrix2DViews : public SceneTest {
 protected:
  // The node types are registered before the scene opens, so that add can create nodes from their
  // type names from the start.
  void SetUp() override {
    register_color_bar_node(services.node_types);
    register_model_view_nodes(services.node_types);
    register_matrix_point_nodes(services.node_types);
    open_scene();
    if (HasFatalFailure()) return;
  }
  void TearDown() override {
    close_scene();
  }

  // The node is handed the address of this function's own record, which ends when the function
  // returns. The cast is unchecked, but a null result stays null, so callers can test for it.
  dv_GUIPanel_Matrix2D* add_matrix(MatrixRecord2D record) {
    return static_cast<dv_GUIPanel_Matrix2D*>(add(kMatrix2DNodeType, home, &record));
  }
  template <class Node>
  std::vector<Node*> children_of(BoxGUI* node) {
    // Keeps the children that really are of the wanted type, in child order. This is how the tests
    // reach children that a node creates by itself.
    std::vector<Node*> out;
    for (uint64_t i = 0; i < node->children.count; ++i) {
      if (auto* c = dynamic_cast<Node*>(node->children.data[i])) out.push_back(c);
    }
    return out;
  }
  // Every pending update run now, and the timers stood still.
  void settle(BoxGUI* node) {
    // The order matters: update_tree runs what is pending, the wait lets the node's own timer
    // finish, and the last pump handles events that these steps left behind. Without it a test
    // would compare against the state before its change.
    node->update_tree();
    pump_events_until([node] { return !node->update_timer.IsRunning(); });
    pump_events(20);
  }

};

TEST_F(Matrix2DViews, PlainMatrixBuildsTwoGridsAColourScaleAndAMatrixView) {
  dv_GUIPanel_Matrix2D* m = add_matrix(ramp(2, 3, 10));
  ASSERT_NE(m, nullptr);
  int dims[3];
  m->grids.point_grid->GetDimensions(dims);
  // Packs the three sizes into one number, which works while each is below 10: 2 x 3 x 1 gives
  // 231. The cell grid has one more point each way, so 3 x 4 x 1 gives 341.
  EXPECT_EQ(dims[0] * 100 + dims[1] * 10 + dims[2], 231);
  m->grids.cell_grid->GetDimensions(dims);
  EXPECT_EQ(dims[0] * 100 + dims[1] * 10 + dims[2], 341);
  // Compares the array pointers, not the contents: both grids share one value array, as point data
  // in one and as cell data in the other. That works because the point grid has as many points as
  // the cell grid has cells.
  EXPECT_EQ(m->grids.point_grid->GetPointData()->GetScalars(), m->grids.cell_grid->GetCellData()->GetScalars());
  // Grid point r + 2 c is cell (r, c) at (r, c, 0) with value r + 10 c.
  double p[3];
  m->grids.point_grid->GetPoint(1 + 2 * 2, p);
  EXPECT_EQ(p[0], 1.0);
  EXPECT_EQ(p[1], 2.0);
  EXPECT_EQ(m->grids.values->GetValue(1 + 2 * 2), 21.0);
  double b[6];
  m->grids.cell_grid->GetBounds(b);
  // The cell grid reaches half a cell past the outer centres: rows 0 .. 1 span -0.5 .. 1.5 and
  // columns 0 .. 2 span -0.5 .. 2.5.
  EXPECT_EQ(b[0], -0.5);
  EXPECT_EQ(b[1], 1.5);
  EXPECT_EQ(b[2], -0.5);
  EXPECT_EQ(b[3], 2.5);
  EXPECT_EQ(m->range_min, 0.0);
  EXPECT_EQ(m->range_max, 21.0);
  EXPECT_EQ(m->data_max, 21.0);
  // The test added neither child; the node made both itself.
  EXPECT_EQ(children_of<dv_GUIPanel_ColorBar>(m).size(), 1u);
  EXPECT_EQ(children_of<dvp_Matrix2D_Matrix>(m).size(), 1u);
  ASSERT_NE(m->name_widget, nullptr);
  EXPECT_EQ(std::u16string(m->name_widget->name.view()), u"Matrix 2D");
}

TEST_F(Matrix2DViews, MalformedTableGivesAnEmptyMatrixThatDrawsNothing) {
  MatrixRecord2D record;
  record.has_coordinates = true;
  record.row_count = 3;
  record.column_count = 3;
  record.matrix.resize(8, 4);  // one row short
  dv_GUIPanel_Matrix2D* m = add_matrix(std::move(record));
  ASSERT_NE(m, nullptr);
  settle(m);
  EXPECT_EQ(m->grids.point_grid->GetNumberOfPoints(), 0);
  EXPECT_EQ(m->grids.cell_grid->GetNumberOfPoints(), 0);
  // With no values to measure, the range falls back to 0 .. 1, so it never has zero width here.
  EXPECT_EQ(m->range_min, 0.0);
  EXPECT_EQ(m->range_max, 1.0);
}

TEST_F(Matrix2DViews, ShowAsCellSwitchesTheMatrixViewBetweenGrids) {
  dv_GUIPanel_Matrix2D* m = add_matrix(ramp(4, 3));
  dvp_Matrix2D_Matrix* view = children_of<dvp_Matrix2D_Matrix>(m).at(0);
  struct Case {
    bool cells;
    vtkDataSet* input;
    int scalar_mode;
  };
  // The scalar mode has to change together with the grid, since the values sit on the cells of one
  // and on the points of the other. The first case is repeated at the end to show that switching
  // back works as well.
  const Case cases[] = {{true, m->grids.cell_grid, VTK_SCALAR_MODE_USE_CELL_DATA},
                        {false, m->grids.point_grid, VTK_SCALAR_MODE_USE_POINT_DATA},
                        {true, m->grids.cell_grid, VTK_SCALAR_MODE_USE_CELL_DATA}};
  for (const Case& c : cases) {
    m->show_as_cell.set_value(c.cells);
    settle(m);
    EXPECT_TRUE(renderer_holds(renderer, view->actor));
    EXPECT_EQ(view->mapper->GetInput(), c.input) << c.cells;
    EXPECT_EQ(view->mapper->GetScalarMode(), c.scalar_mode) << c.cells;
    // The view uses the node's own table, so it is the same object in both modes.
    EXPECT_EQ(view->mapper->GetLookupTable(), m->get_lookup_table());
  }
  view->visible_widget->set_value(false);
  settle(m);
  EXPECT_FALSE(renderer_holds(renderer, view->actor));
}

TEST_F(Matrix2DViews, ContourLinesLieAtTheListedLevels) {
  // Values rise by 1 per row along x: a level v lies at x = v, from the
  // centres or from the cell values averaged to the corners alike.
  dv_GUIPanel_Matrix2D* m = add_matrix(ramp(10, 4));
  auto* contour = static_cast<MatrixContourView*>(m->add_contour_view());
  ASSERT_NE(contour, nullptr);
  EXPECT_EQ(std::u16string(contour->values.text.view()), u"cmin#30 cmax");
  // Replaces the default list by two levels halfway between rows, where no centre has exactly that
  // value.
  contour->values.set_text(wstring_from_utf16(u"2.5 6.5"));
  for (bool cells : {false, true}) {
    m->show_as_cell.set_value(cells);
    settle(m);
    ASSERT_TRUE(renderer_holds(renderer, contour->pipeline.line_actor));
    vtkContourFilter* filter = contour->pipeline.contour_filter;
    ASSERT_EQ(filter->GetNumberOfContours(), 2);
    filter->Update();
    vtkPolyData* lines = filter->GetOutput();
    ASSERT_GT(lines->GetNumberOfCells(), 0) << cells;
    // In cell mode the corner at x = 2.5 averages the cells of rows 2 and 3 to 2.5, so the line
    // falls where interpolation between the centres puts it too. Scaled by 10, the levels 2.5 and
    // 6.5 become 25 and 65.
    EXPECT_EQ(rounded_x(lines, 10), (std::set<long>{25, 65})) << cells;
    EXPECT_EQ(contour->pipeline.line_mapper->GetLookupTable(), m->get_lookup_table());
  }
  // A list that gives no level keeps the levels the lines have.
  contour->values.set_text(wstring_from_utf16(u"no levels"));
  settle(m);
  EXPECT_EQ(contour->pipeline.contour_filter->GetNumberOfContours(), 2);
  EXPECT_EQ(contour->pipeline.contour_filter->GetValue(1), 6.5);
  // Without the colour map the lines take the line colour.
  contour->use_colour_map.set_value(false);
  contour->line_colour.set_rgb(0, 0, 255);
  settle(m);
  EXPECT_FALSE(contour->pipeline.line_mapper->GetScalarVisibility());
  // A colour part is divided by 256, not 255, so full blue is slightly below 1.
  EXPECT_NEAR(contour->pipeline.line_actor->GetProperty()->GetColor()[2], 255.0 / 256, 1e-9);
  contour->show_lines.set_value(false);
  settle(m);
  EXPECT_FALSE(renderer_holds(renderer, contour->pipeline.line_actor));
}

TEST_F(Matrix2DViews, BandsCarryTheirLevelsAndCoverTheFirst1001PointsOfAGrid) {
  // 1200 rows along x with value = row: the bands reach x = 1000 only,
  // while the lines use the whole grid.
  dv_GUIPanel_Matrix2D* m = add_matrix(ramp(1200, 3));
  // With the point grid, 1200 rows give 1200 points along x, at x = 0 .. 1199.
  m->show_as_cell.set_value(false);
  auto* contour = static_cast<MatrixContourView*>(m->add_contour_view());
  contour->values.set_text(wstring_from_utf16(u"100 500 1100"));
  contour->show_bands.set_value(true);
  settle(m);
  ASSERT_TRUE(renderer_holds(renderer, contour->pipeline.band_actor));
  vtkBandedPolyDataContourFilter* bands = contour->pipeline.band_filter;
  bands->Update();
  vtkPolyData* out = bands->GetOutput();
  ASSERT_GT(out->GetNumberOfCells(), 0);
  double b[6];
  out->GetBounds(b);
  // 1001 points starting at x = 0 end at x = 1000.
  EXPECT_EQ(b[1], 1000.0);
  vtkDataArray* scalars = out->GetCellData()->GetScalars();
  ASSERT_NE(scalars, nullptr);
  // A set, because many cells share a band and just the distinct values matter.
  std::set<double> seen;
  for (vtkIdType i = 0; i < scalars->GetNumberOfTuples(); ++i) seen.insert(scalars->GetTuple1(i));
  // Each band carries a level value (the lowest band the grid's minimum).
  for (double v : seen) EXPECT_TRUE(v == 0 || v == 100 || v == 500 || v == 1100) << v;
  // The loop above would also pass with a single band, so this asks for two levels that lie inside
  // the covered part. Level 1100 is at x = 1100, past the last banded point, and is not asked for.
  EXPECT_TRUE(seen.count(100) && seen.count(500));
  EXPECT_EQ(contour->pipeline.band_mapper->GetScalarMode(), VTK_SCALAR_MODE_USE_CELL_DATA);
  contour->pipeline.contour_filter->Update();
  contour->pipeline.contour_filter->GetOutput()->GetBounds(b);
  // The outer levels 100 and 1100 bound the lines, so they go on beyond x = 1000 where the bands
  // stop.
  EXPECT_EQ(b[0], 100.0);
  EXPECT_EQ(b[1], 1100.0);
}

TEST_F(Matrix2DViews, AtMostThirtyLabelsFollowingTheNodesTransform) {
  // The values run from 0 to 59 + 0.5 * 59 = 88.5 and the default level list stays in place, which
  // gives far more line points than there may be labels.
  dv_GUIPanel_Matrix2D* m = add_matrix(ramp(60, 60, 0.5));
  m->show_as_cell.set_value(false);
  auto* contour = static_cast<MatrixContourView*>(m->add_contour_view());
  settle(m);
  ASSERT_TRUE(renderer_holds(renderer, contour->pipeline.label_actor));
  contour->pipeline.label_mover->Update();
  vtkPolyData* labels = contour->pipeline.label_mover->GetOutput();
  const vtkIdType placed = labels->GetNumberOfPoints();
  EXPECT_GT(placed, 0);
  EXPECT_LE(placed, 30);
  contour->pipeline.label_sampler->Update();
  // The sampler holds the label places before the transform and the mover the same places after
  // it, so both must have the same number of points.
  vtkPolyData* sampled = contour->pipeline.label_sampler->GetOutput();
  ASSERT_EQ(sampled->GetNumberOfPoints(), placed);
  // Moved by (100, 200, 300): the labels move with the node.
  ASSERT_NE(contour->transform_widget, nullptr);
  // The first three values are the shift. The zeros and ones leave everything else unchanged, so a
  // label differs from its sampled place by the shift alone.
  contour->transform_widget->set_values(make_array<double>({100, 200, 300, 0, 0, 0, 1, 1, 1}));
  contour->request_update(true, false);
  settle(m);
  contour->pipeline.label_mover->Update();
  labels = contour->pipeline.label_mover->GetOutput();
  // The number of labels may change with the update, so just the pairs present in both outputs are
  // compared.
  for (vtkIdType i = 0; i < std::min<vtkIdType>(labels->GetNumberOfPoints(), sampled->GetNumberOfPoints()); ++i) {
    const double* q = labels->GetPoint(i);
    const double* s = sampled->GetPoint(i);
    EXPECT_NEAR(q[0] - s[0], 100, 1e-9);
    EXPECT_NEAR(q[2] - s[2], 300, 1e-9);
  }
  // Element (1, 3) of the 4 x 4 matrix is the shift along y. The lines are moved by their actor's
  // matrix, while the labels are moved as points by the mover.
  EXPECT_NEAR(contour->pipeline.line_actor->GetMatrix()->GetElement(1, 3), 200, 1e-9);
  contour->show_labels.set_value(false);
  settle(m);
  EXPECT_FALSE(renderer_holds(renderer, contour->pipeline.label_actor));
}

TEST_F(Matrix2DViews, SectionCarriesAContourViewAndASectionMatrix) {
  MatrixRecord3D record = model_record(6, 3, 3);
  auto* model = static_cast<dv_GUIPanel_Matrix3D*>(add(kMatrix3DNodeType, home, &record));
  ASSERT_NE(model, nullptr);
  dvp_Matrix3D_Section* section = nullptr;
  // The model creates its sections itself and has more than one kind of child, so the wanted
  // section is picked by its name.
  for (auto* s : children_of<dvp_Matrix3D_Section>(model)) {
    if (std::u16string(s->name_widget->name.view()) == u"Section XY") section = s;
  }
  ASSERT_NE(section, nullptr);
  settle(model);
  // Both views hang under the section rather than the model, and take their data from the
  // section's cut.
  auto* contour = static_cast<MatrixContourView*>(add(kSectionContourNodeType, section));
  auto* plane = static_cast<dvp_Matrix3D_SecMatrix*>(add(kSectionMatrixNodeType, section));
  ASSERT_TRUE(contour != nullptr && plane != nullptr);
  // The cast to the base class above says nothing about the source; this confirms that the view
  // was made for a section.
  EXPECT_NE(dynamic_cast<dvp_Matrix_Contour<dvp_Matrix3D_Section>*>(contour), nullptr);
  contour->values.set_text(wstring_from_utf16(u"2.5"));
  settle(model);

  // The contour view reads the section's cut through its colour source.
  EXPECT_EQ(contour->pipeline.point_converter->GetInputDataObject(0, 0), section->get_cell_data_set());
  contour->pipeline.contour_filter->Update();
  vtkPolyData* lines = contour->pipeline.contour_filter->GetOutput();
  ASSERT_GT(lines->GetNumberOfPoints(), 0);
  double z = section->plane->GetOrigin()[2];
  // The cut is flat in z, so each point of a line must have the height of the section's plane.
  for (vtkIdType i = 0; i < lines->GetNumberOfPoints(); ++i) EXPECT_NEAR(lines->GetPoint(i)[2], z, 1e-6);

  // The section matrix: the cut through the model's colours, by cells
  // while the model shows cells.
  ASSERT_TRUE(renderer_holds(renderer, plane->actor));
  // The view is connected to the cutter's output port instead of holding a copy, so it follows the
  // plane when the section moves.
  EXPECT_EQ(plane->mapper->GetInputConnection(0, 0), section->plane_cutter->GetOutputPort());
  EXPECT_EQ(plane->mapper->GetLookupTable(), model->get_lookup_table());
  EXPECT_EQ(plane->mapper->GetScalarMode(), VTK_SCALAR_MODE_USE_CELL_DATA);
  EXPECT_TRUE(plane->mapper->GetScalarVisibility());
  // The switch belongs to the model; the section matrix has to follow it although none of its own
  // settings changed.
  model->show_as_cell.set_value(false);
  settle(model);
  EXPECT_EQ(plane->mapper->GetScalarMode(), VTK_SCALAR_MODE_USE_POINT_DATA);
  // Without the colour map: plain light grey.
  plane->use_colour_map.set_value(false);
  settle(model);
  EXPECT_FALSE(plane->mapper->GetScalarVisibility());
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(plane->actor->GetProperty()->GetColor()[c], 240.0 / 256, 1e-9);
  // Hiding the section hides it too.
  section->visible_widget->set_value(false);
  settle(model);
  EXPECT_FALSE(renderer_holds(renderer, plane->actor));
  EXPECT_FALSE(renderer_holds(renderer, contour->pipeline.line_actor));
}

TEST_F(Matrix2DViews, ASavedSceneHoldsNoneOfTheseNodes) {
  dv_GUIPanel_Matrix2D* m = add_matrix(ramp(3, 3));
  m->add_contour_view();
  Point3DRecord points;
  // What the points and curves contain plays no part in the checks; they are there so that further
  // node types are in the scene when it is saved.
  points.matrix.resize(4, 4);
  points.matrix.fill(1);
  auto* set = add(kPoint3DNodeType, home, &points);
  ASSERT_NE(set, nullptr);
  add(kSphereViewNodeType, set);
  Matrix curves;
  curves.resize(3, 2);
  curves.fill(1);
  ASSERT_NE(add(kPoint2DNodeType, home, &curves), nullptr);
  // Settles from the root, so that the nodes added above are complete before the save walks over
  // them.
  settle(home);
  WString key;
  JsonValue record;
  // The save has to succeed and still leave the record without a single name: nodes that are not
  // saved are passed over and do not make it fail.
  ASSERT_TRUE(save_subtree(home, key, record, WString()));
  EXPECT_EQ(record.names.count, 0u);
}

TEST_F(Matrix2DViews, RenderedPlainMatrixShowsTheLookupColour) {
  dv_GUIPanel_Matrix2D* m = add_matrix(ramp(3, 3, 3));  // values 0 .. 8
  m->colors.resize(256, 3);
  // Red rises while green falls, so each entry has its own colour, and the constant blue keeps all
  // of them apart from the black background.
  for (int64_t i = 0; i < 256; ++i) {
    m->colors.at(i, 0) = i;
    m->colors.at(i, 1) = 255 - i;
    m->colors.at(i, 2) = 60;
  }
  // The table was written directly, so the transfer function is rebuilt from it here, before the
  // render and before the expected colours are read from it.
  m->rebuild_transfer_function();
  // Only the matrix view draws.
  for (auto* bar : children_of<dv_GUIPanel_ColorBar>(m)) bar->visible_widget->set_value(false);
  settle(m);
  renderer->SetBackground(0, 0, 0);
  vtkCamera* camera = renderer->GetActiveCamera();
  // Looks straight down z at the middle of the matrix with y upwards, so x runs to the right in
  // the picture. ResetCamera then keeps this direction and sets the distance so that the cells
  // from -0.5 to 2.5 fit.
  camera->SetFocalPoint(1, 1, 0);
  camera->SetPosition(1, 1, 20);
  camera->SetViewUp(0, 1, 0);
  renderer->ResetCamera(-0.5, 2.5, -0.5, 2.5, 0, 0);
  frame->view()->Render();
  auto grab = vtkSmartPointer<vtkWindowToImageFilter>::New();
  grab->SetInput(renderer->GetRenderWindow());
  grab->ReadFrontBufferOff();
  grab->Update();
  vtkImageData* image = grab->GetOutput();
  int dims[3];
  image->GetDimensions(dims);
  auto* pixels = static_cast<unsigned char*>(image->GetScalarPointer());
  const int comps = image->GetNumberOfScalarComponents();
  auto coordinate = vtkSmartPointer<vtkCoordinate>::New();
  coordinate->SetCoordinateSystemToWorld();
  struct Case {
    double x, y;
    double value;  // cell (x, y) holds x + 3 y
  };
  // The cells (2, 0) and (0, 2) hold 2 and 6, so swapped axes would exchange their colours. The
  // middle cell holds 4 either way and could not show that.
  for (const Case& c : {Case{1, 1, 4}, Case{2, 0, 2}, Case{0, 2, 6}}) {
    coordinate->SetValue(c.x, c.y, 0);
    // The returned pointer refers to storage inside the coordinate object, which the next call
    // overwrites, so it is used before the next point is set.
    const int* d = coordinate->GetComputedDisplayValue(renderer);
    ASSERT_TRUE(d[0] >= 0 && d[0] < dims[0] && d[1] >= 0 && d[1] < dims[1]);
    // Pixels are stored row by row from the bottom, as display coordinates count, so no flip is
    // needed. With 3 components and a width of 200, pixel (10, 2) starts at 3 * (2 * 200 + 10) =
    // 1230.
    const unsigned char* p = pixels + comps * (d[1] * dims[0] + d[0]);
    double rgb[3];
    m->transfer_function->GetColor(c.value, rgb);
    // The transfer function gives 0 .. 1 and the picture 0 .. 255, hence the factor; a channel may
    // be off by up to 12 steps.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], rgb[k] * 255, 12) << c.value << " channel " << k;
  }
  // Outside the matrix: background.
  coordinate->SetValue(-1.5, 1, 0);
  const int* outside = coordinate->GetComputedDisplayValue(renderer);
  // The point lies one unit left of the matrix edge at x = -0.5, which a narrow window may not
  // show, and then the check is skipped. Its y is that of the middle cell, already found to be
  // inside the picture.
  if (outside[0] >= 0 && outside[0] < dims[0]) {
    const unsigned char* p = pixels + comps * (outside[1] * dims[0] + outside[0]);
    EXPECT_EQ(p[0] + p[1] + p[2], 0);
  }
}

}  // namespace

}  // namespace matrix2d_views_gui_test
