#pragma once
// An array copied or made anew from another takes over the attributes
// (scalars, vectors, ...) its source had.
#include <vtkDataSetAttributes.h>

// Array index of to takes the attributes that its source in has in from.
inline void keep_attributes(vtkDataSetAttributes* from, vtkAbstractArray* in, vtkDataSetAttributes* to, int index) {
  for (int kind = 0; kind < vtkDataSetAttributes::NUM_ATTRIBUTES; ++kind) {
    if (from->GetAbstractAttribute(kind) == in) to->SetActiveAttribute(index, kind);
  }
}
