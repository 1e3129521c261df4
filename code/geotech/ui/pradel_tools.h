#pragma once
// The injection job's own windows: its tool (five launch buttons, each
// closing the tool afterwards) and its parameter form, four pages over the
// job's JobParameters. The form copies the record into its widgets when it
// is built and writes every value back on each of its updates, so one form
// per job is open at a time (a second "Parameters" brings it forward).
#include <array>

#include "code/geotech/job_parameters.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_choice.h"
#include "code/widgets/ui/dvt_entry.h"
#include "code/widgets/ui/dvt_group.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/widgets/ui/dvt_static.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/nodes/ui/edit_tool_bases.h"

class ToolRegistry;
class dv_GUIPanel_Pradel;
class wxMapDownloader;

class wxPradelEditTool : public wxErtEditToolG {
 public:
  wxPradelEditTool(wxWindow* parent_window, BoxGUI* parent, dv_GUIPanel_Pradel* job);

  void on_save_as();
  void on_parameters();
  void on_injections();
  void on_next();
  void on_compare();

  dv_GUIPanel_Pradel* job;
};

// The widgets of one article (column A, B, C or D of "Interventi").
struct ArticleWidgets {
  dvt_Combo method;
  dvt_Combo kind;
  dvt_Combo intervention;
  dvt_Combo contract_levels;
  dvt_Check integration;
  dvt_Value extension_contract;
  dvt_Value extension_initial;
  dvt_Value extension_final;
  dvt_Value extension_max_subsidence;
  dvt_Value drilled_height;
  dvt_Check added_body;
  dvt_Combo validation;
  dvt_Value total_kg;
  dvt_Value kg_per_m;
  dvt_Value zone_kg;
  dvt_Value zone_kg_per_m;
};

class wxPradel_Table : public wxErtEditToolG {
 public:
  static constexpr ToolFrameKind frame_kind = ToolFrameKind::kTableOrChart;
  wxPradel_Table(wxWindow* parent_window, BoxGUI* parent, dv_GUIPanel_Pradel* job, ToolSlot* slot);

  void update_view() override;
  // The "Edit" button: the job position chosen on the map.
  void open_job_map();
  // Shows the four computed rows of every article from the record.
  void show_computed_rows();

  dv_GUIPanel_Pradel* job;
  dvt_Tab tabs;
  // "Info Generali"
  dvt_Edit id_vendita, committente, progettista, direttore_lavori, coordinatore_sicurezza;
  dvt_Value latitudine, longitudine;
  dvt_Button map_button;
  dvt_Slider levels_above, levels_below;
  dvt_Combo intervention_kind, operating_vehicle, support_vehicle;
  dvt_Edit environment;
  dvt_Combo discretisation;
  dvt_Edit lithotype;
  // "Interventi"
  dvt_Text sequence_heading;
  std::array<dvt_Text, 4> article_letters;
  dvt_Text integration_question, added_body_question;
  std::array<ArticleWidgets, 4> articles;
  // "Note TRS"
  std::array<dvt_Edit, 6> notes;
  std::array<dvt_Check, 4> note_flags;
  // "Studio del Suolo (EDS)"
  dvt_Edit geological_lithotype;
  dvt_Combo gtr_class;
  dvt_Value plasticity_index;
  dvt_Combo plasticity_grade;  // derived, never stored
  dvt_Value blue_value;
  dvt_Combo soil_category;  // derived, never stored
  std::array<dvt_Value, 6> soil_values;
};

// Registers the job tool and the parameter form the job node opens.
void register_pradel_tools(ToolRegistry& tools);
