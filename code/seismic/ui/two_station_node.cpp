/*
 * Collects six numbers from a panel and runs the two-station estimate on the project's sources,
 * receivers and seismograms. The numbers travel by position, from kFields through the values array
 * into the settings. The result goes to the root node's model, and a new model stamp with an
 * update request announces it.
 */
#include "code/seismic/ui/two_station_node.h"

#include <array>

#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/sizer.h>

#include "code/i18n/message_catalog.h"
#include "code/seismic/ui/seismic_root_node.h"
#include "code/seismic/two_station.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/change_stamp.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"

namespace {

// The order is fixed by on_run, which reads values[0] to values[5] by index; moving a row here
// would send its number to another setting.
const struct {
  const char16_t* label;
  double value;
} kFields[6] = {{u"Minimum Distance", 5}, {u"Min Angle", 3}, {u"Max Angle", 30},
                {u"Min Freq", 10},        {u"Max Freq", 70}, {u"Ampli Efficient", 20}};

void place_run_button(dv_GUIPanel_SR_Svshell& node, wxWindow*, wxSizer* row) {
  auto* run = new wxButton(&node, wxID_ANY, "Run");
  row->Add(run, wxSizerFlags().Border(wxALL, 2));
  run->Bind(wxEVT_BUTTON, [&node](wxCommandEvent&) { node.on_run(); });
}

// One number a row, then "Run".
constexpr auto kTwoStationPanel = [] {
  using N = dv_GUIPanel_SR_Svshell;
  using P = PanelPart<N>;
  return P::panel(P::one_a_row<&N::values>(),
                  P::row(P::step(place_run_button)),
                  // The panel closes with a gap.
                  P::gap_rows(1));
}();

}  // namespace

dv_GUIPanel_SR_Svshell::dv_GUIPanel_SR_Svshell(wxWindow* parent_window) : dv_GUIPanel(parent_window) {}

void dv_GUIPanel_SR_Svshell::define_properties() {
  for (int i = 0; i < 6; ++i) values[i].setup(wstring_from_utf16(kFields[i].label), kFields[i].value);
}

void dv_GUIPanel_SR_Svshell::build_panel() { build_declared_panel(*this, kTwoStationPanel); }

void dv_GUIPanel_SR_Svshell::on_run() {
  // The notice stays up until the function returns, on the early exits too, because its destructor
  // closes it.
  wxBusyInfo notice(to_wx_string(std::u16string_view(tr(msg_please_wait_working))));
  dv_GUIPanel_SeismicRoot* root = find_seismic_root(this);
  if (root == nullptr) return;
  TwoStationSettings settings;
  settings.min_distance = values[0].get_value();
  settings.min_angle = values[1].get_value();
  settings.max_angle = values[2].get_value();
  settings.min_freq = values[3].get_value();
  settings.max_freq = values[4].get_value();
  settings.amplitude = values[5].get_value();
  // On failure neither the stamp nor the view is touched.
  if (!run_two_station(settings, root->sources, root->receivers, root->seismograms, root->model)) return;
  // The stamp is taken before the update request, so nodes that compare stamps find the model
  // newer.
  take_change_stamp(root->model_stamp);
  root->request_update(true, false);
}

void register_two_station_node(NodeTypeRegistry& node_types) {
  node_types.add(kTwoStationNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_SR_Svshell(p); });
}
