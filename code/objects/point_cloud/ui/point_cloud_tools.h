#pragma once
// The tools of a point-cloud node: the tool list ("Table", "Import",
// "Export"), the table tool with its virtual grid table, and the text
// import both the tool list and the Graphic Objects folder use.
#include <wx/grid.h>
#include <wx/weakref.h>

#include <cstdint>
#include <memory>

#include "code/objects/point_cloud/point_cloud_data.h"
#include "code/objects/point_cloud/ui/point_cloud_node.h"
#include "code/view3d/pick_append.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/wxvtkpanel/nodes/ui/edit_tool_bases.h"
#include "code/wxvtkpanel/tool_frame_size.h"

class DialogService;

// Asks the layout (only those the flags allow), then the columns of the
// delimited text file; colours are rounded and must lie in 0..255 (else
// "Error: RGB must be in the range 0-255" and false). false on Cancel. A
// layout text that matches no layout gives true with nothing filled. The
// dialogs and the box go through dialogs.
bool import_point_cloud(DialogService& dialogs, const WString& path, PointCloudColumns& out, bool no_value_layouts,
                        bool no_colour_layouts);

class wxPointCloud_ToolList : public wxPointCloudEditTool {
 public:
  wxPointCloud_ToolList(wxWindow* parent, BoxGUI* owner, dvp_PointCloud* node, ToolSlot* instance_slot);

  void open_table();
  // Appends an import; closes the window once points were appended.
  void import_points();
  // Writes the side-file text; a failed write shows "Unable to save!" and
  // leaves the window open.
  void export_points();

 private:
  dvp_PointCloud* cloud() const;
  void close_window();
};

// The grid's view of a cloud's data; formats only the cells the grid asks
// for. The node link clears itself when the node goes.
class HugePointCloudTable : public wxGridTableBase {
 public:
  explicit HugePointCloudTable(dvp_PointCloud* node_in);

  int GetNumberRows() override;
  int GetNumberCols() override;
  wxString GetValue(int row, int col) override;
  // A stored cell commits the node's data.
  void SetValue(int row, int col, const wxString& value) override;
  wxString GetColLabelValue(int col) override;

  wxWeakRef<dvp_PointCloud> node;
};

class wxPointCloud_Table : public wxPointCloudEditTool {
 public:
  static constexpr ToolFrameKind frame_kind = ToolFrameKind::kTableOrChart;

  wxPointCloud_Table(wxWindow* parent, BoxGUI* owner, dvp_PointCloud* node);
  ~wxPointCloud_Table() override;

  void update_view() override;
  // The rows selected in the grid leave the cloud (Delete key).
  void delete_selected_rows();
  // One poll of the view's last pick while append mode is on.
  void on_pick_timer();
  // The grid's rows and columns follow the table.
  void resynchronise();

  dvt_Check continuous_append;
  AppendTracker pick;
  bool append_active = false;
  wxGrid* grid = nullptr;
  std::unique_ptr<HugePointCloudTable> table;  // owned here: the grid only borrows it

 private:
  dvp_PointCloud* cloud() const;
  void keep_frame_on_top(bool on_top);
  void on_close(wxCloseEvent& event);
};
