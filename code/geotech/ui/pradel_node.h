#pragma once
// The injection-job node (type 80): owns the job's parameter record and is
// the parent of the job's scene (ERT projects, Graphic Objects nodes with
// the injection and penetrometer nodes, a Global node). Its operations: the
// job file ("Save As..."), the global injection table, the next ERT stage
// ("Next") and the resin totals per article. Record "pradel_proj".
#include <cstdint>

#include "code/geotech/job_parameters.h"
#include "code/geotech/ui/penetrometer_node.h"
#include "code/objects/graphic/graphic_objects_folder.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "code/wxvtkpanel/nodes/ui/glob_ed_act_tool.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "generated/i18n/catalog/start_tools_and_tool_menus.h"

class dv_GUIPanel_Pradel : public dv_GUIPanel {
 public:
  explicit dv_GUIPanel_Pradel(wxWindow* parent_window);

  void create_child_from_record(WString key, JsonValue& record, const WString& folder) override;
  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void build_panel() override;
  void fill_context_menu(wxMenu& menu) override;

  void on_tools_menu();
  void open_parameter_table();
  // The global injection table in a frame titled "Injections".
  void open_injection_table();
  // Asks for a file and saves the job's subtree into it; a failed write
  // shows "Error: Can not save the file " and the path.
  void export_job_json();
  // A Graphic Objects node with a new injection and penetrometer node, then
  // an ERT project "ERT Intermedio <n>" over the first ERT project's data
  // without its measurements (next_stage.h), with its model nodes.
  void build_intermediate_ert_model();
  // The resin of one article over every injection node below the job.
  double total_injected_kg(uint64_t article, bool max_subsidence_only);

  JobParameters parameters;
  // The open parameter form: one per job, since each form writes all of its
  // values back into the record.
  ToolSlot parameter_form_slot;
};

// The windows other parts of the program bring, registered with the
// program's tool registry at start-up (register_pradel_tools): the job tool
// of the "Tools" entry and the parameter form. An entry absent from the
// registry does nothing.
using PradelWindowOpener = void(dv_GUIPanel_Pradel* job);
inline constexpr ToolKey<PradelWindowOpener> kPradelJobTool{"injection job tool", {.label = &msg_tools}};
inline constexpr ToolKey<PradelWindowOpener> kPradelParameterForm{"injection job parameter form"};
// What the job node calls through the registry.
using PradelNodeCalls = ToolCalls<kPradelJobTool, kPradelParameterForm>;

// The vehicle list of the program settings (node: any node of the scene).
JobVehicleList job_vehicles(const BoxGUI& node);
// The Kg/Shots factor of the job's operating vehicle (0 for entry 0).
double operating_vehicle_factor(const dv_GUIPanel_Pradel& job);

// Registers the classes of node types 80 (job), 81 (injections), 82
// (penetrometer tests) and 83 (core samples).
void register_injection_job_nodes(NodeTypeRegistry& node_types);
