// The record of every node kind that saves members, against small expected
// files: a new node writes its defaults byte for byte, an edited record
// loads and saves back unchanged, loading the defaults over it restores
// every member, and another node's key is refused.
#include <gtest/gtest.h>

#include <string>

#include "code/ert/ert_project_data.h"
#include "code/ert/ui/ert_nodes.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/geotech/ui/core_sample_node.h"
#include "code/geotech/ui/injection_node.h"
#include "code/geotech/ui/penetrometer_node.h"
#include "code/geotech/ui/pradel_node.h"
#include "code/objects/graphic/ui/graphic_objects_node.h"
#include "code/objects/graphic/ui/shape_nodes.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d.h"
#include "code/objects/matrix/ui/matrix3d_delimiter.h"
#include "code/view3d/ui/axes_node.h"
#include "code/view3d/ui/dv_gui_panel_color_bar.h"
#include "code/view3d/ui/view_nodes.h"
#include "code/wxvtkpanel/nodes/node_types.h"
#include "core/json.h"
#include "core/utf8_text.h"
#include "gui_support/scene_test.h"
#include "support/test_support.h"

namespace node_records_gui_test {

namespace {

// One row drives one full pass of the test below. Rows are filled by position, so the order of the
// fields matters.
struct Case {
  const char* name;  // the expected files: <name>_new.json and <name>_edited.json
  int type;
  // Not unique to a kind: the label and the cube both save under "basicshapes".
  const char16_t* key;
  // At -1, make() passes no model key to the new node; a value from 0 up is passed on.
  int model_kind = -1;  // the ERT model view's source
};

// Every kind whose record can be written without a data file beside it.
const Case kCases[] = {
    {"global", kGlobalNodeType, u"global"},
    {"graphic_objects", kGraphicObjectsNodeType, u"graphicdata"},
    {"label", kLabelNodeType, u"basicshapes"},
    {"cube", kCubeNodeType, u"basicshapes"},
    {"delimiter", kDelimiterNodeType, u"delimiter"},
    {"volume", kVolumeNodeType, u"volume"},
    {"section", kSectionNodeType, u"section"},
    {"fence_section", kFenceSectionNodeType, u"fencesection"},
    {"isosurfaces", kIsosurfacesNodeType, u"isosurface"},
    {"colour_scale", kColourScaleNodeType, u"colorbar"},
    {"axes", kAxesNodeType, u"axes"},
    {"grid", kGridNodeType, u"grid"},
    {"electrodes", kElectrodeNodeType, u"electrodes"},
    {"quadrupoles", kQuadrupoleNodeType, u"quadrupoles"},
    {"ert_topography", kErtTopographyNodeType, u"topography"},
    {"mesh_and_model", kMeshModelNodeType, u"meshmodel"},
    {"mesh", kMeshNodeType, u"mesh"},
    {"terrain_layer", kTerrainLayerNodeType, u"surface"},
    {"ert_model", kErtModelNodeType, u"model_res", kModelResistivity},
    {"ert_project", kErtRootNodeType, u"ertdata"},
    {"injection_job", kPradelNodeType, u"pradel_proj"},
    {"injections", kInjectionNodeType, u"pradel_injections"},
    {"penetrometer", kPenetrometerNodeType, u"dpm"},
    {"core_sample", kCoreSampleNodeType, u"coresample"},
};

// Writes one byte per UTF-16 unit, and '?' for a unit of 128 or above, so a character stored as a
// surrogate pair becomes two. Records are compared in this form.
std::string ascii(const WString& text) {
  std::string out;
  for (char16_t c : text.view()) out.push_back(c < 128 ? static_cast<char>(c) : '?');
  return out;
}

// Each save made through here checks the key as well as the text. The checks are EXPECT because
// ASSERT returns without a value and cannot be used in a function that returns a string; after a
// failed save the text is still returned and compared.
std::string record_text(dv_GUIPanel* node, const char16_t* expected_key) {
  WString key;
  JsonValue record;
  EXPECT_TRUE(node->save_record(key, record, WString()));
  EXPECT_EQ(std::u16string(key.view()), std::u16string(expected_key));
  return ascii(write_json_value(record));
}

// False means either that the text did not parse or that the node refused the record; the caller
// cannot tell which.
bool load_text(dv_GUIPanel* node, const char16_t* key, const std::string& text) {
  JsonValue record;
  uint64_t at = 0;
  if (!parse_json_document(record, wstring_from_utf8(text), at)) return false;
  return node->load_record(wstring_from_utf16(key), record, WString());
}

// The cube row with "new" reads node_records/cube_new.json. The bytes are compared as they are, so
// a change of spacing or an added line end in a file counts as a difference.
std::string expected(const Case& c, const char* variant) {
  return testsupport::read_file_bytes(testsupport::data_path(std::string("node_records/") + c.name + "_" + variant +
                                                             ".json"));
}

class NodeRecords : public SceneTest {
 protected:
  void SetUp() override {
    // The node types are registered before the scene opens. A row added to kCases needs the call
    // that registers its type in this list.
    register_graphic_object_nodes(services.node_types);
    register_model_view_nodes(services.node_types);
    register_view_nodes(services.node_types);
    register_color_bar_node(services.node_types);
    register_ert_root_node(services.node_types);
    register_ert_nodes(services.node_types);
    register_injection_job_nodes(services.node_types);
    open_scene();
  }
  void TearDown() override { close_scene(); }

  dv_GUIPanel* make(const Case& c) {
    // Lives only until make() returns, so the pointer given to add() is good for that call alone.
    ModelNodeKey model{c.model_kind, 0};
    dv_GUIPanel* node = add(c.type, home, c.model_kind >= 0 ? &model : nullptr);
    // Without a data file beside the record: the project's own data are
    // covered by its scene tests.
    if (auto* root = dynamic_cast<dv_GUIPanel_ErtRoot*>(node)) root->suppress_data_file = true;
    return node;
  }
};

TEST_F(NodeRecords, EveryKindSavesLoadsAndSavesTheSameBytes) {
  // Nodes are not removed between rows: each one stays under home while the later kinds are
  // tested. A failed ASSERT ends the whole loop, so the kinds after it go unchecked.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    dv_GUIPanel* node = make(c);
    ASSERT_NE(node, nullptr);
    // Taken from the node itself, so the later steps compare with what it really wrote even when
    // the expected file differs.
    const std::string fresh = record_text(node, c.key);
    EXPECT_EQ(fresh, expected(c, "new"));

    const std::string edited = expected(c, "edited");
    EXPECT_FALSE(load_text(node, u"not_a_node_key", edited));
    // A refused load must leave the node as it was, with no member changed on the way.
    EXPECT_EQ(record_text(node, c.key), fresh);
    // The same text that was refused above now loads, which shows that the refusal came from the
    // key and not from a parse error.
    ASSERT_TRUE(load_text(node, c.key, edited));
    EXPECT_EQ(record_text(node, c.key), edited);

    // The node still holds the edited values here, so a member that loading skips would keep its
    // edited value and show in the next comparison.
    ASSERT_TRUE(load_text(node, c.key, fresh));
    EXPECT_EQ(record_text(node, c.key), fresh);
  }
}

}  // namespace

}  // namespace node_records_gui_test
