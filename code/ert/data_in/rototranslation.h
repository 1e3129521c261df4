#pragma once
// Rototranslation of an ERT dataset: one rotation about the vertical axis
// through the origin (counter-clockwise, degrees) followed by one
// translation, applied to the electrodes, the topography, the mesh nodes and
// the mesh-related run settings; the history of accepted rototranslations
// and the last translation to local coordinates, both kept for the run of
// the program only; the big-coordinate test with its proposal; and the
// check of electrodes that share a position but not a terrain elevation.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/model/mesh_model.h"
#include "ert/model/run_settings.h"

struct Rototranslation {
  double angle = 0;  // degrees
  double x = 0, y = 0, z = 0;

  bool operator==(const Rototranslation&) const = default;
  bool is_zero() const noexcept { return angle == 0 && x == 0 && y == 0 && z == 0; }
};

// The data rotation angle that no longer holds.
inline constexpr double kNoDataRotationAngle = -1000;

// The angle brought into [-180, 180] by whole turns.
double normalised_angle(double degrees) noexcept;

// ---- the run's memory (kept in the program's session memory, never saved) ----

// The translation last accepted to local coordinates; (0, 0) at start.
struct LocalTranslation {
  double x = 0, y = 0;
};

struct RototranslationMemory {
  DynArray<Rototranslation> history;  // accepted rows, oldest first, no two equal
  LocalTranslation last_local;
};

// Appends the row to the history unless an equal row is there.
void remember_rototranslation(RototranslationMemory& memory, const Rototranslation& r) noexcept;
// "A=", angle, "   X=", X, "   Y=", Y, "   Z=", Z.
WString history_entry_text(const Rototranslation& r) noexcept;
// The values of the last history row whose entry text is text, each
// non-zero value negated with reverse; false (out untouched) for a text
// that names no row.
bool history_values_for_entry(const RototranslationMemory& memory, std::u16string_view text, bool reverse,
                              Rototranslation& out) noexcept;

// ---- applying ----

// d after a rototranslation: unchanged when it is the invalid marker; with a
// horizontal translation the marker unless d is 0; otherwise d + angle
// rounded to two significant digits and wrapped into [0, 360).
double next_data_rotation_angle(double d, const Rototranslation& r) noexcept;

// Foreground limits and anomaly boxes shifted by (dx, dy), each marked set.
void shift_foreground_and_anomalies(RunSettings& settings, double dx, double dy) noexcept;

// Every mesh node rotated and translated.
void rotate_translate_mesh_nodes(MeshModel& mesh, const Rototranslation& r) noexcept;

// Every point of every topography layer rotated and translated (the arrays
// are moved into a point-group record and back, not copied).
void rotate_translate_layers(SurfaceSet& topography, const Rototranslation& r) noexcept;

// The whole dataset, in the order electrodes (every one, and the remote
// poles), topography, mesh nodes, foreground and anomalies (only for a
// purely horizontal translation), data rotation angle. With topography_only
// just the layers.
void apply_rototranslation(RunSettings& settings, ElectrodeTable& electrodes, SurfaceSet& topography, MeshModel& mesh,
                           const Rototranslation& r, bool topography_only) noexcept;

// "Roto-translation: Angle= ", angle, "; X= ", X, "; Y= ", Y, "; Z= ", Z.
WString rototranslation_log_text(const Rototranslation& r) noexcept;

// ---- local coordinates ----

// Coordinates are big when the centre's x + y reaches 10000 and is at least
// 100 times the plan extent (|dx| + |dy|); never for an empty table.
bool has_big_coordinates(const ElectrodeTable& electrodes) noexcept;
// The last local translation when it is not (0, 0), else minus the largest
// multiples of 1000 not above the smallest x and y; angle and Z 0.
Rototranslation local_coordinates_proposal(const ElectrodeTable& electrodes, LocalTranslation last) noexcept;

// Electrodes that share an exact (x, y) with another whose terrain
// elevation differs (or either is undefined).
uint64_t bad_z_surface_count(const ElectrodeTable& electrodes) noexcept;
// "Warning: Found ", n, " electrodes with bad Z-Surface\nPlease check!"
WString bad_z_surface_warning(uint64_t n) noexcept;
