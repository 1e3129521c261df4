#pragma once
// What the graphic objects create (node_creators.h): the pictures, the
// point cloud's and the matrices' children, menus and buttons. The objects'
// register functions add these tables to the node types, and the creating
// code takes its types from them (the Insert Object window declares its
// rows beside its code, graphic_objects_node.cpp).
#include <array>

#include "code/i18n/scene_keys.h"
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
// What a saved folder's records make in it (graphic_objects_child_type): a
// record by its key, a "basicshapes" record by its shape word.
inline constexpr NodeRecord kGraphicObjectsRecords[] = {
    {scene_key_graphicdata, kGraphicObjectsNodeType},
    {scene_key_grid, kGridNodeType},
    {scene_key_axes, kAxesNodeType},
    {scene_key_dpm, kPenetrometerNodeType},
    {scene_key_coresample, kCoreSampleNodeType},
    {scene_key_pradel_injections, kInjectionNodeType},
    {scene_key_pointcloud, kPointCloudNodeType},
};
inline constexpr NodeRecord kShapeRecords[] = {
    {scene_key_label, kLabelNodeType},       {scene_key_plane, kPlaneNodeType},
    {scene_key_cube, kCubeNodeType},         {scene_key_sphere, kSphereNodeType},
    {scene_key_cylinder, kCylinderNodeType}, {scene_key_cone, kConeNodeType},
    {scene_key_pyramid, kPyramidNodeType},   {scene_key_image, kScenePictures.file},
    {scene_key_gmapimage, kScenePictures.map}, {scene_key_dxf, kDxfDrawingNodeType},
};
inline constexpr auto kGraphicObjectsRecordTypes = created_types<kGraphicObjectsRecords>();
inline constexpr auto kShapeRecordTypes = created_types<kShapeRecords>();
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
    {NodeCreatorKind::kSceneRecord, kGraphicObjectsParent, "Graphic Objects' shape records", kShapeRecordTypes},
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
