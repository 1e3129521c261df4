#pragma once
// The base of every node that colours data by value. It holds the colour
// table (256 rows of red, green, blue, 0..255), the value range mapped onto
// it, the data's own range and the display options, and turns them into
// the one colour transfer function that the node's mappers share.
//
// dv_GUIPanel_ColorWrapper is how other nodes reach a coloured node: the
// colour scale draws its bar from it, contours and sections take its lookup
// table and data sets. Coloured node classes call build_pipeline before
// creating their mappers, hand each mapper that draws the node's values to
// colour_mapper and call rebuild_transfer_function after any change of
// range, colours or options.
#include <cstdint>

#include <vtkSmartPointer.h>

#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "code/wxvtkpanel/colour_transfer.h"
#include "core/matrix.h"

class vtkColorTransferFunction;
class vtkDataSet;
class vtkMapper;
class vtkMapperCollection;
class vtkScalarsToColors;

// Replaces the function's points with the given ones (RGB, linear scale)
// and builds it.
void fill_transfer_function(vtkColorTransferFunction* function, const TransferPoints& points);

class dv_GUIPanel_ColorWrapper : public dv_GUIPanel {
 public:
  using dv_GUIPanel::dv_GUIPanel;

  // The node's scalars are per cell (else per point).
  virtual bool has_cell_scalars() { return false; }
  virtual vtkScalarsToColors* get_lookup_table() = 0;
  virtual double get_range_min() { return 0; }
  virtual double get_range_max() { return 0; }
  virtual vtkDataSet* get_point_data_set() { return nullptr; }
  virtual vtkDataSet* get_cell_data_set() { return nullptr; }
  virtual vtkMapperCollection* get_mapper_collection() { return nullptr; }
};

class dv_GUIPanel_Color : public dv_GUIPanel_ColorWrapper {
 public:
  explicit dv_GUIPanel_Color(wxWindow* parent_window);
  ~dv_GUIPanel_Color() override;

  vtkScalarsToColors* get_lookup_table() override;
  // A copy of the node's values, from which the colour scale takes its
  // automatic range, histogram and statistics; empty by default.
  virtual DoubleArray get_scalar_values() { return DoubleArray(); }

  // Creates the transfer function, fills it, then the empty mapper list.
  void build_pipeline() override;
  // The table as displayed (inversion, then the symmetric mirror).
  Int64Matrix effective_color_table() const;
  // The mapper draws with the node's colours: it joins mapper_collection
  // (once) and maps through the lookup table over (range_min, range_max).
  void colour_mapper(vtkMapper* mapper);
  // Refills the transfer function and brings the mappers whose scalar range
  // differs to (range_min, range_max); nothing before build_pipeline.
  void rebuild_transfer_function();
  // The data range becomes (low, high), and so does the colour range unless
  // range_set keeps a loaded one; then the function is rebuilt.
  void take_data_range(double low, double high);
  // The options as the transfer function takes them.
  ColourDisplayOptions display_options() const;

  double range_min = 0;
  double range_max = 1;
  double data_min = 0;
  double data_max = 1;
  // Node classes take the range from their data only while this is false,
  // then raise it; a loaded colour scale raises it so the loaded range stays.
  uint8_t range_set = 0;
  uint8_t log_scale = 0;
  uint64_t log_decades = 1;
  uint8_t inverted = 0;
  uint8_t symmetric = 0;
  Int64Matrix colors;  // 256 x 3, 0..255
  vtkSmartPointer<vtkColorTransferFunction> transfer_function;
  vtkSmartPointer<vtkMapperCollection> mapper_collection;
};
