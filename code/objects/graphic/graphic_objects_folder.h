#pragma once
// What the Graphic Objects folder (node type 38) decides without a window:
// which node a saved child record makes, and which reader an imported
// point or geometry file goes to.
#include <span>
#include <string_view>

#include "code/objects/point_cloud/point_cloud_data.h"
#include "code/wxvtkpanel/nodes/node_creators.h"
#include "core/json.h"
#include "core/wstring.h"

inline constexpr int kNoChildNodeType = kCreatesNoNode;

// The node type a child record under key makes: a "basicshapes" record by
// its text member "type" among the by_shape rows, any other by its key
// among the by_key rows. kNoChildNodeType when no row has it.
int child_record_type(std::span<const NodeRecord> by_key, std::span<const NodeRecord> by_shape, const WString& key,
                      JsonValue& record) noexcept;

// The node type a child record under key makes in the folder, by the
// folder's record rows (kGraphicObjectsRecords, kShapeRecords).
int graphic_objects_child_type(const WString& key, JsonValue& record) noexcept;

// The reader of an imported file, by its extension compared in ASCII lower
// case: "obj", "stl" and "ply" are geometry, anything else a point table.
enum class PointFileRoad { kPointTable, kObj, kStl, kPly };
PointFileRoad point_file_road(const WString& path) noexcept;

// true when the file reads and parses as a JSON document whose top-level
// member "graphicdata" is an object (what an object file holds).
bool is_graphic_objects_file(const WString& path) noexcept;
