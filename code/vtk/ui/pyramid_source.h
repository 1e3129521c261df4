#pragma once
// vtkMyPyramidSource: poly data of a square pyramid (five points, six
// outward triangles, no normals or point data), the source of the Pyramid
// graphic object. HalfSize is half the base edge and half the height;
// Direction runs from the centre to the apex (its length does not matter; a
// zero direction points the apex along +z); OutputPointsPrecision 1 gives
// double-precision points, anything else single precision.
#include <vtkPolyDataAlgorithm.h>

class vtkMyPyramidSource : public vtkPolyDataAlgorithm {
 public:
  static vtkMyPyramidSource* New();
  vtkTypeMacro(vtkMyPyramidSource, vtkPolyDataAlgorithm);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkSetClampMacro(HalfSize, double, 0.0, 1e299);
  vtkGetMacro(HalfSize, double);
  vtkSetVector3Macro(Direction, double);
  vtkGetVectorMacro(Direction, double, 3);
  vtkSetVector3Macro(Center, double);
  vtkGetVectorMacro(Center, double, 3);
  vtkSetMacro(OutputPointsPrecision, int);
  vtkGetMacro(OutputPointsPrecision, int);

 protected:
  vtkMyPyramidSource();
  ~vtkMyPyramidSource() override = default;
  int RequestData(vtkInformation* request, vtkInformationVector** inputs, vtkInformationVector* output) override;

  double HalfSize = 0.5;
  double Center[3] = {0, 0, 0};
  double Direction[3] = {0, 0, 1};
  int OutputPointsPrecision = 0;

 private:
  vtkMyPyramidSource(const vtkMyPyramidSource&) = delete;
  void operator=(const vtkMyPyramidSource&) = delete;
};
