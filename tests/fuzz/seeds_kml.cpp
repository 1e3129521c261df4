// Start inputs for fuzz_kml: small documents with placemarks, capitals,
// two- and three-number tuples, references, CDATA and a type declaration.
#include <string>

#include "tests/support/test_support.h"

// Writes a handful of literal documents into the given folder as numbered .kml files, each mixing
// several syntax cases so that few inputs reach many branches of a reader.
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  // In the third document the reference &#32; is a space, so 1,2&#32;3,4 holds two tuples, and the
  // CDATA adds 5,6,7 to the same element. In the fourth, &lt; puts a < before the first number.
  const char* const docs[] = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>"
      "<Placemark><name>A - 1</name><Point><coordinates>12.5,45.1,10</coordinates></Point></Placemark>"
      "<Placemark><LineString><coordinates>12.5,45.1,10 12.6,45.2,11\n12.7,45.3</coordinates></LineString>"
      "</Placemark></Document></kml>",
      "<KML><FOLDER><PLACEMARK><COORDINATES>1,2 3,4,5</COORDINATES></PLACEMARK></FOLDER></KML>",
      "<kml><coordinates>9,9</coordinates><Placemark a='1' b=\"&amp;\"><coordinates>1,2&#32;3,4<![CDATA[ 5,6,7]]>"
      "<!-- c --></coordinates></Placemark></kml>",
      "<!DOCTYPE kml [<!ENTITY e \"x\">]><kml><Placemark><coordinates>&lt;1,2</coordinates></Placemark></kml>",
      "\xEF\xBB\xBF<kml><?pi x?><Placemark><coordinates>-179.9,-80,1 179.9,84,2</coordinates></Placemark></kml>",
  };
  int n = 0;
  // Each document is passed as a C string, so it must not contain a zero byte.
  for (const char* d : docs) testsupport::write_file_bytes(std::string(argv[1]) + "/seed" + std::to_string(n++) + ".kml", d);
  return 0;
}
