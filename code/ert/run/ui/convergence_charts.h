#pragma once
// The two live charts of an inversion's progress window: bars of the
// trials' residuals (or data RMS) coloured by iteration with the target
// line, and the count grid of calculated against measured data. One image
// of both per trial is written into the run folder.
#include <cstdint>
#include <vector>

#include <vtkSmartPointer.h>

#include "core/matrix.h"
#include "core/wstring.h"
#include "ert/model/run_settings.h"

class wxBoxSizer;
class wxWindow;
class wxERTProgressDialog;
class wxVTKRenderWindowInteractor;
class vtkChartHistogram2D;
class vtkChartXY;
class vtkColorSeries;
class vtkContextView;
class vtkDoubleArray;
class vtkFloatArray;
class vtkImageData;
class vtkLookupTable;
class vtkPlotBar;
class vtkPlotLine;
class vtkRenderer;
class vtkStringArray;
class vtkTable;

class ConvergenceCharts {
 public:
  // The two chart windows go into row, children of parent.
  ConvergenceCharts(wxWindow* parent, wxBoxSizer* row, const RunSettings* settings);
  ~ConvergenceCharts();

  // Rebuilds both charts from the dialog's history, data pairs and view
  // options, and writes the trial's images when the dialog asks for them.
  void update(wxERTProgressDialog& dialog);
  // The 256 colours of the data chart.
  void fill_viridis_lut(bool reversed);

  wxVTKRenderWindowInteractor* rms_chart_window = nullptr;
  wxVTKRenderWindowInteractor* data_chart_window = nullptr;
  uint64_t series_count = 0;

  vtkSmartPointer<vtkRenderer> rms_renderer;
  vtkSmartPointer<vtkContextView> rms_view;
  vtkSmartPointer<vtkChartXY> rms_chart;
  vtkSmartPointer<vtkFloatArray> iteration_numbers;
  std::vector<vtkSmartPointer<vtkFloatArray>> residual_series;
  std::vector<vtkSmartPointer<vtkFloatArray>> rms_series;
  vtkSmartPointer<vtkTable> residual_table;
  vtkSmartPointer<vtkTable> rms_table;
  vtkSmartPointer<vtkPlotBar> bar_plot;
  vtkSmartPointer<vtkColorSeries> bar_colours;
  vtkSmartPointer<vtkDoubleArray> tick_positions;
  vtkSmartPointer<vtkStringArray> tick_labels;
  vtkSmartPointer<vtkStringArray> bar_labels;
  vtkSmartPointer<vtkFloatArray> target_x;
  vtkSmartPointer<vtkFloatArray> target_y;
  vtkSmartPointer<vtkTable> target_table;
  vtkSmartPointer<vtkPlotLine> target_line;
  vtkSmartPointer<vtkRenderer> data_renderer;
  vtkSmartPointer<vtkContextView> data_view;
  vtkSmartPointer<vtkChartHistogram2D> data_chart;
  vtkSmartPointer<vtkImageData> data_image;
  vtkSmartPointer<vtkLookupTable> data_lut;

 private:
  const RunSettings* settings_;
};

// Captures a chart window: the bar chart to its "Histogram" image; the data
// chart, side by side with the trial's bar image, to the combined image,
// which then replaces the bar image. Failures are silent.
void save_chart_png(wxVTKRenderWindowInteractor* window, const WString& folder, bool voltage_mode, bool bar_chart,
                    const Matrix& history);
