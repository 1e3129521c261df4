/*
 * Shows a grid settling over the points of a file in a modal dialog and lets the keyboard change
 * it. The constructor loads the points and starts the grid; keys and timer are connected only when
 * both succeed. A timer tick advances the shared grid by one step and draws it at once, while a
 * key changes the same grid and requests a repaint. Both ways end in render.
 */
#include "code/extras/ui/basic_draw_pane.h"

#include <wx/dcclient.h>
#include <wx/sizer.h>

#include "code/i18n/message_catalog.h"
#include "code/i18n/untranslated_texts.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "core/text_table.h"
#include "generated/i18n/catalog/small_tools_and_pastimes.h"

namespace {

constexpr int kPaneTimerId = 1;
constexpr int kDialogX = 50;
constexpr int kDialogY = 50;
constexpr int kDialogWidth = 800;
constexpr int kDialogHeight = 600;

const wxColour kRed(255, 0, 0);
const wxColour kBlue(0, 0, 255);
const wxColour kGreen(0, 255, 0);

MeshTestKey key_of(int code) {
  switch (code) {
    case 'A': case 'a': case WXK_LEFT: return MeshTestKey::kLeft;
    case 'D': case 'd': case WXK_RIGHT: return MeshTestKey::kRight;
    case 'W': case 'w': case WXK_UP: return MeshTestKey::kUp;
    case 'S': case 's': case WXK_DOWN: return MeshTestKey::kDown;
    case 'C': case 'c': return MeshTestKey::kRemoveColumn;
    case 'R': case 'r': return MeshTestKey::kRemoveRow;
    case 'V': case 'v': return MeshTestKey::kInsertColumn;
    case 'T': case 't': return MeshTestKey::kInsertRow;
    default: return MeshTestKey::kOther;
  }
}

// The point file named by the program settings; false when there is none.
bool read_point_file(JsonValue& settings, Matrix& table) {
  WString path = read_setting(settings, setting_test_point_file);
  if (path.is_empty()) return false;
  return read_number_matrix_file(table, std::move(path));
}

}  // namespace

BasicDrawPane::BasicDrawPane(wxWindow* parent, ProgramServices& services)
    : wxPanel(parent, wxID_ANY), values(services.session.at(kMeshTestValues)), timer(this, kPaneTimerId) {
  // Bound before the load, so the pane also paints when the load fails and the constructor returns
  // early.
  Bind(wxEVT_PAINT, &BasicDrawPane::on_paint, this);
  values.node_spacing = 0;
  Matrix table;
  if (!read_point_file(services.settings.document, table) || !mesh_test_start(grid, values, table)) return;
  loaded = true;
  Bind(wxEVT_KEY_DOWN, &BasicDrawPane::on_key_down, this);
  // A close event is sent to the dialog and does not reach its children, so the handler has to sit
  // on the parent.
  parent->Bind(wxEVT_CLOSE_WINDOW, &BasicDrawPane::on_close, this);
  Bind(wxEVT_TIMER, &BasicDrawPane::on_timer, this, kPaneTimerId);
  timer.Start(kMeshTestTimerMs);
}

void BasicDrawPane::render(wxDC& dc) {
  dc.Clear();
  const Matrix& gx = grid.grid_x;
  const Matrix& gy = grid.grid_y;
  // The check follows Clear, so a pane without a grid is still wiped blank.
  if (gx.is_empty()) return;
  const MeshTestView view = mesh_test_view(grid.points);
  int x = 0, y = 0;
  dc.SetPen(wxPen(kRed, 1));
  dc.SetBrush(wxBrush(kRed));
  for (uint64_t i = 0; i < grid.points.rows; ++i) {
    mesh_test_pixel(view, grid.points.at(i, 0), grid.points.at(i, 1), x, y);
    // DrawEllipse takes the top left corner, so half the size is subtracted to centre the dot: x =
    // 100 starts it at 97.
    dc.DrawEllipse(x - 3, y - 3, 6, 6);
  }
  dc.SetPen(wxPen(kBlue, 1, wxPENSTYLE_SOLID));
  for (uint64_t r = 0; r < gx.rows; ++r) {
    for (uint64_t c = 0; c < gx.cols; ++c) {
      mesh_test_pixel(view, gx.at(r, c), gy.at(r, c), x, y);
      int px = 0, py = 0;
      // Drawing only to the left and upper neighbours covers each edge once: 3 rows by 4 columns
      // give 9 + 8 = 17 lines.
      if (c > 0) {
        mesh_test_pixel(view, gx.at(r, c - 1), gy.at(r, c - 1), px, py);
        dc.DrawLine(x, y, px, py);
      }
      if (r > 0) {
        mesh_test_pixel(view, gx.at(r - 1, c), gy.at(r - 1, c), px, py);
        dc.DrawLine(x, y, px, py);
      }
    }
  }
  // A second pass puts the nodes on top of the finished lines.
  for (uint64_t r = 0; r < gx.rows; ++r) {
    for (uint64_t c = 0; c < gx.cols; ++c) {
      const bool selected = static_cast<int64_t>(r) == grid.selected_row && static_cast<int64_t>(c) == grid.selected_col;
      const wxColour& colour = selected ? kGreen : kBlue;
      dc.SetPen(wxPen(colour, 1));
      dc.SetBrush(wxBrush(colour));
      mesh_test_pixel(view, gx.at(r, c), gy.at(r, c), x, y);
      dc.DrawEllipse(x - 2, y - 2, 4, 4);
    }
  }
}

void BasicDrawPane::on_paint(wxPaintEvent&) {
  wxPaintDC dc(this);
  render(dc);
}

void BasicDrawPane::on_timer(wxTimerEvent&) {
  // The step comes before the drawing, so the tick that reports kDone still shows the final grid.
  if (run_point_cloud_mesh_test(grid, values) == MeshStep::kDone) timer.Stop();
  // wxPaintDC is reserved for paint handlers; a drawing made from a timer needs a client DC.
  wxClientDC dc(this);
  render(dc);
}

void BasicDrawPane::on_key_down(wxKeyEvent& event) {
  mesh_test_key(grid, key_of(event.GetKeyCode()));
  Refresh();
}

void BasicDrawPane::on_close(wxCloseEvent& event) {
  // No tick may draw into a closing dialog. Skip lets the normal close handling go on.
  if (timer.IsRunning()) timer.Stop();
  event.Skip();
}

void open_test_dialog(ProgramServices& services) {
  auto* dialog = new wxDialog(nullptr, wxID_ANY, to_wx_string(std::u16string_view(tr(msg_test_dialog))),
                              wxPoint(kDialogX, kDialogY), wxSize(kDialogWidth, kDialogHeight));
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  // The dialog owns the pane as its child and the sizer through SetSizer, so Destroy frees both.
  sizer->Add(new BasicDrawPane(dialog, services), 1, wxEXPAND);
  dialog->SetSizer(sizer);
  services.dialogs->show_modal(*dialog);
  dialog->Destroy();
}
