#pragma once
// wxErtET_QuadHist: the histogram of one measurement quantity over the
// measurements in use, its statistics, and the limit filter that skips
// measurements ("Remove Data"): a preview on a worker thread counts what the
// rule would remove while the limits are edited, "Apply" skips them in the
// project. The "Preset" buttons store, apply and open filter presets.
//
// The window borrows its root's project data. It refreshes on the root's
// update cycle (its widgets schedule the root's update).
#include <wx/event.h>

#include <vtkSmartPointer.h>

#include "code/ert/ui/edit_tool_view.h"
#include "code/ert/measurement_filters/filter_preview.h"
#include "code/vtk/chart_gestures.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_entry.h"
#include "code/widgets/ui/dvt_group.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/wxvtkpanel/nodes/ui/edit_tool_bases.h"
#include "code/wxvtkpanel/tool_frame_size.h"

class ToolRegistry;
class dv_GUIPanel_ErtRoot;
class vtkContextView;
class vtkHistChartXY;
class vtkPlotBar;
class vtkPlotLine;
class vtkTable;
class wxButton;
class wxFrame;

class wxErtET_QuadHist : public wxErtET_VTK<wxErtEditTool_, dv_GUIPanel_ErtRoot>, public HistogramChartOwner {
 public:
  static constexpr ToolFrameKind frame_kind = ToolFrameKind::kTableOrChart;
  wxErtET_QuadHist(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root);
  ~wxErtET_QuadHist() override;

  void update_view() override;
  void build_histogram();
  void draw_selection_range(double lower, double upper) override;
  void hide_selection_range();
  void on_apply();
  uint64_t apply_filter();
  void on_unskip_all();
  void on_filter_done(wxThreadEvent& event);
  // removed -1: working.
  void show_removal_status(int64_t removed, int64_t total, int64_t skipped);
  void on_close(wxCloseEvent& event);
  void on_capture_event(wxCommandEvent&) { on_capture(); }
  void on_save_preset();
  void apply_preset();
  void edit_preset();
  WString fill_preset_list();
  // The folder of the presets (the program's data folder).
  WString preset_folder() const;

  // The chart's view of the limit fields.
  double minimum_value() override { return lower.get_value(); }
  double maximum_value() override { return upper.get_value(); }
  void set_minimum_value(double value) override { lower.set_value(value); }
  void set_maximum_value(double value) override { upper.set_value(value); }
  void show_outline(bool shown) override;

  // Null once the owner root is gone.
  dv_GUIPanel_ErtRoot* project() const;
  // The chosen quantity's name (empty past the list).
  WString quantity_name() const;

  WStringArray quantities;
  dvt_Combo quantity;
  dvt_Check reciprocal;
  dvt_Check absolute;
  dvt_Slider bar_count;
  dvt_Check log_scale;
  dvt_Group remove_group;
  dvt_Combo mode;
  dvt_Image mode_picture;
  dvt_Value lower;
  dvt_Value upper;
  dvt_Image status_picture;
  dvt_Text status_text;
  dvt_Group preset_group;
  dvt_Text statistics;
  wxButton* apply_button = nullptr;
  wxButton* save_button = nullptr;
  wxButton* execute_button = nullptr;
  wxButton* view_button = nullptr;
  wxButton* unskip_button = nullptr;

  int64_t last_quantity = -1;
  bool last_reciprocal = true;
  bool last_absolute = true;
  int64_t last_mode = -1;
  double last_min = -123456789.123456;
  double last_max = 123456789.123456;
  uint32_t window_stamp = 0;

  // What the status shows: the removal count (-1 working) of the preview
  // numbered shown_serial.
  int64_t shown_removed = -1;
  uint64_t shown_serial = 0;

  vtkSmartPointer<vtkTable> bar_table;
  vtkSmartPointer<vtkPlotBar> bars;
  vtkSmartPointer<vtkHistChartXY> chart;
  vtkSmartPointer<vtkContextView> context_view;
  vtkSmartPointer<vtkTable> selection_table;
  vtkSmartPointer<vtkPlotLine> selection;

  FilterPreview preview;
  // The editor "View ..." starts; tests name a script.
  WString preset_editor = wstring_from_utf16(u"xdg-open");

 private:
  void start_preview();
  void show_mode();
  void render_view();
  DoubleArray raw_values();
  wxWindow* close_source_ = nullptr;
};

// Opens the histogram of root's project in a new frame titled "Histogram",
// the root owning it; the frame.
wxFrame* open_histogram_filter(dv_GUIPanel_ErtRoot* root);
// Registers the histogram as the measurements launcher's "Histogram".
void register_histogram_filter(ToolRegistry& tools);

// Starts editor (a program name searched along PATH, or a path) on path
// without waiting; false when it cannot be started.
bool start_preset_editor(const WString& editor, const WString& path);
// Shared with the scatter window's "Unskip All".
void unskip_all_measurements(dv_GUIPanel_ErtRoot* root);
