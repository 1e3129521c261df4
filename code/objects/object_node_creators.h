#pragma once
// What the graphic objects create (node_creators.h): the pictures, the
// point cloud's and the matrices' children, menus and buttons. The objects'
// register functions add these tables to the node types, and the creating
// code takes its types from them (the Insert Object window declares its
// rows beside its code, graphic_objects_node.cpp).
#include <array>

#include "code/wxvtkpanel/nodes/node_creators.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "generated/i18n/catalog/adding_objects_to_the_scene.h"
#include "generated/i18n/catalog/display_modes_of_data_objects.h"

inline constexpr int kGraphicObjectsParent[] = {kGraphicObjectsNodeType};
// What the picture importers make (image_import.h): a picture file or a
// map, in the scene or draped on a surface.
struct PictureTypes {
  int file;
  int map;
};
inline constexpr PictureTypes kScenePictures{kPictureNodeType, kMapPictureNodeType};
inline constexpr PictureTypes kDrapedPictures{kDrapedPictureNodeType, kDrapedMapPictureNodeType};
constexpr std::array<int, 2> picture_types(const PictureTypes& made) { return {made.file, made.map}; }
inline constexpr auto kPictureTypes = picture_types(kScenePictures);
inline constexpr auto kDrapedPictureTypes = picture_types(kDrapedPictures);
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
// A 3D matrix's children: colour scale, delimiter, a section across each
// axis.
inline constexpr int kMatrix3DChildTypes[] = {kColourScaleNodeType, kDelimiterNodeType, kSectionNodeType};
// The views a 3D model offers, in its menu and in the ERT model tool.
inline constexpr NodeOffer kModelViewOffers[] = {{&msg_add_section, kSectionNodeType},
                                                 {&msg_add_fence_section, kFenceSectionNodeType},
                                                 {&msg_add_isosurface, kIsosurfacesNodeType},
                                                 {&msg_add_volume, kVolumeNodeType}};
inline constexpr auto kModelViewTypes = created_types<kModelViewOffers>();
inline constexpr int kGridOwnerTypes[] = {kPoint3DNodeType, kMatrix2DNodeType, kMatrix3DNodeType};
inline constexpr NodeOffer kAddGridOffers[] = {{&msg_add_grid, kGridNodeType}};
inline constexpr auto kAddGridTypes = created_types<kAddGridOffers>();
inline constexpr int kPointSetParent[] = {kPoint3DNodeType};
// The point set's colour scale and its first view.
inline constexpr int kPointSetChildTypes[] = {kColourScaleNodeType, kPointViewNodeType};
// Its "View as ..." buttons.
inline constexpr NodeOffer kPointSetViewOffers[] = {{&msg_view_as_point, kPointViewNodeType},
                                                    {&msg_view_as_line, kLineViewNodeType},
                                                    {&msg_view_as_surface, kSurfaceViewNodeType},
                                                    {&msg_view_as_sphere, kSphereViewNodeType}};
inline constexpr auto kPointSetViewTypes = created_types<kPointSetViewOffers>();
inline constexpr int kMatrix2DParent[] = {kMatrix2DNodeType};
// The 2D matrix's colour scale and its first view.
inline constexpr int kMatrix2DChildTypes[] = {kColourScaleNodeType, kMatrix2DViewNodeType};
// "View as Matrix" and "View as Contour".
inline constexpr NodeOffer kMatrix2DViewOffers[] = {{&msg_view_as_matrix, kMatrix2DViewNodeType},
                                                    {&msg_view_as_contour, kMatrix2DContourNodeType}};
inline constexpr auto kMatrix2DViewTypes = created_types<kMatrix2DViewOffers>();

inline constexpr NodeCreator kGraphicObjectCreators[] = {
    {NodeCreatorKind::kToolWindow, kGraphicObjectsParent, "Insert Object: Image, Geographic map image",
     kPictureTypes},
    {NodeCreatorKind::kChildList, kPointCloudParent, "point cloud's colour scale", kPointCloudChildTypes},
    {NodeCreatorKind::kSceneRecord, kGraphicObjectsParent, "Graphic Objects' scene records",
     kGraphicObjectsRecordTypes},
};
inline constexpr NodeCreator kModelViewCreators[] = {
    {NodeCreatorKind::kChildList, kMatrix3DParent, "3D matrix's children", kMatrix3DChildTypes},
    {NodeCreatorKind::kMenuEntry, kMatrix3DParent, "3D matrix's menu", kModelViewTypes},
};
inline constexpr NodeCreator kMatrixPointCreators[] = {
    {NodeCreatorKind::kButton, kGridOwnerTypes, "Add Grid", kAddGridTypes},
    {NodeCreatorKind::kChildList, kPointSetParent, "point set's children", kPointSetChildTypes},
    {NodeCreatorKind::kButton, kPointSetParent, "View as ...", kPointSetViewTypes},
    {NodeCreatorKind::kChildList, kMatrix2DParent, "2D matrix's children", kMatrix2DChildTypes},
    {NodeCreatorKind::kButton, kMatrix2DParent, "View as Matrix, View as Contour", kMatrix2DViewTypes},
};
