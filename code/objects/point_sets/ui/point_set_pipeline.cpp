/*
 * Turns matrix columns into VTK points, one poly-vertex cell and interleaved scalars, and from
 * those builds a multiblock set of spheres. The objects made by create_point_set_data must exist
 * before fill_point_set_data, which dereferences them unchecked. Building spheres copies each
 * centre and first scalar into SphereBlocks, so resizing needs only that struct and does not
 * notice later changes to the point set.
 */
#include "code/objects/point_sets/ui/point_set_pipeline.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkIdList.h>
#include <vtkMultiBlockDataSet.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyVertex.h>
#include <vtkSphereSource.h>

namespace {

constexpr int kSphereResolution = 18;

// Runs sphere i and gives every cell of its output the sphere's scalar.
void run_sphere(SphereBlocks& s, size_t i) {
  vtkSphereSource* source = s.sources[i];
  source->Update();
  // The block gets its own polydata that shares the source's arrays, so the cell scalars added
  // below do not land on the source's own output.
  vtkSmartPointer<vtkPolyData> output = vtkSmartPointer<vtkPolyData>::New();
  output->ShallowCopy(source->GetOutput());
  vtkDoubleArray* value = s.scalars[i];
  // The array is empty when the point set had no scalars; the block then carries no cell scalars.
  if (value != nullptr && value->GetNumberOfTuples() > 0) {
    auto cell_values = vtkSmartPointer<vtkDoubleArray>::New();
    cell_values->SetNumberOfComponents(1);
    cell_values->SetNumberOfTuples(output->GetNumberOfCells());
    cell_values->FillValue(value->GetValue(0));
    output->GetCellData()->SetScalars(cell_values);
  }
  s.blocks->SetBlock(static_cast<unsigned int>(i), output);
}

}  // namespace

void create_point_set_data(PointSetData& d) {
  d.points = vtkSmartPointer<vtkPoints>::New();
  d.poly_vertex = vtkSmartPointer<vtkPolyVertex>::New();
  d.cells = vtkSmartPointer<vtkCellArray>::New();
  d.scalars = vtkSmartPointer<vtkDoubleArray>::New();
}

void fill_point_set_data(const Matrix& matrix, const Point3DColumns& columns, PointSetData& d) {
  d.points->Reset();
  d.cells->Reset();
  d.poly_vertex->GetPointIds()->Reset();
  d.scalars->Initialize();
  if (!columns.has_points() || matrix.is_empty()) {
    d.points->Modified();
    return;
  }
  const uint64_t n = matrix.rows;
  // Must precede the cast below: vtkPoints stores floats by default, and writing doubles through
  // that pointer would overrun the buffer.
  d.points->SetDataTypeToDouble();
  d.points->SetNumberOfPoints(static_cast<vtkIdType>(n));
  auto* xyz = static_cast<double*>(d.points->GetData()->GetVoidPointer(0));
  const double* column[3];
  // The matrix is stored column by column, so with 100 rows column 2 starts at element 200.
  for (int k = 0; k < 3; ++k) column[k] = matrix.data + static_cast<uint64_t>(columns.xyz.data[k]) * n;
  for (uint64_t i = 0; i < n; ++i) {
    xyz[3 * i] = column[0][i];
    xyz[3 * i + 1] = column[1][i];
    xyz[3 * i + 2] = column[2][i];
  }
  // Writes through the raw pointer do not change the modification time, so VTK has to be told.
  d.points->Modified();

  vtkIdList* ids = d.poly_vertex->GetPointIds();
  ids->SetNumberOfIds(static_cast<vtkIdType>(n));
  for (uint64_t i = 0; i < n; ++i) ids->SetId(static_cast<vtkIdType>(i), static_cast<vtkIdType>(i));
  d.cells->InsertNextCell(d.poly_vertex);

  const uint64_t components = columns.values.count;
  // With no value columns the scalars keep zero tuples, which makes point_set_has_scalars return
  // false for a filled set.
  if (components == 0) return;
  d.scalars->SetNumberOfComponents(static_cast<int>(components));
  d.scalars->SetNumberOfTuples(static_cast<vtkIdType>(n));
  double* out = d.scalars->GetPointer(0);
  for (uint64_t k = 0; k < components; ++k) {
    const double* values = matrix.data + static_cast<uint64_t>(columns.values.data[k]) * n;
    // Columns become interleaved tuples: with two components, row 3 of the second value column
    // goes to out[3 * 2 + 1], element 7.
    for (uint64_t i = 0; i < n; ++i) out[i * components + k] = values[i];
  }
}

bool point_set_has_scalars(const PointSetData& d) {
  return d.scalars != nullptr && d.points != nullptr && d.points->GetNumberOfPoints() > 0 &&
         d.scalars->GetNumberOfTuples() == d.points->GetNumberOfPoints();
}

void build_sphere_blocks(const PointSetData& d, double radius, SphereBlocks& s) {
  s.sources.clear();
  s.scalars.clear();
  s.blocks = vtkSmartPointer<vtkMultiBlockDataSet>::New();
  const vtkIdType n = d.points != nullptr ? d.points->GetNumberOfPoints() : 0;
  const bool coloured = point_set_has_scalars(d);
  s.sources.reserve(static_cast<size_t>(n));
  s.scalars.reserve(static_cast<size_t>(n));
  s.blocks->SetNumberOfBlocks(static_cast<unsigned int>(n));
  for (vtkIdType i = 0; i < n; ++i) {
    auto source = vtkSmartPointer<vtkSphereSource>::New();
    double p[3];
    d.points->GetPoint(i, p);
    source->SetCenter(p);
    source->SetRadius(radius);
    source->SetThetaResolution(kSphereResolution);
    source->SetPhiResolution(kSphereResolution);
    auto value = vtkSmartPointer<vtkDoubleArray>::New();
    if (coloured) value->InsertNextValue(d.scalars->GetComponent(i, 0));
    s.sources.push_back(source);
    s.scalars.push_back(value);
    // Reads entry i of both vectors, so the source and its scalar array have to be pushed first.
    run_sphere(s, static_cast<size_t>(i));
  }
}

void resize_spheres(SphereBlocks& s, double radius) {
  for (size_t i = 0; i < s.sources.size(); ++i) {
    s.sources[i]->SetRadius(radius);
    // Puts a new polydata in block i with the scalar kept from the build, so colours survive a
    // change of radius.
    run_sphere(s, i);
  }
}
