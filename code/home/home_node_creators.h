#pragma once
// What the Home node and its Action Tool create (node_creators.h):
// register_home_node adds this table to the node types, and the node's code
// takes its types from it.
#include "code/wxvtkpanel/node_creators.h"

inline constexpr int kHomeParent[] = {0};
// The standing children: camera, orientation tools, axes, graphic objects.
inline constexpr int kHomeChildTypes[] = {1, 2, 3, 38};
// "New", "Open", a recent file and the command line: an ERT project.
inline constexpr int kHomeErtProjectTypes[] = {42};
// The Action Tool's injection job "New project" and "Load".
inline constexpr int kHomeJobTypes[] = {80};
// The job scene under the new job: Global, Graphic Objects, ERT project.
inline constexpr int kJobParent[] = {80};
inline constexpr int kJobSceneTypes[] = {4, 38, 42};
// Its three sections under the Global, and the penetrometer test under the
// Graphic Objects.
inline constexpr int kJobSceneGlobalParent[] = {4};
inline constexpr int kJobSceneSectionTypes[] = {19};
inline constexpr int kJobSceneObjectsParent[] = {38};
inline constexpr int kJobSceneObjectTypes[] = {82};

inline constexpr NodeCreator kHomeNodeCreators[] = {
    {NodeCreatorKind::kChildList, kHomeParent, "Home's standing children", kHomeChildTypes},
    {NodeCreatorKind::kLoader, kHomeParent, "Home: ERT New and Open", kHomeErtProjectTypes},
    {NodeCreatorKind::kToolWindow, kHomeParent, "Action Tool: injection job, Import Section", kHomeJobTypes},
    {NodeCreatorKind::kToolWindow, kJobParent, "Action Tool: the job scene", kJobSceneTypes},
    {NodeCreatorKind::kToolWindow, kJobSceneGlobalParent, "job scene's sections", kJobSceneSectionTypes},
    {NodeCreatorKind::kToolWindow, kJobSceneObjectsParent, "job scene's penetrometer test", kJobSceneObjectTypes},
};
