#pragma once
// What the framework's own Global node creates (node_creators.h): Section
// nodes from its "Add Section" entry and, from a saved scene, the sections
// it held. The node type registry starts with this table, and the node's
// reader walks its record rows.
#include "code/i18n/scene_keys.h"
#include "code/wxvtkpanel/nodes/node_creators.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"

inline constexpr int kGlobalParent[] = {kGlobalNodeType};
inline constexpr int kGlobalAddSectionTypes[] = {kSectionNodeType};
// What a saved Global's records make under it.
inline constexpr NodeRecord kGlobalRecords[] = {{scene_key_section, kSectionNodeType}};
inline constexpr auto kGlobalRecordTypes = created_types<kGlobalRecords>();

inline constexpr NodeCreator kGlobalNodeCreators[] = {
    {NodeCreatorKind::kButton, kGlobalParent, "Global's Add Section", kGlobalAddSectionTypes},
    {NodeCreatorKind::kSceneRecord, kGlobalParent, "Global's scene records", kGlobalRecordTypes},
};
