/*
 * Compares two polygon outputs exactly and describes the first place where they part, with an
 * empty text meaning equal. output_difference checks the points itself and leaves the cell arrays
 * and the attribute arrays to two helpers that answer in the same way. Counts and kinds are
 * compared before elements, so an index taken from the first output is also valid in the second.
 */
#include "gui_support/poly_data_difference.h"

#include <sstream>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

namespace {

// Arrays are paired by index, so the same arrays in another order count as a difference. For the
// active scalars only their presence is compared, not which array they are.
std::string array_difference(const char* where, vtkDataSetAttributes* a, vtkDataSetAttributes* b) {
  std::ostringstream out;
  if (a->GetNumberOfArrays() != b->GetNumberOfArrays()) return std::string(where) + ": array count";
  if ((a->GetScalars() == nullptr) != (b->GetScalars() == nullptr)) return std::string(where) + ": scalars";
  for (int i = 0; i < a->GetNumberOfArrays(); ++i) {
    // GetArray gives null for an array that is not numeric, such as a string array, so one of
    // these is reported even when both sides hold the same.
    vtkDataArray* x = a->GetArray(i);
    vtkDataArray* y = b->GetArray(i);
    if (x == nullptr || y == nullptr) return std::string(where) + ": not a data array";
    // An array may have no name, and a std::string must not be built from null. An unnamed array
    // therefore matches one named "".
    const std::string name_x = x->GetName() != nullptr ? x->GetName() : "";
    const std::string name_y = y->GetName() != nullptr ? y->GetName() : "";
    if (name_x != name_y || x->GetNumberOfComponents() != y->GetNumberOfComponents() ||
        x->GetNumberOfTuples() != y->GetNumberOfTuples() || x->GetDataType() != y->GetDataType()) {
      return std::string(where) + ": array " + name_x + " differs in kind";
    }
    for (vtkIdType t = 0; t < x->GetNumberOfTuples(); ++t)
      for (int c = 0; c < x->GetNumberOfComponents(); ++c) {
        // No tolerance is applied. A NaN is unequal to itself, so it is reported even when both
        // sides have it.
        if (x->GetComponent(t, c) != y->GetComponent(t, c)) {
          out << where << ": array " << name_x << " tuple " << t;
          return out.str();
        }
      }
  }
  return "";
}

// Point ids are compared in their stored order: a triangle 0 1 2 differs from 1 2 0, although both
// cover the same shape.
std::string cells_difference(const char* where, vtkCellArray* a, vtkCellArray* b) {
  if (a->GetNumberOfCells() != b->GetNumberOfCells()) return std::string(where) + ": cell count";
  vtkNew<vtkIdList> x, y;
  for (vtkIdType c = 0; c < a->GetNumberOfCells(); ++c) {
    a->GetCellAtId(c, x);
    b->GetCellAtId(c, y);
    if (x->GetNumberOfIds() != y->GetNumberOfIds()) return std::string(where) + ": cell size " + std::to_string(c);
    for (vtkIdType i = 0; i < x->GetNumberOfIds(); ++i) {
      if (x->GetId(i) != y->GetId(i)) return std::string(where) + ": cell " + std::to_string(c);
    }
  }
  return "";
}

}  // namespace

std::string output_difference(vtkPolyData* a, vtkPolyData* b) {
  if (a->GetNumberOfPoints() != b->GetNumberOfPoints()) {
    return "point count " + std::to_string(a->GetNumberOfPoints()) + " / " + std::to_string(b->GetNumberOfPoints());
  }
  // An output without points may have no vtkPoints object, so the type is asked for only when
  // there are points; the counts are already known to be equal.
  if (a->GetNumberOfPoints() > 0 && a->GetPoints()->GetDataType() != b->GetPoints()->GetDataType()) {
    return "point type";
  }
  for (vtkIdType p = 0; p < a->GetNumberOfPoints(); ++p) {
    double x[3], y[3];
    a->GetPoint(p, x);
    b->GetPoint(p, y);
    if (x[0] != y[0] || x[1] != y[1] || x[2] != y[2]) return "point " + std::to_string(p);
  }
  // The list is built in full before the loop starts, so all six comparisons run; its order only
  // decides which difference is reported.
  for (const std::string& d : {cells_difference("verts", a->GetVerts(), b->GetVerts()),
                               cells_difference("lines", a->GetLines(), b->GetLines()),
                               cells_difference("polys", a->GetPolys(), b->GetPolys()),
                               cells_difference("strips", a->GetStrips(), b->GetStrips()),
                               array_difference("point data", a->GetPointData(), b->GetPointData()),
                               array_difference("cell data", a->GetCellData(), b->GetCellData())}) {
    if (!d.empty()) return d;
  }
  return "";
}

