#pragma once
// The settings forms of a seismic project without the toolkit: which
// SeismicSettings member each widget of the mesh, model, forward, inverse and
// private forms shows, the conversions between widget values and the
// members, and the 3 x 3 min/step/max grid of the mesh form.
//
// The forms are built before a loaded project's settings reach the root, so
// they follow a takeover rule (FormReading): the root stamps its settings
// whenever it replaces or changes them; a form whose reading is older than
// that stamp re-reads every widget; otherwise it writes back only the
// widgets the user changed since its reading. A project loaded and saved
// without edits keeps every setting.
#include <cstdint>
#include <span>

#include "code/seismic/engine/seismic_settings.h"
#include "core/wstring.h"

enum class FormFieldKind : uint8_t {
  kReal,           // double member
  kUnsignedWhole,  // uint64_t member, the entry truncated toward zero
  kSignedWhole,    // int64_t member, the entry truncated toward zero
  kFlag,           // bool member (a check box)
};

// One widget of a form: its label, its member (the pointer of its kind) and
// the sizer row it starts (forms that put several widgets in a row).
struct FormField {
  const char16_t* label;
  FormFieldKind kind;
  double SeismicSettings::* real = nullptr;
  uint64_t SeismicSettings::* unsigned_whole = nullptr;
  int64_t SeismicSettings::* signed_whole = nullptr;
  bool SeismicSettings::* flag = nullptr;
  int row = 0;
  // The key's set flag, raised whenever the form writes the member (the
  // arrival-time keys); null for the other forms.
  bool ArrivalTimeKeysSet::* set_flag = nullptr;
};

// "Forward Model Configuration", "Inverse Model Configuration" (without its
// button), "Private Configuration" and the five checks of "Mesh
// Configuration", each in form order.
std::span<const FormField> forward_form_fields() noexcept;
std::span<const FormField> inverse_form_fields() noexcept;
std::span<const FormField> private_form_fields() noexcept;
std::span<const FormField> mesh_form_checks() noexcept;
// The six settings of the arrival-time inversion, labelled by their keys.
std::span<const FormField> arrival_time_form_fields() noexcept;

// The member as the widget shows it: a number (whole numbers converted),
// a flag as 1 or 0.
double read_form_field(const SeismicSettings& settings, const FormField& field) noexcept;
// The widget's value into the member: reals as they are, whole numbers
// truncated toward zero, flags non-zero; a written key's set flag is raised.
// A value the member cannot hold (not finite; negative for an unsigned
// member; beyond the member's range) is refused: false, the member keeps its
// value and its flag.
bool write_form_field(SeismicSettings& settings, const FormField& field, double value) noexcept;

// The same conversion for a whole-number member on its own.
bool whole_number_from_value(double value, uint64_t& out) noexcept;
bool whole_number_from_value(double value, int64_t& out) noexcept;

// "Adsorbing Layer Number": 0 to 5 in 6 positions; the slider value rounded
// to the nearest whole number (halves away from zero), clamped to 0..5.
inline constexpr double kAbsorbingLayerMax = 5;
uint64_t absorbing_layers_from_slider(double value) noexcept;

// The background sliders of the model form: 10 to 10000 in 1000 positions.
inline constexpr double kBackgroundMin = 10;
inline constexpr double kBackgroundMax = 10000;
inline constexpr int64_t kBackgroundSteps = 1000;
// The first element of the list; the slider's minimum for an empty list.
double background_slider_start(const DoubleArray& list) noexcept;
// The list becomes the one element value (a slider the user moved). false
// when memory ran out (the list is then left as it was).
bool set_single_element_list(DoubleArray& list, double value) noexcept;

// The mesh grid: rows X, Y, Z; columns Min, Step, Max.
inline constexpr int kMeshGridRows = 3;
inline constexpr int kMeshGridColumns = 3;
extern const char16_t* const kMeshGridRowLabels[kMeshGridRows];
extern const char16_t* const kMeshGridColumnLabels[kMeshGridColumns];
// The cell's text: the Min member, or the first element of the Step or Max
// list (empty for an empty list), as format_double writes it.
WString mesh_grid_cell_text(const SeismicSettings& settings, int row, int column) noexcept;
// A cell edit: text that starts with a number goes into the Min member, or
// replaces the Step or Max list by a one-element list. false when it does
// not parse (nothing stored) or the cell is outside the grid.
bool edit_mesh_grid_cell(SeismicSettings& settings, int row, int column, const WString& text) noexcept;

// A form's reading of the settings: the root's settings stamp when the
// widgets were last read, and the stamp taken right after (widgets with a
// newer change stamp were changed by the user since).
struct FormReading {
  uint32_t settings_stamp = 0;  // the root's stamp the widgets were read at
  uint32_t read_at = 0;         // taken after the widgets were set
  bool done = false;

  // Whether the widgets must be read again.
  bool stale(uint32_t root_settings_stamp) const noexcept {
    return !done || static_cast<int32_t>(root_settings_stamp - settings_stamp) > 0;
  }
  // Whether a widget of this change stamp was changed since the reading.
  bool changed_since(uint32_t widget_stamp) const noexcept {
    return done && static_cast<int32_t>(widget_stamp - read_at) > 0;
  }
  // Records a reading made at the root's stamp (call after the widgets
  // were set).
  void mark_read(uint32_t root_settings_stamp) noexcept;
};
