/*
 * Turns the current settings into five corner points and their triangles each time the pipeline
 * asks for data. The points and cells are built from scratch and then handed to the output.
 */
#include "code/vtk/ui/pyramid_source.h"

#include <vtkCellArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include "code/vtk/pyramid_points.h"

vtkStandardNewMacro(vtkMyPyramidSource);

// With no input port the pipeline can run RequestData without an upstream filter.
vtkMyPyramidSource::vtkMyPyramidSource() { SetNumberOfInputPorts(0); }

int vtkMyPyramidSource::RequestData(vtkInformation*, vtkInformationVector**, vtkInformationVector* output_vector) {
  vtkPolyData* output = vtkPolyData::GetData(output_vector);
  double corners[kPyramidPointCount][3];
  pyramid_points(HalfSize, Center, Direction, corners);

  vtkNew<vtkPoints> points;
  // The type is chosen before the points are sized, because SetDataType replaces the array behind
  // them.
  points->SetDataType(OutputPointsPrecision == 1 ? VTK_DOUBLE : VTK_FLOAT);
  points->SetNumberOfPoints(kPyramidPointCount);
  for (int i = 0; i < kPyramidPointCount; ++i) points->SetPoint(i, corners[i]);

  vtkNew<vtkCellArray> triangles;
  for (const auto& t : kPyramidTriangles) {
    // InsertNextCell reads vtkIdType ids, so each triangle's corners are copied into that type
    // first.
    const vtkIdType ids[3] = {t[0], t[1], t[2]};
    triangles->InsertNextCell(3, ids);
  }
  output->SetPoints(points);
  output->SetPolys(triangles);
  return 1;
}

void vtkMyPyramidSource::PrintSelf(ostream& os, vtkIndent indent) {
  Superclass::PrintSelf(os, indent);
  os << indent << "HalfSize: " << HalfSize << "\n";
  os << indent << "Center: (" << Center[0] << ", " << Center[1] << ", " << Center[2] << ")\n";
  os << indent << "Direction: (" << Direction[0] << ", " << Direction[1] << ", " << Direction[2] << ")\n";
  os << indent << "OutputPointsPrecision: " << OutputPointsPrecision << "\n";
}
