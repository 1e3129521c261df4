// Start inputs for fuzz_json: the JSON fixtures of the tests (program
// layout, a foreign layout, a UTF-16 scene file) and small documents of the
// kinds the program reads: a scene, a settings file with a UTF-8 mark, a
// solver parameter file, nesting and escapes.
#include <string>

#include "tests/support/test_support.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  const char* const fixtures[] = {"core/json/all_kinds.json", "core/json/messy_input.json",
                                  "json_members/list_setters.json", "wxvtkpanel/sample_scene.json"};
  int n = 0;
  for (const char* f : fixtures) {
    testsupport::write_file_bytes(folder + "/fixture" + std::to_string(n++) + ".json",
                                  testsupport::read_file_bytes(testsupport::data_path(f)));
  }
  const char* const docs[] = {
      "{\"scene\": {\"value\": 0.5, \"a\": {\"value\": 1, \"leaf\": {\"value\": 3}}, \"a\": {\"value\": 2}}}",
      "\xEF\xBB\xBF{\r\n\"Language\": \"ITA\",\r\n\"WinPosition\": [\r\n\t10,\r\n\t20,\r\n\t800,\r\n\t600\r\n\t],\r\n"
      "\"Size3D\": 560,\r\n\"AutoUpdate\": true,\r\n\"LastUpdateCheck\": \"2026-01-01\"\r\n}",
      "{\"Electrodes\": [1, 2, 3], \"Names\": [\"A\", \"B\"], \"Flags\": [true, false], \"Spacing\": 2.5e0,"
      " \"Range\": \"1-10\", \"Empty\": [], \"Nothing\": null}",
      "{\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"v\": [[1], [\"x\"], {\"z\": 1}, null]}}}}}}",
      "{\"na\\/me\": \"q\\\" s\\/ t\\t b\\b f\\f n\\n r\\r \\\\ \\u0041\", \"\": {}, \"x\": -1.5e2,}",
  };
  for (const char* d : docs) testsupport::write_file_bytes(folder + "/doc" + std::to_string(n++) + ".json", d);
  return 0;
}
