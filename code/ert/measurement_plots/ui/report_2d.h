#pragma once
// wxErtReport2D: one ERT survey in four linked viewports side by side, the
// measured data of every quadrupole ("Field Data:"), of the kept ones
// ("Filtered Data:"), the inverted model's section ("Inverted Section:")
// and the calculated data of the kept ones ("Calculated Data:"), all on one
// camera looking horizontally across the electrode line. The computing is
// in report_2d_layout.h; the dialog borrows the root's nodes' actors and
// changes no project data.
#include <cstdint>
#include <vector>

#include <wx/dialog.h>

#include <vtkSmartPointer.h>

class BoxGUI;
class ToolRegistry;
class dv_GUIPanel_ErtRoot;
class vtkActor;
class vtkCellArray;
class vtkDoubleArray;
class vtkMyInteractorStyleTrackballCamera;
class vtkPoints;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkPolyVertex;
class vtkRenderer;
class wxVTKRenderWindowInteractor;

// One viewport; the interactor is a toolkit window, deleted with the dialog.
struct ReportSectionView {
  wxVTKRenderWindowInteractor* interactor = nullptr;
  vtkSmartPointer<vtkMyInteractorStyleTrackballCamera> style;
  vtkSmartPointer<vtkRenderer> renderer;
};

// A data viewport: one poly-vertex cell of every point of its set.
struct ReportPointView : ReportSectionView {
  vtkSmartPointer<vtkPoints> points;
  vtkSmartPointer<vtkPolyVertex> vertex;
  vtkSmartPointer<vtkCellArray> cells;
  vtkSmartPointer<vtkPolyData> poly_data;
  vtkSmartPointer<vtkDoubleArray> values;
  vtkSmartPointer<vtkPolyDataMapper> mapper;
  vtkSmartPointer<vtkActor> actor;
};

class wxErtReport2D : public wxDialog {
 public:
  // kind 0: apparent resistivity, 1: IP.
  wxErtReport2D(wxWindow* parent, const wxString& title, long style, dv_GUIPanel_ErtRoot* root, uint64_t kind);
  ~wxErtReport2D() override;

  // Builds, then runs the modal loop.
  int ShowModal() override;
  // Layout, scenes and camera; only the first call does anything.
  void build();
  // Renders the four viewports.
  void render_all();

  dv_GUIPanel_ErtRoot* project_root = nullptr;  // borrowed
  uint64_t report_kind = 0;
  ReportPointView field_view;
  ReportPointView filtered_view;
  ReportPointView calculated_view;
  ReportSectionView section_view;

 private:
  void build_layout();
  void fill_scenes();
  void place_camera();
  bool built_ = false;
  std::vector<BoxGUI*> shown_sections_;  // whose props the section viewport shows
};

// The model tool's hooks: the report is offered for electrodes on one
// regular line along x or y, and shown modally through the dialog service.
bool report_2d_offered(dv_GUIPanel_ErtRoot* root);
void show_report_2d(wxWindow* parent, dv_GUIPanel_ErtRoot* root, int kind);
// Registers both for the model tool's "2D Report".
void register_report_2d(ToolRegistry& tools);
