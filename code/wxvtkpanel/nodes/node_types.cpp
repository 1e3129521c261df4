#include "code/wxvtkpanel/nodes/node_types.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

#include "code/i18n/message_catalog.h"
#include "generated/i18n/catalog/data_kinds_and_project_actions.h"
#include "generated/i18n/catalog/electrodes.h"
#include "generated/i18n/catalog/graphic_object_kinds.h"
#include "generated/i18n/catalog/injection_jobs_penetrometer_tests_and_core_samples.h"
#include "generated/i18n/catalog/measurement_columns.h"
#include "generated/i18n/catalog/pointer_picker_and_planes.h"
#include "generated/i18n/catalog/scene_tree_and_view_objects.h"
#include "generated/i18n/catalog/seismic_data.h"
#include "generated/i18n/catalog/topography_mesh_and_model.h"

namespace {

using C = NodeCaption;

constexpr NodeTypeInfo cat(const MessageEntry& e, bool del, bool exp, bool studio = false) {
  return {C::kCatalogue, &e, nullptr, del, exp, studio};
}
constexpr NodeTypeInfo uniq(const MessageEntry& e, bool del, bool exp) {
  return {C::kUnique, &e, nullptr, del, exp, false};
}
constexpr NodeTypeInfo blank_unique() { return {C::kUnique, nullptr, u" ", true, true, false}; }
constexpr NodeTypeInfo fixed(const char16_t* text) { return {C::kFixed, nullptr, text, false, true, false}; }

// A row per named type; a number without one (24) has no row in the table.
struct TypeRow {
  int type;
  NodeTypeInfo info;
};
constexpr TypeRow kRows[] = {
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

constexpr bool each_type_once() {
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    for (std::size_t j = i + 1; j < std::size(kRows); ++j) {
      if (kRows[i].type == kRows[j].type) return false;
    }
  }
  return true;
}
static_assert(each_type_once(), "a type number has two rows");

constexpr int one_past_highest_type() {
  int highest = -1;
  for (const TypeRow& row : kRows) highest = std::max(highest, row.type);
  return highest + 1;
}

}  // namespace

constexpr int kNodeTypeCount = one_past_highest_type();

namespace {

// Indexed by type number; a number without a row holds neither an entry nor
// a text.
constexpr auto kTypes = [] {
  std::array<NodeTypeInfo, kNodeTypeCount> table{};
  for (const TypeRow& row : kRows) table[static_cast<std::size_t>(row.type)] = row.info;
  return table;
}();

}  // namespace

const NodeTypeInfo* node_type_info(int type) noexcept {
  if (type < 0 || type >= kNodeTypeCount) return nullptr;
  const NodeTypeInfo& info = kTypes[type];
  if (info.entry == nullptr && info.text == nullptr) return nullptr;
  return &info;
}

WString node_type_base_text(const NodeTypeInfo& info) noexcept {
  return wstring_from_utf16(info.entry != nullptr ? tr(*info.entry) : info.text);
}

WString node_type_title(const NodeTypeInfo& info) noexcept {
  return info.studio_title ? wstring_from_utf16(kStudioTitle) : WString();
}
