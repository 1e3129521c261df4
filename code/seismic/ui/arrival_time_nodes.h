#pragma once
// The first-arrival work of a seismic project: the settings node "Arrival
// Times" (type 47) with the forward-model and inversion buttons, and its two
// views of the arrival-time table, the picked times ("Experimental", 48)
// and the calculated times ("Theoretical", 49), drawn as one curve per shot
// hanging below the receivers (500 m per second of travel time).
#include <cstdint>
#include <vector>

#include <vtkSmartPointer.h>

#include "code/seismic/ui/seismic_config_nodes.h"
#include "code/seismic/seismic_node_creators.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "core/change_stamp.h"

class NodeTypeRegistry;
class vtkActor;
class vtkCellArray;
class vtkPoints;
class vtkPolyData;
class vtkPolyDataMapper;


// The six "atinv_" settings follow the forms' takeover rule: re-read on a
// newer settings stamp, only the user's changes written back.
class dv_GUIPanel_SR_ArrivalTime : public SeismicFieldForm {
 public:
  explicit dv_GUIPanel_SR_ArrivalTime(wxWindow* parent_window);

  void build_panel() override;
  void on_run_forward_model();
  void on_run_inversion();
};

class dv_GUIPanel_SR_ArrivalTime_ExTh : public dv_GUIPanel {
 public:
  dv_GUIPanel_SR_ArrivalTime_ExTh(wxWindow* parent_window, bool picked);

  void define_properties() override;
  void build_panel() override;
  void build_pipeline() override;
  void update_view() override;
  void destroy_view() override;

  dvt_Transparency transparency;
  dvt_Color colour;
  const bool is_picked;
  uint32_t stamp = new_change_stamp();
  bool drawn = false;
  vtkSmartPointer<vtkPoints> points;
  vtkSmartPointer<vtkCellArray> lines;
  vtkSmartPointer<vtkPolyData> data;
  vtkSmartPointer<vtkPolyDataMapper> mapper;
  vtkSmartPointer<vtkActor> actor;
};

// Types 47, 48 and 49.
void register_arrival_time_nodes(NodeTypeRegistry& node_types);
