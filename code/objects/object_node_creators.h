#pragma once
// What the graphic objects create (node_creators.h): the Insert Object
// window, the point cloud's and the matrices' children, menus and buttons.
// The objects' register functions add these tables to the node types, and
// the creating code takes its types from them.
#include "code/wxvtkpanel/node_creators.h"

inline constexpr int kGraphicObjectsParent[] = {38};
// Insert Object: graphic objects, label, plane, shapes, grid, axes, the
// core sample and the point cloud.
inline constexpr int kInsertObjectTypes[] = {38, 26, 27, 30, 31, 32, 33, 34, 35, 36, 37, 5, 3, 83, 12};
// Insert Object in an injection job: penetrometer test, injection.
inline constexpr int kInsertInJobTypes[] = {82, 81};
// What a saved folder's records make in it (graphic_objects_child_type):
// folder, grid, axes, penetrometer test, core sample, injection, point
// cloud, the shapes, images and drawing.
inline constexpr int kGraphicObjectsRecordTypes[] = {38, 5, 3, 82, 83, 81, 12, 31, 32,
                                                     33, 34, 35, 36, 37, 26, 27, 30};
inline constexpr int kPointCloudParent[] = {12};
inline constexpr int kPointCloudChildTypes[] = {39};  // the colour scale
inline constexpr int kMatrix3DParent[] = {16};
// A 3D matrix's children: colour scale, delimiter, the section.
inline constexpr int kMatrix3DChildTypes[] = {39, 17, 19};
// Its menu: section, fence, isosurfaces, volume.
inline constexpr int kMatrix3DMenuTypes[] = {19, 20, 23, 18};
inline constexpr int kGridOwnerTypes[] = {7, 13, 16};  // point set, 2D and 3D matrix
inline constexpr int kAddGridTypes[] = {5};
inline constexpr int kPointSetParent[] = {7};
// The point set's colour scale and its four views.
inline constexpr int kPointSetViewTypes[] = {39, 8, 9, 10, 11};
inline constexpr int kMatrix2DParent[] = {13};
// The 2D matrix's colour scale, "View as Matrix" and "View as Contour".
inline constexpr int kMatrix2DViewTypes[] = {39, 14, 15};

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
