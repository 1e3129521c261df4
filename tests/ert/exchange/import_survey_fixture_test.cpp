// The instrument files committed beside the import end-to-end cases are the
// ones the fixture builds (BRELITH_E2E_UPDATE=1 writes them again).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/ert/import_survey_fixture.h"

namespace import_survey_fixture_test {

namespace {

// The second member is a plain function pointer, so an entry costs nothing until the loop calls
// it, and the bytes are built again at each call.
struct Committed {
  const char* path;  // below tests/e2e/cases
  std::string (*bytes)();
};

// Many cases name the same builder, so a change to line_survey makes every file listed with it
// stale at once. Files not listed here are not compared.
const Committed kCommitted[] = {
    {"import_level0_stores_nothing/survey.rpp", survey_fixture::line_survey},
    {"import_level1_electrodes_only/survey.rpp", survey_fixture::line_survey},
    {"import_level2_quadrupoles_without_values/survey.rpp", survey_fixture::line_survey},
    {"import_level3_then_exports/survey.rpp", survey_fixture::line_survey},
    {"import_value_update/survey.rpp", survey_fixture::line_survey},
    {"import_value_update/repeat.rpp", survey_fixture::line_survey_repeated},
    {"import_value_update_bad_length/survey.rpp", survey_fixture::line_survey},
    {"import_value_update_bad_length/short.rpp", survey_fixture::line_survey_short},
    {"import_conversion_tabular_sequence/survey.rpp", survey_fixture::line_survey},
    {"import_conversion_cable_groups/survey.rpp", survey_fixture::line_survey},
    {"import_conversion_seven_columns/survey.rpp", survey_fixture::line_survey},
    {"import_conversion_electrode_missing/survey.rpp", survey_fixture::line_survey},
    {"import_conversion_ids_not_unique/survey.rpp", survey_fixture::line_survey},
    {"import_every_record_left_out_fails/survey.rpp", survey_fixture::line_survey_without_voltages},
};

TEST(ImportSurveyFixture, CommittedInstrumentFilesMatchTheFixture) {
  // The cases lie beside the test data directory, hence the step up from it.
  const std::filesystem::path cases = std::filesystem::path(testsupport::data_path("")) / ".." / "e2e" / "cases";
  const char* update = std::getenv("BRELITH_E2E_UPDATE");
  for (const Committed& c : kCommitted) {
    const std::string path = (cases / c.path).string();
    // The exact value 1 is needed; 0 or an empty value just compares. Writing comes before the
    // comparison, so an updating run also checks what reached the disk.
    if (update != nullptr && std::string(update) == "1") testsupport::write_file_bytes(path, c.bytes());
    // A failed expectation does not end the loop, so one run names each stale file.
    EXPECT_EQ(testsupport::read_file_bytes(path), c.bytes()) << c.path;
  }
}

}  // namespace

}  // namespace import_survey_fixture_test
