#pragma once
// What the Home node and its Action Tool create (node_creators.h):
// register_home_node adds this table to the node types, and the node's code
// takes its types from it.
#include "code/wxvtkpanel/nodes/node_creators.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"

inline constexpr int kHomeParent[] = {kHomeNodeType};
// The standing children: camera, orientation tools, axes, graphic objects.
inline constexpr int kHomeChildTypes[] = {kCameraNodeType, kOrientationNodeType, kAxesNodeType,
                                          kGraphicObjectsNodeType};
// "New", "Open", a recent file and the command line: an ERT project.
inline constexpr int kHomeErtProjectTypes[] = {kErtRootNodeType};
// The Action Tool's injection job "New project" and "Load".
inline constexpr int kHomeJobTypes[] = {kPradelNodeType};
// The job scene under the new job: Global, Graphic Objects, ERT project,
// each made by its name.
inline constexpr int kJobParent[] = {kPradelNodeType};
inline constexpr int kJobSceneGlobalType = kGlobalNodeType;
inline constexpr int kJobSceneObjectsType = kGraphicObjectsNodeType;
inline constexpr int kJobSceneErtProjectType = kErtRootNodeType;
inline constexpr int kJobSceneTypes[] = {kJobSceneGlobalType, kJobSceneObjectsType, kJobSceneErtProjectType};
// Its three sections under the Global, and the penetrometer test under the
// Graphic Objects.
inline constexpr int kJobSceneGlobalParent[] = {kGlobalNodeType};
inline constexpr int kJobSceneSectionTypes[] = {kSectionNodeType};
inline constexpr int kJobSceneObjectsParent[] = {kGraphicObjectsNodeType};
inline constexpr int kJobSceneObjectTypes[] = {kPenetrometerNodeType};

inline constexpr NodeCreator kHomeNodeCreators[] = {
    {NodeCreatorKind::kChildList, kHomeParent, "Home's standing children", kHomeChildTypes},
    {NodeCreatorKind::kLoader, kHomeParent, "Home: ERT New and Open", kHomeErtProjectTypes},
    {NodeCreatorKind::kToolWindow, kHomeParent, "Action Tool: injection job, Import Section", kHomeJobTypes},
    {NodeCreatorKind::kToolWindow, kJobParent, "Action Tool: the job scene", kJobSceneTypes},
    {NodeCreatorKind::kToolWindow, kJobSceneGlobalParent, "job scene's sections", kJobSceneSectionTypes},
    {NodeCreatorKind::kToolWindow, kJobSceneObjectsParent, "job scene's penetrometer test", kJobSceneObjectTypes},
};
