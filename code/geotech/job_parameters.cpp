/*
 * Saving and loading both walk one table, kFields, which ties each stored key to a kind and to a
 * pointer to the matching JobParameters member. Choices are indices in memory and texts in the
 * document: entry_text converts on the way out and nearest_of on the way in, both turning to the
 * vehicle list when a field names no fixed list. The vehicle list is therefore built from the
 * settings first and passed to either call. Loading writes into an existing record, so the
 * defaults set at construction remain wherever the document gives no usable value.
 */
#include "code/geotech/job_parameters.h"

#include <cmath>
#include <utility>

#include "core/json_members.h"
#include "ert/exchange/profile_order.h"

namespace {

// Stored jobs hold these texts, not their positions. Reordering entries leaves old files readable,
// while rewording one makes the old text resolve to whichever entry is then nearest. The empty
// text must stay at index 0, because that is the value a new record starts with.
constexpr const char16_t* kInterventionKinds[] = {
    u"", u"Nuovo intervento", u"Ripetizione", u"Nuovo intervento (abbinato a Ripetizione)", u"Indagini",
    u"Ert di verifica", u"Integrazione"};
constexpr const char16_t* kDiscretisation[] = {u"", u"Opzione 1", u"Opzione 2"};
constexpr const char16_t* kArticleMethods[] = {u"", u"Soil Stabilization", u"Vimbel", u"Soil Stabilization + Vimbel",
                                               u"Fravolt"};
constexpr const char16_t* kArticleKinds[] = {u"", u"Fondazione", u"Pavimentazione", u"Trave porta muro"};
constexpr const char16_t* kArticleSpecifications[] = {
    u"",
    u"ml fondazioni continue: ordinaria / trave rovescia",
    u"ml trave porta muro tra plinti",
    u"mq pavimentazione civile",
    u"mq pavimentazione industriale",
    u"mq pavimentazione aeroportuale",
    u"mq pavimentazione stradale",
    u"mq fondazionioni isolate: plinti",
    u"mq fondazioni continue: platea / soletta nervata",
    u"ml tramezze / muri divisori"};
constexpr const char16_t* kTrsValidation[] = {u"",
                                              u"Secondo P7 - VIMBEL con Remota",
                                              u"Secondo P7 - VIMBEL senza Remota",
                                              u"Secondo P7 - VIMBEL senza Remota (progettato con Remota)",
                                              u"Secondo P7 - Soil Stabilization",
                                              u"Secondo P7 - Misto",
                                              u"Confronto ERT in valori assoluti"};
constexpr const char16_t* kGtrClasses[] = {u"",   u"A1", u"A2", u"A3", u"A4",   u"B1",   u"B2",   u"B3",   u"B4",
                                           u"B5", u"B6", u"C1Ai", u"C1Bi", u"C2Ai", u"C2Bi", u"D1", u"D2", u"D3"};
// Positions pair with the results of plasticity_grade_index: an index of 5 gives 2, the entry
// "Mediamente Plastico". A new grade has to be added in both places.
constexpr const char16_t* kPlasticityGrades[] = {u"", u"Non Plastico", u"Mediamente Plastico", u"Plastico",
                                                 u"Molto Plastico"};
// Positions pair with the results of soil_category_index: a value of 1.5 gives 3, the "Sol sablo
// argileux" entry.
constexpr const char16_t* kSoilCategories[] = {u"",
                                               u"Sol insensible \u00e0 l'eau",
                                               u"Sol sablo limoneux, sensible \u00e0 l'eau",
                                               u"Sol sablo argileux, peu plastiques",
                                               u"Sol limoneux de plasticit\u00e9 moyenne",
                                               u"Sol argileux",
                                               u"Sol tr\u00e8s argileux"};

// N is deduced from the array, so the count follows the entries without upkeep. The result keeps
// only a pointer, so the array passed in must live as long as the list does, as the
// namespace-scope arrays above do.
template <uint64_t N>
constexpr ChoiceList list_of(const char16_t* const (&texts)[N]) {
  return ChoiceList{texts, N};
}

}  // namespace

const ChoiceList job_intervention_kinds = list_of(kInterventionKinds);
const ChoiceList job_discretisation_options = list_of(kDiscretisation);
const ChoiceList article_methods = list_of(kArticleMethods);
const ChoiceList article_kinds = list_of(kArticleKinds);
const ChoiceList article_specifications = list_of(kArticleSpecifications);
const ChoiceList trs_validation_criteria = list_of(kTrsValidation);
const ChoiceList gtr_classes = list_of(kGtrClasses);
const ChoiceList plasticity_grades = list_of(kPlasticityGrades);
const ChoiceList gtr_soil_categories = list_of(kSoilCategories);

// Giving both arrays an entry here makes index 0 mean "no vehicle" and lets later appends land at
// the same index in each.
JobVehicleList::JobVehicleList() noexcept {
  names.resize(1);
  factors.push_back(0.0);
}

// The bound comes from factors itself, the array being read, so any index a record holds can be
// passed in.
double JobVehicleList::factor(uint64_t index) const noexcept {
  return index < factors.count ? factors.data[index] : 0.0;
}

JobVehicleList job_vehicles_from_settings(JsonValue& settings) noexcept {
  JobVehicleList out;
  const WStringArray names = read_setting(settings, setting_job_vehicle_names);
  const DoubleArray factors = read_setting(settings, setting_job_vehicle_factors);
  // Pairs are matched by position, and a surplus on either side is dropped. Three names with two
  // factors give a list of size 3: the empty entry 0 and two vehicles, the first stored one at
  // index 1.
  const uint64_t n = names.count < factors.count ? names.count : factors.count;
  for (uint64_t i = 0; i < n; ++i) {
    const double f = factors.data[i];
    if (!out.names.append(copy_wstring(names.data[i]))) break;
    if (!out.factors.push_back(std::isfinite(f) && f >= 0 ? f : 0.0)) {
      // The name went in before its factor failed, so it is taken out again to keep the two arrays
      // equally long. The pairs added so far are still returned.
      out.names.resize(out.factors.count);
      break;
    }
  }
  return out;
}

namespace {

// Scans the whole list and returns the closest entry however far away it is; there is no distance
// limit. In the GTR list an unknown "A5" is 2 edits from the empty entry and 1 from "A1", so the
// result is 1. "B5" is also 1 edit away but comes later, and the strict comparison keeps the
// earlier entry. Empty text matches entry 0 of the fixed lists exactly.
template <class Entry>
uint64_t nearest_index(const WString& text, uint64_t count, Entry&& entry) noexcept {
  WString wanted = copy_wstring(text);
  wanted.lower_ascii();
  uint64_t best = 0;
  uint64_t best_distance = UINT64_MAX;
  for (uint64_t i = 0; i < count; ++i) {
    WString candidate = entry(i);
    candidate.lower_ascii();
    // The text is copied for each comparison because it is needed again in the next round, while
    // the candidate is finished with and can be moved.
    const uint64_t d = edit_distance(copy_wstring(wanted), std::move(candidate));
    if (d < best_distance) {
      best_distance = d;
      best = i;
    }
  }
  return best;
}

}  // namespace

uint64_t find_nearest_entry(const WString& text, const ChoiceList& list) noexcept {
  return nearest_index(text, list.count, [&](uint64_t i) { return wstring_from_utf16(list.texts[i]); });
}

uint64_t find_nearest_entry(const WString& text, const WStringArray& list) noexcept {
  return nearest_index(text, list.count, [&](uint64_t i) { return copy_wstring(list.data[i]); });
}

// The default already has the shape is_valid_id_vendita accepts: four digits, '_' and six digits.
JobParameters::JobParameters() noexcept { pradel_param_IDVendita.from_wide_text(u"0000_000000"); }

namespace {

// The kind decides which member pointer of a Field is followed. Those ending in 4 are the
// per-article forms, with one value for each of four articles.
enum class Kind : uint8_t { kText, kReal, kUnsigned, kFlag, kChoice, kChoice4, kUnsigned4, kReal4, kFlag4 };

// One stored field; list is null for a choice among the job vehicles.
struct Field {
  const char16_t* key;
  Kind kind;
  const ChoiceList* list;
  // Only the pointer that fits the kind is set and the others stay null, so following one that
  // does not belong to the kind is undefined. kChoice shares whole with kUnsigned, and kChoice4
  // shares wholes with kUnsigned4. The helpers below fill these by position, so inserting or
  // moving a pointer here means changing their runs of nullptr too.
  WString JobParameters::*text = nullptr;
  double JobParameters::*real = nullptr;
  uint64_t JobParameters::*whole = nullptr;
  uint8_t JobParameters::*flag = nullptr;
  ArticleIndices JobParameters::*wholes = nullptr;
  ArticleReals JobParameters::*reals = nullptr;
  ArticleFlags JobParameters::*flags = nullptr;
};

using P = JobParameters;
constexpr Field text_field(const char16_t* k, WString P::*m) { return {k, Kind::kText, nullptr, m}; }
constexpr Field real_field(const char16_t* k, double P::*m) { return {k, Kind::kReal, nullptr, nullptr, m}; }
constexpr Field whole_field(const char16_t* k, uint64_t P::*m) {
  return {k, Kind::kUnsigned, nullptr, nullptr, nullptr, m};
}
constexpr Field flag_field(const char16_t* k, uint8_t P::*m) {
  return {k, Kind::kFlag, nullptr, nullptr, nullptr, nullptr, m};
}
// A null list selects the vehicles, which are known only at run time and so cannot be named in the
// table.
constexpr Field choice_field(const char16_t* k, const ChoiceList* l, uint64_t P::*m) {
  return {k, Kind::kChoice, l, nullptr, nullptr, m};
}
constexpr Field choices_field(const char16_t* k, const ChoiceList* l, ArticleIndices P::*m) {
  return {k, Kind::kChoice4, l, nullptr, nullptr, nullptr, nullptr, m};
}
constexpr Field wholes_field(const char16_t* k, ArticleIndices P::*m) {
  return {k, Kind::kUnsigned4, nullptr, nullptr, nullptr, nullptr, nullptr, m};
}
constexpr Field reals_field(const char16_t* k, ArticleReals P::*m) {
  return {k, Kind::kReal4, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, m};
}
constexpr Field flags_field(const char16_t* k, ArticleFlags P::*m) {
  return {k, Kind::kFlag4, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, m};
}

// Expands to two arguments, the key and the member pointer, so the two cannot differ: PP(Litotipo)
// gives u"pradel_param_Litotipo" and &P::pradel_param_Litotipo. Choice rows spell both out because
// the list stands between them. Renaming a member used through PP also renames its key, and values
// stored under the old key are then no longer found.
#define PP(name) u"pradel_param_" #name, &P::pradel_param_##name
// Row order is both the order of writing and the index job_parameter_key takes. The size is fixed
// by kJobParameterCount: an extra row does not compile until the count is raised, but a missing
// one would leave a last row with a null key.
const Field kFields[kJobParameterCount] = {
    text_field(PP(IDVendita)),
    text_field(PP(Committente)),
    text_field(PP(m_Progettista)),
    text_field(PP(DirettoreLavori)),
    text_field(PP(CoordinatoreSicurezza)),
    real_field(PP(Latitudine)),
    real_field(PP(Longitudine)),
    whole_field(PP(LatLonZoom)),
    text_field(PP(LatLonMapType)),
    whole_field(PP(NumLivFuoriTerra)),
    whole_field(PP(NumLivInterrati)),
    choice_field(u"pradel_param_TipoIntervento", &job_intervention_kinds, &P::pradel_param_TipoIntervento),
    choice_field(u"pradel_param_MezzoOperativo", nullptr, &P::pradel_param_MezzoOperativo),
    choice_field(u"pradel_param_MezzoSupporto", nullptr, &P::pradel_param_MezzoSupporto),
    text_field(PP(ContestoAmbientale)),
    choice_field(u"pradel_param_Discretizzazione", &job_discretisation_options, &P::pradel_param_Discretizzazione),
    text_field(PP(Litotipo)),
    choices_field(u"pradel_param_TipoArticolo", &article_methods, &P::pradel_param_TipoArticolo),
    choices_field(u"pradel_param_Articolo", &article_kinds, &P::pradel_param_Articolo),
    choices_field(u"pradel_param_SpecificaIntervento", &article_specifications, &P::pradel_param_SpecificaIntervento),
    wholes_field(PP(NumeroLivelliContratto)),
    flags_field(PP(InterventoIntegrazione)),
    reals_field(PP(EstensioneDaContratto)),
    reals_field(PP(EstensioneInizialeVerificataTRS)),
    reals_field(PP(EstensioneFinale)),
    reals_field(PP(EstensioneMassimoCedimento)),
    reals_field(PP(QuotaStratoPerforatoTrapano)),
    flags_field(PP(InterventoCorpoAggiunto)),
    choices_field(u"pradel_param_ValidazioneInterventoTRS", &trs_validation_criteria,
                  &P::pradel_param_ValidazioneInterventoTRS),
    text_field(PP(DescrizionePosizionamentoERT3D)),
    text_field(PP(ConsiderazioniModelloGeologico)),
    text_field(PP(ProgettazioneEsecutivaDefinizioneObiettivi)),
    text_field(PP(ConsiderazioniValidazioneRisultati)),
    text_field(PP(NoteTRSAltro)),
    text_field(PP(ConsigliVerbale)),
    flag_field(PP(VerificaImpiantiRaccolta)),
    flag_field(PP(InfiltrazioneAcque)),
    flag_field(PP(VegetazioneArborea)),
    flag_field(PP(RiempimentoPozziScaviCavita)),
    text_field(PP(LitotipoRelazioneGeologica)),
    choice_field(u"pradel_param_ClassificazioneGTR", &gtr_classes, &P::pradel_param_ClassificazioneGTR),
    real_field(PP(IndicePlasticita)),
    real_field(PP(ValoreBlu)),
    real_field(PP(ValoreProvaPressiometricaPL)),
    real_field(PP(ValoreProvaPressiometricaPF)),
    real_field(PP(ValoreProvaPressiometricaEM)),
    real_field(PP(CoefficienteEPL)),
    real_field(PP(CoefficienteRitiroLineare)),
    real_field(PP(CoefficienteRigonfiamento)),
};
#undef PP

// The text of entry index of the field's list (empty outside the list).
WString entry_text(const Field& f, uint64_t index, const JobVehicleList& vehicles) {
  // An index past the end, possible once the vehicle list has become shorter, is saved as empty
  // text, which loads back as entry 0.
  if (f.list == nullptr) return index < vehicles.names.count ? copy_wstring(vehicles.names.data[index]) : WString();
  return index < f.list->count ? wstring_from_utf16(f.list->texts[index]) : WString();
}

uint64_t nearest_of(const Field& f, const WString& text, const JobVehicleList& vehicles) {
  return f.list == nullptr ? find_nearest_entry(text, vehicles.names) : find_nearest_entry(text, *f.list);
}

// A stored number as an unsigned count, fraction dropped; false for values
// the field cannot take.
bool to_unsigned(double v, uint64_t& out) {
  // Converting a double outside the range of uint64_t is undefined, so the test comes before the
  // cast; the bound is 2 to the power 64, the first value that no longer fits. 3.9 becomes 3,
  // while -0.5 is refused rather than cut to 0.
  if (!std::isfinite(v) || v < 0 || v >= 18446744073709551616.0) return false;
  out = static_cast<uint64_t>(v);
  return true;
}

}  // namespace

const char16_t* job_parameter_key(uint64_t i) noexcept { return i < kJobParameterCount ? kFields[i].key : nullptr; }

// Stops at the first member that cannot be written, so after false the document may already hold
// the new values of earlier fields.
bool save_job_parameters(const JobParameters& p, JsonValue& doc, const JobVehicleList& vehicles) noexcept {
  for (const Field& f : kFields) {
    const WString key = wstring_from_utf16(f.key);
    bool ok = true;
    switch (f.kind) {
      case Kind::kText:
        ok = set_json_member_text(doc, key, p.*f.text, true);
        break;
      case Kind::kReal:
        ok = set_json_member_number(doc, key, p.*f.real, true);
        break;
      case Kind::kUnsigned:
        ok = set_json_member_integer(doc, key, p.*f.whole);
        break;
      case Kind::kFlag:
        ok = set_json_member_bool(doc, key, p.*f.flag, true);
        break;
      case Kind::kChoice:
        ok = set_json_member_text(doc, key, entry_text(f, p.*f.whole, vehicles), true);
        break;
      case Kind::kChoice4: {
        WStringArray texts;
        // Once an append fails, the && chain skips the remaining ones and the write below, so a
        // shortened list is never stored for the article fields. The other list kinds work the
        // same way.
        for (uint64_t v : p.*f.wholes) ok = ok && texts.append(entry_text(f, v, vehicles));
        ok = ok && set_json_member_text_list(doc, key, texts, true);
        break;
      }
      case Kind::kUnsigned4: {
        Int64Array values;
        for (uint64_t v : p.*f.wholes) ok = ok && values.push_back(static_cast<int64_t>(v));
        ok = ok && write_number_array_text(doc, key, values);
        break;
      }
      case Kind::kReal4: {
        DoubleArray values;
        for (double v : p.*f.reals) ok = ok && values.push_back(v);
        ok = ok && set_json_member_number_list(doc, key, values, true);
        break;
      }
      case Kind::kFlag4: {
        ByteArray values;
        for (uint8_t v : p.*f.flags) ok = ok && values.push_back(v);
        ok = ok && set_json_member_byte_list(doc, key, values, true);
        break;
      }
    }
    if (!ok) return false;
  }
  return true;
}

// Each value is read into a local and assigned only when the read succeeds, which is what leaves a
// field untouched otherwise. Nothing is reported to the caller, and one unreadable field does not
// stop those after it.
void load_job_parameters(JobParameters& p, JsonValue& doc, const JobVehicleList& vehicles) noexcept {
  for (const Field& f : kFields) {
    uint64_t it = 0;
    switch (f.kind) {
      case Kind::kText: {
        WString v;
        if (get_json_member_text(doc, wstring_from_utf16(f.key), v, it)) p.*f.text = std::move(v);
        break;
      }
      case Kind::kReal: {
        double v = 0;
        if (get_json_member_number(doc, wstring_from_utf16(f.key), v, it)) p.*f.real = v;
        break;
      }
      case Kind::kUnsigned: {
        // Counts are read through a double, which is exact for whole numbers up to 2 to the power
        // 53.
        double v = 0;
        uint64_t u = 0;
        if (get_json_member_number(doc, wstring_from_utf16(f.key), v, it) && to_unsigned(v, u)) p.*f.whole = u;
        break;
      }
      case Kind::kFlag: {
        uint8_t v = 0;
        // Any non-zero value is stored as 1, so flags hold 0 or 1 after loading.
        if (get_json_member_bool(doc, wstring_from_utf16(f.key), v, it)) p.*f.flag = v ? 1 : 0;
        break;
      }
      case Kind::kChoice: {
        WString v;
        // Text that matches no entry still selects one, so a renamed vehicle resolves to the most
        // similar name in the current list.
        if (get_json_member_text(doc, wstring_from_utf16(f.key), v, it)) p.*f.whole = nearest_of(f, v, vehicles);
        break;
      }
      case Kind::kChoice4: {
        WStringArray v;
        if (!get_json_member_text_list(doc, wstring_from_utf16(f.key), v, it)) break;
        // A shorter stored list changes only the leading articles, and entries past the fourth are
        // ignored: two texts set articles 0 and 1 and leave 2 and 3 as they were.
        for (uint64_t i = 0; i < 4 && i < v.count; ++i) (p.*f.wholes)[i] = nearest_of(f, v.data[i], vehicles);
        break;
      }
      case Kind::kUnsigned4: {
        DoubleArray v;
        if (!get_json_member_number_list(doc, wstring_from_utf16(f.key), v, it)) break;
        for (uint64_t i = 0; i < 4 && i < v.count; ++i) {
          uint64_t u = 0;
          // Each element is judged by itself. From 2, -1, 3.7 the first article gets 2, the second
          // keeps its value, the third gets 3 and the fourth is not touched.
          if (to_unsigned(v.data[i], u)) (p.*f.wholes)[i] = u;
        }
        break;
      }
      case Kind::kReal4: {
        DoubleArray v;
        if (!get_json_member_number_list(doc, wstring_from_utf16(f.key), v, it)) break;
        for (uint64_t i = 0; i < 4 && i < v.count; ++i) (p.*f.reals)[i] = v.data[i];
        break;
      }
      case Kind::kFlag4: {
        ByteArray v;
        if (!get_json_member_byte_list(doc, wstring_from_utf16(f.key), v, it)) break;
        for (uint64_t i = 0; i < 4 && i < v.count; ++i) (p.*f.flags)[i] = v.data[i] ? 1 : 0;
        break;
      }
    }
  }
}

// For example 0.25 becomes 2.5, then 3, then 0.3, and -0.25 becomes -0.3.
double round_one_decimal(double x) noexcept { return std::round(10.0 * x) / 10.0; }
