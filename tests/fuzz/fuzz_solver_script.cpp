// Solver command scripts as RUNSCRIPT reads them: the lines up to the first
// refused one, decoded as command files are, each split into words as the
// interpreter splits it. Any bytes give lines of which only the last may be
// refused, and words that are never longer than their line.
#include <cstdlib>

#include "core/ascii_text.h"
#include "solver/command_words.h"
#include "solver/script_reader.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_file::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const WString path = fuzz_file::write("solver_script", ".txt", data, size);
  WStringArray lines;
  uint64_t too_long_line = 0;
  if (!read_script_lines(path, lines, too_long_line)) return 0;
  for (uint64_t i = 0; i < lines.count; ++i) {
    // Decoding changes no word boundary, so the decoded line is refused
    // exactly when the line as read was.
    if (i + 1 < lines.count && script_line_is_refused(lines[i].view())) std::abort();
    WString line = copy_wstring(lines[i]);
    if (!trim_blanks(line)) continue;
    WStringArray words;
    if (!split_command_words(line, words)) continue;
    for (uint64_t w = 0; w < words.count; ++w) {
      if (words[w].view().size() > line.view().size()) std::abort();
    }
    if (words.has_data()) normalize_command_word(words[0]);
  }
  return 0;
}
