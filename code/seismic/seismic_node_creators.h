#pragma once
// Who creates the seismic project's node types (node_creators.h). The
// creating code takes its types from these lists.
#include "code/wxvtkpanel/nodes/node_creators.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "generated/i18n/catalog/adding_objects_to_the_scene.h"

// The Home node's "New" and "Load" of seismic data.
inline constexpr int kSeismicProjectTypes[] = {kSeismicRootNodeType};
// The root's children, in creation order.
inline constexpr int kSeismicRootChildTypes[] = {kSeismicReceiversNodeType, kSeismicSourcesNodeType,
                                                 kSeismogramListNodeType, kTopographyNodeType,
                                                 kSeismicMeshModelNodeType};
// The children of "Mesh and Model", in creation order: the settings forms,
// the mesh and the two velocity models, and the arrival-time settings beside
// the forward and inverse configurations.
inline constexpr int kSeismicMeshModelChildTypes[] = {kSeismicMeshConfigNodeType,    kSeismicModelConfigNodeType,
                                                      kSeismicMeshNodeType,          kSeismicModelVsNodeType,
                                                      kSeismicModelVpNodeType,       kSeismicForwardConfigNodeType,
                                                      kSeismicInverseConfigNodeType, kArrivalTimeNodeType,
                                                      kSeismicPrivateConfigNodeType, kTwoStationNodeType};
// What "Show Modulus" adds (Density, G, K, v, L, E, M).
inline constexpr int kSeismicModulusNodeTypes[] = {kSeismicModelDensityNodeType,     kSeismicModelShearModulusNodeType,
                                                   kSeismicModelBulkModulusNodeType, kSeismicModelPoissonRatioNodeType,
                                                   kSeismicModelLameNodeType,        kSeismicModelYoungModulusNodeType,
                                                   kSeismicModelPWaveModulusNodeType};
// The two views of the arrival-time settings node: picked, calculated.
inline constexpr int kArrivalTimeViewTypes[] = {kArrivalTimePickedNodeType, kArrivalTimeCalculatedNodeType};
// "Plot" of the seismogram list's menu.
inline constexpr int kSeismogramPlotTypes[] = {kSeismogramPlotNodeType};
// The children of the second seismic root: receivers, sources.
inline constexpr int kSeismicPointRootChildTypes[] = {kSeismicDataReceiversNodeType, kSeismicDataSourcesNodeType};

// The nodes that offer a creator.
inline constexpr int kSeismicProjectParents[] = {kHomeNodeType};
inline constexpr int kSeismicRootParent[] = {kSeismicRootNodeType};
inline constexpr int kSeismicDataRootParent[] = {kSeismicDataRootNodeType};
inline constexpr int kSeismicMeshModelParent[] = {kSeismicMeshModelNodeType};
inline constexpr int kArrivalTimeParent[] = {kArrivalTimeNodeType};
inline constexpr int kSeismogramListParent[] = {kSeismogramListNodeType};
// The model nodes: Vs, Vp and the seven of "Show Modulus".
inline constexpr int kSeismicModelNodeTypes[] = {
    kSeismicModelVsNodeType,           kSeismicModelVpNodeType,           kSeismicModelDensityNodeType,
    kSeismicModelShearModulusNodeType, kSeismicModelBulkModulusNodeType,  kSeismicModelPoissonRatioNodeType,
    kSeismicModelLameNodeType,         kSeismicModelYoungModulusNodeType, kSeismicModelPWaveModulusNodeType};
// What each model node creates with its panel: colour scale, delimiter and
// the three sections; and what its buttons add, in their order.
inline constexpr int kSeismicModelChildTypes[] = {kColourScaleNodeType, kDelimiterNodeType, kSectionNodeType};
inline constexpr NodeOffer kSeismicModelButtonOffers[] = {{&msg_add_section, kSectionNodeType},
                                                          {&msg_add_isosurface, kIsosurfacesNodeType},
                                                          {&msg_add_volume, kVolumeNodeType}};
inline constexpr auto kSeismicModelButtonTypes = created_types<kSeismicModelButtonOffers>();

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
