#pragma once
// What the project roots' base creates (node_creators.h): every project
// root's Grid. register_view_nodes adds this table to the node types, and
// the root's code takes its types from it.
#include "code/wxvtkpanel/nodes/node_creators.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"

inline constexpr int kProjectRootTypes[] = {kSeismicRootNodeType, kSeismicDataRootNodeType, kErtRootNodeType};
inline constexpr int kProjectRootChildTypes[] = {kGridNodeType};

inline constexpr NodeCreator kViewNodeCreators[] = {
    {NodeCreatorKind::kChildList, kProjectRootTypes, "project root's Grid", kProjectRootChildTypes},
};
