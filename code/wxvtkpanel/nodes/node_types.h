#pragma once
// The scene's node types: for each type number named in node_type_ids.h
// what the node factory needs besides the node class itself (which each
// node class registers with the factory): how the item caption is made,
// whether the user may delete the node, whether the parent item opens, the
// window-title text and whether the item carries a check box. A number
// without a row (24) has none.
#include <cstdint>

#include "code/i18n/message_entry.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "core/wstring.h"
#include "generated/i18n/catalog/data_kinds_and_project_actions.h"
#include "generated/i18n/catalog/electrodes.h"
#include "generated/i18n/catalog/graphic_object_kinds.h"
#include "generated/i18n/catalog/injection_jobs_penetrometer_tests_and_core_samples.h"
#include "generated/i18n/catalog/measurement_columns.h"
#include "generated/i18n/catalog/pointer_picker_and_planes.h"
#include "generated/i18n/catalog/scene_tree_and_view_objects.h"
#include "generated/i18n/catalog/seismic_data.h"
#include "generated/i18n/catalog/topography_mesh_and_model.h"

enum class NodeCaption : uint8_t {
  kCatalogue,       // the catalogue text in the current language
  kFixed,           // the same text in every language
  kUnique,          // base text, or base + " " + n when another item has it
  kUniqueNumbered,  // always base + " " + n
};

struct NodeTypeInfo {
  NodeCaption caption;
  const MessageEntry* entry;  // catalogue base text; null for plain texts
  const char16_t* text;       // plain base text when entry is null
  bool deletable;
  bool expand_parent;
  bool studio_title;  // window title "Sorvane Studio" when selected
};

// The title text of the ERT nodes.
inline constexpr char16_t kStudioTitle[] = u"Sorvane Studio";

// A type's row: its number (named in node_type_ids.h) and what it shows.
struct NodeTypeRow {
  int type;
  NodeTypeInfo info;
};

// The type table: a row per named type; a number without one (24) has
// none. A number given twice does not compile (node_types.cpp).
namespace node_type_table {

using C = NodeCaption;

constexpr NodeTypeInfo cat(const MessageEntry& e, bool del, bool exp, bool studio = false) {
  return {C::kCatalogue, &e, nullptr, del, exp, studio};
}
constexpr NodeTypeInfo uniq(const MessageEntry& e, bool del, bool exp) {
  return {C::kUnique, &e, nullptr, del, exp, false};
}
constexpr NodeTypeInfo blank_unique() { return {C::kUnique, nullptr, u" ", true, true, false}; }
constexpr NodeTypeInfo fixed(const char16_t* text) { return {C::kFixed, nullptr, text, false, true, false}; }

inline constexpr NodeTypeRow kRows[] = {
    {kRootNodeType, cat(msg_home, false, false)},
    {kCameraNodeType, cat(msg_camera, false, true)},
    {kOrientationNodeType, cat(msg_orientation_tools, false, true)},
    {kAxesNodeType, cat(msg_axes, false, true)},
    {kGlobalNodeType, cat(msg_global, false, false)},
    {kGridNodeType, cat(msg_grid, false, true)},
    {kPoint2DNodeType, uniq(msg_point_2d, true, true)},
    {kPoint3DNodeType, blank_unique()},
    {kPointViewNodeType, cat(msg_point, true, true)},
    {kLineViewNodeType, cat(msg_line, true, true)},
    {kSurfaceViewNodeType, cat(msg_surface, true, true)},
    {kSphereViewNodeType, cat(msg_sphere, true, true)},
    {kPointCloudNodeType, cat(msg_point_cloud, false, true)},
    {kMatrix2DNodeType, blank_unique()},
    {kMatrix2DViewNodeType, cat(msg_matrix, true, true)},
    {kMatrix2DContourNodeType, cat(msg_contour, true, true)},
    {kMatrix3DNodeType, blank_unique()},
    {kDelimiterNodeType, cat(msg_delimiter, false, false)},
    {kVolumeNodeType, cat(msg_volume, true, true)},
    {kSectionNodeType, uniq(msg_section, true, false)},
    {kFenceSectionNodeType, uniq(msg_fence_section, true, false)},
    {kSectionMatrixNodeType, cat(msg_plane, true, true)},
    {kSectionContourNodeType, cat(msg_contour, true, true)},
    {kIsosurfacesNodeType, cat(msg_isosurfaces, true, true)},
    {kAutoMapImageNodeType, uniq(msg_geographic_map_image, true, true)},
    {kPictureNodeType, uniq(msg_image, true, true)},
    {kMapPictureNodeType, uniq(msg_geographic_map_image, true, true)},
    {kDrapedPictureNodeType, uniq(msg_image, true, true)},
    {kDrapedMapPictureNodeType, uniq(msg_geographic_map_image, true, true)},
    {kDxfDrawingNodeType, uniq(msg_dxf, true, true)},
    {kLabelNodeType, uniq(msg_label, true, true)},
    {kPlaneNodeType, uniq(msg_plane_object, true, true)},
    {kCubeNodeType, uniq(msg_cube, true, true)},
    {kSphereNodeType, uniq(msg_sphere, true, true)},
    {kCylinderNodeType, uniq(msg_cylinder, true, true)},
    {kConeNodeType, uniq(msg_cone, true, true)},
    {kPyramidNodeType, uniq(msg_pyramid, true, true)},
    {kGraphicObjectsNodeType, cat(msg_graphic_objects, false, true)},
    {kColourScaleNodeType, cat(msg_colour_scale, false, false)},
    {kSeismicRootNodeType, uniq(msg_seismic_data, true, true)},
    {kSeismicDataRootNodeType, uniq(msg_seismic_data, true, true)},
    {kErtRootNodeType, {C::kUnique, &msg_ert_data, nullptr, true, true, true}},
    {kSeismicReceiversNodeType, cat(msg_receivers, false, true)},
    {kSeismicSourcesNodeType, cat(msg_sources, false, true)},
    {kSeismogramListNodeType, cat(msg_seismograms, false, true)},
    {kSeismogramPlotNodeType, cat(msg_plot, false, true)},
    {kArrivalTimeNodeType, cat(msg_arrival_times, false, true)},
    {kArrivalTimePickedNodeType, cat(msg_experimental, false, true)},
    {kArrivalTimeCalculatedNodeType, cat(msg_theoretical, false, true)},
    {kTopographyNodeType, cat(msg_topography, false, true)},
    {kTerrainLayerNodeType, cat(msg_surface, false, false)},
    {kLayerNodeType, cat(msg_layer, false, true)},
    {kLayerPointNodeType, cat(msg_point, false, true)},
    {kLayerSurfaceNodeType, cat(msg_surface, false, true)},
    {kSeismicMeshModelNodeType, cat(msg_mesh_and_model, false, true)},
    {kSeismicMeshConfigNodeType, cat(msg_mesh_configuration, false, true)},
    {kSeismicModelConfigNodeType, cat(msg_model_configuration, false, true)},
    {kSeismicMeshNodeType, cat(msg_mesh, false, true)},
    {kSeismicModelVsNodeType, fixed(u"Model Vs")},
    {kSeismicModelVpNodeType, fixed(u"Model Vp")},
    {kSeismicModelDensityNodeType, fixed(u"Model Density")},
    {kSeismicModelShearModulusNodeType, fixed(u"Model G (Shear modulus)")},
    {kSeismicModelBulkModulusNodeType, fixed(u"Model K (Bulk modulus)")},
    {kSeismicModelPoissonRatioNodeType, fixed(u"Model v (Poisson's ratio)")},
    {kSeismicModelLameNodeType, fixed(u"Model L (Lam\u00e9's first parameter)")},
    {kSeismicModelYoungModulusNodeType, fixed(u"Model E (Young's modulus)")},
    {kSeismicModelPWaveModulusNodeType, fixed(u"Model M (P-wave modulus)")},
    {kSeismicForwardConfigNodeType, fixed(u"Forward Model Configuration")},
    {kSeismicInverseConfigNodeType, fixed(u"Inverse Model Configuration")},
    {kSeismicPrivateConfigNodeType, fixed(u"Private Configuration")},
    {kTwoStationNodeType, fixed(u"Svshell Inversion")},
    {kSeismicDataReceiversNodeType, cat(msg_receivers, false, true)},
    {kSeismicDataSourcesNodeType, cat(msg_sources, false, true)},
    {kElectrodeNodeType, cat(msg_electrodes, false, true, true)},
    {kQuadrupoleNodeType, cat(msg_measurements, false, true, true)},
    {kErtTopographyNodeType, cat(msg_topography, false, true, true)},
    {kMeshModelNodeType, cat(msg_mesh_and_model, false, true, true)},
    {kMeshNodeType, cat(msg_mesh, false, true, true)},
    {kErtModelNodeType, cat(msg_model, false, true, true)},
    {kPradelNodeType, cat(msg_pradel, false, true)},
    {kInjectionNodeType, cat(msg_injections, false, true)},
    {kPenetrometerNodeType, {C::kUniqueNumbered, &msg_dpm, nullptr, false, true, false}},
    {kCoreSampleNodeType, cat(msg_core_sample, false, true)},
};

constexpr int one_past_highest_type() {
  int highest = -1;
  for (const NodeTypeRow& row : kRows) highest = row.type > highest ? row.type : highest;
  return highest + 1;
}

}  // namespace node_type_table

// One past the highest number of the table.
inline constexpr int kNodeTypeCount = node_type_table::one_past_highest_type();

// The type's row; null for numbers outside the table and for 24.
const NodeTypeInfo* node_type_info(int type) noexcept;

// The caption's base text: the catalogue text in the current language or
// the plain text.
WString node_type_base_text(const NodeTypeInfo& info) noexcept;

// The item's window-title text (empty for most types).
WString node_type_title(const NodeTypeInfo& info) noexcept;

// Every type but the root and the camera shows a check box.
inline bool node_type_has_check_box(int type) noexcept { return type != kRootNodeType && type != kCameraNodeType; }
