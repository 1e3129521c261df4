// The untranslated program-wide texts: the properties their users rely on
// (distinct record keys and tags, one string per shared text, the composed
// update paths).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "code/i18n/scene_keys.h"
#include "code/i18n/untranslated_texts.h"
#include "code/i18n/type_tags.h"
#include "code/i18n/version_texts.h"
#include "i18n_test_text.h"

namespace program_constants_test {

namespace {

// Taking the array by reference lets N be deduced from its length, so a pointer to the first
// element would not compile here. The set holds views, which compare characters rather than
// addresses: two constants at different addresses with the same text count as a duplicate. EXPECT
// lets the loop run on, so each repeated text is reported by its own value. Entries must be
// non-null, since a view measures its length from the pointer.
template <size_t N>
void expect_distinct(const char16_t* const (&texts)[N]) {
  std::set<std::u16string_view> seen;
  for (const char16_t* t : texts) EXPECT_TRUE(seen.insert(t).second) << utf8(t);
}

TEST(SceneKeys, RecordKeysAreDistinctSoEachSubDocumentHasOneOwner) {
  // The list is kept by hand, so a new record key is checked only once it is added here.
  const char16_t* const record_keys[] = {
      scene_key_global,       scene_key_graphicdata, scene_key_ertdata,     scene_key_electrodes,
      scene_key_quadrupoles,  scene_key_topography,  scene_key_surface,     scene_key_meshmodel,
      scene_key_mesh,         scene_key_model_res,   scene_key_model_cond,  scene_key_model_ip,
      scene_key_model_sens,   scene_key_model_metal, scene_key_model_entity, scene_key_delimiter,
      scene_key_section,      scene_key_fencesection, scene_key_volume,     scene_key_isosurface,
      scene_key_pointcloud,   scene_key_basicshapes, scene_key_colorbar,    scene_key_grid,
      scene_key_axes,         scene_key_pradel_proj, scene_key_pradel_injections, scene_key_dpm,
      scene_key_coresample,
  };
  expect_distinct(record_keys);
  // The comparison is case-sensitive: only the exact spelling with a capital S is refused.
  EXPECT_NE(std::u16string_view(scene_key_section), u"Section");
}

TEST(SceneKeys, ModelRecordKeysFollowTheModelKind) {
  const char* expected[6] = {"model_res", "model_cond", "model_ip", "model_sens", "model_metal", "model_entity"};
  // The model kind is the index into the key table, so order is part of the check: kind 2 must
  // give "model_ip". Reordering the table would fail here even with the same six texts in it.
  for (int kind = 0; kind < 6; ++kind) EXPECT_EQ(utf8(scene_model_record_keys[kind]), expected[kind]);
}

TEST(SceneKeys, ShapeWordsAreDistinct) {
  // "label" and "plane" are member keys too: one string serves both roles.
  const char16_t* const shape_words[] = {scene_key_label, scene_key_plane,   scene_key_cube, scene_key_sphere,
                                         scene_key_cylinder, scene_key_cone, scene_key_pyramid, scene_key_dxf,
                                         scene_key_image, scene_key_gmapimage};
  expect_distinct(shape_words);
}

TEST(SceneKeys, AxesRecordHasThirtyPerAxisMembersXFirst) {
  // The entries stand in member order, which the index m below relies on. If
  // kAxesPerAxisMemberCount grows, a name must be added here, otherwise the last entry is null and
  // cannot be made into a string.
  const char* bases[kAxesPerAxisMemberCount] = {"name", "visible", "title", "label", "offset",
                                                "min",  "max",     "step",  "ticks", "minorticks"};
  const char* suffixes[3] = {"_x", "_y", "_z"};
  std::set<std::u16string_view> all;
  for (int axis = 0; axis < 3; ++axis) {
    for (int m = 0; m < kAxesPerAxisMemberCount; ++m) {
      // Axis 1 with member 3, for example, must hold "label" + "_y", so "label_y".
      EXPECT_EQ(utf8(scene_axes_axis_keys[axis][m]), std::string(bases[m]) + suffixes[axis]);
      all.insert(scene_axes_axis_keys[axis][m]);
    }
  }
  // Three axes times ten members. The set drops repeats, so a smaller size means two entries share
  // a text.
  EXPECT_EQ(all.size(), 30u);
  // None collides with the node's own members or "lockticks".
  for (const char16_t* own : {scene_key_name, scene_key_visible, scene_key_transparency, scene_key_color,
                              scene_key_size, scene_key_numdigit, scene_key_type, scene_key_lockticks}) {
    EXPECT_EQ(all.count(own), 0u) << utf8(own);
  }
}

TEST(SettingsKeys, TimeLapseColumnsAndOptionWordsAreDistinct) {
  expect_distinct(time_lapse_column_names);
  expect_distinct(grid_orientation_words);
  expect_distinct(seismogram_direction_words);
  expect_distinct(seismogram_area_mode_words);
  // One side is made a view so that the characters are compared; two plain pointers would compare
  // by address.
  EXPECT_NE(std::u16string_view(first_source_group_name), first_receiver_group_name);
}

TEST(SettingsKeys, InvalidCellColourTextMatchesItsComponents) {
  const std::u16string_view text = invalid_cell_colour_text;
  // ASSERT, because the reads below go up to index 6: hex(5) takes the characters at 5 and 6.
  ASSERT_EQ(text.size(), 7u);
  auto hex = [&](size_t at) {
    // Handles 0-9 and capital A-F only: "C8" gives 12 * 16 + 8 = 200, while a small 'a' would give
    // 42 instead of 10. The text therefore has to keep its capitals.
    auto digit = [](char16_t c) { return c <= u'9' ? c - u'0' : c - u'A' + 10; };
    return digit(text[at]) * 16 + digit(text[at + 1]);
  };
  EXPECT_EQ(text[0], u'#');
  EXPECT_EQ(hex(1), invalid_cell_colour.red);
  EXPECT_EQ(hex(3), invalid_cell_colour.green);
  EXPECT_EQ(hex(5), invalid_cell_colour.blue);
}

TEST(TypeTags, TagsAreDistinct) {
  const char16_t* const tags[] = {
      tag_dv_GUIPanel_HomeRoot,   tag_dv_GUIPanel_Globals,         tag_dv_GUIPanel_RootCommon,
      tag_dv_GUIPanel_ErtRoot,    tag_dv_GUIPanel_ER_Elec,         tag_dv_GUIPanel_ER_Quad,
      tag_dv_GUIPanel_ER_MeshModel, tag_dv_GUIPanel_ER_Model,      tag_dv_GUIPanel_SR_TopoLayer,
      tag_dv_GUIPanel_Data,       tag_dvp_PointCloud,              tag_dv_GUIPanel_ColorBar,
      tag_dv_GUIPanel_Matrix3D_Delimiter, tag_dvp_Matrix3D_Section, tag_dvp_Matrix3D_CurvSect,
      tag_dvp_Image_Base,         tag_dvp_ImageTex,                tag_dvp_GMapImageTex,
      tag_wxErtET_ElecTable,      tag_wxErtET_ElecEdit,            tag_wxErtET_QuadTable,
      tag_wxErtET_QuadHist,       tag_wxErtET_QuadScatter,         tag_dv_GUIPanel_Pradel,
      tag_dv_GUIPanel_Inj,        tag_dv_GUIPanel_DPM,             tag_dv_GUIPanel_CoreSample,
  };
  expect_distinct(tags);
}

TEST(VersionTexts, UpdatePathsPutTheChannelBetweenPrefixAndFile) {
  // Both channels are paired with both files. The nightly rows differ from the others only by the
  // "Nightly/" folder before an unchanged file name.
  const struct {
    bool nightly;
    UpdateFile file;
    const char* path;
  } cases[] = {
      {false, UpdateFile::kVersion, "/Tormeda/Updates/version_x64.txt"},
      {true, UpdateFile::kVersion, "/Tormeda/Updates/Nightly/version_x64.txt"},
      {false, UpdateFile::kArchive, "/Tormeda/Updates/Tormeda_x64.zip"},
      {true, UpdateFile::kArchive, "/Tormeda/Updates/Nightly/Tormeda_x64.zip"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8(update_file_path(c.nightly, c.file)), c.path);
}

}  // namespace

}  // namespace program_constants_test
