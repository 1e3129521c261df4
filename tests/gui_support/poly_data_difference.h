#pragma once
// Two polygon outputs compared element by element: points, cells in
// order, point and cell arrays (name, kind, every value).
#include <string>

class vtkPolyData;

// The first difference between a and b, "" when they are the same.
std::string output_difference(vtkPolyData* a, vtkPolyData* b);
