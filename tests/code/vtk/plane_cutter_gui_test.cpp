// The grid plane cutter against vtkCutter on small curved grids: for planes
// along the axes, oblique ones, one through grid points and one that
// misses, with point or cell values, double or float points, the outputs
// must be the same element by element (points, cells in order, arrays).
// A plane steep to every axis is cut in slabs that must join to the same
// output; inputs outside the fast paths go to vtkCutter unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCutter.h>
#include <vtkDataArray.h>
#include <vtkDoubleArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSphere.h>
#include <vtkStructuredGrid.h>
#include <vtkUnstructuredGrid.h>

#include "code/vtk/ui/grid_plane_cutter.h"
#include "gui_support/poly_data_difference.h"

namespace plane_cutter_gui_test {

namespace {

// A sheared, bent grid of nx x ny x nz points with a smooth value per point
// or per cell (unnamed scalars, as the model grids have) and a second,
// named two-component array beside them.
vtkSmartPointer<vtkStructuredGrid> make_grid(int nx, int ny, int nz, bool cell_values, int point_type) {
  auto grid = vtkSmartPointer<vtkStructuredGrid>::New();
  grid->SetDimensions(nx, ny, nz);
  vtkNew<vtkPoints> points;
  points->SetDataType(point_type);
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        points->InsertNextPoint(2.0 * i + 0.1 * j, 1.5 * j + 0.005 * i * i, -1.0 * k + 0.1 * std::sin(0.7 * i));
      }
  grid->SetPoints(points);
  const vtkIdType n = cell_values ? grid->GetNumberOfCells() : grid->GetNumberOfPoints();
  vtkNew<vtkDoubleArray> values;
  vtkNew<vtkDoubleArray> pairs;
  pairs->SetName("pairs");
  pairs->SetNumberOfComponents(2);
  for (vtkIdType id = 0; id < n; ++id) {
    values->InsertNextValue(100 + 40 * std::sin(0.37 * static_cast<double>(id)));
    pairs->InsertNextTuple2(static_cast<double>(id), -0.5 * static_cast<double>(id));
  }
  vtkDataSetAttributes* data = cell_values ? static_cast<vtkDataSetAttributes*>(grid->GetCellData())
                                           : static_cast<vtkDataSetAttributes*>(grid->GetPointData());
  data->SetScalars(values);
  data->AddArray(pairs);
  return grid;
}

vtkSmartPointer<vtkPlane> make_plane(const double origin[3], const double normal[3]) {
  auto plane = vtkSmartPointer<vtkPlane>::New();
  plane->SetOrigin(origin[0], origin[1], origin[2]);
  plane->SetNormal(normal[0], normal[1], normal[2]);
  return plane;
}

// vtkCutter and the grid plane cutter on one grid and plane.
struct CutterPair {
  vtkNew<vtkCutter> reference;
  vtkNew<vtkGridPlaneCutter> fast;
  CutterPair(vtkDataSet* grid, vtkPlane* plane) {
    for (vtkCutter* f : {static_cast<vtkCutter*>(reference), static_cast<vtkCutter*>(fast)}) {
      f->SetCutFunction(plane);
      f->SetInputData(grid);
    }
  }
  // Both updated: the first difference of their outputs, "" when none.
  std::string update() {
    reference->Update();
    fast->Update();
    return output_difference(reference->GetOutput(), fast->GetOutput());
  }
};

struct PlaneCase {
  const char* what;
  double origin[3];
  double normal[3];
  bool fast;  // false: the plane's box holds more than a quarter of the cells
};

}  // namespace

TEST(GridPlaneCutter, CutsAsVtkCutterDoesElementByElement) {
  const PlaneCase planes[] = {
      {"across x", {9.1, 0, 0}, {1, 0, 0}, true},
      {"across y", {0, 5.3, 0}, {0, 1, 0}, true},
      {"across z", {0, 0, -2.4}, {0, 0, 1}, true},
      {"oblique", {10, 6, -3}, {1, 0.08, 0.05}, true},
      {"steep", {8, 4, -2}, {-0.3, 1, 2}, false},
      {"through grid points", {0, 0, -3}, {0, 0, 1}, true},
      {"missing the grid", {500, 0, 0}, {1, 0, 0}, true},
  };
  struct GridCase {
    const char* what;
    bool cell_values;
    int point_type;
  };
  const GridCase grids[] = {{"point values", false, VTK_DOUBLE},
                            {"cell values", true, VTK_DOUBLE},
                            {"float points", true, VTK_FLOAT}};
  for (const GridCase& g : grids) {
    vtkSmartPointer<vtkStructuredGrid> grid = make_grid(24, 20, 16, g.cell_values, g.point_type);
    for (const PlaneCase& c : planes) {
      SCOPED_TRACE(std::string(g.what) + ", " + c.what);
      CutterPair cut(grid, make_plane(c.origin, c.normal));
      EXPECT_EQ(cut.update(), "");
      EXPECT_EQ(cut.fast->GetLastUpdateWasFast(), c.fast);
      const bool misses = c.origin[0] > 100;
      EXPECT_EQ(cut.fast->GetOutput()->GetNumberOfCells() == 0, misses);
    }
  }
}

TEST(GridPlaneCutter, FollowsThePlaneAsItMoves) {
  vtkSmartPointer<vtkStructuredGrid> grid = make_grid(12, 10, 8, true, VTK_DOUBLE);
  vtkNew<vtkPlane> plane;
  plane->SetNormal(0.4, 1, 0.2);
  CutterPair cut(grid, plane);
  for (double y : {0.5, 4.0, 9.7, 13.1}) {
    plane->SetOrigin(5, y, -3);
    EXPECT_EQ(cut.update(), "") << y;
  }
}

// Slabs of a layer or a few meet at many seams: every plane that crosses
// most layers is cut in slabs, and the joined output must be vtkCutter's.
// A grid whose every layer has points on the plane has nowhere to join
// and is cut whole.
TEST(GridPlaneCutter, PlanesSteepToEveryAxisAreCutInSlabsThatJoinExactly) {
  struct SteepCase {
    const char* what;
    double origin[3];
    double normal[3];
  };
  const SteepCase planes[] = {
      {"steep", {8, 4, -2}, {-0.3, 1, 2}},
      {"mostly along z", {20, 14, -7}, {0.2, 0.3, 1}},
      {"oblique to every axis", {23, 15, -8}, {1, 0.8, 0.6}},
      {"against the layers' order", {23, 15, -8}, {-1, -0.8, 0.7}},
  };
  struct GridCase {
    const char* what;
    bool cell_values;
    int point_type;
    int64_t slab_cells;
  };
  const GridCase grids[] = {{"point values, one layer a slab", false, VTK_DOUBLE, 1},
                            {"cell values, a few layers a slab", true, VTK_DOUBLE, 1500},
                            {"float points", true, VTK_FLOAT, 1}};
  for (const GridCase& g : grids) {
    vtkSmartPointer<vtkStructuredGrid> grid = make_grid(24, 20, 16, g.cell_values, g.point_type);
    for (const SteepCase& c : planes) {
      SCOPED_TRACE(std::string(g.what) + ", " + c.what);
      vtkSmartPointer<vtkPlane> plane = make_plane(c.origin, c.normal);
      CutterPair cut(grid, plane);
      cut.fast->SetMinimumSlabCells(g.slab_cells);
      for (double shift : {0.0, 3.7, -5.2}) {
        plane->SetOrigin(c.origin[0] + shift, c.origin[1], c.origin[2]);
        EXPECT_EQ(cut.update(), "") << shift;
        EXPECT_TRUE(cut.fast->GetLastUpdateWasInSlabs()) << shift;
        EXPECT_GT(cut.reference->GetOutput()->GetNumberOfCells(), 0) << shift;
      }
    }
  }

  // Whole-number corners and a plane through many of them in every layer.
  vtkNew<vtkStructuredGrid> lattice;
  lattice->SetDimensions(9, 8, 7);
  vtkNew<vtkPoints> corners;
  for (int k = 0; k < 7; ++k)
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 9; ++i) corners->InsertNextPoint(i, j, k);
  lattice->SetPoints(corners);
  vtkNew<vtkDoubleArray> values;
  for (vtkIdType c = 0; c < lattice->GetNumberOfCells(); ++c) values->InsertNextValue(static_cast<double>(c % 11));
  lattice->GetCellData()->SetScalars(values);
  const double middle[3] = {4, 4, 3}, diagonal[3] = {1, 1, 1};
  CutterPair cut(lattice, make_plane(middle, diagonal));
  cut.fast->SetMinimumSlabCells(1);
  EXPECT_EQ(cut.update(), "");
  EXPECT_FALSE(cut.fast->GetLastUpdateWasInSlabs());
}

TEST(GridPlaneCutter, OtherInputsGoToVtkCutter) {
  vtkSmartPointer<vtkStructuredGrid> grid = make_grid(6, 5, 4, false, VTK_DOUBLE);
  vtkNew<vtkPlane> plane;
  plane->SetOrigin(4, 3, -1);
  plane->SetNormal(1, 1, 0);
  vtkNew<vtkSphere> sphere;
  sphere->SetCenter(4, 3, -1);
  sphere->SetRadius(2.5);
  vtkNew<vtkUnstructuredGrid> cells;
  cells->SetPoints(grid->GetPoints());
  cells->GetPointData()->ShallowCopy(grid->GetPointData());
  cells->Allocate(grid->GetNumberOfCells());
  vtkNew<vtkIdList> ids;
  for (vtkIdType c = 0; c < grid->GetNumberOfCells(); ++c) {
    grid->GetCellPoints(c, ids);
    cells->InsertNextCell(grid->GetCellType(c), ids);
  }
  vtkSmartPointer<vtkStructuredGrid> flat = make_grid(6, 5, 1, false, VTK_DOUBLE);
  struct Case {
    const char* what;
    vtkDataSet* input;
    vtkImplicitFunction* function;
    int contours;
    bool same_order;  // VTK cuts hexahedra on threads: its own order varies
  };
  const Case cases[] = {{"a sphere", grid, sphere, 1, true},
                        {"two values", grid, plane, 2, true},
                        {"an unstructured grid", cells, plane, 1, false},
                        {"a flat grid", flat, plane, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vtkNew<vtkCutter> reference;
    vtkNew<vtkGridPlaneCutter> cutter;
    for (vtkCutter* f : {static_cast<vtkCutter*>(reference), static_cast<vtkCutter*>(cutter)}) {
      f->SetCutFunction(c.function);
      f->SetInputData(c.input);
      f->SetNumberOfContours(c.contours);
      for (int v = 0; v < c.contours; ++v) f->SetValue(v, 0.5 * v);
      f->Update();
    }
    EXPECT_FALSE(cutter->GetLastUpdateWasFast());
    if (c.same_order) {
      EXPECT_EQ(output_difference(reference->GetOutput(), cutter->GetOutput()), "");
    } else {
      EXPECT_GT(cutter->GetOutput()->GetNumberOfCells(), 0);
      EXPECT_EQ(reference->GetOutput()->GetNumberOfPoints(), cutter->GetOutput()->GetNumberOfPoints());
      EXPECT_EQ(reference->GetOutput()->GetNumberOfCells(), cutter->GetOutput()->GetNumberOfCells());
    }
  }
}

}  // namespace plane_cutter_gui_test
