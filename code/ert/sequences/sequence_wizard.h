#pragma once
// The sequence wizard without its window: which screen shows at each step,
// which buttons are enabled, the one-type rule, the default ranges, the
// cable group lists and the generator request built from the answers. The
// page mirrors its widgets into a SequenceWizard, calls these and shows the
// result.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/dyn_array.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/sequence/sequence_parameters.h"

// The array types in the order of their check boxes.
enum SequenceType : int {
  kSeqPolePole = 0,
  kSeqPoleDip,
  kSeqLineDD,
  kSeqEqDD,
  kSeqWenner,
  kSeqWSchlu,
  kSeqGradA,
  kSequenceTypeCount
};

// What the wizard needs to know of the electrodes.
struct SequenceGeometry {
  ByteArray cable_mask;      // 1: the cable has an electrode that is not remote
  bool single_line = false;  // exactly one cable in use
  bool straight = true;      // every cable runs straight
  Int64Array in_use;         // per cable: electrodes that are not remote
  ByteArray all_remote;      // per cable: has electrodes, all remote
  bool single_straight_line() const noexcept { return single_line && straight; }
};
// false when memory runs out.
bool read_sequence_geometry(const ElectrodeTable& electrodes, SequenceGeometry& geometry) noexcept;

struct SequenceWizard {
  bool multisource = false;
  int64_t array_type = -1;  // -1: none chosen
  uint64_t step = 0;        // 0 .. 4
  std::array<bool, kSequenceTypeCount> types{};
  bool create_reciprocals = false;
  bool reciprocals_only = false;
  std::u16string a_text = u"1:1:5";
  std::u16string n_text = u"-48:1:48";
  double tx_increment = 1;
  bool k_filter = false;
  double k_limit = 0;
  std::array<bool, 4> directions{};  // along X, along Y, diagonal 1, diagonal 2
  bool tx_common = true;
  bool tx_cross = false;
  bool rx_common = true;
  bool rx_cross = false;
  std::vector<uint8_t> tx_groups;       // item states, one per cable
  std::vector<uint8_t> rx_groups;
  std::vector<uint8_t> group_disabled;  // 1: the cable's electrodes are all remote
  double sources = 2;                   // simultaneous sources (mode 2)
};

// Mode 2 offers only Pole-Dip, Line D-D and Grad. A.
bool sequence_type_enabled(const SequenceWizard& wizard, int type) noexcept;

struct WizardRefresh {
  bool reciprocals_only_enabled = false;
  bool ranges_changed = false;  // the two range texts were reset
  bool groups_changed = false;  // the group lists need their items anew
};
// The refresh of the page: the reciprocal boxes, one array type at a time
// (ticking a second type moves the choice to it), the default ranges when
// the type changed, and the group lists following the cables.
WizardRefresh refresh_sequence_wizard(SequenceWizard& wizard, const SequenceGeometry& geometry);

// The default a and n texts for a type (the type is not -1).
void default_sequence_ranges(int type, const SequenceGeometry& geometry, std::u16string& a_text,
                             std::u16string& n_text);

enum class StepButton { kNone, kCancel, kBack, kNext, kGridMode, kCableMode };
// Moves the wizard; true for "Cancel" (the window should close, nothing
// else changes). Any other button resets the TX and RX mode boxes to
// common-cable only.
bool press_step_button(SequenceWizard& wizard, StepButton button) noexcept;

struct WizardScreen {
  std::array<bool, 4> panels{};  // type, parameters, directions, cable modes
  bool cancel = false, back = false, next = false, cable_mode = false, grid_mode = false, run = false;
  bool next_enabled = false;       // also "Grid Mode" and "Cable Mode"
  bool run_enabled = false;
};
WizardScreen sequence_screen(const SequenceWizard& wizard, bool single_straight_line) noexcept;

// The generator's request from the wizard's answers. a_values and n_values
// are the expanded lists; channel_count is the prompt's answer (0 when
// "Grad. A." is off or the prompt was cancelled). false when memory runs
// out (nothing reported: the caller shows "Error: Memory").
bool build_sequence_request(const SequenceWizard& wizard, const SequenceGeometry& geometry,
                            const DoubleArray& a_values, const DoubleArray& n_values, uint64_t channel_count,
                            SequenceParameters& request) noexcept;

// The closing message: "Quadrupole generated= " and the new distinct ids
// (signed: regrouping an appended table can leave fewer), with
// " [MultiSource]" when the new rows outnumber them.
WString sequence_closing_message(uint64_t rows_before, uint64_t ids_before, uint64_t rows_after,
                                 uint64_t ids_after) noexcept;

// The number of distinct ids of the first count rows (0 when memory runs
// out).
uint64_t distinct_quadrupole_ids(const Int64Array& ids, uint64_t count) noexcept;
