#pragma once
// The seismic project's node types that are created from lists and entries,
// and who creates them (node_creators.h). The creating code takes its types
// from these lists.
#include "code/wxvtkpanel/node_creators.h"

inline constexpr int kSeismicRootNodeType = 40;
inline constexpr int kSeismicDataRootNodeType = 41;
inline constexpr int kSeismicDataReceiversNodeType = 72;
inline constexpr int kSeismicDataSourcesNodeType = 73;
inline constexpr int kSeismogramListNodeType = 45;
inline constexpr int kSeismogramPlotNodeType = 46;
inline constexpr int kArrivalTimeNodeType = 47;
inline constexpr int kArrivalTimePickedNodeType = 48;
inline constexpr int kArrivalTimeCalculatedNodeType = 49;
inline constexpr int kSeismicMeshModelNodeType = 55;

// The Home node's "New" and "Load" of seismic data.
inline constexpr int kSeismicProjectTypes[] = {kSeismicRootNodeType};
// The root's children, in creation order.
inline constexpr int kSeismicRootChildTypes[] = {43, 44, 45, 50, 55};
// The children of "Mesh and Model", in creation order: the settings forms,
// the mesh and the two velocity models, and the arrival-time settings beside
// the forward and inverse configurations.
inline constexpr int kSeismicMeshModelChildTypes[] = {56, 57, 58, 59, 60, 68, 69, kArrivalTimeNodeType, 70, 71};
// What "Show Modulus" adds (Density, G, K, v, L, E, M).
inline constexpr int kSeismicModulusNodeTypes[] = {61, 62, 63, 64, 65, 66, 67};
// The two views of the arrival-time settings node: picked, calculated.
inline constexpr int kArrivalTimeViewTypes[] = {kArrivalTimePickedNodeType, kArrivalTimeCalculatedNodeType};
// "Plot" of the seismogram list's menu.
inline constexpr int kSeismogramPlotTypes[] = {kSeismogramPlotNodeType};
// The children of the second seismic root: receivers, sources.
inline constexpr int kSeismicPointRootChildTypes[] = {kSeismicDataReceiversNodeType, kSeismicDataSourcesNodeType};

// The nodes that offer a creator.
inline constexpr int kSeismicProjectParents[] = {0};
inline constexpr int kSeismicRootParent[] = {kSeismicRootNodeType};
inline constexpr int kSeismicDataRootParent[] = {kSeismicDataRootNodeType};
inline constexpr int kSeismicMeshModelParent[] = {kSeismicMeshModelNodeType};
inline constexpr int kArrivalTimeParent[] = {kArrivalTimeNodeType};
inline constexpr int kSeismogramListParent[] = {kSeismogramListNodeType};
// The model nodes: Vs, Vp and the seven of "Show Modulus".
inline constexpr int kSeismicModelNodeTypes[] = {59, 60, 61, 62, 63, 64, 65, 66, 67};
// What each model node creates with its panel: colour scale, delimiter and
// the three sections; and what its buttons add: section, isosurfaces, volume.
inline constexpr int kSeismicModelChildTypes[] = {39, 17, 19};
inline constexpr int kSeismicModelButtonTypes[] = {19, 23, 18};

inline constexpr NodeCreator kSeismicNodeCreators[] = {
    {NodeCreatorKind::kLoader, kSeismicProjectParents, "Home: seismic New and Load", kSeismicProjectTypes},
    {NodeCreatorKind::kChildList, kSeismicRootParent, "seismic root's children", kSeismicRootChildTypes},
    {NodeCreatorKind::kChildList, kSeismicMeshModelParent, "Mesh and Model's children", kSeismicMeshModelChildTypes},
    {NodeCreatorKind::kButton, kSeismicMeshModelParent, "Show Modulus", kSeismicModulusNodeTypes},
    {NodeCreatorKind::kChildList, kSeismicModelNodeTypes, "model node's children", kSeismicModelChildTypes},
    {NodeCreatorKind::kButton, kSeismicModelNodeTypes, "Add Section, Add Isosurface, Add Volume",
     kSeismicModelButtonTypes},
    {NodeCreatorKind::kChildList, kArrivalTimeParent, "Arrival Times' views", kArrivalTimeViewTypes},
    {NodeCreatorKind::kMenuEntry, kSeismogramListParent, "Plot", kSeismogramPlotTypes},
    {NodeCreatorKind::kChildList, kSeismicDataRootParent, "second seismic root's children",
     kSeismicPointRootChildTypes},
};
