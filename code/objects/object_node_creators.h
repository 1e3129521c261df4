#pragma once
// What the graphic objects create (node_creators.h): the Insert Object
// window, the point cloud's and the matrices' children, menus and buttons.
// The objects' register functions add these tables to the node types, and
// the creating code takes its types from them.
#include "code/wxvtkpanel/node_creators.h"
#include "code/wxvtkpanel/node_type_ids.h"

inline constexpr int kGraphicObjectsParent[] = {kGraphicObjectsNodeType};
// Insert Object: graphic objects, label, plane, shapes, grid, axes, the
// core sample and the point cloud.
inline constexpr int kInsertObjectTypes[] = {
    kGraphicObjectsNodeType, kPictureNodeType, kMapPictureNodeType, kDxfDrawingNodeType, kLabelNodeType,
    kPlaneNodeType,          kCubeNodeType,    kSphereNodeType,     kCylinderNodeType,   kConeNodeType,
    kPyramidNodeType,        kGridNodeType,    kAxesNodeType,       kCoreSampleNodeType, kPointCloudNodeType};
// Insert Object in an injection job: penetrometer test, injection.
inline constexpr int kInsertInJobTypes[] = {kPenetrometerNodeType, kInjectionNodeType};
// What a saved folder's records make in it (graphic_objects_child_type):
// folder, grid, axes, penetrometer test, core sample, injection, point
// cloud, the shapes, images and drawing.
inline constexpr int kGraphicObjectsRecordTypes[] = {
    kGraphicObjectsNodeType, kGridNodeType,       kAxesNodeType,  kPenetrometerNodeType, kCoreSampleNodeType,
    kInjectionNodeType,      kPointCloudNodeType, kLabelNodeType, kPlaneNodeType,        kCubeNodeType,
    kSphereNodeType,         kCylinderNodeType,   kConeNodeType,  kPyramidNodeType,      kPictureNodeType,
    kMapPictureNodeType,     kDxfDrawingNodeType};
inline constexpr int kPointCloudParent[] = {kPointCloudNodeType};
inline constexpr int kPointCloudChildTypes[] = {kColourScaleNodeType};
inline constexpr int kMatrix3DParent[] = {kMatrix3DNodeType};
// A 3D matrix's children: colour scale, delimiter, the section.
inline constexpr int kMatrix3DChildTypes[] = {kColourScaleNodeType, kDelimiterNodeType, kSectionNodeType};
// Its menu: section, fence, isosurfaces, volume.
inline constexpr int kMatrix3DMenuTypes[] = {kSectionNodeType, kFenceSectionNodeType, kIsosurfacesNodeType,
                                             kVolumeNodeType};
inline constexpr int kGridOwnerTypes[] = {kPoint3DNodeType, kMatrix2DNodeType, kMatrix3DNodeType};
inline constexpr int kAddGridTypes[] = {kGridNodeType};
inline constexpr int kPointSetParent[] = {kPoint3DNodeType};
// The point set's colour scale and its four views.
inline constexpr int kPointSetViewTypes[] = {kColourScaleNodeType, kPointViewNodeType, kLineViewNodeType,
                                             kSurfaceViewNodeType, kSphereViewNodeType};
inline constexpr int kMatrix2DParent[] = {kMatrix2DNodeType};
// The 2D matrix's colour scale, "View as Matrix" and "View as Contour".
inline constexpr int kMatrix2DViewTypes[] = {kColourScaleNodeType, kMatrix2DViewNodeType, kMatrix2DContourNodeType};

inline constexpr NodeCreator kGraphicObjectCreators[] = {
    {NodeCreatorKind::kToolWindow, kGraphicObjectsParent, "Insert Object", kInsertObjectTypes},
    {NodeCreatorKind::kToolWindow, kGraphicObjectsParent, "Insert Object in a job", kInsertInJobTypes},
    {NodeCreatorKind::kChildList, kPointCloudParent, "point cloud's colour scale", kPointCloudChildTypes},
    {NodeCreatorKind::kSceneRecord, kGraphicObjectsParent, "Graphic Objects' scene records",
     kGraphicObjectsRecordTypes},
};
inline constexpr NodeCreator kModelViewCreators[] = {
    {NodeCreatorKind::kChildList, kMatrix3DParent, "3D matrix's children", kMatrix3DChildTypes},
    {NodeCreatorKind::kMenuEntry, kMatrix3DParent, "3D matrix's menu", kMatrix3DMenuTypes},
};
inline constexpr NodeCreator kMatrixPointCreators[] = {
    {NodeCreatorKind::kButton, kGridOwnerTypes, "Add Grid", kAddGridTypes},
    {NodeCreatorKind::kButton, kPointSetParent, "View as ...", kPointSetViewTypes},
    {NodeCreatorKind::kButton, kMatrix2DParent, "View as Matrix, View as Contour", kMatrix2DViewTypes},
};
