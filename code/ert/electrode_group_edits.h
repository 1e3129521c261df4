#pragma once
// What the electrode group editor computes and changes, without the
// toolkit: group names (the new-name and clone-name rules), the working
// group list, the group operations (move, clone, flip, rotate, scale,
// delete), the linear-group box (which field the user changed, what follows
// from it, colours and enabling) with the line generation, and the last
// electrode of a group, where the continuous mouse append goes on.
//
// A group is a cable of the electrode table; the working group is one cable
// index or kAllGroups. Edits work on the tables given (work copies, see
// electrode_edit_session.h) and keep A, B, M and N on their electrodes.
#include <cstdint>

#include "code/ert/electrode_edit_session.h"
#include "core/dyn_array.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"

inline constexpr int64_t kAllGroups = -1;
inline constexpr int64_t kNoGroup = -2;  // a name that resolves to no group

enum class GroupNameCheck : int { kOk, kEmpty, kInvalidCharacter, kNotAvailable };

// A new group's name: not empty, no blank or tab, not a group name yet.
GroupNameCheck check_new_group_name(const ElectrodeTable& table, const WString& name) noexcept;
// A clone's name (one group) or prefix (all groups): no blank or tab; for
// one group not a group name yet; for all groups no prefix + name of one
// group equal to the name of another.
GroupNameCheck check_clone_name(const ElectrodeTable& table, const WString& text, bool all_groups) noexcept;

// The working-group list: all_text followed by the group names.
WStringArray working_group_items(const ElectrodeTable& table, const WString& all_text) noexcept;
bool same_items(const WStringArray& a, const WStringArray& b) noexcept;
// The first item equal to text, else 0.
uint64_t item_index(const WStringArray& items, const WString& text) noexcept;
// The working group of a combo selection: kAllGroups for item 0, the first
// group of that name, or kNoGroup.
int64_t resolve_working_group(const ElectrodeTable& table, uint64_t selection, const WString& text) noexcept;
// After deleting the group at position (>= 1) of the old items: the text to
// select next (the previous item; for position 1 the next one when there
// was one, else item 0).
WString neighbour_after_deletion(const WStringArray& old_items, uint64_t position) noexcept;

// 1 for the electrodes of group (every electrode for kAllGroups).
ByteArray group_mask(const ElectrodeTable& table, int64_t group) noexcept;
// Mean x and y of the masked electrodes, rounded to 4 significant digits
// (0, 0 when none is masked): the centre the rotate and scale dialogs offer.
void group_centre(const ElectrodeTable& table, const ByteArray& mask, double& x, double& y) noexcept;

// Moves the group by (dx, dy, dz); an electrode on the surface (no borehole
// flag, z equal to its terrain elevation) keeps its terrain elevation at its
// z, the others keep their terrain elevation.
EditOutcome move_group(ElectrodeTable& table, int64_t group, double dx, double dy, double dz,
                       EditedParts& parts) noexcept;
// Clones the group (every group with kAllGroups, text then being a prefix)
// at the end of the table, ids from 0. Groups without electrodes get no
// clone. kRefused when check_clone_name refuses the text.
EditOutcome clone_groups(ElectrodeTable& table, int64_t group, const WString& text, EditedParts& parts) noexcept;
// Groups brought together in list order, each ordered by id; in the working
// group (every group with kAllGroups) the ids run the other way along the
// same positions. kRefused, nothing changed, when an electrode's group
// index names no group.
EditOutcome flip_groups(ElectrodeTable& table, QuadrupoleTable& quadrupoles, int64_t group,
                        EditedParts& parts) noexcept;
// Rotation by degrees (counter-clockwise seen from above) and scaling of x
// and y about (cx, cy); z and terrain elevation keep their values.
EditOutcome rotate_group(ElectrodeTable& table, int64_t group, double degrees, double cx, double cy,
                         EditedParts& parts) noexcept;
EditOutcome scale_group(ElectrodeTable& table, int64_t group, double factor, double cx, double cy,
                        EditedParts& parts) noexcept;
// Deletes the group's electrodes (every electrode with kAllGroups) and the
// measurements using them.
EditOutcome delete_group(ElectrodeTable& table, QuadrupoleTable& quadrupoles, int64_t group,
                         EditedParts& parts) noexcept;

// ---- Linear group generation ----

// The accepted line: count electrodes spacing apart from start to end.
struct LineState {
  uint64_t count = 24;
  double spacing = 1;
  double start[3] = {0, 0, 0};
  double end[3] = {23, 0, 0};
  bool direction_mode = true;  // the end follows; off: the spacing follows
};
// What the fields hold (as typed).
struct LineFields {
  double count = 24;
  double spacing = 1;
  double start[3] = {0, 0, 0};
  double end[3] = {23, 0, 0};
};
enum class LineAxis : int { kNone, kX, kY, kZ };

inline constexpr char kValidBackground[] = "#FFFFFF";
inline constexpr char kInvalidBackground[] = "#FFAAAA";
inline constexpr char kDerivedText[] = "#888888";
inline constexpr char kTypedText[] = "#000000";

// The outcome of one refresh of the line box. The show_* flags name the
// fields the editor rewrites from LineFields.
struct LineBox {
  bool valid = false;
  bool show_count = false, show_spacing = false, show_start = false, show_end = false;
  const char* count_background = kValidBackground;
  const char* spacing_background = kValidBackground;
  const char* coords_background = kValidBackground;
  const char* end_text = kDerivedText;
  const char* spacing_text = kTypedText;
  LineAxis axis = LineAxis::kNone;  // the radio button checked
  bool radios_enabled = false;
  bool insert_enabled = false;
  bool update_enabled = false;
};

// The direction of the line state: unit end - start, (1, 0, 0) when equal.
void line_direction(const LineState& state, double d[3]) noexcept;
// Loads the group's line: count, the positions of its lowest and highest
// id (on equal ids the later electrode), the spacing between them.
void load_group_line(const ElectrodeTable& table, int64_t group, LineState& state, LineFields& fields,
                     LineBox& box) noexcept;
// Works out which field changed against the state, derives the dependent
// one and fills box (validity, colours, radio, enabling). A count above
// kMaxElectrodesPerEdit is invalid. A count of 1 keeps the spacing.
void refresh_line_box(LineState& state, LineFields& fields, bool append_on, bool working_all, LineBox& box) noexcept;
// A direction button: the end n·spacing along +x, +y or -z (downwards)
// from the start, direction mode on.
void set_line_axis(LineState& state, LineFields& fields, LineAxis axis) noexcept;
// Appends the line as a new last group: electrodes start + i·spacing·D with
// TX and RX set, ids 0.. ; a line with |D.z| > 0.99 is a borehole (flag
// set, terrain elevation at the line's top), otherwise each electrode's
// terrain elevation is its z. kTooMany above the limit, kRefused for a bad
// or used name, kNothing for count 0.
EditOutcome generate_linear_group(ElectrodeTable& table, const LineState& state, const WString& name,
                                  EditedParts& parts) noexcept;

// The table index of the group's last electrode in table order; -1 none.
int64_t last_electrode_of_group(const ElectrodeTable& table, int64_t group) noexcept;
