// The fast cell-to-point filter on solid structured grids (a model's cell
// grid) against vtkCellDataToPointData: every point value the same, bit
// for bit, for grids from a single cell up, double and float arrays.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include <vtkCellData.h>
#include <vtkCellDataToPointData.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkStructuredGrid.h>

#include "code/vtk/ui/grid_cell_to_point_filter.h"

namespace solid_cell_to_point_gui_test {

// Each grid size is filled with reproducible cell data and run through both the stock filter and
// the fast one, and their point arrays are then compared value by value. The scalars are
// one-component doubles and "pairs" holds two-component floats, so both types and both tuple
// widths go through the filter. The two filters share one input grid, which must be complete
// before either is updated.
TEST(GridCellDataToPointData, PointMeansMatchVtkOnSolidGridsExactly) {
  struct Size {
    int nx, ny, nz;
  };
  // The sizes count points, and each axis has one cell fewer: 2 x 2 x 2 is a single cell, 40 x 30
  // x 20 has 39 * 29 * 19 = 21489.
  for (const Size& s : {Size{2, 2, 2}, Size{3, 2, 2}, Size{7, 5, 4}, Size{2, 6, 3}, Size{40, 30, 20}}) {
    const std::string what = std::to_string(s.nx) + " x " + std::to_string(s.ny) + " x " + std::to_string(s.nz);
    vtkNew<vtkStructuredGrid> grid;
    grid->SetDimensions(s.nx, s.ny, s.nz);
    vtkNew<vtkPoints> points;
    // i runs fastest, then j, then k, which is the point order a structured grid expects. The
    // offsets shear and bend the grid so that it is not a plain box.
    for (int k = 0; k < s.nz; ++k)
      for (int j = 0; j < s.ny; ++j)
        for (int i = 0; i < s.nx; ++i) points->InsertNextPoint(i + 0.1 * j, j, -k + 0.01 * i * i);
    grid->SetPoints(points);
    // Seeding from the size makes each grid's data repeatable: 7 x 5 x 4 uses 754.
    std::mt19937 engine(static_cast<unsigned>(s.nx * 100 + s.ny * 10 + s.nz));
    vtkNew<vtkDoubleArray> values;
    vtkNew<vtkFloatArray> pairs;
    pairs->SetName("pairs");
    pairs->SetNumberOfComponents(2);
    for (vtkIdType i = 0; i < grid->GetNumberOfCells(); ++i) {
      values->InsertNextValue(std::uniform_real_distribution<double>(-50, 300)(engine));
      pairs->InsertNextTuple2(std::uniform_real_distribution<double>(0, 1)(engine), -0.5 * static_cast<double>(i));
    }
    grid->GetCellData()->SetScalars(values);
    grid->GetCellData()->AddArray(pairs);
    vtkNew<vtkCellDataToPointData> base;
    vtkNew<vtkGridCellDataToPointData> fast;
    for (vtkCellDataToPointData* f : {static_cast<vtkCellDataToPointData*>(base), static_cast<vtkCellDataToPointData*>(fast)}) {
      f->SetInputData(grid);
      f->Update();
    }
    // Equal values alone would not tell which path produced them, so the filter must also report
    // that the fast one ran.
    EXPECT_TRUE(fast->GetLastUpdateWasFast()) << what;
    vtkPointData* a = fast->GetOutput()->GetPointData();
    vtkPointData* b = base->GetOutput()->GetPointData();
    // The loop below indexes both outputs with one count, so a mismatch has to stop the test here.
    ASSERT_EQ(a->GetNumberOfArrays(), b->GetNumberOfArrays()) << what;
    ASSERT_NE(a->GetScalars(), nullptr) << what;
    EXPECT_EQ(fast->GetOutput()->GetCellData()->GetNumberOfArrays(), base->GetOutput()->GetCellData()->GetNumberOfArrays());
    for (int i = 0; i < b->GetNumberOfArrays(); ++i) {
      vtkDataArray* x = a->GetArray(i);
      vtkDataArray* y = b->GetArray(i);
      ASSERT_EQ(x->GetDataType(), y->GetDataType()) << what;
      ASSERT_EQ(x->GetNumberOfTuples(), y->GetNumberOfTuples()) << what;
      // Mismatches are counted instead of checked one by one, so a broken array gives one failure
      // and not thousands.
      int64_t mismatches = 0;
      for (vtkIdType t = 0; t < y->GetNumberOfTuples(); ++t)
        for (int c = 0; c < y->GetNumberOfComponents(); ++c) mismatches += x->GetComponent(t, c) != y->GetComponent(t, c);
      EXPECT_EQ(mismatches, 0) << what << " array " << i;
    }
  }
}

}  // namespace solid_cell_to_point_gui_test
