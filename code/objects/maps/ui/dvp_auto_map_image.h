#pragma once
// Node type 25, "Geographic Map Image" (automatic): while it is constructed
// it fetches one fixed test tile (zoom 7, column 63, row 42) from the tile
// server named in the settings into "MapImageDownload/MapTile.png" of the
// program's data folder, and reports when it cannot connect or save. It
// draws nothing and adds no widgets; everything after construction is the
// node base's behaviour. Without a configured server no connection is
// tried: "Unable to connect!" and a log line say so.
#include "code/wxvtkpanel/nodes/ui/box_gui.h"

class NodeTypeRegistry;

inline constexpr char kAutoMapTilePath[] = "/7/63/42.png";
inline constexpr int kAutoMapConnectTimeoutMs = 5000;
inline constexpr int kAutoMapConnectAttempts = 3;
inline constexpr int kAutoMapRetryPauseMs = 1000;
// The transfer after a connection, so that a stalled server cannot hold the
// program for good.
inline constexpr int kAutoMapTransferTimeoutMs = 30000;

class DialogService;
struct ProgramSettings;

class dvp_AutoMapImage : public dv_GUIPanel {
 public:
  explicit dvp_AutoMapImage(wxWindow* parent_window);

  // The node fetches the test tile as it joins the scene.
  void define_properties() override;
  // The test tile into "MapImageDownload/" of the program's data folder,
  // from the settings' "MapTileServer"; what went wrong is told through dialogs.
  void download_test_tile(ProgramSettings& settings, DialogService& dialogs);
};

// Registers the node class for type 25 with the node-type registry.
void register_auto_map_image_node(NodeTypeRegistry& node_types);
