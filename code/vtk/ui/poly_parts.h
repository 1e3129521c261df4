#pragma once
// Polygon outputs made apart (slabs of a grid cut on worker threads, one
// contour level each) joined into one, in order. Part s gives its first
// kept[s] points; the rest of its points are the next part's, made again:
// point kept[s] + t of part s is point seams[s][t] of part s + 1. Cells are
// polygons, their ids turned into the joined ones; point and cell data
// follow the first part's arrays and attributes.
#include <vector>

#include <vtkType.h>

class vtkPolyData;

// False, with output untouched, when a part holds cells other than
// polygons, arrays other than the first part's, or points other than its
// kept ones and its seam's.
bool join_poly_parts(const std::vector<vtkPolyData*>& parts, const std::vector<vtkIdType>& kept,
                     const std::vector<std::vector<vtkIdType>>& seams, vtkPolyData* output);
