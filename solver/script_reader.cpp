/*
 * Reads a command script and decides, line by line, where reading stops. The file reader calls the
 * refusal test on each line, which splits the line, normalizes its first word and looks that up in
 * the command table.
 */
#include "solver/script_reader.h"

#include "core/ascii_text.h"
#include "core/text_file.h"
#include "solver/command_table.h"
#include "solver/command_words.h"

bool normalize_command_word(WString& word) noexcept {
  word.to_upper_ascii();
  return trim_blanks(word);
}

bool script_line_is_refused(std::u16string_view raw) noexcept {
  // The words are the same before and after the file's decoding: blanks,
  // tabs and quotes are ASCII, which no UTF-8 sequence holds.
  WString line = wstring_from_utf16(raw);
  if (!raw.empty() && !line.has_data()) return false;
  if (!trim_blanks(line) || line.is_empty_text() || line.data[0] == u'#') return false;
  WStringArray words;
  if (!split_command_words(line, words) || !words.has_data() || !normalize_command_word(words[0])) return false;
  const WString& word = words[0];
  if (!word.is_empty_text() && word.data[0] == u'#') return false;
  const CommandSpec& spec = find_command(word);
  // The count includes the command word itself, so one is taken off to get the parameters.
  return spec.id == CommandId::None || too_few_parameters(spec, words.count - 1);
}

bool read_script_lines(const WString& path, WStringArray& lines, uint64_t& too_long_line) noexcept {
  too_long_line = 0;
  uint64_t read = 0;
  bool too_long = false;
  const bool ok = read_text_file_lines_until(
      lines, copy_wstring(path), TextDecoding::kCommandFile,
      [&](std::u16string_view line) noexcept {
        ++read;
        return script_line_is_refused(line);
      },
      kLongestScriptLine, too_long);
  // The callback counted only the lines handed to it; after 7 of them the over-long line is number
  // 8.
  if (too_long) too_long_line = read + 1;
  return ok;
}
