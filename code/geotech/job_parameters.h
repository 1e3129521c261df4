#pragma once
// The parameter record of one resin-injection job and its fixed choice
// lists. Toolkit-free.
//
// The record is stored as 49 members of the job's document, in field order,
// keys beginning with "pradel_param_". Choices are stored as the text of the
// chosen entry and read back by the nearest entry of the list, so a file
// stays readable when a list (the vehicle setting) changes. A member that is
// absent, of another kind, or holds a value the field cannot take leaves the
// field as it was; an article list always keeps its four entries.
#include <array>
#include <cstdint>

#include "code/wxvtkpanel/settings/setting.h"
#include "core/dyn_array.h"
#include "core/json.h"
#include "core/wstring.h"

// A fixed list of texts; entry 0 is the empty text (no choice).
struct ChoiceList {
  const char16_t* const* texts;
  uint64_t count;
};

extern const ChoiceList job_intervention_kinds;      // 7 entries
extern const ChoiceList job_discretisation_options;  // 3
extern const ChoiceList article_methods;             // 5
extern const ChoiceList article_kinds;               // 4
extern const ChoiceList article_specifications;      // 10
extern const ChoiceList trs_validation_criteria;     // 7
extern const ChoiceList gtr_classes;                 // 18
extern const ChoiceList plasticity_grades;           // 5, derived, never stored
extern const ChoiceList gtr_soil_categories;         // 7, derived, never stored

// The firm's vehicles, a program setting: entry 0 is always the empty name
// with factor 0 (the Kg/Shots value new injection points take from the
// job's operating vehicle).
struct JobVehicleList {
  WStringArray names;
  DoubleArray factors;  // same count as names

  JobVehicleList() noexcept;  // entry 0 only
  uint64_t size() const noexcept { return names.count; }
  // The factor of entry index; 0 outside the list.
  double factor(uint64_t index) const noexcept;
};

// The installation's vehicles: a list of names and a parallel list of
// factors.
inline constexpr ProgramSetting<WStringArray> setting_job_vehicle_names{u"JobVehicleNames", u"injection job"};
inline constexpr ProgramSetting<DoubleArray> setting_job_vehicle_factors{u"JobVehicleFactors", u"injection job"};

// Entry 0, then one entry per stored name that has a factor (the shorter
// list decides); a factor that is negative or not finite counts as 0.
// Without the setting the list holds entry 0 only.
JobVehicleList job_vehicles_from_settings(JsonValue& settings) noexcept;

// The index of the entry nearest to text: 'A'..'Z' lowered on both sides,
// Levenshtein distance on 16-bit units, the lowest index among equals.
// 0 for an empty list.
uint64_t find_nearest_entry(const WString& text, const ChoiceList& list) noexcept;
uint64_t find_nearest_entry(const WString& text, const WStringArray& list) noexcept;

using ArticleIndices = std::array<uint64_t, 4>;  // one per article A..D
using ArticleReals = std::array<double, 4>;
using ArticleFlags = std::array<uint8_t, 4>;

struct JobParameters {
  WString pradel_param_IDVendita;  // "0000_000000"
  WString pradel_param_Committente;
  WString pradel_param_m_Progettista;
  WString pradel_param_DirettoreLavori;
  WString pradel_param_CoordinatoreSicurezza;
  double pradel_param_Latitudine = 0;
  double pradel_param_Longitudine = 0;
  uint64_t pradel_param_LatLonZoom = 15;
  WString pradel_param_LatLonMapType;
  uint64_t pradel_param_NumLivFuoriTerra = 0;
  uint64_t pradel_param_NumLivInterrati = 0;
  uint64_t pradel_param_TipoIntervento = 0;  // job_intervention_kinds
  uint64_t pradel_param_MezzoOperativo = 0;  // job vehicles
  uint64_t pradel_param_MezzoSupporto = 0;   // job vehicles
  WString pradel_param_ContestoAmbientale;
  uint64_t pradel_param_Discretizzazione = 0;  // job_discretisation_options
  WString pradel_param_Litotipo;
  ArticleIndices pradel_param_TipoArticolo{};            // article_methods
  ArticleIndices pradel_param_Articolo{};                // article_kinds
  ArticleIndices pradel_param_SpecificaIntervento{};     // article_specifications
  ArticleIndices pradel_param_NumeroLivelliContratto{};  // unsigned counts
  ArticleFlags pradel_param_InterventoIntegrazione{};
  ArticleReals pradel_param_EstensioneDaContratto{};
  ArticleReals pradel_param_EstensioneInizialeVerificataTRS{};
  ArticleReals pradel_param_EstensioneFinale{};
  ArticleReals pradel_param_EstensioneMassimoCedimento{};
  ArticleReals pradel_param_QuotaStratoPerforatoTrapano{};
  ArticleFlags pradel_param_InterventoCorpoAggiunto{};
  ArticleIndices pradel_param_ValidazioneInterventoTRS{};  // trs_validation_criteria
  WString pradel_param_DescrizionePosizionamentoERT3D;
  WString pradel_param_ConsiderazioniModelloGeologico;
  WString pradel_param_ProgettazioneEsecutivaDefinizioneObiettivi;
  WString pradel_param_ConsiderazioniValidazioneRisultati;
  WString pradel_param_NoteTRSAltro;
  WString pradel_param_ConsigliVerbale;
  uint8_t pradel_param_VerificaImpiantiRaccolta = 0;
  uint8_t pradel_param_InfiltrazioneAcque = 0;
  uint8_t pradel_param_VegetazioneArborea = 0;
  uint8_t pradel_param_RiempimentoPozziScaviCavita = 0;
  WString pradel_param_LitotipoRelazioneGeologica;
  uint64_t pradel_param_ClassificazioneGTR = 0;  // gtr_classes
  double pradel_param_IndicePlasticita = 0;
  double pradel_param_ValoreBlu = 0;
  double pradel_param_ValoreProvaPressiometricaPL = 0;
  double pradel_param_ValoreProvaPressiometricaPF = 0;
  double pradel_param_ValoreProvaPressiometricaEM = 0;
  double pradel_param_CoefficienteEPL = 0;
  double pradel_param_CoefficienteRitiroLineare = 0;
  double pradel_param_CoefficienteRigonfiamento = 0;

  JobParameters() noexcept;
  JobParameters(const JobParameters&) = delete;
  JobParameters& operator=(const JobParameters&) = delete;
};

inline constexpr uint64_t kJobParameterCount = 49;
// The member key of field i (0 .. 48), in storage order.
const char16_t* job_parameter_key(uint64_t i) noexcept;

// Writes the 49 members in field order, each replacing a member of the same
// key. Vehicle choices are stored as the vehicle's name. false when memory
// runs out.
bool save_job_parameters(const JobParameters& p, JsonValue& document, const JobVehicleList& vehicles) noexcept;
// Reads every member present (see the file comment).
void load_job_parameters(JobParameters& p, JsonValue& document, const JobVehicleList& vehicles) noexcept;

// x rounded to one decimal, halves away from zero.
double round_one_decimal(double x) noexcept;
