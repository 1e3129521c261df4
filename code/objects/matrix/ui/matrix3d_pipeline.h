#pragma once
// The VTK data of a 3D model (matrix3d_model.h): the value array shared by
// a point grid (the cell centres, point scalars) and a cell grid (the
// corners, cell scalars), and the objects that clip them to a delimiter's
// region. No window is involved: the model node calls it, and so do the
// benchmarks.
#include <vtkSmartPointer.h>

#include "code/objects/matrix/matrix3d_model.h"

class vtkBox;
class vtkClipDataSet;
class vtkDataSet;
class vtkDoubleArray;
class vtkExtractGeometry;
class vtkImplicitFunction;
class vtkImplicitSelectionLoop;
class vtkPoints;
class vtkStructuredGrid;

struct Matrix3DPipeline {
  vtkSmartPointer<vtkDoubleArray> values;
  vtkSmartPointer<vtkPoints> centre_points;
  vtkSmartPointer<vtkStructuredGrid> point_grid;
  vtkSmartPointer<vtkPoints> corner_points;
  vtkSmartPointer<vtkStructuredGrid> cell_grid;
  vtkSmartPointer<vtkPoints> loop_points;
  vtkSmartPointer<vtkImplicitSelectionLoop> selection_loop;
  vtkSmartPointer<vtkBox> box;
  vtkSmartPointer<vtkClipDataSet> clipper;
  vtkSmartPointer<vtkExtractGeometry> extractor;
};

// The clip settings a delimiter gives its model.
struct ModelClip {
  bool enabled = false;
  bool reverse = false;
  bool by_loop = false;
};

// Creates every object anew (children never keep the old ones) and, when
// the model has values, fills the grids: one value array for both, points
// copied in bulk from the model's columns. The clipper takes the point
// grid and the extractor the cell grid, both with the selection loop in
// loop mode, else the box (bounds 0..1 on each axis).
void build_model_pipeline(const Matrix3DModel& model, bool clip_by_loop, Matrix3DPipeline& pipeline);

// The data set the model's views draw: the cell grid (show_as_cell) or the
// point grid when no clipping applies; else the whole cells inside the
// region (outside with reverse) or the points clipped to it, updated at
// once. Null before build_model_pipeline.
vtkDataSet* model_output(Matrix3DPipeline& pipeline, const ModelClip& clip, bool show_as_cell);
