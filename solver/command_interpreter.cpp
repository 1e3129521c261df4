#include "solver/command_interpreter.h"

#include <string_view>

#include "core/ascii_text.h"
#include "core/message_log.h"
#include "core/number_format.h"
#include "core/path.h"
#include "core/report.h"
#include "core/text_file.h"
#include "core/utf8_text.h"
#include "solver/command_set.h"
#include "solver/command_support.h"
#include "solver/command_table.h"
#include "solver/command_words.h"
#include "solver/script_reader.h"
#include "solver/shell_text.h"
#include "solver/solver_startup.h"
#include "solver/solver_texts.h"

namespace {

// How many RUNSCRIPT levels are running now (the interpreter runs on the
// main thread only).
int g_script_depth = 0;

struct ScriptDepthGuard {
  ScriptDepthGuard() noexcept { ++g_script_depth; }
  ~ScriptDepthGuard() { --g_script_depth; }
  ScriptDepthGuard(const ScriptDepthGuard&) = delete;
  ScriptDepthGuard& operator=(const ScriptDepthGuard&) = delete;
};

// Runs script line `line` (already trimmed, not a comment) under its node.
bool run_script_line(const WString& line, ProgressNode& line_node) noexcept {
  WStringArray words;
  if (!split_command_words(line, words)) return false;
  return run_command(words, line_node);
}

}  // namespace

WStringArray build_argument_list(int argc, const char* const* argv) noexcept {
  WStringArray list;
  if (argc <= 0 || !list.resize(static_cast<uint64_t>(argc))) return WStringArray();
  for (int i = 0; i < argc; ++i) {
    if (argv[i] != nullptr) list[static_cast<uint64_t>(i)] = wstring_from_utf8(argv[i]);
  }
  return list;
}

int solver_main(int argc, const char* const* argv) noexcept {
  print_banner();
  WStringArray words = build_argument_list(argc, argv);
  if (words.has_data()) words.erase_at(0);
  const bool ok = run_command(words, progress_root());
  finish_progress_report();
  return ok ? 0 : 1;
}

bool run_command(WStringArray& words, ProgressNode& node) noexcept {
  if (!words.has_data()) {
    print_error(kTextPleaseProvideCommand);
    return true;
  }
  print_message(words_with_blanks(words));
  WString& word = words[0];
  if (!normalize_command_word(word)) return fail_with_memory_error(node);
  if (!word.is_empty_text() && word.data[0] == u'#') return true;

  const CommandSpec& spec = find_command(word);
  if (spec.id == CommandId::None) {
    print_message(word);
    print_message(kTextUnknownCommand);
    return false;
  }
  const uint64_t parameters = words.count - 1;
  if (too_few_parameters(spec, parameters)) {
    print_message(kTextNotEnoughParameter);
    return false;
  }
  if (spec.max_parameters != kNoParameterLimit && parameters > spec.max_parameters) {
    print_message(kTextTooManyParameters);
  }

  const bool ok = spec.id == CommandId::RunScript ? run_script(normalize_path(words[1]), node)
                                                  : execute_command(spec.id, words, node);
  if (!ok) return false;
  if (!spec.success_text.empty()) print_message(spec.success_text);
  print_message(kTextDone);
  return true;
}

bool run_script(const WString& path, ProgressNode& node) noexcept {
  if (g_script_depth >= kMaxScriptDepth) {
    print_error(kTextScriptsNestedTooDeep);
    return false;
  }
  ScriptDepthGuard depth;

  // A device or a pipe never ends: it is refused before it is read. A
  // missing file fails without a message.
  if (path_names_non_regular_file(path)) {
    print_error(prefixed_text(kTextNotARegularFile, path));
    return false;
  }
  // Reading stops at the first line that cannot run, so a long file of
  // such lines costs nothing; the lines before it still run first.
  WStringArray lines;
  uint64_t too_long_line = 0;
  if (!read_script_lines(path, lines, too_long_line)) {
    // A line too long for any command is refused before the script runs.
    if (too_long_line != 0) {
      const WString where = concat_wstring(format_double(static_cast<double>(too_long_line)), wstring_from_utf16(u": "));
      print_error(prefixed_text(kTextScriptLineTooLong, concat_wstring(copy_wstring(where), path)));
    }
    return false;
  }

  ProgressNode* line_nodes = nullptr;
  if (lines.count != 0) {
    line_nodes = alloc_array<ProgressNode>(lines.count);
    if (line_nodes == nullptr) return fail_with_memory_error(node);
  }
  struct NodesOwner {
    ProgressNode*& nodes;
    ~NodesOwner() { free_array(nodes); }
  } owner{line_nodes};

  // An aborted parent refuses its children: the script then does not start.
  for (uint64_t i = 0; i < lines.count; ++i) {
    if (!attach_progress_child(line_nodes[i], node, 1.0) || node.aborted.load()) return false;
  }
  for (uint64_t i = 0; i < lines.count; ++i) {
    WString& line = lines[i];
    if (!trim_blanks(line)) {
      print_error(kTextScriptFinishedError);
      return false;
    }
    if (line.is_empty_text() || line.data[0] == u'#') continue;
    if (!run_script_line(line, line_nodes[i])) {
      print_error(kTextScriptFinishedError);
      return false;
    }
    if (!complete_progress(line_nodes[i])) return false;
  }
  return true;
}
