/*
 * Provides the job's tool window and its parameter form, and registers the functions that open
 * them. The form's constructor fills the widgets of four tabs from the job's parameter record, and
 * update_view() copies them back in the opposite direction. Widgets, labels and record fields are
 * paired through pointers to members and through arrays in matching order, so a change on one side
 * must be made on the other. Resin totals are computed from the injection nodes and only shown.
 * Coordinates chosen on the map are stored in both the record and the widgets.
 */
#include "code/geotech/ui/pradel_tools.h"

#include <cmath>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include "code/geotech/parameter_form.h"
#include "code/geotech/ui/penetrometer_charts.h"
#include "code/geotech/ui/pradel_node.h"
#include "code/geotech/ui/tool_windows.h"
#include "code/i18n/message_catalog.h"
#include "code/objects/maps/ui/wxmapdownloader.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/number_format.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/injection_jobs_penetrometer_tests_and_core_samples.h"
#include "generated/i18n/catalog/seismic_data.h"
#include "generated/i18n/catalog/start_tools_and_tool_menus.h"

namespace {

// Number of entries handled in each per-article array, both in the form and in the record. The
// letters A to D and the columns of the second tab follow from it.
constexpr int kArticleCount = 4;
constexpr int kContractLevels = 20;
// Matches the slider range 0 to 10, which holds 11 whole numbers.
constexpr int kLevelSliderSteps = 11;
constexpr int kMapDefinition = 2;

// The fields behind the six notes of "Note TRS" and the six numbers closing
// "Studio del Suolo (EDS)", in display order.
constexpr WString JobParameters::*kNoteFields[6] = {
    &JobParameters::pradel_param_DescrizionePosizionamentoERT3D,
    &JobParameters::pradel_param_ConsiderazioniModelloGeologico,
    &JobParameters::pradel_param_ProgettazioneEsecutivaDefinizioneObiettivi,
    &JobParameters::pradel_param_ConsiderazioniValidazioneRisultati,
    &JobParameters::pradel_param_NoteTRSAltro,
    &JobParameters::pradel_param_ConsigliVerbale};
// The constructor reads these fields by index and update_view() writes them by the same index. The
// order must also match soil_labels, or a value would appear under another field's label.
constexpr double JobParameters::*kSoilFields[6] = {
    &JobParameters::pradel_param_ValoreProvaPressiometricaPL, &JobParameters::pradel_param_ValoreProvaPressiometricaPF,
    &JobParameters::pradel_param_ValoreProvaPressiometricaEM, &JobParameters::pradel_param_CoefficienteEPL,
    &JobParameters::pradel_param_CoefficienteRitiroLineare, &JobParameters::pradel_param_CoefficienteRigonfiamento};

WString key(const char16_t* text) { return wstring_from_utf16(text); }

WStringArray texts_of(const ChoiceList& list) {
  WStringArray texts;
  for (uint64_t i = 0; i < list.count; ++i) texts.push_back(key(list.texts[i]));
  return texts;
}

// The empty first text makes each position equal to its number: position 0 means no choice and
// position 5 shows 5. The selection can thus be stored as the number of levels itself; there are
// 21 texts in all.
WStringArray contract_level_texts() {
  WStringArray texts;
  texts.push_back(WString());
  for (int i = 1; i <= kContractLevels; ++i) texts.push_back(format_double(i));
  return texts;
}

// Drops the fraction, so 3.7 gives 3. Negative values, NaN and infinities give 0, because
// converting a NaN or an infinity to an integer is undefined.
uint64_t whole_count(double v) { return (std::isfinite(v) && v > 0) ? static_cast<uint64_t>(v) : 0; }

// The form's layout of every widget: proportion 1, expanding, border 5 on
// the left and top.
wxSizerFlags form_layout() { return wxSizerFlags(1).Expand().Border(wxLEFT | wxTOP, 5); }

// The overloads let the same call lay out different kinds of widget; dvt_Value takes a third
// layout.
void lay_out(dvt_Edit& w) { w.set_layouts(label_layout(), form_layout()); }
void lay_out(dvt_Value& w) { w.set_layouts(label_layout(), form_layout(), label_layout()); }
void lay_out(dvt_Combo& w) { w.set_layouts(label_layout(), form_layout()); }

void open_job_tool(dv_GUIPanel_Pradel* job) {
  auto* frame = new BoxIntoFrame<wxPradelEditTool, dv_GUIPanel_Pradel>(job, job, wstring_from_utf16(tr(msg_tools)));
  show_tool_frame(frame, ScrollBarChoice::kNever);
}

void open_parameter_form(dv_GUIPanel_Pradel* job) {
  // The job's slot goes into the form, which is how a second form for the same job gets refused.
  auto* frame = new BoxIntoFrame<wxPradel_Table, dv_GUIPanel_Pradel>(
      job, job, wstring_from_utf16(tr(msg_parameters)), &job->parameter_form_slot);
  // A refused form returned early from its constructor and has no pages, so its frame is not
  // shown.
  if (!frame->refused()) show_tool_frame(frame, ScrollBarChoice::kDefault);
}

}  // namespace

// ---- the job tool ----

wxPradelEditTool::wxPradelEditTool(wxWindow* parent_window, BoxGUI* parent, dv_GUIPanel_Pradel* owner)
    : wxErtEditToolG(parent_window, parent, owner, nullptr), job(owner) {
  // Each button runs its action, then closes the tool's frame.
  auto then_close = [this](void (wxPradelEditTool::*action)()) {
    // action is copied into the returned lambda, since then_close() has long returned when the
    // button is pressed.
    return [this, action] {
      // The frame closes even without a job. The action runs first, while the tool still exists,
      // because it is called on this object.
      if (job != nullptr) (this->*action)();
      close_own_frame(this);
    };
  };
  add_tool_buttons(this, {{&msg_save_as, then_close(&wxPradelEditTool::on_save_as)},
                          {&msg_parameters, then_close(&wxPradelEditTool::on_parameters)},
                          {&msg_injections, then_close(&wxPradelEditTool::on_injections)},
                          {&msg_next, then_close(&wxPradelEditTool::on_next)},
                          {&msg_compare_dpm, then_close(&wxPradelEditTool::on_compare)}});
}

void wxPradelEditTool::on_save_as() { job->export_job_json(); }
void wxPradelEditTool::on_parameters() { job->open_parameter_table(); }
void wxPradelEditTool::on_injections() { job->open_injection_table(); }
void wxPradelEditTool::on_next() { job->build_intermediate_ert_model(); }

void wxPradelEditTool::on_compare() {
  auto* dialog = new BoxIntoDialog<wxDPM_PlotCompare, dv_GUIPanel_Pradel>(job, job, wstring_from_utf16(tr(msg_plot)));
  show_tool_dialog(dialog_service(*job), dialog);
}

// ---- the parameter form ----

wxPradel_Table::wxPradel_Table(wxWindow* parent_window, BoxGUI* parent, dv_GUIPanel_Pradel* owner, ToolSlot* slot)
    : wxErtEditToolG(parent_window, parent, owner, slot), job(owner) {
  // Has to come before any widget is set up. update_view() tests for the notebook, so a form that
  // stops here does not write empty widgets over the record.
  if (refused_by_slot || job == nullptr) return;
  // Refers to the live record and is only read here; the widgets get their starting values from
  // it.
  const JobParameters& p = job->parameters;
  const WStringArray vehicles = job_vehicles(*job).names;
  // The notebook must be attached before pages are added to it. add_page() then sets page and row
  // for the tab, which the helper lambdas below use by reference.
  attach_tool(&tabs, this, row_sizer);
  BoxGUI* page = nullptr;
  wxSizer* row = nullptr;

  // Info Generali: one widget per row.
  tabs.add_page(key(u"Info Generali"), page, row, false);
  if (page == nullptr) return;
  // Attaches one widget and moves on to a fresh row. The lambda sees the current page and row, so
  // it serves each tab in turn without being told which.
  auto place = [&](dv_Tool* widget) {
    attach_tool(widget, page, row);
    next_sizer_row(row);
  };
  // Ties a text widget to its label and to the record field that it starts from. The text is
  // copied, so typing does not touch the record until update_view() runs.
  struct TextField {
    dvt_Edit* widget;
    const char16_t* label;
    const WString* value;
  };
  auto place_text = [&](const TextField& f) {
    f.widget->setup(key(f.label), copy_wstring(*f.value));
    lay_out(*f.widget);
    place(f.widget);
  };
  for (const TextField& f : {TextField{&id_vendita, u"ID Vendita", &p.pradel_param_IDVendita},
                             TextField{&committente, u"Committente", &p.pradel_param_Committente},
                             TextField{&progettista, u"Progettista", &p.pradel_param_m_Progettista},
                             TextField{&direttore_lavori, u"Direttore dei lavori", &p.pradel_param_DirettoreLavori},
                             TextField{&coordinatore_sicurezza, u"Coordinatore sicurezza",
                                       &p.pradel_param_CoordinatoreSicurezza}})
    place_text(f);
  // The coordinates are ordinary number widgets that can be typed in; open_job_map() sets the same
  // two.
  latitudine.setup(key(u"Latitudine"), p.pradel_param_Latitudine);
  longitudine.setup(key(u"Longitudine"), p.pradel_param_Longitudine);
  for (dvt_Value* v : {&latitudine, &longitudine}) {
    lay_out(*v);
    place(v);
  }
  map_button.setup(key(tr(msg_edit)));
  map_button.set_layout(form_layout());
  attach_tool(&map_button, page, row);
  // The button's control exists only once it has been attached, so the click handler is bound
  // after attach_tool() and only if there is a control.
  if (map_button.control != nullptr)
    map_button.control->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { open_job_map(); });
  next_sizer_row(row);
  // The record holds a whole number while the slider works with doubles. update_view() converts
  // back through whole_count().
  levels_above.setup(key(u"Numero livelli fuori terra"), static_cast<double>(p.pradel_param_NumLivFuoriTerra), 0, 10,
                     false, false, false, kLevelSliderSteps);
  levels_below.setup(key(u"Numero livelli interrati"), static_cast<double>(p.pradel_param_NumLivInterrati), 0, 10,
                     false, false, false, kLevelSliderSteps);
  place(&levels_above);
  place(&levels_below);
  intervention_kind.setup(key(u"Tipo d'intervento"), texts_of(job_intervention_kinds), p.pradel_param_TipoIntervento,
                          false);
  WStringArray vehicle_names;
  // Each combo takes over its own list through std::move, so the list is copied afresh before each
  // use. Both show the same vehicles in the same order, and a given position means the same
  // vehicle in both.
  vehicle_names.copy_construct(vehicles);
  operating_vehicle.setup(key(u"Mezzo operativo"), std::move(vehicle_names), p.pradel_param_MezzoOperativo, false);
  vehicle_names.copy_construct(vehicles);
  support_vehicle.setup(key(u"Mezzo supporto"), std::move(vehicle_names), p.pradel_param_MezzoSupporto, false);
  for (dvt_Combo* c : {&intervention_kind, &operating_vehicle, &support_vehicle}) {
    lay_out(*c);
    place(c);
  }
  place_text({&environment, u"Contesto Ambientale", &p.pradel_param_ContestoAmbientale});
  discretisation.setup(key(u"Discretizzazione"), texts_of(job_discretisation_options),
                       p.pradel_param_Discretizzazione, false);
  lay_out(discretisation);
  place(&discretisation);
  place_text({&lithotype, u"Litotipo", &p.pradel_param_Litotipo});

  // Interventi: a heading row, then one row per field with one widget per
  // article, labelled on article A only.
  tabs.add_page(key(u"Interventi"), page, row, false);
  if (page == nullptr) return;
  sequence_heading.set_text(key(tr(msg_intervention_sequence)));
  attach_tool(&sequence_heading, page, row);
  // Position in this array is the article index used throughout, so A is article 0 and D is
  // article 3.
  const char16_t* letters[kArticleCount] = {u"A", u"B", u"C", u"D"};
  for (int a = 0; a < kArticleCount; ++a) {
    article_letters[a].set_text(key(letters[a]));
    article_letters[a].set_layout(form_layout());
    attach_tool(&article_letters[a], page, row);
  }
  next_sizer_row(row);
  // The label stands on article A only. The other three widgets get an empty text, so it is not
  // repeated across the row.
  auto label_of = [](int a, const char16_t* label) { return a == 0 ? key(label) : WString(); };
  // One row of four combos described by members: widget picks the combo within each article, field
  // picks the record array, and list supplies the texts. A null list stands for the contract
  // levels, whose texts are generated.
  struct ComboRow {
    dvt_Combo ArticleWidgets::*widget;
    const char16_t* label;
    const ArticleIndices JobParameters::*field;
    const ChoiceList* list;
  };
  auto place_combo_row = [&](const ComboRow& r) {
    for (int a = 0; a < kArticleCount; ++a) {
      dvt_Combo& c = articles[a].*r.widget;
      // For article 2 this reads element 2 of the chosen record array and sets up the chosen combo
      // of articles[2]. update_view() stores the selection at the same index.
      c.setup(label_of(a, r.label), r.list != nullptr ? texts_of(*r.list) : contract_level_texts(), (p.*r.field)[a],
              false);
      lay_out(c);
      attach_tool(&c, page, row);
    }
    next_sizer_row(row);
  };
  // Same scheme for number widgets. A null field marks a computed row, which has no counterpart in
  // the record.
  struct ValueRow {
    dvt_Value ArticleWidgets::*widget;
    const char16_t* label;
    const ArticleReals JobParameters::*field;
  };
  auto place_value_row = [&](const ValueRow& r) {
    for (int a = 0; a < kArticleCount; ++a) {
      dvt_Value& v = articles[a].*r.widget;
      // Computed rows start at 0 and get their real values from show_computed_rows() at the end of
      // the constructor.
      v.setup(label_of(a, r.label), r.field != nullptr ? (p.*r.field)[a] : 0);
      lay_out(v);
      attach_tool(&v, page, row);
      // Disabled after attaching, so that a computed figure cannot be typed over. Such an entry
      // would be lost anyway, as update_view() does not read these widgets.
      if (r.field == nullptr) v.set_disabled(true);
    }
    next_sizer_row(row);
  };
  // The question takes the first place in the row and the four checks follow without labels of
  // their own, in the same order as the article letters.
  auto place_check_row = [&](dvt_Text& question, const char16_t* text, dvt_Check ArticleWidgets::*widget,
                             const ArticleFlags JobParameters::*field) {
    question.set_text(key(text));
    attach_tool(&question, page, row);
    for (int a = 0; a < kArticleCount; ++a) {
      dvt_Check& c = articles[a].*widget;
      c.setup(WString(), (p.*field)[a] != 0);
      c.set_layout(form_layout());
      attach_tool(&c, page, row);
    }
    next_sizer_row(row);
  };
  place_combo_row({&ArticleWidgets::method, u"Tipo articolo", &JobParameters::pradel_param_TipoArticolo,
                   &article_methods});
  place_combo_row({&ArticleWidgets::kind, u"Articolo", &JobParameters::pradel_param_Articolo, &article_kinds});
  place_combo_row({&ArticleWidgets::intervention, u"Specifica di Intervento",
                   &JobParameters::pradel_param_SpecificaIntervento, &article_specifications});
  // The null list selects the generated texts, so the stored selection equals the number of levels
  // shown.
  place_combo_row({&ArticleWidgets::contract_levels, u"Numero di livelli da contratto",
                   &JobParameters::pradel_param_NumeroLivelliContratto, nullptr});
  place_check_row(integration_question, u"Intervento di integrazione?", &ArticleWidgets::integration,
                  &JobParameters::pradel_param_InterventoIntegrazione);
  place_value_row({&ArticleWidgets::extension_contract, u"Estensione da contratto (ml o mq)",
                   &JobParameters::pradel_param_EstensioneDaContratto});
  place_value_row({&ArticleWidgets::extension_initial, u"Estensione iniziale verificata da TRS (ml o mq)",
                   &JobParameters::pradel_param_EstensioneInizialeVerificataTRS});
  place_value_row({&ArticleWidgets::extension_final, u"Estensione finale (ml o mq)",
                   &JobParameters::pradel_param_EstensioneFinale});
  place_value_row({&ArticleWidgets::extension_max_subsidence, u"Estensione di massimo cedimento (ml o mq)",
                   &JobParameters::pradel_param_EstensioneMassimoCedimento});
  place_value_row({&ArticleWidgets::drilled_height, u"Quota dello strato perforato a mezzo trapano",
                   &JobParameters::pradel_param_QuotaStratoPerforatoTrapano});
  place_check_row(added_body_question, u"Intervento su corpo aggiunto?", &ArticleWidgets::added_body,
                  &JobParameters::pradel_param_InterventoCorpoAggiunto);
  place_combo_row({&ArticleWidgets::validation, u"Validazione intervento da parte del TRS",
                   &JobParameters::pradel_param_ValidazioneInterventoTRS, &trs_validation_criteria});
  // The four rows from here on pass a null field: they are filled from the injection nodes and are
  // not stored with the job.
  place_value_row({&ArticleWidgets::total_kg, u"Kg Totali Iniettati", nullptr});
  place_value_row({&ArticleWidgets::kg_per_m, u"Kg/ m effettivi", nullptr});
  place_value_row({&ArticleWidgets::zone_kg, u"Kg Totali Iniettati - Zona max cedimento", nullptr});
  place_value_row({&ArticleWidgets::zone_kg_per_m, u"Kg/ m effettivi - Zona max cedimento", nullptr});

  // Note TRS: six entries, then four checks, growing with the page.
  tabs.add_page(key(u"Note TRS"), page, row, true);
  if (page == nullptr) return;
  const char16_t* note_labels[6] = {
      u"Descrizione posizionamento ERT 3D (geometria, passo, etc) e DPM 30",
      u"Considerazioni sul modello geologico locale di pre intervento (ERT 3D e DPM 30)",
      u"Progettazione esecutiva dell'intervento e definizione degli OBIETTIVI",
      u"Considerazioni e validazione dei risultati delle prove int. + finali e relative note conclusive",
      u"Note TRS - Altro (con particolare riferimento al contesto idrogeologico, ad es. terreno molto secco o molto "
      u"umido)",
      u"Consigli da Verbale"};
  // Label, widget and field share the index i. Moving an entry in note_labels without moving it in
  // kNoteFields would put a text under the wrong heading.
  for (int i = 0; i < 6; ++i) place_text({&notes[i], note_labels[i], &(p.*kNoteFields[i])});
  const char16_t* flag_labels[4] = {u"Verifica degli impianti di raccolta", u"Infiltrazione delle acque",
                                    u"Vegetazione arborea", u"Riempimento di pozzi, scavi e cavità"};
  // The order must agree with flag_labels above and with the indices 0 to 3 used in update_view(),
  // where the flags are written back one by one.
  const uint8_t flag_values[4] = {p.pradel_param_VerificaImpiantiRaccolta, p.pradel_param_InfiltrazioneAcque,
                                  p.pradel_param_VegetazioneArborea, p.pradel_param_RiempimentoPozziScaviCavita};
  for (int i = 0; i < 4; ++i) {
    note_flags[i].setup(key(flag_labels[i]), flag_values[i] != 0);
    place(&note_flags[i]);
  }

  // Studio del Suolo (EDS).
  tabs.add_page(key(u"Studio del Suolo (EDS)"), page, row, false);
  if (page == nullptr) return;
  place_text({&geological_lithotype, u"Litotipo da relazione geologica", &p.pradel_param_LitotipoRelazioneGeologica});
  gtr_class.setup(key(u"Classificazione GTR"), texts_of(gtr_classes), p.pradel_param_ClassificazioneGTR, false);
  lay_out(gtr_class);
  place(&gtr_class);
  plasticity_index.setup(key(u"Indice di plasticità (IP)"), p.pradel_param_IndicePlasticita);
  lay_out(plasticity_index);
  place(&plasticity_index);
  // Starts at the first entry and is disabled, because the grade follows from the plasticity
  // index. update_view() selects the right entry, and the grade itself is not written to the
  // record.
  plasticity_grade.setup(key(u"Grado di plasticità"), texts_of(plasticity_grades), 0, false);
  lay_out(plasticity_grade);
  place(&plasticity_grade);
  plasticity_grade.set_disabled(true);
  blue_value.setup(key(u"Valore di blu (methylene blue adsorption)"), p.pradel_param_ValoreBlu);
  lay_out(blue_value);
  place(&blue_value);
  // Handled like the plasticity grade, but derived from the blue value.
  soil_category.setup(key(u"Categoria di suolo (GTR 92)"), texts_of(gtr_soil_categories), 0, false);
  lay_out(soil_category);
  place(&soil_category);
  soil_category.set_disabled(true);
  const char16_t* soil_labels[6] = {u"Valore prova pressiometrica - PL", u"Valore prova pressiometrica - PF",
                                    u"Valore prova pressiometrica - EM", u"E / PL",
                                    u"Coefficiente di ritiro lineare", u"Coefficiente di rigonfiamento"};
  for (int i = 0; i < 6; ++i) {
    soil_values[i].setup(key(soil_labels[i]), p.*kSoilFields[i]);
    lay_out(soil_values[i]);
    place(&soil_values[i]);
  }
  // Runs last because it sets values in the computed widgets, which have to be set up first.
  show_computed_rows();
}

void wxPradel_Table::show_computed_rows() {
  if (job == nullptr) return;
  const JobParameters& p = job->parameters;
  for (int a = 0; a < kArticleCount; ++a) {
    const auto article = static_cast<uint64_t>(a);
    // Each article needs two sums over the injection nodes, one of them limited by
    // max_subsidence_only. The extensions come from the record and not from the widgets, so the
    // record must be current before this runs.
    const ArticleResinRows r =
        article_resin_rows(job->total_injected_kg(article, false), job->total_injected_kg(article, true),
                           p.pradel_param_EstensioneFinale[a], p.pradel_param_EstensioneMassimoCedimento[a]);
    articles[a].total_kg.set_value(r.total_kg);
    articles[a].kg_per_m.set_value(r.kg_per_m);
    articles[a].zone_kg.set_value(r.zone_kg);
    articles[a].zone_kg_per_m.set_value(r.zone_kg_per_m);
  }
}

void wxPradel_Table::update_view() {
  // A form refused by the slot has no notebook. Going on would replace the job's parameters with
  // the contents of widgets that were never filled.
  if (job == nullptr || tabs.notebook == nullptr) return;
  JobParameters& p = job->parameters;
  // The check only colours the field. The text is stored below whether or not it is valid, so an
  // unfinished ID is not lost.
  const bool id_valid = is_valid_id_vendita(id_vendita.text);
  if (id_vendita.control != nullptr) {
    id_vendita.control->SetBackgroundColour(wxColour(id_valid ? "#FFFFFF" : "#FFAAAA"));
    id_vendita.control->Refresh();
  }
  // Both selections are worked out from the numbers now in the widgets, so they follow each edit
  // of the plasticity index or the blue value.
  plasticity_grade.set_selection(plasticity_grade_index(plasticity_index.get_value()));
  soil_category.set_selection(soil_category_index(blue_value.get_value()));

  // From here on the whole record is overwritten from the form, including values the user did not
  // touch. A change made to one of these fields elsewhere while the form is open must also reach
  // its widget, or this copy undoes it.
  p.pradel_param_IDVendita = copy_wstring(id_vendita.text);
  p.pradel_param_Committente = copy_wstring(committente.text);
  p.pradel_param_m_Progettista = copy_wstring(progettista.text);
  p.pradel_param_DirettoreLavori = copy_wstring(direttore_lavori.text);
  p.pradel_param_CoordinatoreSicurezza = copy_wstring(coordinatore_sicurezza.text);
  // The zoom and map type that belong to the coordinates have no widgets here, so this pass leaves
  // them as open_job_map() stored them.
  p.pradel_param_Latitudine = latitudine.get_value();
  p.pradel_param_Longitudine = longitudine.get_value();
  p.pradel_param_NumLivFuoriTerra = whole_count(levels_above.get_value());
  p.pradel_param_NumLivInterrati = whole_count(levels_below.get_value());
  p.pradel_param_TipoIntervento = intervention_kind.selection;
  p.pradel_param_MezzoOperativo = operating_vehicle.selection;
  p.pradel_param_MezzoSupporto = support_vehicle.selection;
  p.pradel_param_ContestoAmbientale = copy_wstring(environment.text);
  p.pradel_param_Discretizzazione = discretisation.selection;
  p.pradel_param_Litotipo = copy_wstring(lithotype.text);
  // Stores the editable article widgets at the index they were filled from. The computed kilogram
  // rows are left out.
  for (int a = 0; a < kArticleCount; ++a) {
    const ArticleWidgets& w = articles[a];
    p.pradel_param_TipoArticolo[a] = w.method.selection;
    p.pradel_param_Articolo[a] = w.kind.selection;
    p.pradel_param_SpecificaIntervento[a] = w.intervention.selection;
    p.pradel_param_NumeroLivelliContratto[a] = w.contract_levels.selection;
    p.pradel_param_InterventoIntegrazione[a] = w.integration.value;
    p.pradel_param_EstensioneDaContratto[a] = w.extension_contract.get_value();
    p.pradel_param_EstensioneInizialeVerificataTRS[a] = w.extension_initial.get_value();
    p.pradel_param_EstensioneFinale[a] = w.extension_final.get_value();
    p.pradel_param_EstensioneMassimoCedimento[a] = w.extension_max_subsidence.get_value();
    p.pradel_param_QuotaStratoPerforatoTrapano[a] = w.drilled_height.get_value();
    p.pradel_param_InterventoCorpoAggiunto[a] = w.added_body.value;
    p.pradel_param_ValidazioneInterventoTRS[a] = w.validation.selection;
  }
  // Uses the same member table as the constructor, so each note returns to the field it came from.
  for (int i = 0; i < 6; ++i) p.*kNoteFields[i] = copy_wstring(notes[i].text);
  p.pradel_param_VerificaImpiantiRaccolta = note_flags[0].value;
  p.pradel_param_InfiltrazioneAcque = note_flags[1].value;
  p.pradel_param_VegetazioneArborea = note_flags[2].value;
  p.pradel_param_RiempimentoPozziScaviCavita = note_flags[3].value;
  p.pradel_param_LitotipoRelazioneGeologica = copy_wstring(geological_lithotype.text);
  p.pradel_param_ClassificazioneGTR = gtr_class.selection;
  p.pradel_param_IndicePlasticita = plasticity_index.get_value();
  p.pradel_param_ValoreBlu = blue_value.get_value();
  for (int i = 0; i < 6; ++i) p.*kSoilFields[i] = soil_values[i].get_value();
  // Comes after the record is written because it reads the extensions there. Called earlier, it
  // would work with the extensions from before the edit.
  show_computed_rows();
}

void wxPradel_Table::open_job_map() {
  if (job == nullptr) return;
  JobParameters& p = job->parameters;
  MapViewSettings view;
  // The map opens on the stored position, zoom and type, which means the values from the last
  // update_view() or the last accepted map.
  view.latitude = p.pradel_param_Latitudine;
  view.longitude = p.pradel_param_Longitudine;
  view.zoom = static_cast<int>(p.pradel_param_LatLonZoom);
  view.map_type = std::u16string(p.pradel_param_LatLonMapType.view());
  view.larger = false;
  view.high_resolution = false;
  view.definition = kMapDefinition;
  view.embedded = true;
  ProgramSettings& settings = program_services(*job).settings;
  wxMapDownloader dialog(dialog_service(*job), settings.paths, view);
  // Cancelling returns before anything is saved, so the settings, the record and the widgets all
  // stay as they were. Other results count as acceptance.
  if (dialog_service(*job).show_modal(dialog) == wxID_CANCEL) return;
  dialog.save_settings(settings.document);
  // The widgets need the new coordinates as well as the record. If only the record were set, the
  // next update_view() would copy the old widget values over it.
  latitudine.set_value(dialog.params.latitude);
  longitudine.set_value(dialog.params.longitude);
  p.pradel_param_Latitudine = dialog.params.latitude;
  p.pradel_param_Longitudine = dialog.params.longitude;
  // The record's zoom is unsigned, so a negative zoom is stored as 0 instead of wrapping round: -1
  // gives 0, not the largest 64-bit number.
  p.pradel_param_LatLonZoom = dialog.params.zoom > 0 ? static_cast<uint64_t>(dialog.params.zoom) : 0;
  p.pradel_param_LatLonMapType = wstring_from_utf16(dialog.params.map_type);
  // Requested after both the widgets and the record hold the new position, so the update finds
  // them in agreement.
  job->request_update(true, false);
}

void register_pradel_tools(ToolRegistry& tools) {
  // The openers are local to this file and are reached only through these keys. Their signature
  // must stay that of PradelWindowOpener, which takes the job and returns nothing.
  tools.add(kPradelJobTool, std::function<PradelWindowOpener>(&open_job_tool));
  tools.add(kPradelParameterForm, std::function<PradelWindowOpener>(&open_parameter_form));
}
