#pragma once
// The program's services, built once at start-up (compose_program in
// code/app/ui/my_app.h) and handed to the main window, whose scene tree gives
// them to every node (program_services below). Nothing here is
// installed later: a part that needs another part's tool, window, viewer or
// page asks the registry by key, and start-up refuses to run while an entry
// that a menu or button names is missing. Tests build their own services
// with fakes and pass them the same way. Toolkit-free.
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "code/wxvtkpanel/desktop_log.h"
#include "code/wxvtkpanel/nodes/node_type_registry.h"
#include "code/wxvtkpanel/nodes/tool_declaration.h"
#include "core/json.h"
#include "core/wstring.h"

class BoxGUI;
class DialogService;
class dv_GUIPanel;
class wxWindow;

// The one registry of tools, windows, viewers, page factories and the other
// calls one part of the program makes into a part built above it. Each is
// declared once as a ToolKey beside its callers; the part that owns an entry
// adds it in its register function, which compose_program calls. The node
// type or tool that calls it holds it in its ToolCalls, reaches it through
// them and is registered with them:
//   services.tools.add(kHistogramWindow, std::function<void(dv_GUIPanel_ErtRoot*)>(&open_histogram));
//   using QuadEditCalls = ToolCalls<kHistogramWindow, kExportSequence>;
//   tools.add(kErtMeasurementsTool, std::function<ErtToolOpener>(&open_quad_edit_tool), QuadEditCalls{});
//   QuadEditCalls::at<kHistogramWindow>(program_services(*root).tools)(root);
class ToolRegistry {
 public:
  // Adds (or replaces) the entry of key; an empty function is no entry
  // (it removes the one there was). calls: the tools the entry itself calls.
  template <class Signature>
  void add(const ToolKey<Signature>& key, std::function<Signature> entry, ToolCallList calls = {}) {
    if (!entry) {
      remove(key.name);
      return;
    }
    auto kept = std::make_shared<const std::function<Signature>>(std::move(entry));
    entries_[std::string(key.name)] = Entry{&typeid(Signature), std::move(kept), {calls.begin(), calls.end()}};
  }
  // The entry of key; null when none was added (or one of another signature).
  template <class Signature>
  const std::function<Signature>* find(const ToolKey<Signature>& key) const {
    const Entry* entry = find_entry(key.name, typeid(Signature));
    return entry != nullptr ? static_cast<const std::function<Signature>*>(entry->function.get()) : nullptr;
  }
  // The entry of a required key. Start-up checks every required key, so a
  // miss here is a wiring fault: it is reported and the program stops. The
  // program's parts call through their ToolCalls, which come here.
  template <class Signature>
  const std::function<Signature>& at(const ToolKey<Signature>& key) const {
    const std::function<Signature>* function = find(key);
    if (function == nullptr) missing_entry_fault(key.name);
    return *function;
  }
  // Declares that a part of the program outside the node types and tools
  // (the main window) calls key.
  void require(const ToolDeclaration& key);

  void remove(std::string_view name);
  bool contains(std::string_view name) const;
  // Whether an entry of the declaration's name and signature is there.
  bool provides(const ToolDeclaration& key) const;
  // Every key added, in name order.
  std::vector<std::string> names() const;
  // What the program calls: the keys required and the calls of the entries.
  std::vector<ToolDeclaration> called() const;
  // The required keys of called() and of also without an entry of their
  // signature, in name order, each once.
  std::vector<std::string> missing(const std::vector<ToolDeclaration>& also = {}) const;

 private:
  struct Entry {
    const std::type_info* signature = nullptr;
    std::shared_ptr<const void> function;
    std::vector<const ToolDeclaration*> calls;
  };
  const Entry* find_entry(std::string_view name, const std::type_info& signature) const;
  [[noreturn]] static void missing_entry_fault(std::string_view name);

  std::map<std::string, Entry, std::less<>> entries_;
  std::map<std::string, ToolDeclaration, std::less<>> required_;
};

// Names a piece of the run's memory that a part keeps for the user between
// its windows (a dialog's history, a question answered "Do not ask again")
// and the type of its value. Declared next to the code that keeps it.
template <class T>
struct SessionKey {
  std::string_view name;
};

// The run's memory: one value per key, value-initialised on first use and
// never saved. Each composition has its own, so a test starts from none.
class SessionMemory {
 public:
  template <class T>
  T& at(SessionKey<T> key) {
    Slot& slot = slots_[std::string(key.name)];
    if (!slot.value) {
      slot = Slot{&typeid(T), std::make_shared<T>()};
    } else if (*slot.type != typeid(T)) {
      type_fault(key.name);
    }
    return *static_cast<T*>(slot.value.get());
  }

 private:
  struct Slot {
    const std::type_info* type = nullptr;
    std::shared_ptr<void> value;
  };
  // Two keys of one name and different types: a wiring fault, reported,
  // and the program stops.
  [[noreturn]] static void type_fault(std::string_view name);

  std::map<std::string, Slot, std::less<>> slots_;
};

// Where the program keeps its files for this run; every folder ends with '/'.
struct ProgramPaths {
  WString executable;
  WString data_folder;    // settings file and Log/ live here
  WString settings_file;
  WString colour_map_folder;  // the colour maps of the colour bar editors
  // The solver program the ERT runs start; empty: "Brelith64" beside the
  // executable. Tests name the build's solver or a stand-in.
  WString solver_program;
};

// The settings document of the run (code/wxvtkpanel/settings/app_settings.h reads and writes
// it), the program's paths and the run's switches.
struct ProgramSettings {
  JsonValue document;
  ProgramPaths paths;
  // The main window asks before closing while this is on.
  bool close_confirmation = true;
  // Shows the memory status, the nightly channel and the beta entries.
  bool beta_features = false;
  // The command line without the program (start-up fills it): the data
  // file the Home node opens as it starts.
  WStringArray arguments;
};

// Time for the parts that show or store dates; tests give a fixed one.
using ClockSource = std::function<std::time_t()>;

struct ProgramServices {
  // Every modal window of the program goes through it (not owned; the
  // composition's owner keeps it alive).
  DialogService* dialogs = nullptr;
  ProgramSettings settings;
  ToolRegistry tools;
  // The node classes the scene tree builds nodes of.
  NodeTypeRegistry node_types;
  SessionMemory session;
  // This run's log file.
  RunLog run_log;
  ClockSource clock;
  // The processor count the parallel runs size their threads from.
  std::function<int()> processor_count;
  // Starts the program file as a new, independent process (the restart after
  // a language change or an update); true when it started. Empty: nothing
  // starts, as for a failed start.
  std::function<bool(const WString& executable)> start_program;
};

// The program's services, reached through the scene tree the node (or the
// nearest node above it) is shown in (defined with the node base in
// ui/box_gui.cpp). A node outside every tree has none: a wiring fault,
// reported, and the program stops.
ProgramServices& program_services(const BoxGUI& node);
// The dialog service of the node's tree: how a node shows a modal window.
DialogService& dialog_service(const BoxGUI& node);

// What is missing from a composition, one line per fault ("no dialog
// service", "no tool: NAME", ...); empty when complete. Start-up shows these
// lines and stops; the composition test expects none.
std::vector<std::string> missing_services(const ProgramServices& services);
