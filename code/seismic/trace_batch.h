#pragma once
// The seismic root's two batch tools over a folder of seismogram files,
// independent of any project: "Convert to SEG2" rewrites every readable file
// as SEG-2 in the subfolder "ToSeg2", and "Filter And Stack" sums repeated
// shots (named by the field crew's convention below) into one SEG-2 file per
// shot position and line, then band-pass filters the sum.
//
// Field names: <prefix>_<shot><repetition>_<line>.<ext>, e.g. Line_1012_05
// is shot 101, repetition 2 of line 5, stacked into <folder>5/Line_101_.sg2.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/wstring.h"

// The files directly in folder (no subfolders), sorted by name, each as a
// normalised full path. Empty when the folder cannot be listed.
WStringArray folder_file_names(const WString& folder);

struct StackFileName {
  uint64_t shot = 0;
  uint64_t repetition = 0;
  uint64_t line = 0;
  WString output_path;  // <folder><line>/<output name>.sg2
};

// false for a name that does not follow the convention: fewer than 5
// characters, fewer than two tokens ('_' and white space separate), a second
// token shorter than 2 characters or not read as numbers, an output name
// with fewer than two '_'.
bool parse_stack_file_name(const WString& path, StackFileName& out);

// Writes <folder>ToSeg2/<name>.sg2 for every readable, non-empty file of
// folder (SEG-2 files too). A failed write is logged with the file's name.
// Returns the number of files written.
uint64_t convert_folder_to_seg2(const WString& folder);

// One filter thread's share of a stack: rows first, first + step, ...
// Cuts are frequency x sampling interval; 0 skips that section.
struct FilterTask {
  uint64_t first = 0;
  uint64_t step = 1;
  Matrix* stack = nullptr;
  double min_cut = 0;  // high-pass corner: the band's lower edge
  double max_cut = 0;  // low-pass corner: the band's upper edge
};
void filter_traces_task(FilterTask& task);

// Filters every trace (row) of stack between min_hz and max_hz on
// thread_count threads (at least 1), each on its own rows, all joined before
// it returns. A frequency not above 0 skips its section.
void filter_stack(Matrix& stack, double interval, double min_hz, double max_hz, unsigned thread_count);

// Groups the convention's files of folder by shot position and line (in
// listing order), sums each group's traces sample by sample, filters the sum
// and writes it beside the group's first file in the subfolder named by the
// line. Members whose sampling interval or trace shape differs from the
// group's first are left out with a log line. Returns the number of stacks
// written.
uint64_t filter_and_stack_folder(const WString& folder, double min_hz, double max_hz, unsigned thread_count);
