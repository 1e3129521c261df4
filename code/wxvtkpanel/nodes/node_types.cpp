#include "code/wxvtkpanel/nodes/node_types.h"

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
constexpr NodeTypeInfo uniq(const MessageEntry& e, bool del, bool exp) { return {C::kUnique, &e, nullptr, del, exp, false}; }
constexpr NodeTypeInfo blank_unique() { return {C::kUnique, nullptr, u" ", true, true, false}; }
constexpr NodeTypeInfo fixed(const char16_t* text) { return {C::kFixed, nullptr, text, false, true, false}; }
constexpr NodeTypeInfo hole() { return {C::kFixed, nullptr, nullptr, false, false, false}; }

// Indexed by type number.
const NodeTypeInfo kTypes[kNodeTypeCount] = {
    cat(msg_home, false, false),                      // 0 scene root
    cat(msg_camera, false, true),                     // 1
    cat(msg_orientation_tools, false, true),          // 2
    cat(msg_axes, false, true),                       // 3
    cat(msg_global, false, false),                    // 4
    cat(msg_grid, false, true),                       // 5
    uniq(msg_point_2d, true, true),                   // 6
    blank_unique(),                                   // 7 Point-3D
    cat(msg_point, true, true),                       // 8
    cat(msg_line, true, true),                        // 9
    cat(msg_surface, true, true),                     // 10
    cat(msg_sphere, true, true),                      // 11
    cat(msg_point_cloud, false, true),                // 12
    blank_unique(),                                   // 13 2D matrix
    cat(msg_matrix, true, true),                      // 14
    cat(msg_contour, true, true),                     // 15
    blank_unique(),                                   // 16 3D matrix
    cat(msg_delimiter, false, false),                 // 17
    cat(msg_volume, true, true),                      // 18
    uniq(msg_section, true, false),                   // 19
    uniq(msg_fence_section, true, false),             // 20
    cat(msg_plane, true, true),                       // 21
    cat(msg_contour, true, true),                     // 22
    cat(msg_isosurfaces, true, true),                 // 23
    hole(),                                           // 24
    uniq(msg_geographic_map_image, true, true),       // 25
    uniq(msg_image, true, true),                      // 26
    uniq(msg_geographic_map_image, true, true),       // 27
    uniq(msg_image, true, true),                      // 28
    uniq(msg_geographic_map_image, true, true),       // 29
    uniq(msg_dxf, true, true),                        // 30
    uniq(msg_label, true, true),                      // 31
    uniq(msg_plane_object, true, true),               // 32
    uniq(msg_cube, true, true),                       // 33
    uniq(msg_sphere, true, true),                     // 34
    uniq(msg_cylinder, true, true),                   // 35
    uniq(msg_cone, true, true),                       // 36
    uniq(msg_pyramid, true, true),                    // 37
    cat(msg_graphic_objects, false, true),            // 38
    cat(msg_colour_scale, false, false),              // 39
    uniq(msg_seismic_data, true, true),               // 40
    uniq(msg_seismic_data, true, true),               // 41
    {C::kUnique, &msg_ert_data, nullptr, true, true, true},  // 42
    cat(msg_receivers, false, true),                  // 43
    cat(msg_sources, false, true),                    // 44
    cat(msg_seismograms, false, true),                // 45
    cat(msg_plot, false, true),                       // 46
    cat(msg_arrival_times, false, true),              // 47
    cat(msg_experimental, false, true),               // 48
    cat(msg_theoretical, false, true),                // 49
    cat(msg_topography, false, true),                 // 50
    cat(msg_surface, false, false),                   // 51
    cat(msg_layer, false, true),                      // 52
    cat(msg_point, false, true),                      // 53
    cat(msg_surface, false, true),                    // 54
    cat(msg_mesh_and_model, false, true),             // 55
    cat(msg_mesh_configuration, false, true),         // 56
    cat(msg_model_configuration, false, true),        // 57
    cat(msg_mesh, false, true),                       // 58
    fixed(u"Model Vs"),                               // 59
    fixed(u"Model Vp"),                               // 60
    fixed(u"Model Density"),                          // 61
    fixed(u"Model G (Shear modulus)"),                // 62
    fixed(u"Model K (Bulk modulus)"),                 // 63
    fixed(u"Model v (Poisson's ratio)"),              // 64
    fixed(u"Model L (Lam\u00e9's first parameter)"),  // 65
    fixed(u"Model E (Young's modulus)"),              // 66
    fixed(u"Model M (P-wave modulus)"),               // 67
    fixed(u"Forward Model Configuration"),            // 68
    fixed(u"Inverse Model Configuration"),            // 69
    fixed(u"Private Configuration"),                  // 70
    fixed(u"Svshell Inversion"),                      // 71
    cat(msg_receivers, false, true),                  // 72
    cat(msg_sources, false, true),                    // 73
    cat(msg_electrodes, false, true, true),           // 74
    cat(msg_measurements, false, true, true),         // 75
    cat(msg_topography, false, true, true),           // 76
    cat(msg_mesh_and_model, false, true, true),       // 77
    cat(msg_mesh, false, true, true),                 // 78
    cat(msg_model, false, true, true),                // 79
    cat(msg_pradel, false, true),                     // 80
    cat(msg_injections, false, true),                 // 81
    {C::kUniqueNumbered, &msg_dpm, nullptr, false, true, false},  // 82
    cat(msg_core_sample, false, true),                // 83
};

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
