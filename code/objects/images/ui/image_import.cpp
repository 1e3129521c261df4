/*
 * Asks the user for a picture, as a file or as a downloaded map, and adds it to the scene as a
 * child of the calling node. Both dialogs run through that node's dialog service, and the scene
 * stays as it is when they are not confirmed. The answers are gathered in one settings record,
 * whose address goes to the node creation. The draped flag picks the node type and decides whether
 * the surface goes into the record.
 */
#include "code/objects/images/ui/image_import.h"

#include <wx/filedlg.h>

#include "code/objects/topo_layer_settings.h"
#include "code/i18n/message_catalog.h"
#include "code/objects/images/ui/dvp_image.h"
#include "code/objects/object_node_creators.h"
#include "code/objects/maps/map_tiles.h"
#include "code/objects/maps/ui/wxmapdownloader.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/path.h"
#include "generated/i18n/catalog/file_choosers.h"

namespace {

constexpr char kImageFilter[] = "Image files|*.bmp;*.jpeg;*.jpg;*.png;*.tiff;*.tif|All files (*.*)|*.*";

// The record lives on the caller's stack, so its address is good only until the caller returns.
void create_picture_node(BoxGUI* node, int type, TopoLayerSettings& settings) {
  create_scene_node(node->GetParent(), node->find_tree(), node->find_renderer(), type, node->find_tree_item(),
                    &settings);
  node->request_update(false, true);
}

const PictureTypes& pictures(bool draped) { return draped ? kDrapedPictures : kScenePictures; }

}  // namespace

void import_image_node_dialog(BoxGUI* node, bool draped, vtkAlgorithm* surface) {
  if (node == nullptr) return;
  wxFileDialog dialog(node, to_wx_string(std::u16string_view(tr(msg_choose_the_image_file_name))), wxEmptyString,
                      wxEmptyString, kImageFilter, wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR,
                      wxDefaultPosition, wxDefaultSize, "filedlg");
  if (dialog_service(*node).show_modal(dialog) != wxID_OK) return;
  TopoLayerSettings settings;
  settings.file_name = normalize_path(from_wx_string(dialog_service(*node).chosen_path(dialog)));
  settings.name = file_name(settings.file_name);
  if (draped) settings.geometry = surface;
  create_picture_node(node, pictures(draped).file, settings);
}

void import_map_image_node_dialog(BoxGUI* node, bool draped, vtkAlgorithm* surface) {
  if (node == nullptr) return;
  ProgramSettings& program = program_services(*node).settings;
  wxMapDownloader dialog(dialog_service(*node), program.paths, program.document);
  if (dialog_service(*node).show_modal(dialog) != wxID_OK) return;
  dialog.save_settings(program.document);
  const MapViewSettings& map = dialog.params;
  TopoLayerSettings settings;
  settings.file_name = normalize_path(wstring_from_utf16(map.image_path));
  settings.name = file_name(settings.file_name);
  if (draped) settings.geometry = surface;
  // The dialog's panel, while it exists, computes the placement itself; otherwise it is worked out
  // from the stored latitude, longitude, zoom and definition.
  const std::array<double, 9> placement =
      dialog.panel != nullptr ? dialog.panel->compute_map_placement()
                              : compute_map_placement(map.latitude, map.longitude, map.zoom, map.definition);
  // If the resize to nine values fails, the copy is skipped and the node is still created, without
  // this placement.
  if (settings.rototranslation.resize(9)) std::copy(placement.begin(), placement.end(), settings.rototranslation.data);
  settings.latitude = map.latitude;
  settings.longitude = map.longitude;
  settings.count = map.zoom;
  settings.kind = wstring_from_utf16(map.map_type);
  settings.larger = map.larger;
  settings.highres = map.high_resolution;
  // The record keeps the definition in one byte: 300 is stored as 255 and -1 as 0, where a bare
  // cast would wrap.
  settings.flag = static_cast<uint8_t>(std::clamp(map.definition, 0, 255));
  create_picture_node(node, pictures(draped).map, settings);
}
