#pragma once
// The developer test pane: a modal dialog "Test" whose pane loads the
// electrodes of the point file named by the program setting
// "TestPointFile", lays a grid over them and relaxes it one step every
// 50 ms (point_cloud_mesh_test.h), drawing after each step until it settles.
// The keyboard moves the selected node and edits the grid by hand. Without a
// readable three-column point file the pane stays empty.
#include <wx/dc.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include "code/extras/point_cloud_mesh_test.h"
#include "core/json.h"

inline constexpr int kMeshTestTimerMs = 50;

class BasicDrawPane : public wxPanel {
 public:
  // services: the program's, whose settings name the point file
  // ("TestPointFile") and whose session keeps the test's values.
  BasicDrawPane(wxWindow* parent, ProgramServices& services);

  void render(wxDC& dc);
  void on_paint(wxPaintEvent& event);
  void on_timer(wxTimerEvent& event);
  void on_key_down(wxKeyEvent& event);
  void on_close(wxCloseEvent& event);

  MeshTestValues& values;
  MeshTestGrid grid;
  wxTimer timer;
  bool loaded = false;
};

// The Home node's test button: the dialog, shown modally through the
// services' dialog service and destroyed when it closes.
void open_test_dialog(ProgramServices& services);
