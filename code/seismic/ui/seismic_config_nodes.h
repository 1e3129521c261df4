#pragma once
// The settings forms of a seismic project: "Mesh Configuration" (node type
// 56), "Model Configuration" (57), "Forward Model Configuration" (68),
// "Inverse Model Configuration" (69, with the "Full Waveform Inversion"
// button) and "Private Configuration" (70). They hold no data: every widget
// shows a member of the root's SeismicSettings.
//
// They are built before a loaded project's settings arrive, so each follows
// the takeover rule of settings_forms.h: an update cycle whose reading is
// older than the root's settings stamp re-reads every widget and grid; any
// other cycle writes back only the widgets the user changed since, and only
// where the value differs from the member. Grid edits are written at once.
#include <memory>
#include <span>
#include <vector>

#include "code/seismic/settings_forms.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_entry.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "core/matrix.h"

class NodeTypeRegistry;
class wxGrid;
class wxGridEvent;
class dv_GUIPanel_SeismicRoot;

// The update cycle of every form.
class SeismicSettingsForm : public dv_GUIPanel {
 public:
  using dv_GUIPanel::dv_GUIPanel;

  void update_view() override;

  // Every widget and grid from the settings.
  virtual void read_settings(const SeismicSettings& settings) = 0;
  // The widgets the user changed since the reading into the settings.
  virtual void write_changes(SeismicSettings& settings) = 0;

  FormReading reading;
};

class dv_GUIPanel_SR_CnfgMesh : public SeismicSettingsForm {
 public:
  using SeismicSettingsForm::SeismicSettingsForm;

  void define_properties() override;
  void build_panel() override;
  void read_settings(const SeismicSettings& settings) override;
  void write_changes(SeismicSettings& settings) override;

  void fill_grid();
  void on_grid_cell_changed(wxGridEvent& event);

  dvt_Check checks[5];
  dvt_Slider absorbing_layers;
  wxGrid* grid = nullptr;
};

class dv_GUIPanel_SR_CnfgModel : public SeismicSettingsForm {
 public:
  using SeismicSettingsForm::SeismicSettingsForm;

  void define_properties() override;
  void build_panel() override;
  void read_settings(const SeismicSettings& settings) override;
  void write_changes(SeismicSettings& settings) override;

  void load_anomalies();
  void store_anomalies();
  void fill_anomaly_grid();
  void colour_anomaly_grid();
  void on_grid_cell_changed(wxGridEvent& event);

  Matrix anomaly_table;
  dvt_Slider background[3];  // Vs, Vp, density
  wxGrid* grid = nullptr;
};

// A form made of one widget per field of a table (forward, inverse,
// private): number entries and checks.
class SeismicFieldForm : public SeismicSettingsForm {
 public:
  SeismicFieldForm(wxWindow* parent_window, std::span<const FormField> fields);

  void define_properties() override;
  void build_panel() override;
  void read_settings(const SeismicSettings& settings) override;
  void write_changes(SeismicSettings& settings) override;

  // The widget of field i (a dvt_Value or a dvt_Check).
  dv_Tool* widget(size_t i) { return widgets[i].get(); }

  std::span<const FormField> fields;
  std::vector<std::unique_ptr<dv_Tool>> widgets;
};

class dv_GUIPanel_SR_CnfgForwMod : public SeismicFieldForm {
 public:
  explicit dv_GUIPanel_SR_CnfgForwMod(wxWindow* parent_window);
};

class dv_GUIPanel_SR_CnfgInverse : public SeismicFieldForm {
 public:
  explicit dv_GUIPanel_SR_CnfgInverse(wxWindow* parent_window);
  void build_panel() override;
  void on_full_waveform_inversion();
};

class dv_GUIPanel_SR_CnfgPrivate : public SeismicFieldForm {
 public:
  explicit dv_GUIPanel_SR_CnfgPrivate(wxWindow* parent_window);
};

// Types 56, 57, 68, 69 and 70.
void register_seismic_config_nodes(NodeTypeRegistry& node_types);
