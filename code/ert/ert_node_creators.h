#pragma once
// What the ERT project's nodes and tools create (node_creators.h):
// register_ert_root_node and register_ert_nodes add these tables to the node
// types, and the creating code takes its types from them.
#include "code/wxvtkpanel/node_creators.h"

inline constexpr int kErtRootParent[] = {42};
// The children a root creates, in this order.
inline constexpr int kErtChildNodeTypes[] = {38, 74, 75, 76, 77};
// The model nodes the root ensures for the mesh's models.
inline constexpr int kErtRootModelTypes[] = {79};
inline constexpr int kErtQuadrupoleParent[] = {75};
inline constexpr int kErtQuadrupoleChildTypes[] = {39};  // the colour scale
inline constexpr int kErtModelParent[] = {79};
// A model node's children: colour scale, delimiter, the section.
inline constexpr int kErtModelChildTypes[] = {39, 17, 19};
// The model tool's views: section, fence, isosurfaces, volume.
inline constexpr int kErtModelViewTypes[] = {19, 20, 23, 18};
inline constexpr int kErtMeshModelParent[] = {77};
inline constexpr int kErtMeshModelChildTypes[] = {78, 79};  // mesh, model
inline constexpr int kTopographyGroupParents[] = {50, 76};
inline constexpr int kTopographyLayerTypes[] = {51, 52};  // one node per layer; "Add Layer"
inline constexpr int kErtTopographyParent[] = {76};
inline constexpr int kDrapedImageTypes[] = {28, 29};  // image, map image on a layer
// What a saved scene's records make under a node, in the order its reader
// matches them.
inline constexpr int kErtMeshModelRecordTypes[] = {79};  // the model
inline constexpr int kErtModelRecordTypes[] = {19, 20, 18, 23};  // section, fence, volume, isosurfaces
inline constexpr int kTopographyLayerParents[] = {51, 52};
inline constexpr int kTopographyLayerRecordTypes[] = {28, 29};  // draped image, map image

inline constexpr NodeCreator kErtRootNodeCreators[] = {
    {NodeCreatorKind::kChildList, kErtRootParent, "ERT root's children", kErtChildNodeTypes},
    {NodeCreatorKind::kChildList, kErtRootParent, "ERT root's model nodes", kErtRootModelTypes},
};
inline constexpr NodeCreator kErtNodeCreators[] = {
    {NodeCreatorKind::kChildList, kErtQuadrupoleParent, "measurements' colour scale", kErtQuadrupoleChildTypes},
    {NodeCreatorKind::kChildList, kErtModelParent, "ERT model's children", kErtModelChildTypes},
    {NodeCreatorKind::kToolWindow, kErtModelParent, "model tool", kErtModelViewTypes},
    {NodeCreatorKind::kChildList, kErtMeshModelParent, "ERT Mesh and Model's children", kErtMeshModelChildTypes},
    {NodeCreatorKind::kChildList, kTopographyGroupParents, "Topography's layers", kTopographyLayerTypes},
    {NodeCreatorKind::kToolWindow, kErtTopographyParent, "topography tool", kDrapedImageTypes},
    {NodeCreatorKind::kSceneRecord, kErtMeshModelParent, "ERT Mesh and Model's scene records",
     kErtMeshModelRecordTypes},
    {NodeCreatorKind::kSceneRecord, kErtModelParent, "ERT model's scene records", kErtModelRecordTypes},
    {NodeCreatorKind::kSceneRecord, kTopographyLayerParents, "topography layer's scene records",
     kTopographyLayerRecordTypes},
};
