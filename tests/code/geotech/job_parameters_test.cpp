// The job parameter record: defaults as stored, round trip of every field
// kind, nearest-entry reading of choices, and members that are absent, of
// another kind or out of range.
#include <gtest/gtest.h>

#include <string>

#include "code/geotech/job_parameters.h"
#include "core/json.h"
#include "core/json_members.h"

namespace job_parameters_test {

namespace {

WString w(const char16_t* s) {
  WString t;
  t.from_wide_text(s);
  return t;
}

std::u16string s(const WString& t) { return std::u16string(t.view()); }

// The document holding one member whose JSON text is value.
JsonValue document_with(const char16_t* key, const char16_t* value_json) {
  // The value goes into the text as it stands, so callers pass finished JSON: a string brings its
  // own quotes and a list its line breaks.
  JsonValue doc;
  std::u16string text = std::u16string(u"{\"") + key + u"\": " + value_json + u"}";
  uint64_t pos = 0;
  EXPECT_TRUE(parse_json_document(doc, w(text.c_str()), pos)) << std::string(text.begin(), text.end());
  return doc;
}

// Goes through the settings instead of building the list directly, so it uses the same pairing of
// names and factors by position. Entry 0 is blank, which makes Camion Grande index 1 with factor
// 2.5 and Furgone index 2 with factor 4.
JobVehicleList two_vehicles() {
  JsonValue settings;
  WStringArray names;
  names.append(w(u"Camion Grande"));
  names.append(w(u"Furgone"));
  DoubleArray factors;
  factors.push_back(2.5);
  factors.push_back(4);
  write_setting(settings, setting_job_vehicle_names, names);
  write_setting(settings, setting_job_vehicle_factors, factors);
  return job_vehicles_from_settings(settings);
}

TEST(JobParameters, DefaultsAreStoredInFieldOrderWithFourEntryArticleLists) {
  JobParameters p;
  JsonValue doc;
  // A default vehicle list holds just the blank entry, so vehicle index 0 is saved as an empty
  // string.
  ASSERT_TRUE(save_job_parameters(p, doc, JobVehicleList()));
  // Stops the test here if the count is off, because the loop below indexes the names up to that
  // count.
  ASSERT_EQ(doc.names.count, kJobParameterCount);
  for (uint64_t i = 0; i < kJobParameterCount; ++i) EXPECT_EQ(s(doc.names.data[i]), job_parameter_key(i)) << i;
  struct Case {
    const char16_t* key;
    const char16_t* text;
  };
  // The texts are the raw JSON of each value: strings keep their quotes, choices are stored as
  // text and not as an index, and article lists always have four entries, one per line.
  const Case cases[] = {
      {u"pradel_param_IDVendita", u"\"0000_000000\""},
      {u"pradel_param_Committente", u"\"\""},
      {u"pradel_param_Latitudine", u"0"},
      {u"pradel_param_LatLonZoom", u"15"},
      {u"pradel_param_TipoIntervento", u"\"\""},
      {u"pradel_param_MezzoOperativo", u"\"\""},
      {u"pradel_param_TipoArticolo", u"[\r\n\t\"\",\r\n\t\"\",\r\n\t\"\",\r\n\t\"\"\r\n\t]"},
      {u"pradel_param_NumeroLivelliContratto", u"[\r\n\t0,\r\n\t0,\r\n\t0,\r\n\t0\r\n\t]"},
      {u"pradel_param_InterventoIntegrazione", u"[\r\n\tfalse,\r\n\tfalse,\r\n\tfalse,\r\n\tfalse\r\n\t]"},
      {u"pradel_param_EstensioneFinale", u"[\r\n\t0,\r\n\t0,\r\n\t0,\r\n\t0\r\n\t]"},
      {u"pradel_param_VegetazioneArborea", u"false"},
      {u"pradel_param_CoefficienteRigonfiamento", u"0"},
  };
  for (const Case& c : cases) {
    // The index is compared as unsigned, so a negative result would turn into a huge number and
    // fail the check before it is used to read a value.
    const int64_t i = find_json_member_index(doc, w(c.key), true);
    ASSERT_LT(static_cast<uint64_t>(i), kJobParameterCount) << std::string(c.key, c.key + 10);
    EXPECT_EQ(s(doc.values.data[i]), c.text) << i;
  }
}

TEST(JobParameters, EveryFieldKindSurvivesARoundTrip) {
  const JobVehicleList vehicles = two_vehicles();
  JobParameters p;
  p.pradel_param_IDVendita = w(u"1234_567890");
  // Quotes, a backslash and a letter outside ASCII must survive being escaped on writing and
  // restored on reading.
  p.pradel_param_Committente = w(u"Comune \"di\" Brà\\");
  p.pradel_param_Latitudine = 45.123456789012;
  p.pradel_param_Longitudine = -7.5;
  // This is 2^64 - 1, which a double cannot hold; the nearest double is 2^64, already too large
  // for the field. That is why the last check of this test also accepts 15, the default left in
  // place when the stored value is refused.
  p.pradel_param_LatLonZoom = 18446744073709551615ull;
  p.pradel_param_TipoIntervento = 3;
  // Index 2 is Furgone. The file carries the vehicle's name, so the index means something only
  // together with the vehicle list.
  p.pradel_param_MezzoOperativo = 2;
  p.pradel_param_MezzoSupporto = 1;
  // Four different entries in each list would reveal values that are swapped or copied from one
  // article to another.
  p.pradel_param_TipoArticolo = {1, 2, 3, 4};
  p.pradel_param_SpecificaIntervento = {9, 0, 7, 1};
  p.pradel_param_NumeroLivelliContratto = {20, 0, 3, 1};
  p.pradel_param_InterventoIntegrazione = {1, 0, 0, 1};
  p.pradel_param_EstensioneFinale = {12.5, 0, 1e-9, 3e12};
  p.pradel_param_VerificaImpiantiRaccolta = 1;
  p.pradel_param_ClassificazioneGTR = 17;
  p.pradel_param_CoefficienteRigonfiamento = 0.25;
  JsonValue doc;
  ASSERT_TRUE(save_job_parameters(p, doc, vehicles));
  // Through the text, as a file would carry it.
  JsonValue read_doc;
  uint64_t pos = 0;
  ASSERT_TRUE(parse_json_document(read_doc, write_json_value(doc), pos));
  JobParameters q;
  // The same vehicle list has to be given on saving and on loading; with another one, the stored
  // names could come back as other indices.
  load_job_parameters(q, read_doc, vehicles);
  EXPECT_EQ(s(q.pradel_param_IDVendita), u"1234_567890");
  EXPECT_EQ(s(q.pradel_param_Committente), u"Comune \"di\" Brà\\");
  // This comparison allows a difference in the last few bits, while the simpler values below are
  // compared exactly.
  EXPECT_DOUBLE_EQ(q.pradel_param_Latitudine, 45.123456789012);
  EXPECT_EQ(q.pradel_param_Longitudine, -7.5);
  EXPECT_EQ(q.pradel_param_TipoIntervento, 3u);
  EXPECT_EQ(q.pradel_param_MezzoOperativo, 2u);
  EXPECT_EQ(q.pradel_param_MezzoSupporto, 1u);
  EXPECT_EQ(q.pradel_param_TipoArticolo, (ArticleIndices{1, 2, 3, 4}));
  EXPECT_EQ(q.pradel_param_SpecificaIntervento, (ArticleIndices{9, 0, 7, 1}));
  EXPECT_EQ(q.pradel_param_NumeroLivelliContratto, (ArticleIndices{20, 0, 3, 1}));
  EXPECT_EQ(q.pradel_param_InterventoIntegrazione, (ArticleFlags{1, 0, 0, 1}));
  // Very small and very large lengths have to come back exactly, not just close.
  EXPECT_EQ(q.pradel_param_EstensioneFinale, (ArticleReals{12.5, 0, 1e-9, 3e12}));
  EXPECT_EQ(q.pradel_param_VerificaImpiantiRaccolta, 1);
  EXPECT_EQ(q.pradel_param_ClassificazioneGTR, 17u);
  EXPECT_EQ(q.pradel_param_CoefficienteRigonfiamento, 0.25);
  // The largest unsigned value prints whole and reads back in range or not
  // at all: either way the field holds an unsigned value it was given.
  EXPECT_TRUE(q.pradel_param_LatLonZoom == 15 || q.pradel_param_LatLonZoom >= 18446744073709549568ull);
}

TEST(JobParameters, StoredChoicesReadAsTheNearestEntry) {
  struct Case {
    const char16_t* key;
    const char16_t* stored;
    // A pointer to member lets one table cover several fields, as long as each of them is a
    // uint64_t index.
    uint64_t JobParameters::*field;
    uint64_t expected;
  };
  // Matching ignores the case of A-Z and tolerates misspelling: "Ripetizion" lacks its last letter
  // and still gives 2, and "Camion Grosso" is closer to Camion Grande than to Furgone, so it gives
  // 1. Every stored string therefore ends up as some entry, and an unknown text is never reported
  // as an error.
  const Case cases[] = {
      {u"pradel_param_TipoIntervento", u"\"RIPETIZIONE\"", &JobParameters::pradel_param_TipoIntervento, 2},
      {u"pradel_param_TipoIntervento", u"\"Ripetizion\"", &JobParameters::pradel_param_TipoIntervento, 2},
      {u"pradel_param_Discretizzazione", u"\"Opzione 3\"", &JobParameters::pradel_param_Discretizzazione, 1},
      {u"pradel_param_ClassificazioneGTR", u"\"c1ai\"", &JobParameters::pradel_param_ClassificazioneGTR, 11},
      {u"pradel_param_ClassificazioneGTR", u"\"\"", &JobParameters::pradel_param_ClassificazioneGTR, 0},
      {u"pradel_param_MezzoOperativo", u"\"FURGONE\"", &JobParameters::pradel_param_MezzoOperativo, 2},
      {u"pradel_param_MezzoOperativo", u"\"Camion Grosso\"", &JobParameters::pradel_param_MezzoOperativo, 1},
  };
  const JobVehicleList vehicles = two_vehicles();
  for (const Case& c : cases) {
    JsonValue doc = document_with(c.key, c.stored);
    JobParameters p;
    // The marker 5 is none of the expected results, so the empty string that must read as 0 proves
    // that the field was really written.
    p.*c.field = 5;
    load_job_parameters(p, doc, vehicles);
    EXPECT_EQ(p.*c.field, c.expected) << std::string(c.stored, c.stored + 6);
  }
  // Only A-Z are lowered: an accented capital stays itself.
  EXPECT_EQ(find_nearest_entry(w(u"\u00c0"), gtr_classes), 0u);
  // A list without entries gives index 0, so a caller must not take the result as proof that entry
  // 0 exists.
  EXPECT_EQ(find_nearest_entry(w(u"x"), ChoiceList{nullptr, 0}), 0u);
}

TEST(JobParameters, WrongKindsAbsentMembersAndOutOfRangeValuesLeaveFieldsAlone) {
  struct Case {
    const char16_t* key;
    const char16_t* stored;
  };
  // Each member is not a value the field can take; every field keeps its
  // marker value below.
  const Case cases[] = {
      {u"pradel_param_Latitudine", u"\"45.1\""},
      {u"pradel_param_LatLonZoom", u"-3"},
      {u"pradel_param_LatLonZoom", u"1e30"},
      {u"pradel_param_LatLonZoom", u"\"12\""},
      {u"pradel_param_Committente", u"12"},
      {u"pradel_param_VegetazioneArborea", u"1"},
      {u"pradel_param_TipoArticolo", u"\"Vimbel\""},
      {u"pradel_param_EstensioneFinale", u"7"},
      {u"pradel_param_NumeroLivelliContratto", u"[\r\n\t-1,\r\n\t2.9,\r\n\t1e40\r\n\t]"},
      {u"other", u"1"},
  };
  for (const Case& c : cases) {
    JsonValue doc = document_with(c.key, c.stored);
    JobParameters p;
    // The fields start away from their defaults, so a load that reset them would be noticed as
    // well as one that took the bad value.
    p.pradel_param_Latitudine = 9;
    p.pradel_param_LatLonZoom = 7;
    p.pradel_param_Committente = w(u"kept");
    p.pradel_param_VegetazioneArborea = 1;
    p.pradel_param_TipoArticolo = {4, 3, 2, 1};
    p.pradel_param_EstensioneFinale = {1, 2, 3, 4};
    p.pradel_param_NumeroLivelliContratto = {5, 6, 7, 8};
    // Loading changes only the fields for which the document has a usable value. A caller that
    // wants defaults for the rest has to start from a new JobParameters.
    load_job_parameters(p, doc, JobVehicleList());
    EXPECT_EQ(p.pradel_param_Latitudine, 9);
    EXPECT_EQ(p.pradel_param_LatLonZoom, 7u);
    EXPECT_EQ(s(p.pradel_param_Committente), u"kept");
    EXPECT_EQ(p.pradel_param_VegetazioneArborea, 1);
    EXPECT_EQ(p.pradel_param_TipoArticolo, (ArticleIndices{4, 3, 2, 1}));
    EXPECT_EQ(p.pradel_param_EstensioneFinale, (ArticleReals{1, 2, 3, 4}));
    // Only the entry that is a whole number in range is taken.
    const bool mixed = std::u16string(c.key) == u"pradel_param_NumeroLivelliContratto";
    // The list [-1, 2.9, 1e40] is judged entry by entry: 2.9 is cut to 2 and stored, -1 and 1e40
    // leave 5 and 7 as they were, and the fourth entry, which the list lacks, stays 8.
    EXPECT_EQ(p.pradel_param_NumeroLivelliContratto, (ArticleIndices{5, mixed ? 2u : 6u, 7, 8}));
  }
}

TEST(JobParameters, ArticleListsOfOtherLengthsKeepFourEntries) {
  struct Case {
    const char16_t* stored;
    ArticleReals expected;
  };
  // Entries are taken by position up to the fourth. Two stored values replace the first two and
  // leave 3 and 4, six values lose their last two, and an empty list changes nothing.
  const Case cases[] = {
      {u"[\r\n\t10,\r\n\t20\r\n\t]", {10, 20, 3, 4}},
      {u"[\r\n\t10,\r\n\t20,\r\n\t30,\r\n\t40,\r\n\t50,\r\n\t60\r\n\t]", {10, 20, 30, 40}},
      {u"[]", {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    JsonValue doc = document_with(u"pradel_param_EstensioneFinale", c.stored);
    JobParameters p;
    p.pradel_param_EstensioneFinale = {1, 2, 3, 4};
    load_job_parameters(p, doc, JobVehicleList());
    EXPECT_EQ(p.pradel_param_EstensioneFinale, c.expected);
  }
  // The same rule holds for lists of choices: the one stored name is looked up as entry 2, and the
  // other three articles keep their 3.
  JsonValue doc = document_with(u"pradel_param_Articolo", u"[\r\n\t\"Pavimentazione\"\r\n\t]");
  JobParameters p;
  p.pradel_param_Articolo = {3, 3, 3, 3};
  load_job_parameters(p, doc, JobVehicleList());
  EXPECT_EQ(p.pradel_param_Articolo, (ArticleIndices{2, 3, 3, 3}));
}

TEST(JobVehicles, TheSettingGivesEntryZeroThenThePairedVehicles) {
  // Even without settings there is one entry, the blank one, so index 0 can always be used.
  EXPECT_EQ(JobVehicleList().size(), 1u);
  const JobVehicleList v = two_vehicles();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(s(v.names.data[0]), u"");
  EXPECT_EQ(s(v.names.data[2]), u"Furgone");
  EXPECT_EQ(v.factor(0), 0);
  EXPECT_EQ(v.factor(1), 2.5);
  // An index past the end gives factor 0 instead of reading outside the list, so a stale vehicle
  // index does no harm here.
  EXPECT_EQ(v.factor(9), 0);
  // Lists of unequal length pair up to the shorter; a negative factor is 0.
  JsonValue settings;
  WStringArray names;
  names.append(w(u"a"));
  names.append(w(u"b"));
  names.append(w(u"c"));
  DoubleArray factors;
  // This factor belongs to the first name, "a". It is read as 0 and its vehicle is kept, so the
  // vehicles after it do not move to other indices.
  factors.push_back(-1);
  factors.push_back(3);
  write_setting(settings, setting_job_vehicle_names, names);
  write_setting(settings, setting_job_vehicle_factors, factors);
  const JobVehicleList u = job_vehicles_from_settings(settings);
  // Two factors for three names give two pairs, a and b; together with the blank entry that makes
  // 3, and "c" is dropped.
  ASSERT_EQ(u.size(), 3u);
  EXPECT_EQ(u.factor(1), 0);
  EXPECT_EQ(u.factor(2), 3);
}

}  // namespace

}  // namespace job_parameters_test
