#pragma once
// What the ERT project's nodes and tools create (node_creators.h):
// register_ert_root_node and register_ert_nodes add these tables to the node
// types, and the creating code takes its types from them.
#include "code/i18n/scene_keys.h"
#include "code/objects/object_node_creators.h"
#include "code/wxvtkpanel/nodes/node_creators.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"

inline constexpr int kErtRootParent[] = {kErtRootNodeType};
// The children a root creates, in this order.
inline constexpr int kErtChildNodeTypes[] = {kGraphicObjectsNodeType, kElectrodeNodeType, kQuadrupoleNodeType,
                                             kErtTopographyNodeType, kMeshModelNodeType};
// The model nodes the root ensures for the mesh's models.
inline constexpr int kErtRootModelTypes[] = {kErtModelNodeType};
inline constexpr int kErtQuadrupoleParent[] = {kQuadrupoleNodeType};
inline constexpr int kErtQuadrupoleChildTypes[] = {kColourScaleNodeType};
inline constexpr int kErtModelParent[] = {kErtModelNodeType};
// A model node's children: colour scale, delimiter, a section across each
// axis.
inline constexpr int kErtModelChildTypes[] = {kColourScaleNodeType, kDelimiterNodeType, kSectionNodeType};
inline constexpr int kErtMeshModelParent[] = {kMeshModelNodeType};
// The mesh and model's children: its mesh, and the model nodes the root
// ensures under it.
inline constexpr int kErtMeshModelMeshType = kMeshNodeType;
inline constexpr int kErtMeshModelChildTypes[] = {kErtMeshModelMeshType, kErtModelNodeType};
inline constexpr int kTopographyGroupParents[] = {kTopographyNodeType, kErtTopographyNodeType};
// One node per layer: the first layer's type, then every later layer's
// (and "Add Layer"'s).
inline constexpr int kFirstTopographyLayerType = kTerrainLayerNodeType;
inline constexpr int kLaterTopographyLayerType = kLayerNodeType;
inline constexpr int kTopographyLayerTypes[] = {kFirstTopographyLayerType, kLaterTopographyLayerType};
constexpr int topography_layer_type(uint64_t index) {
  return index == 0 ? kFirstTopographyLayerType : kLaterTopographyLayerType;
}
inline constexpr int kErtTopographyParent[] = {kErtTopographyNodeType};
// What a saved scene's records make under a node: the mesh and model's
// model records (each a model node), the rows a model node's reader and a
// topography layer's reader (its "basicshapes" records by their shape word)
// walk.
inline constexpr int kErtMeshModelRecordTypes[] = {kErtModelNodeType};
inline constexpr NodeRecord kErtModelRecords[] = {{scene_key_section, kSectionNodeType},
                                                  {scene_key_fencesection, kFenceSectionNodeType},
                                                  {scene_key_volume, kVolumeNodeType},
                                                  {scene_key_isosurface, kIsosurfacesNodeType}};
inline constexpr auto kErtModelRecordTypes = created_types<kErtModelRecords>();
inline constexpr int kTopographyLayerParents[] = {kTerrainLayerNodeType, kLayerNodeType};
inline constexpr NodeRecord kTopographyLayerShapeRecords[] = {{scene_key_image, kDrapedPictures.file},
                                                              {scene_key_gmapimage, kDrapedPictures.map}};
inline constexpr auto kTopographyLayerRecordTypes = created_types<kTopographyLayerShapeRecords>();

inline constexpr NodeCreator kErtRootNodeCreators[] = {
    {NodeCreatorKind::kChildList, kErtRootParent, "ERT root's children", kErtChildNodeTypes},
    {NodeCreatorKind::kChildList, kErtRootParent, "ERT root's model nodes", kErtRootModelTypes},
};
inline constexpr NodeCreator kErtNodeCreators[] = {
    {NodeCreatorKind::kChildList, kErtQuadrupoleParent, "measurements' colour scale", kErtQuadrupoleChildTypes},
    {NodeCreatorKind::kChildList, kErtModelParent, "ERT model's children", kErtModelChildTypes},
    {NodeCreatorKind::kToolWindow, kErtModelParent, "model tool", kModelViewTypes},
    {NodeCreatorKind::kChildList, kErtMeshModelParent, "ERT Mesh and Model's children", kErtMeshModelChildTypes},
    {NodeCreatorKind::kChildList, kTopographyGroupParents, "Topography's layers", kTopographyLayerTypes},
    {NodeCreatorKind::kToolWindow, kErtTopographyParent, "topography tool", kDrapedPictureTypes},
    {NodeCreatorKind::kSceneRecord, kErtMeshModelParent, "ERT Mesh and Model's scene records",
     kErtMeshModelRecordTypes},
    {NodeCreatorKind::kSceneRecord, kErtModelParent, "ERT model's scene records", kErtModelRecordTypes},
    {NodeCreatorKind::kSceneRecord, kTopographyLayerParents, "topography layer's scene records",
     kTopographyLayerRecordTypes},
};
