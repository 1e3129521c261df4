#pragma once
// The Home node (type 0, dv_GUIPanel_Root): the root of every scene and the
// program's start page. Its "Scene" page holds the seismic start actions,
// its "Settings" page the About block, the update settings, the language and
// a live view of the run log. It creates the scene's standing children,
// opens the "Action Tool" at start-up (and on a right click), handles the
// start-up command line and carries the project actions the Action Tool
// calls: every project root of the scene is made under it.
#include <cstdint>

#include <wx/timer.h>

#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_choice.h"
#include "code/widgets/ui/dvt_group.h"
#include "code/home/home_node_creators.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/nodes/program_tool_keys.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "code/wxvtkpanel/nodes/ui/glob_ed_act_tool.h"
#include "core/wstring.h"

class dv_GUIPanel_ErtRoot;
class wxTextCtrl;

inline constexpr int kLogViewerIntervalMs = 300;

// Once per run (kept in the services' session memory): set at program
// start, cleared by the Home node's first view update. The command line it
// opens is the start-up arguments of the program's settings.
struct HomeStartState {
  bool pending_command_line = true;
  bool pending_action_tool = true;
};
inline constexpr SessionKey<HomeStartState> kHomeStartState{"home start"};

// What the Home node and its tool list call through the registry.
using HomeNodeCalls = ToolCalls<kUpdateCheckTool, kLanguageChangeTool, kBatchProcessingWindow, kConverterPluginsWindow,
                                kFileOperationsWindow, kShowNodePanel>;

class dv_GUIPanel_Root : public dv_GUIPanel {
 public:
  explicit dv_GUIPanel_Root(wxWindow* parent_window);
  ~dv_GUIPanel_Root() override;

  void update_view() override;
  void define_properties() override;
  void build_panel() override;
  void build_pipeline() override {}
  // Puts nothing in the menu: opens the Action Tool instead.
  void fill_context_menu(wxMenu& menu) override;

  void open_root_tool_list();
  void on_log_timer(wxTimerEvent& event);
  // Sets the pending flag and restarts the update timer.
  void schedule_own_update();
  // A new job's Global node with its three sections, under job.
  void add_job_globals(dv_GUIPanel* job);

  // Project actions.
  void create_seismic_project_node();
  void choose_seismic_project_file();
  void load_recent_seismic_project();
  void load_seismic_project_node(const WString& path);
  void create_ert_project_node();
  // The file as a new ERT project; null when no reader took it.
  dv_GUIPanel_ErtRoot* open_ert_data_file(const WString& path, bool summary);
  void create_job_scene();
  // A job file as a new job; one that holds no Global node gets a new job's.
  void import_section();
  void split_sg2_sources();
  void run_sg2_interferometry();
  void run_sg2_remi_to_masw();
  void open_file_operations();

  // Widgets (members so that tests can look at them).
  dvt_Tab pages;
  dvt_Group seismic_group;
  dvt_Group ert_group;
  dvt_Combo recent_seismic_list;
  dvt_Combo recent_ert_list;  // filled, not placed
  dvt_Group about_group;
  dvt_Group updates_group;
  dvt_Check auto_update_check;
  dvt_Combo language_list;
  // The run's log (the services' own), ended with this node; its path.
  RunLog* run_log = nullptr;
  WString log_path;
  int64_t log_size = -1;
  wxTextCtrl* log_view = nullptr;
  wxTimer log_timer;
  ToolSlot tool_list_slot;
  wxWindow* test_button = nullptr;  // "XXX", only with the beta features

 private:
  void create_root(int type, void* data);

  bool start_page_shown = false;
};

// The node of the scene tree's root item, when it is the Home node.
dv_GUIPanel_Root* find_home_node(BoxGUI* node);

// "New 4D Project": asks for the background, measurements and output files
// and builds the time-lapse project, which then opens.
void update_data_from_background(dv_GUIPanel_Root* owner);

// The multiple-file chooser of ERT data files (mode 0 to 3), each opened as
// a project; true when the chooser was confirmed.
bool choose_data_files(dv_GUIPanel_Root* owner, int mode);

// The folder of the running program, ending with '/'.
WString program_folder(const ProgramPaths& paths);

void register_home_node(NodeTypeRegistry& node_types);
