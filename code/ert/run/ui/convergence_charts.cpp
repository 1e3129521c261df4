/*
 * Draws the convergence of an inversion as two VTK charts inside wx windows and saves them as PNG
 * pictures. The constructor builds one lasting set of arrays, tables, plots and axes with
 * placeholder contents; update refills them from the dialog's progress state and renders. Flags in
 * that state decide whether pictures are written too. The bar picture has to be written before the
 * data picture, because the second step loads the first one from the run folder and joins the two.
 */
#include "code/ert/run/ui/convergence_charts.h"

#include <cmath>
#include <string>

#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/sizer.h>

#include <vtkAxis.h>
#include <vtkChartHistogram2D.h>
#include <vtkChartXY.h>
#include <vtkColorLegend.h>
#include <vtkColorSeries.h>
#include <vtkContextScene.h>
#include <vtkContextView.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkPNGWriter.h>
#include <vtkPen.h>
#include <vtkPlot.h>
#include <vtkPlotBar.h>
#include <vtkPlotLine.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkStringArray.h>
#include <vtkTable.h>
#include <vtkTextProperty.h>
#include <vtkTooltipItem.h>
#include <vtkUnsignedCharArray.h>
#include <vtkWindowToImageFilter.h>

#include "code/ert/run/convergence_chart_data.h"
#include "code/ert/run/post_run_steps.h"
#include "code/ert/run/ui/progress_dialog.h"
#include "code/ert/run/progress_lines.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "core/path.h"
#include "core/text_file.h"

namespace {

std::string utf8_of(const WString& text) {
  CharArray out;
  if (!path_to_utf8(text, out) || out.count == 0) return std::string();
  return std::string(out.data);
}

// The name is more than a label: plots find their table columns by it, and adding an array under a
// name the table already has would replace the earlier column.
vtkSmartPointer<vtkFloatArray> named_array(const std::string& name) {
  auto a = vtkSmartPointer<vtkFloatArray>::New();
  a->SetName(name.c_str());
  return a;
}

// Button -1 stands for no mouse button, so dragging cannot shift the ranges that update fixes.
void mute_mouse(vtkChart* chart) {
  for (int action : {vtkChart::PAN, vtkChart::ZOOM, vtkChart::ZOOM_AXIS, vtkChart::SELECT}) {
    chart->SetActionToButton(action, -1);
  }
}

wxVTKRenderWindowInteractor* chart_window(wxWindow* parent, wxBoxSizer* row) {
  auto* window = new wxVTKRenderWindowInteractor(parent, "panel");
  window->SetWindowStyle(window->GetWindowStyle() | wxWANTS_CHARS);
  window->SetMinSize(wxSize(400, 400));
  row->Add(window, 1, wxEXPAND | wxALL, 10);
  return window;
}

}  // namespace

ConvergenceCharts::ConvergenceCharts(wxWindow* parent, wxBoxSizer* row, const RunSettings* settings)
    : settings_(settings) {
  rms_chart_window = chart_window(parent, row);
  data_chart_window = chart_window(parent, row);
  // Fixes the number of bar series for the life of the object. Without settings it is 0, and the
  // bar plot then gets no input.
  series_count = settings != nullptr ? planned_iterations(*settings) : 0;

  iteration_numbers = named_array("Global Iteration");
  residual_table = vtkSmartPointer<vtkTable>::New();
  rms_table = vtkSmartPointer<vtkTable>::New();
  // Both tables share this one array, so filling it once in update serves the residual and the RMS
  // view.
  residual_table->AddColumn(iteration_numbers);
  rms_table->AddColumn(iteration_numbers);
  for (uint64_t k = 1; k <= series_count; ++k) {
    residual_series.push_back(named_array("Log Residual Global-Trial " + std::to_string(k)));
    rms_series.push_back(named_array("Log RMS Global-Trial " + std::to_string(k)));
    residual_table->AddColumn(residual_series.back());
    rms_table->AddColumn(rms_series.back());
  }
  bar_plot = vtkSmartPointer<vtkPlotBar>::New();
  bar_colours = vtkSmartPointer<vtkColorSeries>::New();
  bar_colours->SetColorScheme(vtkColorSeries::BREWER_QUALITATIVE_SET3);
  bar_plot->SetColorSeries(bar_colours);
  // The series colours only a plot of several series: one series (a run of
  // one trial per iteration) is painted in the plot's own colour.
  const vtkColor3ub first = bar_colours->GetColor(0);
  bar_plot->SetColor(first.GetRed(), first.GetGreen(), first.GetBlue(), 255);
  bar_plot->SetOrientation(vtkPlotBar::HORIZONTAL);
  bar_plot->SetWidth(1.0f);
  // %i prints the plot's indexed label, which is the text update puts into bar_labels.
  bar_plot->SetTooltipLabelFormat("%i");
  rms_chart = vtkSmartPointer<vtkChartXY>::New();
  rms_chart->AddPlot(bar_plot);
  tick_positions = vtkSmartPointer<vtkDoubleArray>::New();
  tick_labels = vtkSmartPointer<vtkStringArray>::New();
  bar_labels = vtkSmartPointer<vtkStringArray>::New();

  target_x = named_array("X");
  target_y = named_array("Y");
  target_table = vtkSmartPointer<vtkTable>::New();
  target_table->AddColumn(target_x);
  target_table->AddColumn(target_y);
  // Two end points make the line; these values are placeholders that update overwrites. X runs
  // along the bar positions and Y holds the target value, so naming Y first draws an upright line
  // across horizontal bars.
  target_table->SetNumberOfRows(2);
  target_table->SetValue(0, 0, 0.0);
  target_table->SetValue(0, 1, 1.0);
  target_table->SetValue(1, 0, 3.0);
  target_table->SetValue(1, 1, 1.0);
  target_line = vtkSmartPointer<vtkPlotLine>::New();
  target_line->SetInputData(target_table, "Y", "X");
  target_line->SetColor(252, 78, 42, 255);
  target_line->SetWidth(2.0f);
  rms_chart->AddPlot(target_line);
  mute_mouse(rms_chart);
  rms_chart->GetAxis(vtkAxis::LEFT)->SetTitle("Global Iteration");
  rms_chart->GetAxis(vtkAxis::BOTTOM)->SetTitle("Log10 Data Residual");
  rms_view = vtkSmartPointer<vtkContextView>::New();
  rms_view->SetRenderWindow(rms_chart_window->GetRenderWindow());
  rms_view->GetScene()->AddItem(rms_chart);
  rms_renderer = rms_view->GetRenderer();

  data_image = vtkSmartPointer<vtkImageData>::New();
  data_image->SetExtent(0, kHistogramBins - 1, 0, kHistogramBins - 1, 0, 0);
  data_image->AllocateScalars(VTK_DOUBLE, 1);
  data_image->SetOrigin(0, 0, 0);
  // Cells sit on grid points, so 100 of them span 99 steps: the last lies at 99 * 1/99 = 1.
  data_image->SetSpacing(1.0 / 99.0, 1.0 / 99.0, 1);
  auto* cells = static_cast<double*>(data_image->GetScalarPointer());
  // AllocateScalars leaves the memory unset. NaN cells take the table's NaN colour, white, so the
  // chart looks empty until the first data arrive.
  for (int i = 0; i < kHistogramBins * kHistogramBins; ++i) cells[i] = std::nan("");
  data_chart = vtkSmartPointer<vtkChartHistogram2D>::New();
  data_chart->SetInputData(data_image, 0);
  data_lut = vtkSmartPointer<vtkLookupTable>::New();
  // The colours go in before Build: entries set by hand are kept, whereas an unfilled table would
  // get VTK's default ramp.
  fill_viridis_lut(true);
  data_lut->SetRange(0, 1);
  data_lut->SetNanColor(1, 1, 1, 1);
  data_lut->Build();
  data_chart->SetTransferFunction(data_lut);
  data_chart->GetAxis(vtkAxis::BOTTOM)->SetTitle("Measured V [mV]");
  data_chart->GetAxis(vtkAxis::LEFT)->SetTitle("Calculated V [mV]");
  mute_mouse(data_chart);
  data_view = vtkSmartPointer<vtkContextView>::New();
  data_view->SetRenderWindow(data_chart_window->GetRenderWindow());
  data_view->GetScene()->AddItem(data_chart);
  if (auto* legend = vtkColorLegend::SafeDownCast(data_chart->GetLegend())) legend->SetTitle("Log10 Count");
  if (data_chart->GetPlot(0) != nullptr) data_chart->GetPlot(0)->SetTooltipLabelFormat("%x, %y");
  data_renderer = data_view->GetRenderer();
}

ConvergenceCharts::~ConvergenceCharts() = default;

// Loads reversed viridis for true and the fire ramp for false; update passes its voltage flag. The
// table size is set first because SetTableValue writes into existing entries.
void ConvergenceCharts::fill_viridis_lut(bool reversed) {
  const ColourTable& table = reversed ? reversed_viridis() : fire_ramp();
  data_lut->SetNumberOfTableValues(256);
  for (int i = 0; i < 256; ++i) data_lut->SetTableValue(i, table[i][0], table[i][1], table[i][2], 1.0);
}

// Works in three steps: bars with axes and target line, the bar picture if it is due, then the
// data grid and its picture. It also runs with an empty history; the tables then have no rows and
// no picture is written.
void ConvergenceCharts::update(wxERTProgressDialog& dialog) {
  const ProgressState& state = dialog.progress;
  const Matrix& history = state.trial_history;
  const bool rms_mode = dialog.view_rms_mode;
  const bool horizontal = dialog.view_horizontal;
  // Column 3 of the data pairs decides what is plotted: voltages if it holds no values, otherwise
  // IP. The choice reaches the data chart's titles and colours and the file names.
  const bool voltage_mode = !column_holds_values(state.data_pairs, 3);
  const uint64_t planned = settings_ != nullptr ? planned_trials(*settings_) : 0;
  const uint64_t rows = history.rows;

  bar_plot->SetOrientation(horizontal ? vtkPlotBar::HORIZONTAL : vtkPlotBar::VERTICAL);
  bar_plot->SetWidth(0.8f);
  const double w = bar_plot->GetWidth();
  // Resizing the table resizes its columns too, which must happen first: SetValue below does not
  // check its index.
  residual_table->SetNumberOfRows(static_cast<vtkIdType>(rows));
  rms_table->SetNumberOfRows(static_cast<vtkIdType>(rows));
  for (uint64_t r = 0; r < rows; ++r) {
    iteration_numbers->SetValue(static_cast<vtkIdType>(r), static_cast<float>(r + 1));
    for (uint64_t k = 1; k <= series_count; ++k) {
      residual_series[k - 1]->SetValue(static_cast<vtkIdType>(r), static_cast<float>(bar_value(history, r, k, false)));
      rms_series[k - 1]->SetValue(static_cast<vtkIdType>(r), static_cast<float>(bar_value(history, r, k, true)));
    }
  }
  // Sized for every planned trial and every trial received.
  const uint64_t labels = std::max(planned, rows);
  bar_labels->SetNumberOfValues(static_cast<vtkIdType>(labels));
  for (uint64_t r = 0; r < labels; ++r) {
    bar_labels->SetValue(static_cast<vtkIdType>(r), to_wx_string(bar_tooltip(history, r, rms_mode,
                                                                             state.reweight_ratios)).utf8_string());
  }
  bar_plot->SetIndexedLabels(bar_labels);
  vtkTable* shown = rms_mode ? rms_table : residual_table;
  const auto& series = rms_mode ? rms_series : residual_series;
  if (!series.empty()) {
    bar_plot->SetInputData(shown, "Global Iteration", series[0]->GetName());
    // Inputs 0 and 1 are the positions and the first series, set by SetInputData, so series[1]
    // goes to input 2, series[2] to input 3 and so on.
    for (size_t i = 1; i < series.size(); ++i) bar_plot->SetInputArray(static_cast<int>(i) + 1, series[i]->GetName());
  }
  const BarExtents e = bar_extents(history, series_count, rms_mode);

  // Turning the bars swaps the roles of the two axes. Ticks, label angle, justification and range
  // are therefore set again on each call; otherwise an axis would keep settings from its former
  // role.
  vtkAxis* position_axis = rms_chart->GetAxis(horizontal ? vtkAxis::LEFT : vtkAxis::BOTTOM);
  vtkAxis* value_axis = rms_chart->GetAxis(horizontal ? vtkAxis::BOTTOM : vtkAxis::LEFT);
  tick_positions->SetNumberOfValues(static_cast<vtkIdType>(rows));
  tick_labels->SetNumberOfValues(static_cast<vtkIdType>(rows));
  for (uint64_t r = 0; r < rows; ++r) {
    tick_positions->SetValue(static_cast<vtkIdType>(r), static_cast<double>(r + 1));
    tick_labels->SetValue(static_cast<vtkIdType>(r), to_wx_string(bar_tick_label(history, r)).utf8_string());
  }
  position_axis->SetCustomTickPositions(tick_positions, tick_labels);
  position_axis->GetLabelProperties()->SetOrientation(horizontal ? 0 : 90);
  position_axis->GetLabelProperties()->SetJustificationToRight();
  position_axis->GetLabelProperties()->SetVerticalJustificationToCentered();
  position_axis->SetTitle("Global Iteration");
  position_axis->SetBehavior(vtkAxis::FIXED);
  // With w = 0.8 and positions 1 to 5 the axis runs from 0.52 to 5.48: half a bar is 0.4, which
  // leaves 0.08 of margin at both ends.
  position_axis->SetRange(e.xmin - 0.6 * w, e.xmax + 0.6 * w);
  value_axis->SetCustomTickPositions(nullptr, nullptr);
  value_axis->GetLabelProperties()->SetOrientation(0);
  if (horizontal) {
    value_axis->GetLabelProperties()->SetJustificationToCentered();
    value_axis->GetLabelProperties()->SetVerticalJustificationToTop();
  } else {
    value_axis->GetLabelProperties()->SetJustificationToRight();
    value_axis->GetLabelProperties()->SetVerticalJustificationToCentered();
  }
  value_axis->SetTitle(rms_mode ? "Log10 Data RMS" : "Log10 Data Residual");
  value_axis->SetBehavior(vtkAxis::FIXED);
  value_axis->SetRange(e.value_lo, e.value_hi);

  // The line's ends lie outside the axis range (0.2 and 5.8 for positions 1 to 5), so it crosses
  // the whole plot.
  target_table->SetValue(0, 0, e.xmin - w);
  target_table->SetValue(0, 1, e.target);
  target_table->SetValue(1, 0, e.xmax + w);
  target_table->SetValue(1, 1, e.target);
  if (horizontal) {
    target_line->SetInputData(target_table, "Y", "X");
  } else {
    target_line->SetInputData(target_table, "X", "Y");
  }
  // SetValue does not mark an array as changed. Without these calls VTK could go on drawing from
  // its cached points.
  residual_table->Modified();
  rms_table->Modified();
  target_table->Modified();
  bar_plot->Modified();
  rms_chart_window->Render();

  ProgressState& mutable_state = dialog.progress;
  if (mutable_state.residual_updated) {
    // A new tooltip item has no text, so a tooltip open under the mouse stays out of the saved
    // picture.
    rms_chart->SetTooltip(vtkSmartPointer<vtkTooltipItem>::New());
    rms_chart->Update();
    bar_plot->Update();
    rms_chart_window->Render();
    if (rows > 0) {
      save_chart_png(rms_chart_window, dialog.run_folder, voltage_mode, true, history);
      mutable_state.residual_updated = false;
    }
  }

  const DataHistogram h = data_histogram(state.data_pairs, voltage_mode);
  // Leaves the previous data chart on screen when there is nothing to draw. data_pairs_updated
  // then stays set, and its picture waits for a drawable grid.
  if (state.data_pairs.rows == 0 || !h.drawn) return;
  data_chart->GetAxis(vtkAxis::BOTTOM)->SetTitle(voltage_mode ? "Measured V [mV]" : "Measured IP [mV/V]");
  data_chart->GetAxis(vtkAxis::LEFT)->SetTitle(voltage_mode ? "Calculated V [mV]" : "Calculated IP [mV/V]");
  data_image->AllocateScalars(VTK_DOUBLE, 1);
  data_image->SetOrigin(h.lo, h.lo, 0);
  data_image->SetSpacing((h.hi - h.lo) / 99.0, (h.hi - h.lo) / 99.0, 1);
  auto* cells = static_cast<double*>(data_image->GetScalarPointer());
  for (size_t i = 0; i < h.cells.size(); ++i) cells[i] = h.cells[i];
  data_image->Modified();
  data_chart->SetInputData(data_image, 0);
  fill_viridis_lut(voltage_mode);
  // A range needs some width: with cmin = cmax = 0, for instance, the colours span 0 to 1.
  data_lut->SetRange(h.cmin, h.cmax > h.cmin ? h.cmax : h.cmin + 1);
  data_lut->Build();
  for (int axis : {vtkAxis::BOTTOM, vtkAxis::LEFT}) {
    data_chart->GetAxis(axis)->SetBehavior(vtkAxis::FIXED);
    data_chart->GetAxis(axis)->SetRange(h.lo, h.hi);
  }
  data_chart_window->Render();
  if (mutable_state.data_pairs_updated) {
    data_chart->SetTooltip(vtkSmartPointer<vtkTooltipItem>::New());
    data_chart->Update();
    data_chart_window->Render();
    if (rows > 0) {
      save_chart_png(data_chart_window, dialog.run_folder, voltage_mode, false, history);
      mutable_state.data_pairs_updated = false;
    }
  }
}

// Names the picture after the iteration and trial in the last history row. The data chart is
// encoded in memory, decoded into a wxImage and pasted beside the bar picture; if that one is
// absent or unreadable, nothing is written.
void save_chart_png(wxVTKRenderWindowInteractor* window, const WString& folder, bool voltage_mode, bool bar_chart,
                    const Matrix& history) {
  if (window == nullptr || history.rows == 0) return;
  const double it = history.at(history.rows - 1, kTrialIteration), tr = history.at(history.rows - 1, kTrialNumber);
  auto capture = vtkSmartPointer<vtkWindowToImageFilter>::New();
  capture->SetInput(window->GetRenderWindow());
  capture->ReadFrontBufferOff();
  capture->Update();
  auto writer = vtkSmartPointer<vtkPNGWriter>::New();
  writer->SetInputConnection(capture->GetOutputPort());
  // Needed on both paths: the bar chart writes this name, the data chart reads it back. Folder,
  // mode, iteration and trial must therefore agree between the two calls.
  const WString bar_name = make_chart_file_name(folder, voltage_mode, 0, it, tr);
  if (bar_chart) {
    write_file_replacing_by_name(bar_name, [&](const WString& name) {
      writer->SetFileName(utf8_of(name).c_str());
      writer->Write();
      return writer->GetErrorCode() == 0;
    });
    return;
  }
  writer->WriteToMemoryOn();
  writer->Write();
  vtkUnsignedCharArray* png = writer->GetResult();
  if (png == nullptr || png->GetNumberOfValues() == 0) return;
  // wxImage decodes PNG only with this handler registered, and it takes over the handler's
  // ownership.
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  // The stream reads the writer's buffer without copying it, so writer must live until LoadFile
  // has finished.
  wxMemoryInputStream stream(png->GetPointer(0), static_cast<size_t>(png->GetNumberOfValues()));
  wxImage data_picture;
  if (!data_picture.LoadFile(stream, wxBITMAP_TYPE_PNG)) return;
  if (!path_exists(bar_name)) return;
  wxImage bar_picture;
  if (!bar_picture.LoadFile(to_wx_string(copy_wstring(bar_name)), wxBITMAP_TYPE_ANY)) return;
  // Both halves get the larger width: pictures of 400 by 400 and 420 by 410 make an 840 by 410
  // canvas with the data picture at x = 420.
  const int width = std::max(bar_picture.GetWidth(), data_picture.GetWidth());
  const int height = std::max(bar_picture.GetHeight(), data_picture.GetHeight());
  wxImage combined(2 * width, height);
  combined.SetRGB(wxRect(0, 0, 2 * width, height), 255, 255, 255);
  combined.Paste(bar_picture, 0, 0);
  combined.Paste(data_picture, width, 0);
  if (write_file_replacing_by_name(make_chart_file_name(folder, voltage_mode, 2, it, tr), [&](const WString& name) {
        return combined.SaveFile(to_wx_string(copy_wstring(name)), wxBITMAP_TYPE_PNG);
      })) {
    // Removed only after the combined picture was saved, so a failed save keeps the bar picture.
    remove_file(bar_name);
  }
}
