/*
 * Builds and rewires the filters that turn one scalar field into contour lines, filled bands and
 * value labels. The contour filter feeds the line mapper and, through the sampler and the mover,
 * the labels; a surface filter feeds the band filter and its mapper. All objects live in the
 * ContourPipeline, so build_contour_pipeline must run before the route functions. Those switch the
 * input between point and cell scalars, and the level setters act on the lines and the bands
 * separately.
 */
#include "code/objects/matrix/ui/contour_pipeline.h"

#include "code/vtk/ui/band_contour_filter.h"
#include "code/vtk/ui/grid_cell_to_point_filter.h"
#include "code/vtk/ui/grid_contour_filter.h"
#include "code/vtk/ui/grid_geometry_filter.h"

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkBandedPolyDataContourFilter.h>
#include <vtkCellDataToPointData.h>
#include <vtkContourFilter.h>
#include <vtkDataSetMapper.h>
#include <vtkGeometryFilter.h>
#include <vtkLabeledDataMapper.h>
#include <vtkMaskPoints.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkStructuredGrid.h>
#include <vtkStructuredGridGeometryFilter.h>
#include <vtkTextProperty.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

namespace {

constexpr float kLineWidth = 2;

// A null data set counts as not structured, so callers may pass one unchecked.
bool is_structured_grid(vtkDataSet* data) { return data != nullptr && data->IsA("vtkStructuredGrid") != 0; }

}  // namespace

// Lines and bands share the lookup table and range, so a value has the same colour in both.
void build_contour_pipeline(ContourPipeline& p, vtkDataSet* point_set, vtkDataSet* cell_set, vtkScalarsToColors* lut,
                            double range_min, double range_max) {
  p.line_mapper = vtkSmartPointer<vtkDataSetMapper>::New();
  p.line_actor = vtkSmartPointer<vtkActor>::New();
  p.band_mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  p.band_actor = vtkSmartPointer<vtkActor>::New();
  p.label_mapper = vtkSmartPointer<vtkLabeledDataMapper>::New();
  p.label_actor = vtkSmartPointer<vtkActor2D>::New();
  // Some members are declared as the stock VTK filters but hold the derived classes from
  // code/vtk/ui, so later calls go through the base interface.
  p.point_converter = vtkSmartPointer<vtkGridCellDataToPointData>::New();
  p.contour_filter = vtkSmartPointer<vtkGridContourFilter>::New();
  p.grid_surface_filter = vtkSmartPointer<vtkStructuredGridGeometryFilter>::New();
  p.surface_filter = vtkSmartPointer<vtkGridGeometryFilter>::New();
  p.band_filter = vtkSmartPointer<vtkBandContourFilter>::New();
  p.label_sampler = vtkSmartPointer<vtkMaskPoints>::New();
  p.label_mover = vtkSmartPointer<vtkTransformPolyDataFilter>::New();

  // The routes for cell scalars only connect to this converter's output; without a cell set it has
  // no input to convert.
  if (cell_set != nullptr) p.point_converter->SetInputData(cell_set);
  if (point_set != nullptr) {
    p.contour_filter->SetInputData(point_set);
    p.surface_filter->SetInputData(point_set);
    // The grid filter reads structured grids only.
    if (is_structured_grid(point_set)) p.grid_surface_filter->SetInputData(point_set);
  }
  p.grid_surface_filter->SetExtent(0, kContourGridExtent, 0, kContourGridExtent, 0, kContourGridExtent);
  // Needs the filters created above. Bands start on point scalars, as the lines do through the
  // input set earlier.
  route_contour_bands(p, point_set, false);
  // The band filter then writes a level value per cell instead of a band index, which is why the
  // band mapper below reads cell data.
  p.band_filter->SetScalarModeToValue();

  // Sampling the contour output puts each label on a line and gives it that line's level as its
  // scalar.
  p.label_sampler->SetInputConnection(p.contour_filter->GetOutputPort());
  p.label_sampler->SetOnRatio(kContourLabelOnRatio);
  // The random-stride mode keeps one point more than its maximum.
  p.label_sampler->SetMaximumNumberOfPoints(kContourLabelMax - 1);
  p.label_sampler->RandomModeOn();
  // The labels hang on a 2D actor, which has no 3D placement, so their points are moved in the
  // data. The mover has no transform yet; it needs one before it can run.
  p.label_mover->SetInputConnection(p.label_sampler->GetOutputPort());

  p.line_mapper->SetInputConnection(p.contour_filter->GetOutputPort());
  p.line_mapper->ScalarVisibilityOn();
  p.line_mapper->SetScalarModeToUsePointData();
  p.line_mapper->SetLookupTable(lut);
  p.line_mapper->SetScalarRange(range_min, range_max);
  p.line_actor->SetMapper(p.line_mapper);
  p.line_actor->GetProperty()->SetLineWidth(kLineWidth);

  p.band_mapper->SetInputConnection(p.band_filter->GetOutputPort());
  p.band_mapper->ScalarVisibilityOn();
  p.band_mapper->SetScalarModeToUseCellData();
  p.band_mapper->SetLookupTable(lut);
  p.band_mapper->SetScalarRange(range_min, range_max);
  p.band_actor->SetMapper(p.band_mapper);

  p.label_mapper->SetInputConnection(p.label_mover->GetOutputPort());
  p.label_mapper->SetLabelFormat(kContourLabelFormat);
  // Prints the point's scalar through the label format: level 12.7 shows as 13.
  p.label_mapper->SetLabelModeToLabelScalars();
  vtkTextProperty* text = p.label_mapper->GetLabelTextProperty();
  text->BoldOff();
  text->ItalicOff();
  text->ShadowOn();
  p.label_actor->SetMapper(p.label_mapper);
}

void route_contour_lines(ContourPipeline& p, vtkDataSet* point_set, bool cell_scalars) {
  if (cell_scalars) {
    p.contour_filter->SetInputConnection(p.point_converter->GetOutputPort());
  } else if (point_set != nullptr) {
    // Replaces an earlier converter connection. With a null point set the lines keep the input
    // they had.
    p.contour_filter->SetInputData(point_set);
  }
}

void route_contour_bands(ContourPipeline& p, vtkDataSet* point_set, bool cell_scalars) {
  if (cell_scalars) {
    p.surface_filter->SetInputConnection(p.point_converter->GetOutputPort());
    // Converter output takes the general surface filter even when the point set is a structured
    // grid.
    p.band_filter->SetInputConnection(p.surface_filter->GetOutputPort());
  } else if (is_structured_grid(point_set)) {
    p.grid_surface_filter->SetInputData(point_set);
    p.band_filter->SetInputConnection(p.grid_surface_filter->GetOutputPort());
  } else {
    // The surface filter may still be connected to the converter from an earlier call, so its
    // input is set again.
    if (point_set != nullptr) p.surface_filter->SetInputData(point_set);
    p.band_filter->SetInputConnection(p.surface_filter->GetOutputPort());
  }
}

namespace {

// A template, because both filters offer these two methods but share no base class that declares
// them.
template <class Filter>
void set_levels(Filter* filter, const DoubleArray& levels) {
  if (!levels.has_data()) return;
  // Setting the count first drops leftovers: going from 8 levels to 5 would otherwise keep the
  // last 3.
  filter->SetNumberOfContours(static_cast<int>(levels.count));
  for (uint64_t i = 0; i < levels.count; ++i) filter->SetValue(static_cast<int>(i), levels.data[i]);
}

}  // namespace

void set_contour_levels(vtkContourFilter* filter, const DoubleArray& levels) { set_levels(filter, levels); }

void set_band_levels(vtkBandedPolyDataContourFilter* filter, const DoubleArray& levels) { set_levels(filter, levels); }
