/*
 * Turns the words of one script line into typed values and hands them to the body that does the
 * work. execute_command chooses by command id; the run_ helpers it calls normalise the paths,
 * refuse unusable ones before opening them, parse numbers, options or a JSON document, and call
 * the body only when all of that succeeded. The bool result travels straight back to the caller.
 * Words are indexed without a count check, so the caller must have compared the parameter count
 * with the command table first. The one piece of state kept here is a flag that records
 * SETMESSAGEPATH.
 */
#include "solver/command_set.h"

#include <initializer_list>
#include <string_view>

#include "core/ascii_text.h"
#include "core/message_log.h"
#include "core/number_scan.h"
#include "core/path.h"
#include "core/report.h"
#include "core/text_file.h"
#include "solver/command_bodies.h"
#include "solver/command_requests.h"
#include "solver/command_support.h"
#include "solver/export_electrodes.h"
#include "solver/parameter_file.h"
#include "solver/shell_text.h"
#include "solver/solver_texts.h"

namespace {

// Goes from false to true in run_set_message_path and is not reset afterwards;
// message_paths_were_set reads it.
bool g_message_paths_set = false;

// A non-negative real number word.
bool parse_non_negative(const WString& word, double& value) noexcept {
  // A NaN is refused too, because comparing it with 0.0 gives false. Zero itself is accepted.
  const std::u16string_view v = word.view();
  return scan_double(v.data(), v.size(), value) && value >= 0.0;
}

// The option words of SAVECONFIGURATION and SAVEMESH: copies of every word
// after the path, upper-cased. false when the copies cannot be made.
bool option_words(const WStringArray& words, WStringArray& options) noexcept {
  // Two words are the command and its path, so the options stay empty and the callers keep their
  // defaults.
  if (words.count <= 2) return true;
  options = words.slice(2, words.count - 1);
  if (!options.has_data()) return false;
  for (uint64_t i = 0; i < options.count; ++i) {
    // A failed copy shows up as an empty text where the source word has characters. A word that
    // was empty in the script passes here and is later reported as a bad option.
    if (!words[i + 2].is_empty_text() && options[i].is_empty_text()) return false;
    options[i].to_upper_ascii();
  }
  return true;
}

// Only prints. The callers go on with the next option, so an unknown word does not fail the save.
void report_bad_option(const WString& word) noexcept {
  print_message(kTextBadOptionWord);
  print_message(word);
}

// The constant false lets a caller report and leave in one return statement.
bool report_cant_load(const WString& path) noexcept {
  print_message(prefixed_text(kTextCantLoadFile, path));
  return false;
}

// A file to read or to write that is a device, a folder or a pipe is
// refused by name before anything opens it: a device never ends, a pipe
// blocks the open, and "can not load" or "can not save" would not say why.
bool refuse_non_regular_file(const WString& path) noexcept {
  // True means refused and already reported, the reverse of the run_ helpers, so callers have to
  // turn it into false.
  if (!path_names_non_regular_file(path)) return false;
  print_error(prefixed_text(kTextNotARegularFile, path));
  return true;
}

bool run_set_message_path(const WStringArray& words) noexcept {
  const WString log_path = normalize_path(words[1]);
  const WString progress_path = normalize_path(words[2]);
  const WString abort_path = normalize_path(words[3]);
  if (refuse_non_regular_file(log_path) || refuse_non_regular_file(progress_path)) return false;
  // The abort file is deleted when it is taken, so it is written to as well.
  for (const WString* path : {&log_path, &progress_path, &abort_path}) {
    if (refuse_link_of_another_user(*path)) return false;
  }
  const bool logging = set_message_paths_body(log_path, progress_path, abort_path);
  // Set whatever the body returned, since the paths have been handed over even when the log turns
  // out not to be writable.
  g_message_paths_set = true;
  // A log that cannot be written would lose every line without a word.
  if (!logging) report_save_failure(log_path);
  return logging;
}

bool run_generate_sequence(const WStringArray& words, ProgressNode& node) noexcept {
  const WString path = normalize_path(words[1]);
  JsonValue doc;
  if (refuse_non_regular_file(path)) return false;
  if (!load_parameter_document(doc, path)) return report_cant_load(path);
  SequenceParameters p;
  const bool ok = read_sequence_parameters(doc, p);
  // The body runs only on a complete record. The destroy call below runs in either case, because a
  // read that stops at a later key can already have filled earlier members.
  const bool done = ok && generate_sequence_body(node, p);
  destroy_sequence_parameters(p);
  return done;
}

bool run_spatial_filter_sequence(const WStringArray& words, ProgressNode& node) noexcept {
  double tolerance = 0.0;
  double radius = 0.0;
  // Both words are parsed before the body is called, so a bad radius leaves the sequence
  // unfiltered.
  if (!parse_non_negative(words[1], tolerance) || !parse_non_negative(words[2], radius)) {
    report_bad_parameter();
    return false;
  }
  return spatial_filter_sequence_body(node, tolerance, radius);
}

bool run_save_sequence(const WStringArray& words, ProgressNode& node) noexcept {
  const WString path = normalize_path(words[1]);
  if (refuse_non_regular_file(path)) return false;
  uint64_t format = 0;
  if (!parse_unsigned_word(words[2], format)) {
    report_bad_parameter();
    return false;
  }
  // Format number 1 is the body's format 0; 0 wraps to a format the body rejects.
  return save_sequence_body(node, path, format - 1);
}

bool run_save_configuration(const WStringArray& words, ProgressNode& node) noexcept {
  const WString path = normalize_path(words[1]);
  if (refuse_non_regular_file(path)) return false;
  WStringArray options;
  if (!option_words(words, options)) return fail_with_memory_error(node);
  // 0 stands for V2, which is also what a line without an option gets. The last version word wins:
  // V1 followed by V2 gives 0.
  uint64_t version_flag = 0;
  for (uint64_t i = 0; i < options.count; ++i) {
    const std::u16string_view w = options[i].view();
    if (w == u"V1") {
      version_flag = 1;
    } else if (w == u"V2") {
      version_flag = 0;
    } else {
      report_bad_option(options[i]);
    }
  }
  return save_configuration_body(node, path, version_flag);
}

bool run_save_mesh(const WStringArray& words, ProgressNode& node) noexcept {
  const WString path = normalize_path(words[1]);
  if (refuse_non_regular_file(path)) return false;
  WStringArray options;
  if (!option_words(words, options)) return fail_with_memory_error(node);
  // Without options the whole mesh is saved in format 0, the same as FULL VWER. Within extent and
  // within format the last word wins, while content words add up: FORE PLY TXT RES gives the
  // foreground extent, format 2 and the list TXT, RES.
  uint64_t extent = kMeshExtentFull;
  uint64_t format = 0;
  WStringArray content;
  for (uint64_t i = 0; i < options.count; ++i) {
    const std::u16string_view w = options[i].view();
    if (w == u"FULL") {
      extent = kMeshExtentFull;
    } else if (w == u"FORE") {
      extent = kMeshExtentForeground;
    } else if (w == u"VWER") {
      format = 0;
    } else if (w == u"EVS") {
      format = 1;
    } else if (w == u"PLY") {
      format = 2;
    } else if (w == u"BIN" || w == u"TXT" || w == u"TXT2" || w == u"RES" || w == u"IP" || w == u"BOUNDS") {
      // Order and repetitions are kept as typed. A failed append ends the command before anything
      // is saved.
      if (!content.append(copy_wstring(options[i]))) return fail_with_memory_error(node);
    } else {
      report_bad_option(options[i]);
    }
  }
  return save_mesh_body(node, path, extent, format, content);
}

bool run_oversample_mesh(const WStringArray& words, ProgressNode& node) noexcept {
  uint64_t f[3] = {0, 0, 0};
  // One parameter or three. Exactly two must have been refused by too_few_parameters, because the
  // loop below would otherwise read words[3], which does not exist.
  const uint64_t given = words.count - 1 == 1 ? 1 : 3;
  for (uint64_t i = 0; i < given; ++i) {
    // 0 and 1 are refused as factors, as is a word that is no unsigned number.
    if (!parse_unsigned_word(words[i + 1], f[i]) || f[i] < 2) {
      report_bad_parameter();
      return false;
    }
  }
  // A single factor is copied to the other axes: 2 becomes 2, 2, 2, while 2 3 4 stays as given.
  if (given == 1) f[1] = f[2] = f[0];
  return oversample_mesh_body(node, f[0], f[1], f[2]);
}

bool run_generate_sensitivity(const WStringArray& words, ProgressNode& node) noexcept {
  const WString path = normalize_path(words[1]);
  JsonValue doc;
  if (refuse_non_regular_file(path)) return false;
  if (!load_parameter_document(doc, path)) return report_cant_load(path);
  SensitivityOptions o;
  return read_sensitivity_options(doc, o) && generate_sensitivity_body(node, o);
}

bool run_update_settings(const WStringArray& words, ProgressNode& node) noexcept {
  // The word is compared as typed, unlike the options of the save commands, so mesh in lower case
  // is an unknown type.
  const uint64_t code = settings_type_code(words[1]);
  if (code == 0) {
    print_error(kTextUnknownSettingType);
    return false;
  }
  return update_settings_body(node, code);
}

bool run_save_dialog_mask(const WStringArray& words, ProgressNode& node) noexcept {
  const uint64_t code = settings_type_code(words[1]);
  // The type is checked before the path is looked at, so a line with both wrong reports only the
  // type.
  if (code == 0) {
    print_error(kTextUnknownMaskType);
    return false;
  }
  const WString path = normalize_path(words[2]);
  return !refuse_non_regular_file(path) && save_dialog_mask_body(node, code, path);
}

bool run_import(const WStringArray& words, ProgressNode& node) noexcept {
  const WString path = normalize_path(words[1]);
  JsonValue doc;
  if (refuse_non_regular_file(path)) return false;
  if (!load_parameter_document(doc, path)) return report_cant_load(path);
  ImportRequest r;
  // A failed read skips the body but still reaches the destroy call, which releases what the
  // reader had stored up to then.
  const bool done = read_import_request(doc, r) && import_body(node, r);
  destroy_import_request(r);
  return done;
}

bool run_export(const WStringArray& words, ProgressNode& node) noexcept {
  const WString path = normalize_path(words[1]);
  JsonValue doc;
  if (refuse_non_regular_file(path)) return false;
  if (!load_parameter_document(doc, path)) return report_cant_load(path);
  ExportRequest r;
  // The same order as for IMPORT: read, run the body only on success, then release the record on
  // both outcomes.
  const bool done = read_export_request(doc, r) && export_body(node, r);
  destroy_export_request(r);
  return done;
}

}  // namespace

bool parse_unsigned_word(const WString& word, uint64_t& value) noexcept {
  const std::u16string_view v = word.view();
  // A quoted word can begin with blanks, so the sign is looked for behind them: for a word of one
  // blank and -5, i stops at 1, finds the minus and the word is refused with value untouched. The
  // scan afterwards gets the whole word, blanks included.
  size_t i = 0;
  while (i < v.size() && is_blank(v[i])) ++i;
  if (i < v.size() && v[i] == u'-') return false;
  return scan_uint64(v.data(), v.size(), value);
}

uint64_t settings_type_code(const WString& word) noexcept {
  // The position in this list is the code minus one: INVERSION at index 3 gives 4. Reordering
  // changes the codes, and a longer list also needs the loop bound of 5 raised.
  constexpr std::u16string_view kTypes[] = {u"MESH", u"MODEL", u"FORWARDMODEL", u"INVERSION", u"SENSITIVITY"};
  for (uint64_t i = 0; i < 5; ++i) {
    if (word.view() == kTypes[i]) return i + 1;
  }
  return 0;
}

bool message_paths_were_set() noexcept { return g_message_paths_set; }

bool execute_command(CommandId id, const WStringArray& words, ProgressNode& node) noexcept {
  // The switch names each id and has no default label, so a compiler that warns about missing
  // enumerators will point here when an id is added.
  switch (id) {
    case CommandId::TestCommand:
      return true;
    case CommandId::SetMessagePath:
      return run_set_message_path(words);
    case CommandId::ExportElectrodes: {
      const WString output = normalize_path(words[2]);
      // A refused output ends the command before the electrode file is read.
      return !refuse_non_regular_file(output) && export_electrodes(normalize_path(words[1]), output);
    }
    case CommandId::LoadElectrodes: {
      const WString path = normalize_path(words[1]);
      return !refuse_non_regular_file(path) && load_electrodes_body(node, path);
    }
    case CommandId::GenerateSequence:
      return run_generate_sequence(words, node);
    case CommandId::SpatialFilterSequence:
      return run_spatial_filter_sequence(words, node);
    case CommandId::SaveSequence:
      return run_save_sequence(words, node);
    case CommandId::LoadConfiguration: {
      const WString path = normalize_path(words[1]);
      return !refuse_non_regular_file(path) && load_configuration_body(node, path);
    }
    case CommandId::SaveConfiguration:
      return run_save_configuration(words, node);
    case CommandId::LoadMesh: {
      const WString path = normalize_path(words[1]);
      return !refuse_non_regular_file(path) && load_mesh_body(node, path);
    }
    case CommandId::SaveMesh:
      return run_save_mesh(words, node);
    case CommandId::GenerateMesh:
      return generate_mesh_body(node);
    case CommandId::OversampleMesh:
      return run_oversample_mesh(words, node);
    case CommandId::RunForwardModel:
      return run_forward_model_body(node);
    case CommandId::RunInversion:
      return run_inversion_body(node);
    case CommandId::GenerateSensitivity:
      return run_generate_sensitivity(words, node);
    case CommandId::UpdateSettings:
      return run_update_settings(words, node);
    case CommandId::SaveDialogMask:
      return run_save_dialog_mask(words, node);
    case CommandId::Import:
      return run_import(words, node);
    case CommandId::Export:
      return run_export(words, node);
    // Neither id has work to do here: None stands for an unmatched word. Reaching either one
    // counts as a failure.
    case CommandId::None:
    case CommandId::RunScript:
      break;
  }
  return false;
}
