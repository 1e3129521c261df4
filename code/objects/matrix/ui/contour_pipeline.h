#pragma once
// The VTK pipeline of a contour view: lines through the levels, filled bands
// between them and up to 30 value labels, drawn from the scalar field of a
// colour source (a 2D matrix, a section). No window is involved: the
// contour node calls it, and so does the benchmark.
#include <vtkSmartPointer.h>

#include "core/dyn_array.h"

class vtkActor;
class vtkActor2D;
class vtkBandedPolyDataContourFilter;
class vtkCellDataToPointData;
class vtkContourFilter;
class vtkDataSet;
class vtkDataSetMapper;
class vtkGeometryFilter;
class vtkLabeledDataMapper;
class vtkMaskPoints;
class vtkPolyDataMapper;
class vtkScalarsToColors;
class vtkStructuredGridGeometryFilter;
class vtkTransform;
class vtkTransformPolyDataFilter;

// Bands of a structured grid cover its index range 0 .. 1000 on each axis.
inline constexpr int kContourGridExtent = 1000;
inline constexpr int kContourLabelOnRatio = 5;
inline constexpr int kContourLabelMax = 30;
inline constexpr char kContourLabelFormat[] = "%3.0f";

struct ContourPipeline {
  vtkSmartPointer<vtkDataSetMapper> line_mapper;
  vtkSmartPointer<vtkActor> line_actor;
  vtkSmartPointer<vtkPolyDataMapper> band_mapper;
  vtkSmartPointer<vtkActor> band_actor;
  vtkSmartPointer<vtkLabeledDataMapper> label_mapper;
  vtkSmartPointer<vtkActor2D> label_actor;
  vtkSmartPointer<vtkCellDataToPointData> point_converter;
  vtkSmartPointer<vtkContourFilter> contour_filter;
  vtkSmartPointer<vtkStructuredGridGeometryFilter> grid_surface_filter;
  vtkSmartPointer<vtkGeometryFilter> surface_filter;
  vtkSmartPointer<vtkBandedPolyDataContourFilter> band_filter;
  vtkSmartPointer<vtkMaskPoints> label_sampler;
  vtkSmartPointer<vtkTransformPolyDataFilter> label_mover;
  vtkSmartPointer<vtkTransform> label_transform;  // made by the owner on first use
};

// Creates the objects and connects them to the source's data sets: the
// point converter to the cell data set (once, here), the filters to the
// point data set; lines and bands mapped through lut over (range_min,
// range_max), bands carrying their level values, labels "%3.0f" sampled
// from the lines (on-ratio 5, random strides, at most 30).
void build_contour_pipeline(ContourPipeline& p, vtkDataSet* point_set, vtkDataSet* cell_set, vtkScalarsToColors* lut,
                            double range_min, double range_max);

// The lines' input: the point converter (cell scalars) or the point set.
void route_contour_lines(ContourPipeline& p, vtkDataSet* point_set, bool cell_scalars);
// The bands' input: the surface of the point converter (cell scalars),
// else of the structured grid (first 1001 points per axis) or of the point
// set.
void route_contour_bands(ContourPipeline& p, vtkDataSet* point_set, bool cell_scalars);

// The filters take the levels in list order; an empty list keeps the
// levels they had.
void set_contour_levels(vtkContourFilter* filter, const DoubleArray& levels);
void set_band_levels(vtkBandedPolyDataContourFilter* filter, const DoubleArray& levels);
