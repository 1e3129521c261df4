#include "code/objects/graphic/graphic_objects_folder.h"

#include <string_view>

#include "code/i18n/scene_keys.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "core/json_members.h"
#include "core/path.h"
#include "core/text_file_load.h"

int shape_node_type(std::u16string_view word) noexcept {
  struct Row {
    const char16_t* word;
    int type;
  };
  static constexpr Row kRows[] = {
      {scene_key_label, kLabelNodeType},          {scene_key_plane, kPlaneNodeType},
      {scene_key_cube, kCubeNodeType},            {scene_key_sphere, kSphereNodeType},
      {scene_key_cylinder, kCylinderNodeType},    {scene_key_cone, kConeNodeType},
      {scene_key_pyramid, kPyramidNodeType},      {scene_key_image, kPictureNodeType},
      {scene_key_gmapimage, kMapPictureNodeType}, {scene_key_dxf, kDxfDrawingNodeType},
  };
  for (const Row& row : kRows) {
    if (word == std::u16string_view(row.word)) return row.type;
  }
  return kNoChildNodeType;
}

int graphic_objects_child_type(const WString& key, JsonValue& record) noexcept {
  struct Row {
    const char16_t* key;
    int type;
  };
  static constexpr Row kRows[] = {
      {scene_key_graphicdata, kGraphicObjectsNodeType},
      {scene_key_grid, kGridNodeType},
      {scene_key_axes, kAxesNodeType},
      {scene_key_dpm, kPenetrometerNodeType},
      {scene_key_coresample, kCoreSampleNodeType},
      {scene_key_pradel_injections, kInjectionNodeType},
      {scene_key_pointcloud, kPointCloudNodeType},
  };
  const std::u16string_view text = key.view();
  if (text == std::u16string_view(scene_key_basicshapes)) {
    WString word;
    if (!get_json_member_text_from_start(record, wstring_from_utf16(scene_key_type), word)) return kNoChildNodeType;
    return shape_node_type(word.view());
  }
  for (const Row& row : kRows) {
    if (text == std::u16string_view(row.key)) return row.type;
  }
  return kNoChildNodeType;
}

PointFileRoad point_file_road(const WString& path) noexcept {
  WString extension = file_extension(path);
  extension.lower_ascii();
  const std::u16string_view text = extension.view();
  if (text == u"obj") return PointFileRoad::kObj;
  if (text == u"stl") return PointFileRoad::kStl;
  if (text == u"ply") return PointFileRoad::kPly;
  return PointFileRoad::kPointTable;
}

bool is_graphic_objects_file(const WString& path) noexcept {
  WString text;
  if (!load_json_file(text, copy_wstring(path))) return false;
  JsonValue top;
  uint64_t pos = 0;
  if (!parse_json_document(top, text, pos)) return false;
  JsonValue folder;
  uint64_t at = 0;
  return get_json_member_object(top, wstring_from_utf16(scene_key_graphicdata), folder, at);
}
