#pragma once
// The windows and actions of the measurements launcher that other parts of
// the program build: each registers its entry with the program's tool
// registry at start-up, and start-up refuses to run while one is missing,
// so the launcher looks them up with `at`. The view openers build the
// window in a new frame owned by the project root and show it.
#include "code/wxvtkpanel/nodes/program_services.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/quadrupole_views_and_multi_unit_sequences.h"

class wxWindow;
class dv_GUIPanel_ErtRoot;

using MeasurementViewOpener = void(dv_GUIPanel_ErtRoot* root);
// The pseudosection's button has the fixed text "Pseudosection" (no label).
inline constexpr ToolKey<MeasurementViewOpener> kPseudosectionWindow{"ERT pseudosection", {.art = "wxART_GO_DOWN"}};
inline constexpr ToolKey<MeasurementViewOpener> kHistogramWindow{
    "ERT histogram", {.label = &msg_histogram, .art = "wxART_LIST_VIEW"}};
inline constexpr ToolKey<MeasurementViewOpener> kScatterPlotWindow{
    "ERT scatter plot", {.label = &msg_scatter_plot, .art = "wxART_FIND"}};
// Writes the measurements as an acquisition sequence; true when a file was
// written (the launcher then closes), false after a cancel or a failure.
inline constexpr ToolKey<bool(wxWindow* parent, dv_GUIPanel_ErtRoot* root)> kExportSequence{
    "ERT acquisition sequence export", {.label = &msg_export, .art = "wxART_FILE_SAVE_AS"}};
