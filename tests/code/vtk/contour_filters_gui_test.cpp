// The fast cell-to-point, contour, surface and band filters against VTK's
// own on small inputs: the point means, the quad of each cell, per level
// the total line length, per band
// the pieces with their values and areas, and the bounds, must agree;
// inputs outside the fast paths go to the VTK filters unchanged; blank
// (NaN) values give no lines or bands through them. Isosurfaces of a
// volume, contoured level by level, are VTK's element by element. The
// contour pipeline takes the fast paths in both scalar modes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <vtkBandedPolyDataContourFilter.h>
#include <vtkCellDataToPointData.h>
#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkCellData.h>
#include <vtkContourFilter.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkGeometryFilter.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkStructuredGrid.h>
#include <vtkStructuredGridGeometryFilter.h>

#include "code/objects/matrix/ui/contour_pipeline.h"
#include "code/objects/matrix/ui/matrix2d_grids.h"
#include "code/vtk/ui/band_contour_filter.h"
#include "code/vtk/ui/grid_cell_to_point_filter.h"
#include "code/vtk/ui/grid_contour_filter.h"
#include "code/vtk/ui/grid_geometry_filter.h"
#include "gui_support/poly_data_difference.h"

namespace contour_filters_gui_test {

namespace {

using Field = std::function<double(int, int)>;

// A grid of nu x nw points in the plane normal to axis `flat` (dimension 1
// there), on a sheared, bent surface, with the field as point scalars.
vtkSmartPointer<vtkStructuredGrid> make_grid(int nu, int nw, int flat, const Field& field) {
  auto grid = vtkSmartPointer<vtkStructuredGrid>::New();
  // In each row the first of the two open dimensions has nu points. VTK numbers structured points
  // with x fastest, then y, then z, so the loops below, with iu inside, fit all three
  // orientations.
  const int dims[3][3] = {{1, nu, nw}, {nu, 1, nw}, {nu, nw, 1}};
  grid->SetDimensions(dims[flat]);
  vtkNew<vtkPoints> points;
  points->SetDataTypeToDouble();
  vtkNew<vtkDoubleArray> values;
  values->SetName("values");
  for (int iw = 0; iw < nw; ++iw) {
    for (int iu = 0; iu < nu; ++iu) {
      // The shear in a and the bend in c make the directions differ, so that a filter which mixes
      // up its axes gives other lengths, areas or bounds.
      const double a = 2.0 * iu + 0.3 * iw;
      const double b = 1.5 * iw;
      const double c = 0.05 * iu * iu;
      if (flat == 0) points->InsertNextPoint(c, a, b);
      if (flat == 1) points->InsertNextPoint(a, c, b);
      if (flat == 2) points->InsertNextPoint(a, b, c);
      // Inserted in step with the points, so value and point share their index.
      values->InsertNextValue(field(iu, iw));
    }
  }
  grid->SetPoints(points);
  grid->GetPointData()->SetScalars(values);
  return grid;
}

// Draws a point's value when it is first asked for and remembers it. Map and engine are held by
// shared pointers because std::function copies its callable: copies of one field then agree with
// each other. The values depend on the seed and on the order of the first calls, which make_grid
// keeps fixed. A step above zero rounds to its multiples, so that levels can meet grid values
// exactly; 0 leaves the values as drawn.
Field random_field(unsigned seed, double step) {
  auto values = std::make_shared<std::map<std::pair<int, int>, double>>();
  auto engine = std::make_shared<std::mt19937>(seed);
  return [values, engine, step](int i, int j) {
    // A pair already in the map is returned as it is and does not advance the engine.
    auto [it, added] = values->try_emplace({i, j}, 0.0);
    if (added) {
      const double x = std::uniform_real_distribution<double>(0, 10)(*engine);
      it->second = step > 0 ? std::round(x / step) * step : x;
    }
    return it->second;
  };
}

double distance(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Total line length per level, a segment taking the level nearest its
// first point's scalar.
std::map<double, double> length_per_level(vtkPolyData* lines, const std::vector<double>& levels) {
  std::map<double, double> length;
  vtkDataArray* s = lines->GetPointData()->GetScalars();
  // NewIterator hands over a reference which the smart pointer takes without adding another, so
  // the iterator is freed at the end.
  auto it = vtk::TakeSmartPointer(lines->GetLines()->NewIterator());
  for (it->GoToFirstCell(); !it->IsDoneWithTraversal(); it->GoToNextCell()) {
    vtkIdType n;
    const vtkIdType* ids;
    it->GetCurrentCell(n, ids);
    // Lines have to come as single segments; a joined polyline would not fit the measuring below,
    // which reads two points.
    EXPECT_EQ(n, 2);
    // The list of levels must not be empty. A later level replaces this one only if it is strictly
    // nearer, so a level given twice collects the lengths of both its copies under one key.
    double level = levels.front();
    for (double v : levels) {
      if (std::abs(v - s->GetTuple1(ids[0])) < std::abs(level - s->GetTuple1(ids[0]))) level = v;
    }
    // Both ends have to lie on the level, which also catches a segment that joins points of two
    // levels.
    EXPECT_NEAR(s->GetTuple1(ids[0]), level, 1e-9);
    EXPECT_NEAR(s->GetTuple1(ids[1]), level, 1e-9);
    double a[3], b[3];
    lines->GetPoint(ids[0], a);
    lines->GetPoint(ids[1], b);
    // The key is a copy of the number in the list, not the interpolated scalar, so the callers can
    // look a level up by exact equality.
    length[level] += distance(a, b);
  }
  return length;
}

// The polygon's area (Newell's normal).
double area(vtkPolyData* polys, vtkIdType n, const vtkIdType* ids) {
  // Sums a term for each edge, the last one closing the ring through the modulo; half the length
  // of the sum is the area. The unit square in the XY plane adds up to 2 in normal[2], which gives
  // 1. The sense of rotation does not matter, since only the length is used.
  double normal[3] = {0, 0, 0};
  for (vtkIdType i = 0; i < n; ++i) {
    double a[3], b[3];
    polys->GetPoint(ids[i], a);
    polys->GetPoint(ids[(i + 1) % n], b);
    normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
    normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
    normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
  }
  return 0.5 * std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
}

// One polygon of a band filter's output, described without its point numbers, so that two filters
// may number their points differently and still be compared.
struct Piece {
  double value;
  double area;
  vtkIdType points;
};

// Lists the polygons in output order with their cell value. vtkPolyData numbers its vertices and
// lines before its polygons, so the running index meets the right cell value only in an output
// without either.
std::vector<Piece> pieces(vtkPolyData* bands) {
  std::vector<Piece> out;
  vtkDataArray* s = bands->GetCellData()->GetScalars();
  auto it = vtk::TakeSmartPointer(bands->GetPolys()->NewIterator());
  vtkIdType cell = 0;
  for (it->GoToFirstCell(); !it->IsDoneWithTraversal(); it->GoToNextCell(), ++cell) {
    vtkIdType n;
    const vtkIdType* ids;
    it->GetCurrentCell(n, ids);
    out.push_back({s->GetTuple1(cell), area(bands, n, ids), n});
  }
  return out;
}

void expect_same_bounds(vtkPolyData* fast, vtkPolyData* base, double tolerance, const std::string& what) {
  double a[6], b[6];
  fast->GetBounds(a);
  base->GetBounds(b);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << what << " bound " << i;
}

// nu and nw count points, not cells, and flat is the axis normal to the grid, as in make_grid.
struct GridCase {
  const char* name;
  int nu, nw, flat;
  Field field;
  std::vector<double> levels;
};

// The checkerboard fields turn their cells into saddles: diagonal corners lie on the same side of
// the level, so there are two ways to join the four crossings, and the filter has to pick the one
// VTK picks. The inverse field swaps high and low. In "values at a level" the levels are grid
// values, so the lines run through grid points and crossings of neighbouring edges fall together.
// Random values lie between 0 and 10, so the levels -1 and 20 meet nothing.
std::vector<GridCase> grid_cases() {
  return {
      {"ramp", 6, 5, 2, [](int i, int j) { return i + 0.1 * j; }, {0.5, 1.5, 2.25, 4.9}},
      {"saddles", 3, 3, 2, [](int i, int j) { return (i + j) % 2 ? 0.0 : 1.0; }, {0.5, 0.25}},
      {"inverse saddles", 4, 3, 2, [](int i, int j) { return (i + j) % 2 ? 1.0 : 0.0; }, {0.5, 0.75}},
      {"values at a level", 5, 5, 2, [](int i, int j) { return std::abs(i - 2) + std::abs(j - 2); }, {1, 2, 3}},
      {"random", 9, 7, 2, random_field(7, 0), {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"random half steps", 8, 8, 2, random_field(11, 0.5), {2, 2.5, 5, 7.5}},
      {"random, plane normal to x", 6, 9, 0, random_field(3, 0), {2.5, 5, 7.5}},
      {"random, plane normal to y", 9, 6, 1, random_field(5, 0), {2.5, 5, 7.5}},
      {"two points wide", 2, 12, 2, random_field(13, 0), {3, 6}},
      {"two points high", 12, 2, 2, random_field(17, 0), {3, 6}},
      {"levels outside and repeated", 5, 4, 2, random_field(19, 0), {-1, 4, 4, 20}},
  };
}

TEST(GridContourFilter, LinesMatchVtkPerLevelOnFlatGrids) {
  for (const GridCase& c : grid_cases()) {
    auto grid = make_grid(c.nu, c.nw, c.flat, c.field);
    vtkNew<vtkContourFilter> base;
    vtkNew<vtkGridContourFilter> fast;
    // The fast filter derives from VTK's, so both can be given the same settings through the base
    // class in one loop.
    for (vtkContourFilter* f : {static_cast<vtkContourFilter*>(base), static_cast<vtkContourFilter*>(fast)}) {
      f->SetInputData(grid);
      f->SetNumberOfContours(static_cast<int>(c.levels.size()));
      for (size_t i = 0; i < c.levels.size(); ++i) f->SetValue(static_cast<int>(i), c.levels[i]);
      f->Update();
    }
    // Without this check a filter that passed its input on to VTK would compare VTK's result with
    // itself and pass.
    EXPECT_TRUE(fast->GetLastUpdateWasFast()) << c.name;
    vtkPolyData* a = fast->GetOutput();
    vtkPolyData* b = base->GetOutput();
    const auto fast_length = length_per_level(a, c.levels);
    const auto base_length = length_per_level(b, c.levels);
    // Two empty outputs would agree too, so the reference must hold some lines.
    ASSERT_FALSE(base_length.empty()) << c.name;
    for (double level : c.levels) {
      // A level without lines is missing from the map and counts as length 0, so it has to be
      // missing or zero on the other side as well.
      const double want = base_length.count(level) ? base_length.at(level) : 0;
      const double got = fast_length.count(level) ? fast_length.at(level) : 0;
      // The tolerance grows with the length, as rounding does in a sum of many segments, but does
      // not fall below 1e-9 for a length of 0.
      EXPECT_NEAR(got, want, 1e-9 * (1 + want)) << c.name << " level " << level;
    }
    expect_same_bounds(a, b, 1e-12, c.name);
    // The mappers and the label sampler read the point scalars: same array.
    vtkDataArray* sa = a->GetPointData()->GetScalars();
    vtkDataArray* sb = b->GetPointData()->GetScalars();
    ASSERT_NE(sa, nullptr) << c.name;
    EXPECT_STREQ(sa->GetName(), sb->GetName()) << c.name;
    EXPECT_EQ(sa->GetDataType(), sb->GetDataType()) << c.name;
    EXPECT_EQ(a->GetPoints()->GetDataType(), b->GetPoints()->GetDataType()) << c.name;
    // The output must hold lines alone, without stray polygons or vertices.
    EXPECT_EQ(a->GetNumberOfPolys() + a->GetNumberOfVerts(), 0) << c.name;
  }
}

TEST(GridContourFilter, CellDataFollowsEachLineFromItsCell) {
  auto grid = make_grid(5, 4, 2, [](int i, int j) { return i * j; });
  vtkNew<vtkDoubleArray> ids;
  ids->SetName("cell");
  // The value of a cell is its own number, so a line's copied value names the cell it came from.
  for (int i = 0; i < grid->GetNumberOfCells(); ++i) ids->InsertNextValue(i);
  grid->GetCellData()->AddArray(ids);
  vtkNew<vtkGridContourFilter> fast;
  fast->SetInputData(grid);
  fast->SetValue(0, 2.5);
  fast->Update();
  ASSERT_TRUE(fast->GetLastUpdateWasFast());
  vtkPolyData* out = fast->GetOutput();
  vtkDataArray* cell = out->GetCellData()->GetArray("cell");
  ASSERT_NE(cell, nullptr);
  // One tuple per output line; a filter that left the array empty or at the size of the grid would
  // be caught here.
  ASSERT_EQ(cell->GetNumberOfTuples(), out->GetNumberOfCells());
  // Each line lies inside the cell it names (cells of 2 x 1.5 m, sheared).
  for (vtkIdType i = 0; i < out->GetNumberOfCells(); ++i) {
    const auto c = static_cast<int>(cell->GetTuple1(i));
    double bounds[6];
    // The comparison uses the bounding box of the sheared cell, which is wider than the cell: a
    // line outside the box is surely wrong, while one inside it is not proved right. The 1e-12
    // leaves room for rounding in the interpolated ends.
    grid->GetCell(c)->GetBounds(bounds);
    double cb[6];
    out->GetCell(i)->GetBounds(cb);
    EXPECT_GE(cb[0], bounds[0] - 1e-12);
    EXPECT_LE(cb[1], bounds[1] + 1e-12);
    EXPECT_GE(cb[2], bounds[2] - 1e-12);
    EXPECT_LE(cb[3], bounds[3] + 1e-12);
  }
}

// Levels outside the values, a level twice and one through grid values,
// with normals or without, triangles or polygons, float or double points:
// the levels contoured apart and joined are vtkContourFilter's output.
TEST(GridContourFilter, VolumesAreContouredLevelByLevelAsVtkDoes) {
  struct VolumeCase {
    const char* what;
    int point_type;
    bool normals;
    bool triangles;
    bool scalars;
  };
  const VolumeCase cases[] = {{"double points, normals", VTK_DOUBLE, true, true, true},
                              {"float points, no normals", VTK_FLOAT, false, true, true},
                              {"polygons, no scalars", VTK_DOUBLE, true, false, false}};
  // The field stays between 70 and 148, as 30 is the largest swing around 100 and 2 * k adds up to
  // 18. So -50 and 500 give nothing. The list is not in ascending order, and as the outputs are
  // compared element by element, the joined pieces have to follow VTK's order.
  const std::vector<double> levels = {-50, 95, 110, 110, 100, 130.5, 500};
  for (const VolumeCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto volume = vtkSmartPointer<vtkStructuredGrid>::New();
    volume->SetDimensions(14, 12, 10);
    vtkNew<vtkPoints> points;
    points->SetDataType(c.point_type);
    vtkNew<vtkDoubleArray> values;
    values->SetName("values");
    // A second array with two components and another type than the scalars: the data of the new
    // points must be interpolated for it too, not for the contoured values alone.
    vtkNew<vtkFloatArray> pairs;
    pairs->SetName("pairs");
    pairs->SetNumberOfComponents(2);
    for (int k = 0; k < 10; ++k)
      for (int j = 0; j < 12; ++j)
        for (int i = 0; i < 14; ++i) {
          // Points are inserted with i fastest, then j, then k, the order in which a structured
          // grid numbers them.
          points->InsertNextPoint(2.0 * i + 0.1 * j, 1.5 * j + 0.005 * i * i, -1.0 * k + 0.1 * std::sin(0.7 * i));
          // Whole numbers now and then: a level of 100 or 110 meets grid points.
          const double v = 100 + 30 * std::sin(0.4 * i) * std::cos(0.3 * j) + 2 * k;
          // Where i + j is a multiple of 5 the value is rounded, the others keep their fraction.
          values->InsertNextValue((i + j) % 5 == 0 ? std::round(v) : v);
          pairs->InsertNextTuple2(i, -j);
        }
    volume->SetPoints(points);
    volume->GetPointData()->SetScalars(values);
    volume->GetPointData()->AddArray(pairs);
    vtkNew<vtkContourFilter> base;
    vtkNew<vtkGridContourFilter> fast;
    for (vtkContourFilter* f : {static_cast<vtkContourFilter*>(base), static_cast<vtkContourFilter*>(fast)}) {
      f->SetInputData(volume);
      f->SetNumberOfContours(static_cast<int>(levels.size()));
      for (size_t l = 0; l < levels.size(); ++l) f->SetValue(static_cast<int>(l), levels[l]);
      f->SetComputeNormals(c.normals);
      f->SetGenerateTriangles(c.triangles);
      // With this off the output carries no contour value, one more difference the joined pieces
      // have to reproduce.
      f->SetComputeScalars(c.scalars);
      f->Update();
    }
    // Volumes have a path and a flag of their own, apart from the one for flat grids.
    EXPECT_TRUE(fast->GetLastUpdateWasByLevel());
    // Makes sure that the comparison below is not one of empty or nearly empty outputs.
    EXPECT_GT(base->GetOutput()->GetNumberOfCells(), 100);
    // The helper describes the first difference it meets in words; an empty text stands for equal
    // outputs.
    EXPECT_EQ(output_difference(base->GetOutput(), fast->GetOutput()), "");
  }
}

TEST(GridContourFilter, OtherInputsGoToVtk) {
  struct Case {
    const char* name;
    vtkSmartPointer<vtkStructuredGrid> grid;
  };
  // One point wide, so the grid is a row of points without any quad to contour.
  auto one_row = make_grid(1, 6, 2, [](int, int j) { return j; });
  auto cell_scalars = make_grid(4, 4, 2, [](int i, int j) { return i + j; });
  vtkNew<vtkDoubleArray> per_cell;
  per_cell->SetNumberOfTuples(cell_scalars->GetNumberOfCells());
  for (vtkIdType i = 0; i < per_cell->GetNumberOfTuples(); ++i) per_cell->SetValue(i, static_cast<double>(i));
  // Taking away the point scalars leaves the cell values as the sole scalars, which the flat-grid
  // path does not handle.
  cell_scalars->GetPointData()->SetScalars(nullptr);
  cell_scalars->GetCellData()->SetScalars(per_cell);
  auto volume = vtkSmartPointer<vtkStructuredGrid>::New();
  {
    // Three points in every direction, so no axis is flat. The values i + j + k run from 0 to 6
    // and the level 2.5 cuts through them.
    volume->SetDimensions(3, 3, 3);
    vtkNew<vtkPoints> points;
    vtkNew<vtkDoubleArray> values;
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
          points->InsertNextPoint(i, j, k);
          values->InsertNextValue(i + j + k);
        }
    volume->SetPoints(points);
    volume->GetPointData()->SetScalars(values);
  }
  for (const Case& c : std::vector<Case>{{"one row", one_row}, {"cell scalars", cell_scalars}, {"volume", volume}}) {
    vtkNew<vtkContourFilter> base;
    vtkNew<vtkGridContourFilter> fast;
    for (vtkContourFilter* f : {static_cast<vtkContourFilter*>(base), static_cast<vtkContourFilter*>(fast)}) {
      f->SetInputData(c.grid);
      f->SetValue(0, 2.5);
      f->Update();
    }
    // This flag stands for the flat-grid path alone, so the volume has to leave it unset even
    // though volumes can be contoured level by level.
    EXPECT_FALSE(fast->GetLastUpdateWasFast()) << c.name;
    // Comparing the counts is enough here, since the work is handed to the filter that also gives
    // the reference.
    EXPECT_EQ(fast->GetOutput()->GetNumberOfCells(), base->GetOutput()->GetNumberOfCells()) << c.name;
    EXPECT_EQ(fast->GetOutput()->GetNumberOfPoints(), base->GetOutput()->GetNumberOfPoints()) << c.name;
  }
}

TEST(GridContourFilter, EdgesWithANanEndGiveNoPoints) {
  // Corners are 1, the middles of the sides 0 and the centre is blank. So each of the four cells
  // has two edges crossing 0.5, both next to its outer corner, and two edges that end in the NaN.
  auto grid = make_grid(3, 3, 2, [](int i, int j) { return i == 1 && j == 1 ? NAN : (i + j) % 2 ? 0.0 : 1.0; });
  vtkNew<vtkGridContourFilter> fast;
  fast->SetInputData(grid);
  fast->SetValue(0, 0.5);
  fast->Update();
  ASSERT_TRUE(fast->GetLastUpdateWasFast());
  vtkPolyData* out = fast->GetOutput();
  // The four corners are cut off; nothing reaches the blank centre.
  EXPECT_EQ(out->GetNumberOfCells(), 4);
  for (vtkIdType i = 0; i < out->GetNumberOfPoints(); ++i) {
    const double* x = out->GetPoint(i);
    // An interpolation towards the NaN would put NaN into the coordinates, which then spoils the
    // bounds of the whole output.
    EXPECT_TRUE(std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2])) << i;
  }
}

// The returned smart pointer holds its own reference to the output, so the surface outlives the
// filter that made it.
vtkSmartPointer<vtkPolyData> surface_of(vtkStructuredGrid* grid) {
  vtkNew<vtkStructuredGridGeometryFilter> surface;
  surface->SetInputData(grid);
  surface->Update();
  return surface->GetOutput();
}

// Triangles and a pentagon fan over a random field.
vtkSmartPointer<vtkPolyData> mixed_polygons(unsigned seed) {
  auto poly = vtkSmartPointer<vtkPolyData>::New();
  vtkNew<vtkPoints> points;
  // Scalars are float here and double in the grid cases, so the type of the output scalars is
  // checked for both.
  vtkNew<vtkFloatArray> values;
  std::mt19937 engine(seed);
  std::uniform_real_distribution<double> value(0, 10);
  // Five points per row and four rows, so point (i, j) has the number j * 5 + i, which the cells
  // below rely on.
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 5; ++i) {
      points->InsertNextPoint(i + 0.2 * j, j, 0.1 * i * j);
      values->InsertNextValue(static_cast<float>(value(engine)));
    }
  vtkNew<vtkCellArray> polys;
  // The inner loop stops one column early: the strip between the last two columns is left for the
  // pentagon.
  for (int j = 0; j + 1 < 4; ++j)
    for (int i = 0; i + 1 < 4; ++i) {
      const vtkIdType p = j * 5 + i;
      // Two triangles share the diagonal from p to p + 6 and together fill one quad, both with the
      // same sense of rotation.
      const vtkIdType a[3] = {p, p + 1, p + 6};
      const vtkIdType b[3] = {p, p + 6, p + 5};
      polys->InsertNextCell(3, a);
      polys->InsertNextCell(3, b);
    }
  // 4, 9, 14 and 19 are the last column from bottom to top and lie on one straight line; 13 is the
  // point of the third row in the column before. The polygon has five corners but the shape of a
  // triangle, so clipping has to cope with corners inside a straight side.
  const vtkIdType pentagon[5] = {4, 9, 14, 19, 13};
  polys->InsertNextCell(5, pentagon);
  poly->SetPoints(points);
  poly->SetPolys(polys);
  poly->GetPointData()->SetScalars(values);
  return poly;
}

// The same polygons over points stored as the given VTK type.
vtkSmartPointer<vtkPolyData> with_points_of_type(vtkPolyData* poly, int type) {
  vtkNew<vtkPoints> points;
  // The type has to be set before the points are sized and filled, because changing it exchanges
  // the array that holds them.
  points->SetDataType(type);
  points->SetNumberOfPoints(poly->GetNumberOfPoints());
  for (vtkIdType i = 0; i < poly->GetNumberOfPoints(); ++i) points->SetPoint(i, poly->GetPoint(i));
  auto copy = vtkSmartPointer<vtkPolyData>::New();
  // The shallow copy shares polygons and scalars with the input. Setting the points afterwards
  // changes the copy alone, so the input keeps its own.
  copy->ShallowCopy(poly);
  copy->SetPoints(points);
  return copy;
}

// The scalar mode decides whether a band's cells carry a value or the band's index, and clipping
// whether the parts beyond the outermost levels are left out.
struct BandCase {
  const char* name;
  vtkSmartPointer<vtkPolyData> input;
  std::vector<double> levels;
  int scalar_mode;
  bool clipping;
};

std::vector<BandCase> band_cases() {
  std::vector<BandCase> cases;
  // The grids of the line tests serve again as surfaces; random_field starts from its seed anew on
  // every call of grid_cases, so the values are the same for each use.
  for (const GridCase& g : grid_cases()) {
    if (g.nu < 2 || g.nw < 2) continue;
    cases.push_back({g.name, surface_of(make_grid(g.nu, g.nw, g.flat, g.field)), g.levels, VTK_SCALAR_MODE_VALUE,
                     false});
  }
  cases.push_back({"random, index mode", surface_of(make_grid(9, 7, 2, random_field(23, 0))), {2, 4, 6, 8},
                   VTK_SCALAR_MODE_INDEX, false});
  // The levels are out of order, so they have to be sorted before bands can be formed from
  // neighbours: 3..5 and 5..7.
  cases.push_back({"random, clipped", surface_of(make_grid(9, 7, 2, random_field(29, 0))), {3, 7, 5},
                   VTK_SCALAR_MODE_VALUE, true});
  // 5 and 5 + 1e-9 nearly coincide, and a band between them would be a sliver. Both filters have
  // to treat the pair in the same way, or the pieces would no longer match one to one.
  cases.push_back({"levels closer than the tolerance", surface_of(make_grid(6, 6, 2, random_field(31, 0))),
                   {5, 5 + 1e-9, 6}, VTK_SCALAR_MODE_VALUE, false});
  cases.push_back({"triangles and a pentagon", mixed_polygons(37), {2, 4, 6, 8}, VTK_SCALAR_MODE_VALUE, false});
  // The surface is the same for both types apart from the precision of its points.
  for (int type : {VTK_FLOAT, VTK_DOUBLE}) {
    cases.push_back({type == VTK_FLOAT ? "float points" : "double points",
                     with_points_of_type(surface_of(make_grid(8, 6, 2, random_field(41, 0))), type), {2.5, 5, 7.5},
                     VTK_SCALAR_MODE_VALUE, false});
  }
  return cases;
}

TEST(BandContourFilter, PiecesMatchVtkInOrderValueAndArea) {
  for (const BandCase& c : band_cases()) {
    vtkNew<vtkBandedPolyDataContourFilter> base;
    vtkNew<vtkBandContourFilter> fast;
    for (vtkBandedPolyDataContourFilter* f :
         {static_cast<vtkBandedPolyDataContourFilter*>(base), static_cast<vtkBandedPolyDataContourFilter*>(fast)}) {
      f->SetInputData(c.input);
      f->SetNumberOfContours(static_cast<int>(c.levels.size()));
      for (size_t i = 0; i < c.levels.size(); ++i) f->SetValue(static_cast<int>(i), c.levels[i]);
      f->SetScalarMode(c.scalar_mode);
      f->SetClipping(c.clipping);
      f->Update();
    }
    // Guards against comparing VTK with itself, should the input have been passed on.
    EXPECT_TRUE(fast->GetLastUpdateWasFast()) << c.name;
    vtkPolyData* a = fast->GetOutput();
    vtkPolyData* b = base->GetOutput();
    const std::vector<Piece> got = pieces(a);
    const std::vector<Piece> want = pieces(b);
    // Has to stop the test on a mismatch, as the loop below indexes both lists with one counter.
    ASSERT_EQ(got.size(), want.size()) << c.name;
    ASSERT_FALSE(want.empty()) << c.name;
    std::map<double, double> got_area, want_area;
    for (size_t i = 0; i < want.size(); ++i) {
      // Values are compared exactly and by position, so the pieces must also come in VTK's order;
      // the area has a tolerance, since the cut points may differ by rounding.
      EXPECT_EQ(got[i].value, want[i].value) << c.name << " piece " << i;
      EXPECT_EQ(got[i].points, want[i].points) << c.name << " piece " << i;
      EXPECT_NEAR(got[i].area, want[i].area, 1e-9 * (1 + want[i].area)) << c.name << " piece " << i;
      got_area[got[i].value] += got[i].area;
      want_area[want[i].value] += want[i].area;
    }
    // A value that the fast filter did not produce is added by the map with area 0 and so fails
    // the check.
    for (const auto& [value, total] : want_area) EXPECT_NEAR(got_area[value], total, 1e-9 * (1 + total)) << c.name;
    // No tolerance: unlike the contour lines, the bands fill the surface up to its rim, so the
    // extreme coordinates have to be reproduced exactly.
    expect_same_bounds(a, b, 0, c.name);
    vtkDataArray* sa = a->GetCellData()->GetScalars();
    vtkDataArray* sb = b->GetCellData()->GetScalars();
    EXPECT_STREQ(sa->GetName(), sb->GetName()) << c.name;
    EXPECT_EQ(sa->GetDataType(), sb->GetDataType()) << c.name;
    EXPECT_EQ(a->GetPointData()->GetScalars()->GetDataType(), b->GetPointData()->GetScalars()->GetDataType())
        << c.name;
  }
}

TEST(BandContourFilter, OtherInputsGoToVtk) {
  auto input = surface_of(make_grid(4, 4, 2, [](int i, int j) { return i + j; }));
  vtkNew<vtkCellArray> lines;
  // 0 and 5 are opposite corners of the first quad in a grid four points wide. This one line cell
  // makes the input more than a set of polygons, which is enough to leave the fast path.
  const vtkIdType line[2] = {0, 5};
  lines->InsertNextCell(2, line);
  input->SetLines(lines);
  vtkNew<vtkBandedPolyDataContourFilter> base;
  vtkNew<vtkBandContourFilter> fast;
  for (vtkBandedPolyDataContourFilter* f :
       {static_cast<vtkBandedPolyDataContourFilter*>(base), static_cast<vtkBandedPolyDataContourFilter*>(fast)}) {
    f->SetInputData(input);
    f->SetValue(0, 2.5);
    f->Update();
  }
  EXPECT_FALSE(fast->GetLastUpdateWasFast());
  EXPECT_EQ(fast->GetOutput()->GetNumberOfCells(), base->GetOutput()->GetNumberOfCells());
  // Counted apart from the cells, because the lines have to be treated as VTK treats them, too.
  EXPECT_EQ(fast->GetOutput()->GetNumberOfLines(), base->GetOutput()->GetNumberOfLines());
}

TEST(BandContourFilter, PolygonsWithABlankCornerAreLeftOut) {
  // VTK's own filter writes out of bounds on a NaN corner: the reference
  // is the same surface without the polygons around the blank.
  auto blank = surface_of(make_grid(6, 5, 2, [](int i, int j) { return i == 2 && j == 1 ? NAN : i * 1.5 + j; }));
  auto without = vtkSmartPointer<vtkPolyData>::New();
  // A deep copy, so that exchanging the polygons below leaves the input of the fast filter
  // untouched.
  without->DeepCopy(blank);
  vtkNew<vtkCellArray> kept;
  vtkDataArray* s = blank->GetPointData()->GetScalars();
  auto it = vtk::TakeSmartPointer(blank->GetPolys()->NewIterator());
  for (it->GoToFirstCell(); !it->IsDoneWithTraversal(); it->GoToNextCell()) {
    vtkIdType n;
    const vtkIdType* ids;
    it->GetCurrentCell(n, ids);
    bool has_nan = false;
    // A single NaN corner is enough to drop the polygon.
    for (vtkIdType i = 0; i < n; ++i) has_nan = has_nan || std::isnan(s->GetTuple1(ids[i]));
    if (!has_nan) kept->InsertNextCell(n, ids);
  }
  // Point (2, 1) lies inside the 6 x 5 grid, where exactly four quads meet; this confirms that the
  // reference lacks those and no others.
  ASSERT_EQ(kept->GetNumberOfCells(), blank->GetNumberOfPolys() - 4);
  // The points stay as they are, the blank one among them, so the kept polygons can go on using
  // their old point numbers.
  without->SetPolys(kept);

  vtkNew<vtkBandedPolyDataContourFilter> base;
  vtkNew<vtkBandContourFilter> fast;
  base->SetInputData(without);
  fast->SetInputData(blank);
  for (vtkBandedPolyDataContourFilter* f :
       {static_cast<vtkBandedPolyDataContourFilter*>(base), static_cast<vtkBandedPolyDataContourFilter*>(fast)}) {
    f->SetValue(0, 2.5);
    f->SetValue(1, 6);
    f->SetScalarModeToValue();
    f->Update();
  }
  ASSERT_TRUE(fast->GetLastUpdateWasFast());
  const std::vector<Piece> got = pieces(fast->GetOutput());
  const std::vector<Piece> want = pieces(base->GetOutput());
  // A remaining piece of a polygon around the blank would make the lists differ in length.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].value, want[i].value) << i;
    EXPECT_NEAR(got[i].area, want[i].area, 1e-9 * (1 + want[i].area)) << i;
  }
}

// A point's value is the mean over the cells that touch it: one at a corner of the grid, two along
// a side, four inside. The 2 x 2 grid has a single cell, so its four points all take that cell's
// value; the grids two points wide have no inner points.
TEST(GridCellDataToPointData, PointMeansMatchVtkOnFlatGrids) {
  for (int flat = 0; flat < 3; ++flat) {
    for (const auto& [nu, nw] : std::vector<std::pair<int, int>>{{2, 2}, {3, 2}, {7, 5}, {2, 6}}) {
      auto grid = make_grid(nu, nw, flat, [](int, int) { return 0.0; });
      // Drops the point scalars that make_grid added, so the point arrays of the output can come
      // from the cells alone.
      grid->GetPointData()->Initialize();
      std::mt19937 engine(static_cast<unsigned>(7 * flat + nu + 3 * nw));
      vtkNew<vtkDoubleArray> values;
      values->SetName("values");
      vtkNew<vtkFloatArray> pairs;
      pairs->SetName("pairs");
      pairs->SetNumberOfComponents(2);
      for (vtkIdType i = 0; i < grid->GetNumberOfCells(); ++i) {
        values->InsertNextValue(std::uniform_real_distribution<double>(0, 10)(engine));
        // The second component is -0.5 times the first, so components that are swapped or averaged
        // together show up.
        pairs->InsertNextTuple2(static_cast<double>(i), -0.5 * static_cast<double>(i));
      }
      grid->GetCellData()->SetScalars(values);
      grid->GetCellData()->AddArray(pairs);
      vtkNew<vtkCellDataToPointData> base;
      vtkNew<vtkGridCellDataToPointData> fast;
      for (vtkCellDataToPointData* f : {static_cast<vtkCellDataToPointData*>(base), static_cast<vtkCellDataToPointData*>(fast)}) {
        f->SetInputData(grid);
        f->Update();
      }
      const std::string what = "plane " + std::to_string(flat) + ", " + std::to_string(nu) + " x " + std::to_string(nw);
      EXPECT_TRUE(fast->GetLastUpdateWasFast()) << what;
      vtkDataSet* a = fast->GetOutput();
      vtkDataSet* b = base->GetOutput();
      // Stops the test if an array is missing or one too many, before the arrays are fetched by
      // name.
      ASSERT_EQ(a->GetPointData()->GetNumberOfArrays(), b->GetPointData()->GetNumberOfArrays()) << what;
      EXPECT_EQ(a->GetCellData()->GetNumberOfArrays(), b->GetCellData()->GetNumberOfArrays()) << what;
      // The array that was the active scalars of the cells must become the active scalars of the
      // points, because later filters take what is active.
      EXPECT_STREQ(a->GetPointData()->GetScalars()->GetName(), b->GetPointData()->GetScalars()->GetName()) << what;
      for (const char* name : {"values", "pairs"}) {
        vtkDataArray* x = a->GetPointData()->GetArray(name);
        vtkDataArray* y = b->GetPointData()->GetArray(name);
        ASSERT_TRUE(x != nullptr && y != nullptr) << what << name;
        EXPECT_EQ(x->GetDataType(), y->GetDataType()) << what << name;
        for (vtkIdType t = 0; t < y->GetNumberOfTuples(); ++t) {
          for (int c = 0; c < y->GetNumberOfComponents(); ++c) {
            // The tolerance covers sums that are added up in another order than VTK's.
            EXPECT_NEAR(x->GetComponent(t, c), y->GetComponent(t, c), 1e-12) << what << name << " point " << t;
          }
        }
      }
    }
  }
}

TEST(GridGeometryFilter, EachCellGivesTheQuadVtkGives) {
  for (int flat = 0; flat < 3; ++flat) {
    for (const auto& [nu, nw] : std::vector<std::pair<int, int>>{{2, 2}, {4, 3}, {3, 6}}) {
      auto grid = make_grid(nu, nw, flat, [](int i, int j) { return i - 2.0 * j; });
      vtkNew<vtkDoubleArray> cell;
      cell->SetName("cell");
      // The cell's number is unique, so it can serve as the key by which the quads of both outputs
      // are matched.
      for (vtkIdType i = 0; i < grid->GetNumberOfCells(); ++i) cell->InsertNextValue(static_cast<double>(i));
      grid->GetCellData()->SetScalars(cell);
      vtkNew<vtkGeometryFilter> base;
      vtkNew<vtkGridGeometryFilter> fast;
      for (vtkGeometryFilter* f : {static_cast<vtkGeometryFilter*>(base), static_cast<vtkGeometryFilter*>(fast)}) {
        f->SetInputData(grid);
        f->Update();
      }
      const std::string what = "plane " + std::to_string(flat) + ", " + std::to_string(nu) + " x " + std::to_string(nw);
      EXPECT_TRUE(fast->GetLastUpdateWasFast()) << what;
      vtkPolyData* a = fast->GetOutput();
      vtkPolyData* b = base->GetOutput();
      EXPECT_EQ(a->GetPoints()->GetDataType(), b->GetPoints()->GetDataType()) << what;
      EXPECT_STREQ(a->GetPointData()->GetScalars()->GetName(), b->GetPointData()->GetScalars()->GetName()) << what;
      // VTK's cell order varies: quads are matched by their cell's value.
      auto quads = [](vtkPolyData* out) {
        std::map<double, std::vector<std::vector<double>>> by_cell;
        auto it = vtk::TakeSmartPointer(out->GetPolys()->NewIterator());
        vtkIdType k = 0;
        for (it->GoToFirstCell(); !it->IsDoneWithTraversal(); it->GoToNextCell(), ++k) {
          vtkIdType n;
          const vtkIdType* ids;
          it->GetCurrentCell(n, ids);
          // Reading polygon k's value with the polygon counter holds as long as the output has no
          // vertices or lines before its polygons.
          auto& corners = by_cell[out->GetCellData()->GetScalars()->GetTuple1(k)];
          for (vtkIdType i = 0; i < n; ++i) {
            const double* x = out->GetPoint(ids[i]);
            // Position and point scalar are kept in the order of the corners, so two quads are
            // equal only if they start at the same corner and run the same way round.
            corners.push_back({x[0], x[1], x[2], out->GetPointData()->GetScalars()->GetTuple1(ids[i])});
          }
        }
        return by_cell;
      };
      // Compared without a tolerance: the corners are grid points handed on, not computed ones.
      EXPECT_EQ(quads(a), quads(b)) << what;
      // Shows that every cell gave a quad; the comparison above alone would pass if both outputs
      // lacked the same one.
      EXPECT_EQ(a->GetNumberOfCells(), grid->GetNumberOfCells()) << what;
    }
  }
}

TEST(ContourPipeline, TakesTheFastPathsFromPointAndCellScalars) {
  Matrix2DModel model;
  MatrixRecord2D record;
  record.matrix.resize(6, 5);
  for (uint64_t r = 0; r < 6; ++r)
    for (uint64_t c = 0; c < 5; ++c) record.matrix.at(r, c) = r * r + 2.0 * c;
  ASSERT_TRUE(matrix2d_from_record(record, model));
  Matrix2DGrids grids;
  build_matrix2d_grids(model, grids);
  // A new pipeline is built for each mode, so the second pass does not inherit connections from
  // the first. False takes the values at the points, true those of the cells.
  for (bool cells : {false, true}) {
    ContourPipeline p;
    build_contour_pipeline(p, grids.point_grid, grids.cell_grid, nullptr, model.value_min, model.value_max);
    route_contour_lines(p, grids.point_grid, cells);
    route_contour_bands(p, grids.point_grid, cells);
    DoubleArray levels;
    levels.resize(3);
    levels.data[0] = 5;
    levels.data[1] = 10;
    levels.data[2] = 20;
    set_contour_levels(p.contour_filter, levels);
    set_band_levels(p.band_filter, levels);
    // Updated after routing and levels are set, since the flags read below describe the latest
    // update.
    p.contour_filter->Update();
    p.band_filter->Update();
    // SafeDownCast gives null for any other class, so this line also rests on the pipeline having
    // created the fast filter and not VTK's own.
    EXPECT_TRUE(vtkGridContourFilter::SafeDownCast(p.contour_filter)->GetLastUpdateWasFast()) << cells;
    EXPECT_TRUE(vtkBandContourFilter::SafeDownCast(p.band_filter)->GetLastUpdateWasFast()) << cells;
    // Cell scalars have to be averaged onto the points before they can be contoured, so in this
    // mode the converter and the surface filter must have run, and on their fast paths.
    if (cells) {
      EXPECT_TRUE(vtkGridCellDataToPointData::SafeDownCast(p.point_converter)->GetLastUpdateWasFast());
      EXPECT_TRUE(vtkGridGeometryFilter::SafeDownCast(p.surface_filter)->GetLastUpdateWasFast());
    }
    // A fast path that ran but gave no output would still set its flag, so both results are
    // checked for content.
    EXPECT_GT(p.contour_filter->GetOutput()->GetNumberOfCells(), 0) << cells;
    EXPECT_GT(p.band_filter->GetOutput()->GetNumberOfCells(), 0) << cells;
  }
}

}  // namespace

}  // namespace contour_filters_gui_test
