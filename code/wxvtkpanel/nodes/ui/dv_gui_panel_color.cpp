/*
 * Keeps a node's mappers coloured by one shared transfer function, refilled in place from the
 * colour table, value range and display options. build_pipeline creates the function and then the
 * mapper list, colour_mapper enrols mappers, and rebuild_transfer_function carries later changes
 * to both.
 */
#include "code/wxvtkpanel/nodes/ui/dv_gui_panel_color.h"

#include <vtkColorTransferFunction.h>
#include <vtkMapper.h>
#include <vtkMapperCollection.h>

#include "code/vtk/ui/fast_color_transfer_function.h"

dv_GUIPanel_Color::dv_GUIPanel_Color(wxWindow* parent_window)
    : dv_GUIPanel_ColorWrapper(parent_window), colors(black_colour_table()) {}

dv_GUIPanel_Color::~dv_GUIPanel_Color() {
  mapper_collection = nullptr;
  transfer_function = nullptr;
  colors.release();
}

vtkScalarsToColors* dv_GUIPanel_Color::get_lookup_table() { return transfer_function; }

void dv_GUIPanel_Color::build_pipeline() {
  // On a first build the mapper list is still null while the function is filled, so the rebuild
  // stops before its mapper walk.
  transfer_function = vtkSmartPointer<vtkFastColorTransferFunction>::New();
  rebuild_transfer_function();
  mapper_collection = vtkSmartPointer<vtkMapperCollection>::New();
}

Int64Matrix dv_GUIPanel_Color::effective_color_table() const {
  return ::effective_color_table(colors, inverted != 0, symmetric != 0);
}

ColourDisplayOptions dv_GUIPanel_Color::display_options() const {
  ColourDisplayOptions options;
  options.range_min = range_min;
  options.range_max = range_max;
  options.log_scale = log_scale != 0;
  options.log_decades = log_decades;
  options.inverted = inverted != 0;
  options.symmetric = symmetric != 0;
  return options;
}

// With range_set 0, (2, 8) becomes both colour and data range. With range_set 1 and a loaded 0..5,
// the colours stay on 0..5 and only the data range becomes 2..8. The flag is read here, not
// raised.
void dv_GUIPanel_Color::take_data_range(double low, double high) {
  if (range_set == 0) {
    range_min = low;
    range_max = high;
  }
  data_min = low;
  data_max = high;
  rebuild_transfer_function();
}

void fill_transfer_function(vtkColorTransferFunction* function, const TransferPoints& points) {
  function->SetColorSpaceToRGB();
  function->RemoveAllPoints();
  for (const TransferPoint& p : points) function->AddRGBPoint(p.x, p.red, p.green, p.blue);
  function->SetScaleToLinear();
  function->Build();
}

// An unlisted mapper would miss later range changes; the presence test prevents double entries
// when a mapper is passed again.
void dv_GUIPanel_Color::colour_mapper(vtkMapper* mapper) {
  if (mapper_collection != nullptr && !mapper_collection->IsItemPresent(mapper)) mapper_collection->AddItem(mapper);
  mapper->SetLookupTable(get_lookup_table());
  mapper->SetScalarRange(range_min, range_max);
}

void dv_GUIPanel_Color::rebuild_transfer_function() {
  if (transfer_function == nullptr) return;
  TransferPoints points;
  transfer_function_points(effective_color_table(), display_options(), points);
  fill_transfer_function(transfer_function, points);
  if (mapper_collection == nullptr) return;
  mapper_collection->InitTraversal();
  while (vtkMapper* mapper = mapper_collection->GetNextItem()) {
    double current[2];
    mapper->GetScalarRange(current);
    // Touching an unchanged mapper would make VTK rebuild its colours.
    if (current[0] != range_min || current[1] != range_max) mapper->SetScalarRange(range_min, range_max);
  }
}
