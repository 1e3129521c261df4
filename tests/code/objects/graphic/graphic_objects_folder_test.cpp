// The Graphic Objects folder's child table and its import road, and the
// shape record read into a display record.
#include "code/objects/graphic/graphic_objects_folder.h"

#include <gtest/gtest.h>

#include <string>

#include "code/objects/graphic/shape_record.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "core/json.h"

namespace graphic_objects_folder_test {

namespace {

// Turns a literal into a record. The text buffers are set up before parsing starts. A literal that
// does not parse is reported here without stopping the test, so look at this failure first when
// later ones follow.
JsonValue parsed(const std::u16string& text) {
  JsonValue record;
  JsonValue::init_text_buffers(record);
  uint64_t pos = 0;
  EXPECT_TRUE(parse_json_document(record, wstring_from_utf16(text), pos));
  return record;
}

// Copies the text into a standard string, so that it compares directly with a u"" literal.
std::u16string str(const WString& s) { return std::u16string(s.view()); }

TEST(GraphicObjectsFolder, ChildTableMakesTheNodeOfEachKey) {
  struct Case {
    std::u16string key;
    std::u16string record;
    int type;
  };
  // For "basicshapes" the record's type decides; for the other keys an empty record is enough. The
  // rows that give no node show that keys and types are matched with their case ("Grid", "Cube"),
  // and that an unknown, non-text or missing type is refused and not replaced by a default.
  const Case cases[] = {
      {u"graphicdata", u"{}", kGraphicObjectsNodeType},
      {u"grid", u"{}", kGridNodeType},
      {u"axes", u"{}", kAxesNodeType},
      {u"dpm", u"{}", kPenetrometerNodeType},
      {u"coresample", u"{}", kCoreSampleNodeType},
      {u"pradel_injections", u"{}", kInjectionNodeType},
      {u"pointcloud", u"{}", kPointCloudNodeType},
      {u"basicshapes", u"{\"type\": \"label\"}", kLabelNodeType},
      {u"basicshapes", u"{\"type\": \"plane\"}", kPlaneNodeType},
      {u"basicshapes", u"{\"type\": \"cube\"}", kCubeNodeType},
      {u"basicshapes", u"{\"type\": \"sphere\"}", kSphereNodeType},
      {u"basicshapes", u"{\"type\": \"cylinder\"}", kCylinderNodeType},
      {u"basicshapes", u"{\"type\": \"cone\"}", kConeNodeType},
      {u"basicshapes", u"{\"type\": \"pyramid\"}", kPyramidNodeType},
      {u"basicshapes", u"{\"type\": \"image\"}", kPictureNodeType},
      {u"basicshapes", u"{\"type\": \"gmapimage\"}", kMapPictureNodeType},
      {u"basicshapes", u"{\"type\": \"dxf\"}", kDxfDrawingNodeType},
      {u"basicshapes", u"{\"type\": \"Cube\"}", kNoChildNodeType},
      {u"basicshapes", u"{\"type\": \"torus\"}", kNoChildNodeType},
      {u"basicshapes", u"{\"type\": 33}", kNoChildNodeType},
      {u"basicshapes", u"{\"name\": \"cube\"}", kNoChildNodeType},
      {u"ertdata", u"{}", kNoChildNodeType},
      {u"Grid", u"{}", kNoChildNodeType},
  };
  for (const Case& c : cases) {
    // The record is made afresh for each row, so no case can see what a lookup did to the one
    // before.
    JsonValue record = parsed(c.record);
    EXPECT_EQ(graphic_objects_child_type(wstring_from_utf16(c.key), record), c.type)
        << std::string(c.key.begin(), c.key.end());
  }
}

TEST(GraphicObjectsFolder, ExtensionChoosesTheReaderIgnoringCase) {
  struct Case {
    const char16_t* path;
    PointFileRoad road;
  };
  // Only the ending of the last path part counts: "/d/obj" has no dot and "/d.obj/points" has one
  // just in its folder, so both fall through to the point table, as any unknown ending such as
  // .csv does.
  const Case cases[] = {
      {u"/d/Cube.OBJ", PointFileRoad::kObj},          {u"/d/part.stl", PointFileRoad::kStl},
      {u"/d/scan.Ply", PointFileRoad::kPly},          {u"/d/points.XYZ", PointFileRoad::kPointTable},
      {u"/d/data.csv", PointFileRoad::kPointTable},   {u"/d/obj", PointFileRoad::kPointTable},
      {u"/d.obj/points", PointFileRoad::kPointTable},
  };
  for (const Case& c : cases)
    EXPECT_EQ(point_file_road(wstring_from_utf16(c.path)), c.road) << str(wstring_from_utf16(c.path)).size();
}

TEST(ShapeRecord, ReadsEachMemberWithItsDefaults) {
  // Each value differs from the default it would otherwise have, so a member that is skipped shows
  // up. Transparency is stored in percent and read as a fraction, 50 becoming 0.5, and the file
  // name is put straight behind the folder, which must therefore bring its own slash.
  JsonValue record = parsed(
      u"{\"type\": \"image\", \"name\": \"Photo\", \"visible\": false, \"transparency\": 50, \"color\": [1, 2, 3], "
      u"\"size\": 4, \"rototranslation\": [1, 2, 3, 0, 0, 0, 1, 1, 1], \"coloruselut\": true, \"filename\": "
      u"\"a.png\"}");
  TopoLayerSettings settings;
  WString type;
  ASSERT_TRUE(read_shape_record(record, wstring_from_utf16(u"/scene/"), type, settings));
  EXPECT_EQ(str(type), u"image");
  EXPECT_EQ(str(settings.name), u"Photo");
  EXPECT_EQ(settings.visible, 0);
  EXPECT_DOUBLE_EQ(settings.transparency, 0.5);
  EXPECT_EQ(settings.colour.count, 3u);
  EXPECT_EQ(settings.size, 4);
  EXPECT_EQ(settings.rototranslation.count, 9u);
  EXPECT_EQ(settings.colour_uses_lut, 1);
  EXPECT_EQ(str(settings.file_name), u"/scene/a.png");

  JsonValue bare = parsed(u"{\"type\": \"cube\"}");
  TopoLayerSettings defaults;
  // The settings start with values that differ from the defaults, to tell "left alone" from
  // "reset". Without a name the old one stays, but visible, size and transparency go back to 1, 1
  // and 0, and the file name becomes the bare folder.
  defaults.name = wstring_from_utf16(u"kept");
  defaults.visible = 0;
  defaults.size = 9;
  defaults.transparency = 0.7;
  ASSERT_TRUE(read_shape_record(bare, wstring_from_utf16(u"/scene/"), type, defaults));
  EXPECT_EQ(str(defaults.name), u"kept");
  EXPECT_EQ(defaults.visible, 1);
  EXPECT_EQ(defaults.size, 1.0);
  EXPECT_EQ(defaults.transparency, 0);
  EXPECT_EQ(str(defaults.file_name), u"/scene/");
}

TEST(ShapeRecord, TransparencyIsClampedToZeroToOne) {
  struct Case {
    const char16_t* value;
    double transparency;
  };
  // The value is divided by 100 and then held within 0 and 1: 250 would be 2.5 and gives 1, -10
  // would be -0.1 and gives 0.
  const Case cases[] = {{u"50", 0.5}, {u"-10", 0}, {u"100", 1}, {u"250", 1}, {u"0", 0}};
  for (const Case& c : cases) {
    JsonValue record = parsed(std::u16string(u"{\"type\": \"cube\", \"transparency\": ") + c.value + u"}");
    TopoLayerSettings settings;
    WString type;
    ASSERT_TRUE(read_shape_record(record, WString(), type, settings));
    EXPECT_DOUBLE_EQ(settings.transparency, c.transparency) << c.transparency;
  }
}

TEST(ShapeRecord, FileNamesLeadingOutOfTheSceneFolderFailTheRead) {
  // Only a plain name in the scene folder is accepted, so even "sub/x.png", which stays below the
  // folder, is refused. The four backslashes are two in the JSON text and one in the parsed name.
  const std::u16string refused[] = {u"../x.png", u"..\\\\x.png", u"/etc/x.png", u"sub/x.png", u"..", u"."};
  for (const std::u16string& name : refused) {
    JsonValue record =
        parsed(u"{\"type\": \"image\", \"name\": \"Photo\", \"filename\": \"" + name + u"\"}");
    TopoLayerSettings settings;
    // Name and type stand before the file name in the record and are valid, so finding the old
    // values afterwards proves that the file name is checked before anything is stored.
    settings.name = wstring_from_utf16(u"before");
    WString type = wstring_from_utf16(u"old");
    EXPECT_FALSE(read_shape_record(record, wstring_from_utf16(u"/scene/"), type, settings))
        << std::string(name.begin(), name.end());
    EXPECT_EQ(str(settings.name), u"before");
    EXPECT_TRUE(settings.file_name.is_empty_text());
    EXPECT_EQ(str(type), u"old");
  }
}

TEST(ShapeRecord, WithoutTypeNothingIsRead) {
  // The record has a usable name and a transparency that would read as 0.5; both must be ignored
  // when the type is missing, and the caller's type text must survive.
  JsonValue record = parsed(u"{\"name\": \"x\", \"transparency\": 50}");
  TopoLayerSettings settings;
  settings.name = wstring_from_utf16(u"before");
  WString type = wstring_from_utf16(u"old");
  EXPECT_FALSE(read_shape_record(record, WString(), type, settings));
  EXPECT_EQ(str(settings.name), u"before");
  EXPECT_EQ(settings.transparency, 0);
  EXPECT_EQ(str(type), u"old");
}

}  // namespace

}  // namespace graphic_objects_folder_test
