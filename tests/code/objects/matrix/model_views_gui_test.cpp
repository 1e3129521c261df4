// The 3D model views on the main window's scene: the 3D matrix node and its
// children, clipping by the delimiter, sections (plane and fence), volume,
// isosurfaces, global sections, records and a rendered section.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <tuple>

#include <wx/notebook.h>

#include <vtkActor.h>
#include <vtkPropCollection.h>
#include <vtkClipDataSet.h>
#include <vtkImplicitSelectionLoop.h>
#include <vtkAxisActor2D.h>
#include <vtkCamera.h>
#include <vtkCellData.h>
#include <vtkClipPolyData.h>
#include <vtkColorTransferFunction.h>
#include <vtkContourFilter.h>
#include <vtkCoordinate.h>
#include <vtkCutter.h>
#include <vtkDataSetMapper.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkPlane.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSplineFilter.h>
#include <vtkStructuredGrid.h>
#include <vtkThreshold.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnstructuredGrid.h>
#include <vtkWindowToImageFilter.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/i18n/scene_keys.h"
#include "code/i18n/type_tags.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d.h"
#include "code/objects/matrix/ui/matrix3d_delimiter.h"
#include "code/objects/matrix/ui/matrix3d_isosurfaces.h"
#include "code/objects/matrix/ui/matrix3d_section.h"
#include "code/objects/matrix/ui/matrix3d_volume.h"
#include "code/objects/matrix/section_request.h"
#include "code/app/ui/tormedaframe.h"
#include "code/vtk/ui/grid_contour_filter.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/nodes/node_types.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "core/json.h"
#include "gui_support/gui_test.h"
#include "gui_support/scene_test.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"

namespace model_views_gui_test {

namespace {

// The fixture registers TestJobNode under this type, so add(kJobNodeType, ...) builds the bare
// panel below.
constexpr int kJobNodeType = kPradelNodeType;

// A panel with nothing of its own but a type tag. Tests place a global section and a 3D matrix
// under it to check how the matrix's sections find their settings.
class TestJobNode : public dv_GUIPanel {
 public:
  explicit TestJobNode(wxWindow* parent_window) : dv_GUIPanel(parent_window) {
    add_type_tag(wstring_from_utf16(tag_dv_GUIPanel_Pradel));
  }
};

// nx x ny x nz cells of 1 m from (0, 0, 0) up in x and y and down in z
// (up with z_step 1); the value of a cell is its x index + 10 y + 100 z
// (table order: z fastest).
MatrixRecord3D grid_record(uint64_t nx, uint64_t ny, uint64_t nz, double z_step = -1) {
  MatrixRecord3D record;
  record.cells_x = nx;
  record.cells_y = ny;
  record.cells_z = nz;
  record.point_table.resize(nx * ny * nz, 4);
  // Counts up with the innermost loop, so it always equals (ix * ny + iy) * nz + iz.
  uint64_t row = 0;
  for (uint64_t ix = 0; ix < nx; ++ix)
    for (uint64_t iy = 0; iy < ny; ++iy)
      for (uint64_t iz = 0; iz < nz; ++iz, ++row) {
        // Centres lie on halves, so the cell faces fall on whole numbers: cell ix spans ix to ix +
        // 1. With z_step -1, layer iz spans -(iz + 1) to -iz.
        record.point_table.at(row, 0) = ix + 0.5;
        record.point_table.at(row, 1) = iy + 0.5;
        record.point_table.at(row, 2) = z_step * (iz + 0.5);
        // Each index has its own decimal digit while the counts stay at 10 or below, so a value
        // names its cell: cell (2, 3, 4) holds 2 + 30 + 400 = 432.
        record.point_table.at(row, 3) = ix + 10.0 * iy + 100.0 * iz;
      }
  return record;
}

// A node without a name widget gives an empty string, so callers can compare names without a check
// of their own.
std::u16string name_of(BoxGUI* node) {
  return node->name_widget != nullptr ? std::u16string(node->name_widget->name.view()) : std::u16string();
}

// A null prop counts as not held, so an actor that was never built fails a positive check instead
// of reaching the renderer.
bool renderer_holds(vtkRenderer* renderer, vtkProp* prop) {
  return prop != nullptr && renderer->GetViewProps()->IsItemPresent(prop);
}

// Gives each cell as the middle of its bounds in whole hundredths, so that cells from two outputs
// can be matched exactly in a set. 50 * (low + high) is 100 times the middle: a cell from 1 to 2
// gives 150. Rounding removes small floating point differences.
std::set<std::tuple<long, long, long>> cell_centres(vtkDataSet* data) {
  std::set<std::tuple<long, long, long>> out;
  for (vtkIdType c = 0; c < data->GetNumberOfCells(); ++c) {
    double b[6];
    data->GetCell(c)->GetBounds(b);
    out.insert({std::lround(50 * (b[0] + b[1])), std::lround(50 * (b[2] + b[3])), std::lround(50 * (b[4] + b[5]))});
  }
  return out;
}

// Opens a fresh scene for each test and closes it afterwards. Tests add nodes under home, change
// their widgets or fields directly, call settle to run the updates and then read the VTK pipeline
// or the renderer.
class ModelViews : public SceneTest {
 protected:
  void SetUp() override {
    // The node types are registered before the scene opens, so that add can build them by type
    // number from the start.
    services.node_types.add(kJobNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new TestJobNode(p); });
    register_model_view_nodes(services.node_types);
    open_scene();
    if (HasFatalFailure()) return;
  }
  void TearDown() override {
    close_scene();
  }

  // Adds the matrix under home unless another parent is given. The cast is unchecked and relies on
  // kMatrix3DNodeType being registered for this class. The record is a local, so its address is
  // good only during the call to add.
  dv_GUIPanel_Matrix3D* add_matrix(uint64_t nx, uint64_t ny, uint64_t nz, BoxGUI* under = nullptr,
                                   double z_step = -1) {
    MatrixRecord3D record = grid_record(nx, ny, nz, z_step);
    return static_cast<dv_GUIPanel_Matrix3D*>(add(kMatrix3DNodeType, under ? under : home, &record));
  }
  // Looks at direct children only and keeps their order, which lets tests address the sections by
  // position. Plane and fence sections share one class, so both are found as dvp_Matrix3D_Section.
  template <class Node>
  std::vector<Node*> children_of(BoxGUI* node) {
    std::vector<Node*> out;
    for (uint64_t i = 0; i < node->children.count; ++i) {
      if (auto* c = dynamic_cast<Node*>(node->children.data[i])) out.push_back(c);
    }
    return out;
  }
  // Returns the first child section with this name, or null when there is none; callers assert on
  // the result before using it.
  dvp_Matrix3D_Section* section_named(BoxGUI* node, const std::u16string& name) {
    for (auto* s : children_of<dvp_Matrix3D_Section>(node)) {
      if (name_of(s) == name) return s;
    }
    return nullptr;
  }
  // Every pending update run now.
  void settle(BoxGUI* node) {
    node->update_tree();
    pump_events(150);
  }

};

TEST_F(ModelViews, MatrixNodeBuildsItsGridsAndChildren) {
  dv_GUIPanel_Matrix3D* m = add_matrix(3, 4, 5);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->model_values.count, 60u);
  int dims[3];
  m->pipeline.point_grid->GetDimensions(dims);
  // Packs the three dimensions into one number: 3, 4, 5 reads as 345. The cell grid is built on
  // corners and so has one more along each axis, 456, which makes 4 * 5 * 6 = 120 points around
  // the same 60 cells.
  EXPECT_EQ(dims[0] * 100 + dims[1] * 10 + dims[2], 345);
  m->pipeline.cell_grid->GetDimensions(dims);
  EXPECT_EQ(dims[0] * 100 + dims[1] * 10 + dims[2], 456);
  EXPECT_EQ(m->pipeline.point_grid->GetNumberOfPoints(), 60);
  EXPECT_EQ(m->pipeline.cell_grid->GetNumberOfPoints(), 120);
  EXPECT_EQ(m->pipeline.cell_grid->GetNumberOfCells(), 60);
  // One value array for both grids.
  EXPECT_EQ(m->pipeline.point_grid->GetPointData()->GetScalars(), m->pipeline.cell_grid->GetCellData()->GetScalars());
  EXPECT_EQ(m->range_min, 0.0);
  // The last cell (2, 3, 4) holds the maximum, 2 + 30 + 400. The colour range starts out equal to
  // the range of the data.
  EXPECT_EQ(m->range_max, 432.0);
  EXPECT_EQ(m->data_min, 0.0);
  EXPECT_EQ(m->data_max, 432.0);
  EXPECT_TRUE(m->show_as_cell.get_value());

  const std::vector<dvp_Matrix3D_Section*> sections = children_of<dvp_Matrix3D_Section>(m);
  ASSERT_EQ(sections.size(), 3u);
  const std::u16string names[3] = {u"Section XY", u"Section ZX", u"Section YZ"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(name_of(sections[k]), names[k]);
    // The child order matches the orientation numbers: 0 is XY, 1 is ZX and 2 is YZ.
    EXPECT_EQ(sections[k]->section_control.section.orientation, static_cast<uint64_t>(k));
    EXPECT_TRUE(sections[k]->visible_widget->get_value());
  }
  EXPECT_EQ(children_of<dv_GUIPanel_Matrix3D_Delimiter>(m).size(), 1u);
}

TEST_F(ModelViews, MalformedTableGivesAnEmptyModelThatDrawsNothing) {
  MatrixRecord3D record = grid_record(2, 2, 2);
  record.cells_z = 3;  // the table holds 8 rows, not 12
  auto* m = static_cast<dv_GUIPanel_Matrix3D*>(add(kMatrix3DNodeType, home, &record));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->model_values.count, 0u);
  EXPECT_EQ(m->pipeline.point_grid->GetNumberOfPoints(), 0);
  settle(m);
  // A volume is added to the empty model as well, so that a child's update also runs with no
  // points or cells to work on.
  auto* volume = static_cast<dvp_Matrix3D_Matrix*>(dv_GUIPanel_Matrix3D::add_volume(m));
  settle(m);
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(m->get_model_output()->GetNumberOfCells(), 0);
}

TEST_F(ModelViews, ClipByBoxAndLoopAndReverse) {
  // Cells of 1 m upward from the origin: the default box (0..1 on each
  // axis) holds the corner cell's centre.
  dv_GUIPanel_Matrix3D* m = add_matrix(4, 4, 4, nullptr, 1);
  // The clip fields are set on the node itself and the output is read without a settle in between,
  // so the delimiter child is left out of this test.
  m->clip_enabled = true;
  m->clip_by_loop = false;
  // In point mode the grid's points are the cell centres, so its first cell runs from 0.5 to 1.5.
  // The box ends at 1 and cuts it, which gives the limits 0.5 and 1 checked below.
  m->show_as_cell.set_value(false);
  vtkDataSet* clipped = m->get_model_output();
  ASSERT_NE(clipped, m->pipeline.point_grid.GetPointer());
  ASSERT_GT(clipped->GetNumberOfPoints(), 0);
  ASSERT_GT(clipped->GetNumberOfCells(), 0);
  // The cells kept lie inside the box (the output may carry unused points).
  for (vtkIdType c = 0; c < clipped->GetNumberOfCells(); ++c) {
    double b[6];
    clipped->GetCell(c)->GetBounds(b);
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(b[2 * k], 0.5 - 1e-9);
      EXPECT_LE(b[2 * k + 1], 1 + 1e-9);
    }
  }

  // Loop mode: two points leave the grid whole, three clip it.
  m->clip_by_loop = true;
  auto two = vtkSmartPointer<vtkPoints>::New();
  two->InsertNextPoint(0, 0, 0);
  two->InsertNextPoint(2, 0, 0);
  m->pipeline.selection_loop->SetLoop(two);
  // Comparing pointers shows that the grid itself is handed on, not a clipped copy of it.
  EXPECT_EQ(m->get_model_output(), m->pipeline.point_grid.GetPointer());
  auto three = vtkSmartPointer<vtkPoints>::New();
  // x + y < 3.2 around the corner column: its cells lie wholly inside.
  three->InsertNextPoint(-0.5, -0.5, 0);
  three->InsertNextPoint(3.7, -0.5, 0);
  three->InsertNextPoint(-0.5, 3.7, 0);
  m->pipeline.selection_loop->SetLoop(three);
  // The normal is fixed along z, so the triangle acts as a vertical prism and clips every layer
  // alike.
  m->pipeline.selection_loop->AutomaticNormalGenerationOff();
  m->pipeline.selection_loop->SetNormal(0, 0, 1);
  EXPECT_NE(m->get_model_output(), m->pipeline.point_grid.GetPointer());

  // Whole cells: inside and reversed outside share no cell.
  m->show_as_cell.set_value(true);
  m->clip_reverse = false;
  const auto inside = cell_centres(m->get_model_output());
  m->clip_reverse = true;
  const auto outside = cell_centres(m->get_model_output());
  EXPECT_FALSE(inside.empty());
  EXPECT_FALSE(outside.empty());
  for (const auto& c : inside) EXPECT_EQ(outside.count(c), 0u);
  // A column whose lower corner is (i, j) lies wholly inside when (i + 1) + (j + 1) < 3.2. That
  // holds for (0, 0), (1, 0) and (0, 1), so 3 columns of 4 layers give 12 cells.
  EXPECT_EQ(inside.size(), 12u);
  // Cells crossed by the triangle's edge belong to neither side, so the two counts may add up to
  // less than the 64 cells of the model.
  EXPECT_LE(inside.size() + outside.size(), 64u);
}

TEST_F(ModelViews, DelimiterAppliesItsPolylineOnlyWhileApplyEdgesIsChecked) {
  dv_GUIPanel_Matrix3D* m = add_matrix(4, 4, 2);
  auto delimiters = children_of<dv_GUIPanel_Matrix3D_Delimiter>(m);
  ASSERT_EQ(delimiters.size(), 1u);
  dv_GUIPanel_Matrix3D_Delimiter* d = delimiters[0];
  // One row per point, with x, y and z in the columns. It is the same triangle as in the clip test
  // above.
  d->polyline.resize(3, 3);
  const double rows[3][3] = {{-0.5, -0.5, 0}, {3.7, -0.5, 0}, {-0.5, 3.7, 0}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) d->polyline.at(r, c) = rows[r][c];
  settle(m);
  // The delimiter has already switched the node to loop mode, but the clip stays off until its box
  // is checked, and the whole cell grid is passed on.
  EXPECT_FALSE(m->clip_enabled);
  EXPECT_TRUE(m->clip_by_loop);
  EXPECT_EQ(m->get_model_output(), m->pipeline.cell_grid.GetPointer());
  // On a delimiter the visible widget serves as the Apply edges check box.
  d->visible_widget->set_value(true);
  settle(m);
  EXPECT_TRUE(m->clip_enabled);
  vtkDataSet* out = m->get_model_output();
  EXPECT_NE(out, m->pipeline.cell_grid.GetPointer());
  // Three columns of two cells wholly inside the triangle.
  EXPECT_EQ(out->GetNumberOfCells(), 6);
}

TEST_F(ModelViews, SectionCutsForEveryPlaneTypeAndClampsItsOrigin) {
  dv_GUIPanel_Matrix3D* m = add_matrix(4, 4, 4);
  settle(m);
  dvp_Matrix3D_Section* s = section_named(m, u"Section XY");
  ASSERT_NE(s, nullptr);
  for (uint64_t type = 0; type < 7; ++type) {
    // The button is set from code, and refresh_orientation is then called directly to carry the
    // choice into the section. The seven types are numbered 0 to 6.
    s->section_control.orientation_buttons[type]->SetValue(true);
    s->section_control.refresh_orientation();
    settle(m);
    EXPECT_GT(s->plane_cutter->GetOutput()->GetNumberOfPoints(), 0) << "type " << type;
  }
  SectionRequest request;
  request.orientation = 0;
  // The point lies outside the model on all three axes. The model spans 0..4 in x and y and -4..0
  // in z, so the origin is clamped to (4, 0, 0).
  request.origin = make_array<double>({100, -50, 7});
  s->set_source_data(&request);
  settle(m);
  double origin[3];
  s->plane->GetOrigin(origin);
  EXPECT_DOUBLE_EQ(origin[0], 4);
  EXPECT_DOUBLE_EQ(origin[1], 0);
  EXPECT_DOUBLE_EQ(origin[2], 0);
  // Orientation 7 leaves the type as it was.
  request.orientation = 7;
  s->set_source_data(&request);
  EXPECT_EQ(s->section_control.section.orientation, 0u);
}

TEST_F(ModelViews, VolumeThresholdsCellsOrPointsAndGreysTheSmootherWithCells) {
  dv_GUIPanel_Matrix3D* m = add_matrix(4, 4, 4);
  auto* v = static_cast<dvp_Matrix3D_Matrix*>(dv_GUIPanel_Matrix3D::add_volume(m));
  ASSERT_NE(v, nullptr);
  v->apply_threshold.set_value(true);
  v->threshold_min.set_value(100);
  v->threshold_max.set_value(233);
  settle(m);
  // With cells shown the slider must exist and be disabled; a missing slider fails here. The check
  // for point mode further down accepts a missing slider.
  EXPECT_FALSE(v->smoother.slider == nullptr || v->smoother.slider->IsEnabled());
  // The filter is updated by hand, so its output is current whether or not anything has rendered
  // it.
  v->threshold->Update();
  // Cells of the two middle z layers (values 100..133 and 200..233).
  EXPECT_EQ(v->threshold->GetOutput()->GetNumberOfCells(), 32);
  EXPECT_TRUE(renderer_holds(renderer, v->actor));

  m->show_as_cell.set_value(false);
  settle(m);
  EXPECT_TRUE(v->smoother.slider == nullptr || v->smoother.slider->IsEnabled());
  v->upper_clipper->Update();
  vtkDataSet* cut = v->upper_clipper->GetOutput();
  ASSERT_GT(cut->GetNumberOfPoints(), 0);
  double range[2];
  cut->GetPointData()->GetScalars()->GetRange(range);
  // In point mode cells are cut at the limits rather than kept or dropped whole, so the values at
  // new points are interpolated; the tolerance allows for rounding there.
  EXPECT_GE(range[0], 100 - 1e-9);
  EXPECT_LE(range[1], 233 + 1e-9);
}

TEST_F(ModelViews, IsosurfacesFollowTheColourRange) {
  dv_GUIPanel_Matrix3D* m = add_matrix(4, 4, 4);
  auto* iso = static_cast<dvp_Matrix3D_Contour*>(dv_GUIPanel_Matrix3D::add_isosurface(m));
  ASSERT_NE(iso, nullptr);
  settle(m);
  ASSERT_EQ(iso->contour_filter->GetNumberOfContours(), 31);
  EXPECT_DOUBLE_EQ(iso->contour_filter->GetValue(0), 0);
  // The 31 levels include both ends of the colour range, which starts as the data range: cell (3,
  // 3, 3) holds 3 + 30 + 300 = 333.
  EXPECT_DOUBLE_EQ(iso->contour_filter->GetValue(30), 333);
  m->range_min = 30;
  m->range_max = 60;
  // The range fields are plain numbers, so the transfer function is rebuilt after they change and
  // the isosurfaces pick up the new range in the settle that follows.
  m->rebuild_transfer_function();
  settle(m);
  EXPECT_DOUBLE_EQ(iso->contour_filter->GetValue(0), 30);
  EXPECT_DOUBLE_EQ(iso->contour_filter->GetValue(30), 60);
  iso->contour_filter->Update();
  EXPECT_GT(iso->contour_filter->GetOutput()->GetNumberOfCells(), 0);
  // The levels are contoured each on a worker thread of its own.
  auto* levels = vtkGridContourFilter::SafeDownCast(iso->contour_filter);
  // SafeDownCast returns null for any other filter class, so this also checks which contour filter
  // the node uses.
  ASSERT_NE(levels, nullptr);
  EXPECT_TRUE(levels->GetLastUpdateWasByLevel());
}

TEST_F(ModelViews, FenceFollowsStraightSegmentsOrTheSpline) {
  dv_GUIPanel_Matrix3D* m = add_matrix(6, 6, 3);
  auto* f = static_cast<dvp_Matrix3D_Section*>(dv_GUIPanel_Matrix3D::add_fence_section(m));
  ASSERT_NE(f, nullptr);
  // A fence is an ordinary section object with this flag set, told apart by a type tag of its own.
  EXPECT_TRUE(f->fence);
  EXPECT_TRUE(f->has_type_tag(wstring_from_utf16(tag_dvp_Matrix3D_CurvSect)));
  settle(m);
  EXPECT_EQ(f->trimmer->GetOutput()->GetNumberOfPoints(), 0);  // no fence before 2 points
  f->fence_polyline.resize(3, 3);
  const double rows[3][3] = {{0.5, 0.5, 0}, {3, 4.5, 0}, {5.5, 1, 0}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) f->fence_polyline.at(r, c) = rows[r][c];
  settle(m);
  const vtkIdType straight = f->trimmer->GetOutput()->GetNumberOfPoints();
  EXPECT_GT(straight, 0);
  f->spline.set_value(true);
  settle(m);
  f->fence_spline->Update();
  // 101 points are 100 equal subdivisions of the spline plus its end point.
  EXPECT_EQ(f->fence_spline->GetOutput()->GetNumberOfPoints(), 101);
  EXPECT_GT(f->trimmer->GetOutput()->GetNumberOfPoints(), 0);
  // Down to one point: the last fence stays.
  const vtkIdType with_spline = f->trimmer->GetOutput()->GetNumberOfPoints();
  f->fence_polyline.resize(1, 3);
  f->fence_polyline.fill(1);
  // The number of points must equal the one from before, which shows that too short a polyline
  // leaves the last cut alone instead of clearing it.
  settle(m);
  EXPECT_EQ(f->trimmer->GetOutput()->GetNumberOfPoints(), with_spline);
}

TEST_F(ModelViews, GlobalSectionRedrawsSameNamedSectionsOnly) {
  dv_GUIPanel_Matrix3D* m = add_matrix(3, 3, 3);
  settle(m);
  auto* global = add(kGlobalNodeType, home);
  SectionRequest request;
  set_section_request_orientation(request, 0);
  auto* g = static_cast<dvp_Matrix3D_Section*>(add(kSectionNodeType, global, &request));
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->is_global());
  EXPECT_EQ(g->plane_cutter, nullptr);  // a global section builds nothing
  // Updates still pending from the new nodes run out first, so that they cannot start a timer
  // during the checks.
  pump_events(200);
  dvp_Matrix3D_Section* same = section_named(m, u"Section XY");
  dvp_Matrix3D_Section* other = section_named(m, u"Section ZX");
  ASSERT_TRUE(same && other);
  // With both timers stopped, a running one can only come from update_view. No events are pumped
  // before the checks, so a timer that was started has had no chance to fire.
  same->update_timer.Stop();
  other->update_timer.Stop();
  g->update_view();
  EXPECT_TRUE(same->update_timer.IsRunning());
  EXPECT_FALSE(other->update_timer.IsRunning());
}

TEST_F(ModelViews, UseGlobalTakesTheJobSectionsSettings) {
  // Set before the matrix is added, because its sections are built with the use global box only
  // when the beta features are on, as the next test shows.
  services.settings.beta_features = true;
  dv_GUIPanel* job = add(kJobNodeType, home);
  ASSERT_NE(job, nullptr);
  auto* global = add(kGlobalNodeType, job);
  SectionRequest request;
  set_section_request_orientation(request, 0);
  auto* g = static_cast<dvp_Matrix3D_Section*>(add(kSectionNodeType, global, &request));
  g->line_width.set_value(7);
  g->line_visible.set_value(true);
  // The matrix goes under the same job node as the global section. Its Section XY has the same
  // name as g and so takes its settings from it.
  dv_GUIPanel_Matrix3D* m = add_matrix(3, 3, 3, job);
  dvp_Matrix3D_Section* s = section_named(m, u"Section XY");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->use_global.get_value());
  settle(m);
  EXPECT_EQ(s->settings_source(), g);
  EXPECT_FLOAT_EQ(s->line_actors[0]->GetProperty()->GetLineWidth(), 7);
  // The section's own settings pages are hidden while another section's settings apply.
  EXPECT_FALSE(s->notebook.notebook->IsShown());
  s->use_global.set_value(false);
  settle(m);
  EXPECT_EQ(s->settings_source(), s);
  // Back on its own settings the section draws with its own width of 1; the 7 was never copied
  // into it.
  EXPECT_FLOAT_EQ(s->line_actors[0]->GetProperty()->GetLineWidth(), 1);
}

TEST_F(ModelViews, UseGlobalIsNotOfferedWithoutTheBetaFeatures) {
  dv_GUIPanel* job = add(kJobNodeType, home);
  dv_GUIPanel_Matrix3D* m = add_matrix(2, 2, 2, job);
  dvp_Matrix3D_Section* s = section_named(m, u"Section XY");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->use_global.check_box, nullptr);
  // The setting can be read even though its check box was never built, and it then counts as off.
  EXPECT_FALSE(s->use_global.get_value());
}

TEST_F(ModelViews, DeletingASectionRemovesEveryActorAxesIncluded) {
  dv_GUIPanel_Matrix3D* m = add_matrix(4, 4, 4);
  dvp_Matrix3D_Section* s = section_named(m, u"Section XY");
  ASSERT_NE(s, nullptr);
  // Axes and label are switched on first, so that deleting the section has those actors to remove
  // too.
  s->axis_shown[0].set_value(true);
  s->axis_shown[1].set_value(true);
  s->label_visible.set_value(true);
  settle(m);
  EXPECT_TRUE(renderer_holds(renderer, s->axis_actors[0]));
  EXPECT_TRUE(renderer_holds(renderer, s->axis_actors[1]));
  EXPECT_TRUE(renderer_holds(renderer, s->fill_actor));
  vtkProp* props[] = {s->axis_actors[0], s->axis_actors[1], s->fill_actor, s->line_actors[0], s->line_actors[1],
                      s->label_actor};
  // The smart pointers hold a reference to each prop, so the props outlive the node and the
  // renderer can still be asked about them after the deletion.
  std::vector<vtkSmartPointer<vtkProp>> kept(std::begin(props), std::end(props));
  delete_node(s);
  pump_events(50);
  for (auto& prop : kept) EXPECT_FALSE(renderer_holds(renderer, prop));
}

TEST_F(ModelViews, RecordsSurviveSaveLoadSave) {
  dv_GUIPanel_Matrix3D* m = add_matrix(3, 3, 3);
  dvp_Matrix3D_Section* s = section_named(m, u"Section ZX");
  auto* f = static_cast<dvp_Matrix3D_Section*>(dv_GUIPanel_Matrix3D::add_fence_section(m));
  auto* v = static_cast<dvp_Matrix3D_Matrix*>(dv_GUIPanel_Matrix3D::add_volume(m));
  auto* iso = static_cast<dvp_Matrix3D_Contour*>(dv_GUIPanel_Matrix3D::add_isosurface(m));
  dv_GUIPanel_Matrix3D_Delimiter* d = children_of<dv_GUIPanel_Matrix3D_Delimiter>(m).at(0);
  ASSERT_TRUE(s && f && v && iso && d);
  // Every kind of node below gets at least one value of its own, so that each record has something
  // to carry through the round trip.
  s->label_decimals.set_value(2);
  s->axis_flipped[0].set_value(true);
  f->fence_polyline.resize(2, 3);
  f->fence_polyline.fill(1.5);
  f->spline.set_value(true);
  v->apply_threshold.set_value(true);
  v->threshold_min.set_value(12.5);
  iso->use_colour_map.set_value(false);
  d->polyline.resize(3, 3);
  d->polyline.fill(2);
  d->direction.set_selection(3);
  struct Saved {
    dv_GUIPanel* node;
    std::u16string key;
  };
  const Saved nodes[] = {{s, u"section"}, {f, u"fencesection"}, {v, u"volume"}, {iso, u"isosurface"}, {d, u"delimiter"}};
  for (const Saved& n : nodes) {
    JsonValue first;
    WString key;
    ASSERT_TRUE(n.node->save_record(key, first, WString()));
    EXPECT_EQ(std::u16string(key.view()), n.key);
    // Another node's key is refused and changes nothing.
    JsonValue empty;
    EXPECT_FALSE(n.node->load_record(wstring_from_utf16(u"other"), empty, WString()));
    // A copy of the key is passed because the original is still needed for the failure message
    // below.
    ASSERT_TRUE(n.node->load_record(copy_wstring(key), first, WString()));
    JsonValue second;
    WString key2;
    ASSERT_TRUE(n.node->save_record(key2, second, WString()));
    // The records are compared as JSON text, so a member that is lost, added or changed by loading
    // shows up without naming each one.
    EXPECT_EQ(std::u16string(write_json_value(first).view()), std::u16string(write_json_value(second).view()))
        << std::string(key.view().begin(), key.view().end());
  }
  // Loading goes back into the same node, so these two checks show that its state is still there
  // and was not merely saved the same way twice.
  EXPECT_EQ(d->direction.selection, 3u);
  EXPECT_EQ(f->fence_polyline.rows, 2u);
  // The 3D matrix node writes no record.
  WString key;
  JsonValue record;
  // Having nothing to save is not a failure: the call returns true and leaves the key empty.
  EXPECT_TRUE(m->save_record(key, record, WString()));
  EXPECT_TRUE(key.is_empty());
}

TEST_F(ModelViews, UnequalFenceColumnsLoadAnEmptyPolyline) {
  dv_GUIPanel_Matrix3D* m = add_matrix(2, 2, 2);
  auto* f = static_cast<dvp_Matrix3D_Section*>(dv_GUIPanel_Matrix3D::add_fence_section(m));
  // Two points are put in beforehand, so the load has to clear them. The record then holds two x,
  // one y and two z values; it is still accepted, but no polyline comes out of it.
  f->fence_polyline.resize(2, 3);
  f->fence_polyline.fill(1);
  JsonValue record;
  set_json_member_number_list(record, wstring_from_utf16(scene_key_fencepolylinex), make_array<double>({1, 2}), false);
  set_json_member_number_list(record, wstring_from_utf16(scene_key_fencepolyliney), make_array<double>({1}), false);
  set_json_member_number_list(record, wstring_from_utf16(scene_key_fencepolylinez), make_array<double>({1, 2}), false);
  ASSERT_TRUE(f->load_record(wstring_from_utf16(scene_key_fencesection), record, WString()));
  EXPECT_FALSE(f->fence_polyline.has_data());
}

TEST_F(ModelViews, AutoCaptureWritesOneFilePerValue) {
  dv_GUIPanel_Matrix3D* m = add_matrix(3, 3, 3);
  settle(m);
  dvp_Matrix3D_Section* s = section_named(m, u"Section XY");
  ASSERT_TRUE(s && s->capture_text);
  testsupport::TempDir dir;
  ScriptedDialogs dialogs(services);
  // The answer has to be queued before the capture starts, since the capture asks for a file name.
  // Each value is added to that name ahead of the extension: cut.png becomes cut 25.png.
  dialogs.answer_file(wxString::FromUTF8((dir.path().string() + "/cut.png").c_str()));
  s->capture_text->SetValue("25 50 75");
  s->on_auto_capture();
  for (const char* name : {"cut 25.png", "cut 50.png", "cut 75.png"}) {
    EXPECT_TRUE(std::filesystem::exists(dir.path() / name)) << name;
  }
}

TEST_F(ModelViews, RenderedSectionLiesInsideTheModelWithTheLookupColour) {
  dv_GUIPanel_Matrix3D* m = add_matrix(4, 4, 3);
  // The other two sections are hidden, so that every pixel drawn comes from the XY section.
  for (auto* s : children_of<dvp_Matrix3D_Section>(m)) s->visible_widget->set_value(name_of(s) == u"Section XY");
  m->colors.resize(256, 3);
  // Red and green always add up to 255, so no colour in the table is black and a black pixel can
  // be taken as background.
  for (int64_t i = 0; i < 256; ++i) {
    m->colors.at(i, 0) = i;
    m->colors.at(i, 1) = 255 - i;
    m->colors.at(i, 2) = 128;
  }
  m->rebuild_transfer_function();
  settle(m);
  dvp_Matrix3D_Section* s = section_named(m, u"Section XY");
  renderer->SetBackground(0, 0, 0);
  vtkCamera* camera = renderer->GetActiveCamera();
  camera->SetFocalPoint(2, 2, -1.5);
  // The camera looks straight down the z axis with y up, so the XY section faces it and fills a
  // plain rectangle.
  camera->SetPosition(2, 2, 30);
  camera->SetViewUp(0, 1, 0);
  renderer->ResetCamera(0, 4, 0, 4, -3, 0);
  frame->view()->Render();
  auto grab = vtkSmartPointer<vtkWindowToImageFilter>::New();
  grab->SetInput(renderer->GetRenderWindow());
  // Reads the back buffer, which holds the frame just rendered and does not depend on what covers
  // the window on screen.
  grab->ReadFrontBufferOff();
  grab->Update();
  vtkImageData* image = grab->GetOutput();
  int dims[3];
  image->GetDimensions(dims);
  auto* pixels = static_cast<unsigned char*>(image->GetScalarPointer());
  const int comps = image->GetNumberOfScalarComponents();
  // The box starts out inverted, so the first drawn pixel sets both ends; if hi stays at -1,
  // nothing was drawn.
  int lo[2] = {dims[0], dims[1]}, hi[2] = {-1, -1};
  for (int y = 0; y < dims[1]; ++y)
    for (int x = 0; x < dims[0]; ++x) {
      // VTK stores image rows from the bottom up, and display coordinates also start at the lower
      // left, so neither needs flipping before they are compared.
      const unsigned char* p = pixels + comps * (y * dims[0] + x);
      if (p[0] + p[1] + p[2] == 0) continue;
      lo[0] = std::min(lo[0], x);
      lo[1] = std::min(lo[1], y);
      hi[0] = std::max(hi[0], x);
      hi[1] = std::max(hi[1], y);
    }
  ASSERT_GE(hi[0], 0) << "nothing drawn";
  // The model's box projected to the display.
  auto coordinate = vtkSmartPointer<vtkCoordinate>::New();
  coordinate->SetCoordinateSystemToWorld();
  int box_lo[2] = {dims[0], dims[1]}, box_hi[2] = {-1, -1};
  for (double x : {0.0, 4.0})
    for (double y : {0.0, 4.0})
      for (double z : {-3.0, 0.0}) {
        coordinate->SetValue(x, y, z);
        // The pointer refers to storage inside the coordinate object that the next call
        // overwrites, so the values are used before the next corner is set.
        const int* d = coordinate->GetComputedDisplayValue(renderer);
        box_lo[0] = std::min(box_lo[0], d[0]);
        box_lo[1] = std::min(box_lo[1], d[1]);
        box_hi[0] = std::max(box_hi[0], d[0]);
        box_hi[1] = std::max(box_hi[1], d[1]);
      }
  // Two pixels of slack on each side allow for rounding in the projection and for the width of
  // lines.
  EXPECT_GE(lo[0], box_lo[0] - 2);
  EXPECT_GE(lo[1], box_lo[1] - 2);
  EXPECT_LE(hi[0], box_hi[0] + 2);
  EXPECT_LE(hi[1], box_hi[1] + 2);
  // The XY section through the middle (z -1.5) crosses the cell of value
  // 2 + 20 + 100 at (2.5, 2.5) (cells shown): its colour is the lookup
  // table's.
  ASSERT_NE(s, nullptr);
  coordinate->SetValue(2.5, 2.5, -1.5);
  const int* centre = coordinate->GetComputedDisplayValue(renderer);
  const unsigned char* p = pixels + comps * (centre[1] * dims[0] + centre[0]);
  double rgb[3];
  // GetColor returns channels from 0 to 1 while the pixels run from 0 to 255, hence the factor.
  m->transfer_function->GetColor(122, rgb);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], rgb[c] * 255, 12) << "channel " << c;
}

}  // namespace

namespace {

// One flag in the session marks the editor slot as taken for the whole program, and
// open_polyline_editor works as a toggle for the node that owns the editor. The test follows the
// flag through opening, a refused second owner, closing and the deletion of an owner.
TEST_F(ModelViews, OnePolylineEditorInTheProgramAndDeletionClosesIt) {
  dv_GUIPanel_Matrix3D* m = add_matrix(3, 3, 3);
  dv_GUIPanel_Matrix3D_Delimiter* d = children_of<dv_GUIPanel_Matrix3D_Delimiter>(m).at(0);
  auto* f = static_cast<dvp_Matrix3D_Section*>(dv_GUIPanel_Matrix3D::add_fence_section(m));
  ASSERT_TRUE(d && f);
  d->open_polyline_editor();
  EXPECT_TRUE(d->editor.is_open());
  EXPECT_TRUE(services.session.at(kPolylineEditorOpen));
  // Another node's button does nothing while an editor is open.
  f->open_polyline_editor();
  EXPECT_FALSE(f->editor.is_open());
  // The owner's second press closes its editor.
  d->open_polyline_editor();
  pump_events(50);
  EXPECT_FALSE(d->editor.is_open());
  EXPECT_FALSE(services.session.at(kPolylineEditorOpen));
  f->open_polyline_editor();
  EXPECT_TRUE(f->editor.is_open());
  // Deleting the node closes its editor and frees the program's one slot.
  delete_node(f);
  pump_events(50);
  EXPECT_FALSE(services.session.at(kPolylineEditorOpen));
  d->open_polyline_editor();
  EXPECT_TRUE(d->editor.is_open());
  // Pressed once more to close the editor, so that none is open when the scene is torn down.
  d->open_polyline_editor();
  pump_events(50);
}

}  // namespace

}  // namespace model_views_gui_test
