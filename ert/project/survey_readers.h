#pragma once
// The two survey readers: a comma-separated table of electrode coordinates
// per measurement, and a plain table of electrode rows followed by
// measurement rows. Once a file is recognised as theirs, both clear the
// data-model records they fill (electrodes with their cable names,
// quadrupoles, surfaces, mesh, the solver work record and the inversion work
// arrays) and never touch the run settings. A file of the wrong shape is turned down without a message, so
// that the next format can be tried; an unreadable file prints "Error: Can
// not load the file " and the path and aborts the node.
#include "core/grow_buffer.h"
#include "core/matrix.h"
#include "core/progress_node.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/model/inversion_work_arrays.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"
#include "ert/model/solver_work_record.h"

// Header line, then one line of 15 comma-separated fields per measurement:
// x, y, z of A, B, M, N and of a report point (not read). "inf" in any case
// marks an electrode at infinity. Electrodes are told apart by the text of
// their three fields; they are grouped by role onto the cables "Elec" (A or
// B and M or N), "Tx" (A or B only), "Rx" (M or N only) and "Rem" (at
// infinity), each ordered along its profile.
bool read_project_csv(ProgressNode& node, const WString& path, RunSettings& settings, ElectrodeTable& electrodes,
                      QuadrupoleTable& quadrupoles, SurfaceSet& surfaces, MeshModel& mesh,
                      SolverWorkRecord& solver_work, InversionWorkArrays& inversion_work) noexcept;

// Reads rows of 4 reals (electrode id, x, y, z), then rows of 5 unsigned
// integers (measurement id, electrode ids of A, B, M, N), then rows of 2
// reals (checked, not kept), in this order; empty lines and lines starting
// with '#' are skipped anywhere. Values are separated by blanks and tabs and
// every word must read whole as a number ("L1", "1,5" or "1;2" turn the file
// down). Both outputs are emptied first. false without a message for a line
// that fits no section.
bool read_tab_block(ProgressNode& node, const WString& path, Matrix& electrode_rows,
                    Int64Matrix& measurement_rows) noexcept;

// The table of read_tab_block as a survey on one cable "1"; an electrode id
// that no electrode row has becomes an electrode at infinity on a second
// cable ("Rem_1"), placed beside the survey. false when the file holds no
// row at all.
bool read_project_table(ProgressNode& node, const WString& path, RunSettings& settings, ElectrodeTable& electrodes,
                        QuadrupoleTable& quadrupoles, SurfaceSet& surfaces, MeshModel& mesh,
                        SolverWorkRecord& solver_work, InversionWorkArrays& inversion_work) noexcept;

// Empties the records that a survey file replaces as a whole.
void clear_survey_records(ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, SurfaceSet& surfaces,
                          MeshModel& mesh, SolverWorkRecord& solver_work,
                          InversionWorkArrays& inversion_work) noexcept;

// Appends the rows in order, dropping those that name one electrode twice;
// an empty table is filled in one pass. false with "Error: Memory" reported
// when memory runs short.
bool add_quadrupole_rows(QuadrupoleTable& table, const GrowBuffer<QuadrupoleRow>& rows) noexcept;
