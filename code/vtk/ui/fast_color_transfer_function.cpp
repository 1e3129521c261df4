/*
 * Maps float and double arrays to RGB or RGBA bytes by binary search over a private copy of the
 * colour nodes. MapScalarsThroughTable2 checks the formats and asks take_nodes whether the
 * function is plain enough; if so, map_values colours the values in parallel chunks, otherwise the
 * base class does the work. The node copy is refreshed before the workers start and is only read
 * by them.
 */
#include "code/vtk/ui/fast_color_transfer_function.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <vtkObjectFactory.h>

#include "code/vtk/chunk_workers.h"

vtkStandardNewMacro(vtkFastColorTransferFunction);

// The verdict is cached together with the nodes under the modification time, so an unsuitable
// function is also examined just once per change. A false return can leave the node copy empty or
// partly filled; it may be used only after true.
bool vtkFastColorTransferFunction::take_nodes() {
  const vtkMTimeType now = GetMTime();
  if (now == nodes_time_) return plain_;
  nodes_time_ = now;
  nodes_.clear();
  xs_.clear();
  plain_ = GetColorSpace() == VTK_CTF_RGB && GetScale() == VTK_CTF_LINEAR && GetClamping() != 0 &&
           GetUseAboveRangeColor() == 0 && GetUseBelowRangeColor() == 0 && GetIndexedLookup() == 0 && GetSize() >= 2;
  if (!plain_) return false;
  const int size = GetSize();
  nodes_.reserve(static_cast<size_t>(size));
  xs_.reserve(static_cast<size_t>(size));
  for (int i = 0; i < size; ++i) {
    double node[6];
    GetNodeValue(i, node);
    // Midpoint and sharpness other than the defaults reshape the ramp.
    if (node[4] != 0.5 || node[5] != 0.0) {
      plain_ = false;
      return false;
    }
    nodes_.push_back({node[0], node[1], node[2], node[3]});
    xs_.push_back(node[0]);
  }
  return true;
}

template <class T>
void vtkFastColorTransferFunction::map_values(const T* input, unsigned char* output, int count, int increment,
                                              int components) {
  // Requires a true result from take_nodes, which guarantees at least two nodes.
  const double first = xs_.front();
  const double last = xs_.back();
  // Opacity is truncated while the colours below are rounded: 0.5 gives 127 here, but a colour
  // part of 0.5 gives 128.
  const auto alpha = static_cast<unsigned char>(GetAlpha() * 255.0);
  // Values outside the open interval take the stock colours, looked up
  // here once: the workers only read.
  double nan_rgb[3], low_rgb[3], high_rgb[3];
  GetColor(std::numeric_limits<double>::quiet_NaN(), nan_rgb);
  GetColor(first, low_rgb);
  GetColor(std::numeric_limits<double>::infinity(), high_rgb);
  const int64_t n = count;
  // Each index writes its own output bytes, so the chunks need no locking.
  run_in_chunks(n, 65536, [&](int64_t begin, int64_t end) {
    for (int64_t i = begin; i < end; ++i) {
      const double x = static_cast<double>(input[i * increment]);
      double rgb[3];
      if (x > first && x <= last) {
        // Finds the first node at or above x. The enclosing test ensures that it exists and is not
        // node 0, so at - 1 is valid. With nodes 0, 10 and 20, x = 10 gives at = 1 and s = 1, the
        // colour of node 10. Because a.x < x <= b.x, the divisor is never zero, even when two
        // nodes share a position.
        const auto at = std::lower_bound(xs_.begin(), xs_.end(), x) - xs_.begin();
        const Node& a = nodes_[static_cast<size_t>(at - 1)];
        const Node& b = nodes_[static_cast<size_t>(at)];
        const double s = (x - a.x) / (b.x - a.x);
        rgb[0] = (1 - s) * a.r + s * b.r;
        rgb[1] = (1 - s) * a.g + s * b.g;
        rgb[2] = (1 - s) * a.b + s * b.b;
      } else {
        // NaN is the one value unequal to itself, and it has to be tested first because it fails
        // every comparison.
        const double* fixed = x != x ? nan_rgb : (x <= first ? low_rgb : high_rgb);
        std::copy(fixed, fixed + 3, rgb);
      }
      unsigned char* out = output + i * components;
      out[0] = static_cast<unsigned char>(rgb[0] * 255.0 + 0.5);
      out[1] = static_cast<unsigned char>(rgb[1] * 255.0 + 0.5);
      out[2] = static_cast<unsigned char>(rgb[2] * 255.0 + 0.5);
      if (components == 4) out[3] = alpha;
    }
  });
}

void vtkFastColorTransferFunction::MapScalarsThroughTable2(void* input, unsigned char* output, int inputDataType,
                                                           int numberOfValues, int inputIncrement,
                                                           int outputFormat) {
  const bool fast_format = outputFormat == VTK_RGBA || outputFormat == VTK_RGB;
  const bool fast_type = inputDataType == VTK_DOUBLE || inputDataType == VTK_FLOAT;
  // take_nodes comes last so that an unsupported format or type does not cost a node refresh.
  if (!fast_format || !fast_type || !take_nodes()) {
    vtkColorTransferFunction::MapScalarsThroughTable2(input, output, inputDataType, numberOfValues, inputIncrement,
                                                      outputFormat);
    return;
  }
  const int components = outputFormat == VTK_RGBA ? 4 : 3;
  if (inputDataType == VTK_DOUBLE) {
    map_values(static_cast<const double*>(input), output, numberOfValues, inputIncrement, components);
  } else {
    map_values(static_cast<const float*>(input), output, numberOfValues, inputIncrement, components);
  }
}
