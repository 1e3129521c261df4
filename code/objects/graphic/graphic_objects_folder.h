#pragma once
// What the Graphic Objects folder (node type 38) decides without a window:
// which node a saved child record makes, and which reader an imported
// point or geometry file goes to.
#include "code/objects/point_cloud/point_cloud_data.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "core/json.h"
#include "core/wstring.h"

inline constexpr int kNoChildNodeType = -1;

// The node type a child record under key makes in the folder; a
// "basicshapes" record by its text member "type". kNoChildNodeType for any
// other key or shape word.
int graphic_objects_child_type(const WString& key, JsonValue& record) noexcept;

// The node type of a shape word ("label" .. "pyramid", "image",
// "gmapimage", "dxf"); kNoChildNodeType for any other text.
int shape_node_type(std::u16string_view word) noexcept;

// The reader of an imported file, by its extension compared in ASCII lower
// case: "obj", "stl" and "ply" are geometry, anything else a point table.
enum class PointFileRoad { kPointTable, kObj, kStl, kPly };
PointFileRoad point_file_road(const WString& path) noexcept;

// true when the file reads and parses as a JSON document whose top-level
// member "graphicdata" is an object (what an object file holds).
bool is_graphic_objects_file(const WString& path) noexcept;
