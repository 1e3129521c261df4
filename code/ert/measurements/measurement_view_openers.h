#pragma once
// The windows and actions of the measurements launcher that other parts of
// the program build: each installs its entry here (at start-up or when its
// code registers); the launcher's button does nothing while its entry is
// empty. The view openers build the window in a new frame owned by the
// project root and show it.
class wxWindow;
class dv_GUIPanel_ErtRoot;

struct MeasurementViewOpeners {
  void (*pseudosection)(dv_GUIPanel_ErtRoot* root) = nullptr;
  void (*histogram)(dv_GUIPanel_ErtRoot* root) = nullptr;
  void (*scatter_plot)(dv_GUIPanel_ErtRoot* root) = nullptr;
  // Writes the measurements as an acquisition sequence; true when a file was
  // written (the launcher then closes), false after a cancel or a failure.
  bool (*export_sequence)(wxWindow* parent, dv_GUIPanel_ErtRoot* root) = nullptr;
};
MeasurementViewOpeners& measurement_view_openers();
