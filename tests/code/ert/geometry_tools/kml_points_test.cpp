/*
 * Checks how KML text and files are turned into parallel arrays of longitude, latitude and
 * altitude. The helpers wrap coordinate text in a small document and turn the arrays back into
 * rows, so that tables of cases can compare them. One table fixes which elements and tuples count,
 * another which documents are refused with nothing left in the output. The last test writes a
 * temporary file, reads it, removes it and reads again.
 */
#include "code/ert/geometry_tools/kml_points.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace kml_points_test {

namespace {

struct Point {
  double lon, lat, alt;
};

// The one count() bounds the index into all three arrays, so this relies on the reader adding an
// entry to each array for every tuple, with 0 for a missing altitude.
std::vector<Point> points_of(const KmlPoints& p) {
  std::vector<Point> out;
  for (uint64_t i = 0; i < p.count(); ++i) out.push_back({p.longitude.data[i], p.latitude.data[i], p.altitude.data[i]});
  return out;
}

// The text goes in unescaped, so a case can pass references, stray ampersands or a NUL byte
// through to the parser.
std::string placemark(const std::string& coordinates) {
  return "<Placemark><Point><coordinates>" + coordinates + "</coordinates></Point></Placemark>";
}

std::string kml(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>" +
         body + "</Document></kml>";
}

}  // namespace

TEST(KmlPoints, ReadsTuplesBelowPlacemarksOnly) {
  struct Case {
    const char* name;
    std::string document;
    std::vector<Point> expected;
  };
  // Whitespace separates tuples and commas separate numbers. Of the five tokens in "1 1,2,3,4 5,6
  // 7,8,9 a,b" only 5,6 and 7,8,9 have two or three numbers. References are resolved before the
  // split: &#32; is a space that parts 1,2 from 3,4, while &#44; is a comma that joins 8 and 9
  // into one tuple.
  const Case cases[] = {
      {"three-number tuples", kml(placemark("12.5,45.1,10 12.6,45.2,11")), {{12.5, 45.1, 10}, {12.6, 45.2, 11}}},
      {"two-number tuple at altitude 0", kml(placemark("12.5,45.1\n\t12.6,45.2,3")), {{12.5, 45.1, 0}, {12.6, 45.2, 3}}},
      {"names in capitals",
       "<KML><DOCUMENT><PLACEMARK><LineString><COORDINATES>1,2,3</COORDINATES></LineString></PLACEMARK></DOCUMENT></KML>",
       {{1, 2, 3}}},
      {"mixed case, deep below the placemark",
       kml("<placeMark><MultiGeometry><Polygon><outerBoundaryIs><LinearRing><Coordinates>4,5 6,7"
           "</Coordinates></LinearRing></outerBoundaryIs></Polygon></MultiGeometry></placeMark>"),
       {{4, 5, 0}, {6, 7, 0}}},
      {"coordinates outside placemarks ignored",
       kml("<coordinates>9,9,9</coordinates><Folder><coordinates>8,8</coordinates></Folder>" + placemark("1,2,3")),
       {{1, 2, 3}}},
      {"tuples of other lengths skipped", kml(placemark("1 1,2,3,4 5,6 7,8,9 a,b")), {{5, 6, 0}, {7, 8, 9}}},
      {"character references, CDATA and comments",
       kml("<Placemark><coordinates>1,2&#32;3,4<!-- x --> <![CDATA[5,6,7]]>&#x0A;8&#44;9</coordinates></Placemark>"),
       {{1, 2, 0}, {3, 4, 0}, {5, 6, 7}, {8, 9, 0}}},
      {"byte-order mark", "\xEF\xBB\xBF" + kml(placemark("1,2")), {{1, 2, 0}}},
      {"no placemark", kml("<Folder/>"), {}},
  };
  for (const Case& c : cases) {
    KmlPoints points;
    ASSERT_TRUE(read_kml_points(c.document, points)) << c.name;
    const std::vector<Point> got = points_of(points);
    // Must stop the test on a mismatch, since the loop below indexes the expected rows by the size
    // of the result.
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      // Exact comparison works because the document text and the expected literals hold the same
      // decimals, which round to the same double.
      EXPECT_EQ(got[i].lon, c.expected[i].lon) << c.name << " " << i;
      EXPECT_EQ(got[i].lat, c.expected[i].lat) << c.name << " " << i;
      EXPECT_EQ(got[i].alt, c.expected[i].alt) << c.name << " " << i;
    }
  }
}

TEST(KmlPoints, RefusesDocumentsThatAreNotWellFormedOrUnsafe) {
  std::string deep;
  // The 300 levels are all closed again below, so the document is well formed and tests the depth
  // limit. The limit itself is not fixed here, only that this depth exceeds it.
  for (int i = 0; i < 300; ++i) deep += "<a>";
  deep += placemark("1,2");
  for (int i = 0; i < 300; ++i) deep += "</a>";
  struct Case {
    const char* name;
    std::string document;
  };
  // Element names are looked up without regard to case, yet an end tag must still match its start
  // tag exactly. In the UTF-8 case, C3 opens a two-byte sequence that 28 cannot continue. The NUL
  // case passes its length, 4, because a string built from a plain literal would end before the
  // NUL.
  const Case cases[] = {
      {"empty", ""},
      {"text only", "12.5,45.1"},
      {"unclosed element", "<kml><Placemark><coordinates>1,2</coordinates></Placemark>"},
      {"mismatched end tag", "<kml><Placemark><coordinates>1,2</Coordinates></Placemark></kml>"},
      {"two root elements", kml(placemark("1,2")) + "<kml/>"},
      {"text after the root", kml(placemark("1,2")) + "junk"},
      {"undeclared entity", kml("<Placemark><coordinates>1,2&nbsp;</coordinates></Placemark>")},
      {"declared entity is not expanded",
       "<!DOCTYPE kml [<!ENTITY c \"1,2\">]><kml><Placemark><coordinates>&c;</coordinates></Placemark></kml>"},
      {"external entity",
       "<!DOCTYPE kml [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><kml><Placemark><coordinates>&x;</coordinates>"
       "</Placemark></kml>"},
      {"reference to a forbidden character", kml("<Placemark><coordinates>1,2&#0;</coordinates></Placemark>")},
      {"invalid UTF-8", kml("<Placemark><name>\xC3\x28</name>" + std::string("<coordinates>1,2</coordinates></Placemark>"))},
      {"NUL byte", kml(placemark(std::string("1,2\0", 4)))},
      {"nesting too deep", deep},
      {"unterminated comment", "<kml><!-- </kml>"},
      {"attribute without quotes", "<kml a=b/>"},
      {"lone ampersand", kml("<Placemark><coordinates>1,2 & 3,4</coordinates></Placemark>")},
  };
  for (const Case& c : cases) {
    KmlPoints points;
    // A leftover entry goes in first, so the zero count below shows that a refusal also clears
    // what the caller had in the output.
    points.longitude.push_back(1);
    EXPECT_FALSE(read_kml_points(c.document, points)) << c.name;
    EXPECT_EQ(points.count(), 0u) << c.name;
  }
}

TEST(KmlPoints, DocumentTypeDeclarationWithoutReferencesIsSkipped) {
  KmlPoints points;
  // The comment inside the declaration holds "] >", so a skip that stopped at the first such pair
  // would end too early. The entity is declared but not referenced, which is why this document is
  // accepted.
  ASSERT_TRUE(read_kml_points("<!DOCTYPE kml [<!ENTITY c \"9,9\"> <!-- ] > -->]>" + kml(placemark("1,2")), points));
  EXPECT_EQ(points.count(), 1u);
}

TEST(KmlPoints, FileReadAsBytes) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "kml_points_test_file.kml";
  testsupport::write_file_bytes(path.string(), kml(placemark("7.5,46.25,512.5 7.6,46.3")));
  KmlPoints points;
  ASSERT_TRUE(read_kml_points_file(wstring_from_narrow(path.string().c_str()), points));
  ASSERT_EQ(points.count(), 2u);
  EXPECT_EQ(points.altitude.data[0], 512.5);
  EXPECT_EQ(points.latitude.data[1], 46.3);
  std::filesystem::remove(path);
  // With the file gone, the same path must report failure rather than success with no points.
  EXPECT_FALSE(read_kml_points_file(wstring_from_narrow(path.string().c_str()), points));
}

}  // namespace kml_points_test
