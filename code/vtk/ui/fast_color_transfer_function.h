#pragma once
// A colour transfer function that maps large arrays quickly. The stock
// class evaluates every value by a linear walk over its nodes; with the
// 256 nodes of a colour table that walk costs seconds for a few million
// points. For the plain case (RGB, linear, no midpoint or sharpness
// shaping, clamped, no range colours, double or float input) this class
// finds each value's interval by binary search and interpolates the same
// way, in parallel chunks; every other case goes to the stock mapping.
#include <vector>

#include <vtkColorTransferFunction.h>

class vtkFastColorTransferFunction : public vtkColorTransferFunction {
 public:
  static vtkFastColorTransferFunction* New();
  vtkTypeMacro(vtkFastColorTransferFunction, vtkColorTransferFunction);

  void MapScalarsThroughTable2(void* input, unsigned char* output, int inputDataType, int numberOfValues,
                               int inputIncrement, int outputFormat) override;

 protected:
  vtkFastColorTransferFunction() = default;
  ~vtkFastColorTransferFunction() override = default;

 private:
  struct Node {
    double x, r, g, b;
  };
  // Refreshes the node copy when the function changed; false when the
  // fast path does not apply.
  bool take_nodes();
  template <class T>
  void map_values(const T* input, unsigned char* output, int count, int increment, int components);

  std::vector<Node> nodes_;
  std::vector<double> xs_;
  vtkMTimeType nodes_time_ = 0;
  bool plain_ = false;

  vtkFastColorTransferFunction(const vtkFastColorTransferFunction&) = delete;
  void operator=(const vtkFastColorTransferFunction&) = delete;
};
