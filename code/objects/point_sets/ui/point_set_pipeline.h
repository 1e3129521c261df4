#pragma once
// The VTK data of a 3D point set and of its sphere view: the points, one
// poly-vertex cell through all of them in row order and the value columns
// as scalars; one sphere source per point. No window is involved: the
// point-set nodes call it, and so does the benchmark.
#include <vector>

#include <vtkSmartPointer.h>

#include "code/objects/point_sets/point_set_values.h"

class vtkCellArray;
class vtkDoubleArray;
class vtkMultiBlockDataSet;
class vtkPoints;
class vtkPolyVertex;
class vtkSphereSource;

struct PointSetData {
  vtkSmartPointer<vtkPoints> points;
  vtkSmartPointer<vtkPolyVertex> poly_vertex;
  vtkSmartPointer<vtkCellArray> cells;
  vtkSmartPointer<vtkDoubleArray> scalars;
};

// Creates the four objects, empty.
void create_point_set_data(PointSetData& data);

// Fills them from the matrix: one point per row from the x, y, z columns,
// the poly-vertex with ids 0 .. n - 1 as the one cell, and one scalar
// component per value column (none without value columns: the scalars stay
// empty). A matrix without x, y, z columns leaves everything empty.
void fill_point_set_data(const Matrix& matrix, const Point3DColumns& columns, PointSetData& data);

// Whether the scalars hold a tuple for every point (colouring by them reads
// nothing outside the array).
bool point_set_has_scalars(const PointSetData& data);

struct SphereBlocks {
  std::vector<vtkSmartPointer<vtkSphereSource>> sources;
  std::vector<vtkSmartPointer<vtkDoubleArray>> scalars;
  vtkSmartPointer<vtkMultiBlockDataSet> blocks;
};

// One sphere of the radius per point (theta and phi resolution 18), block
// i of the multiblock set, every cell carrying the first scalar component
// of point i when the set has scalars.
void build_sphere_blocks(const PointSetData& data, double radius, SphereBlocks& spheres);

// Every sphere rerun with the radius and put back as its block.
void resize_spheres(SphereBlocks& spheres, double radius);
