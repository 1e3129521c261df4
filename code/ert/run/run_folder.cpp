/*
 * Prepares what a solver run starts from. free_run_folder picks a path, write_run_folder puts the
 * input, the options and the script there, and solver_program_path with solver_arguments gives
 * what to launch. The script names its files by the folder's text, so the same path, with its
 * closing '/', has to go through all these steps. The functions that build a path, the JSON or the
 * script report failure as an empty text, which write_run_folder turns into the result for the
 * step that failed.
 */
#include "code/ert/run/run_folder.h"

#include <cstdio>

#include "code/ert/ert_dataset.h"
#include "core/json.h"
#include "core/json_members.h"
#include "core/path.h"
#include "core/progress_node.h"
#include "core/text_builder.h"
#include "core/text_file.h"
#include "core/utf8_text.h"
#include "ert/project/project_writer.h"

namespace {

WString text_of(std::u16string_view s) noexcept { return wstring_from_utf16(s); }

// The pieces are read before the call returns, so views of temporaries made in the same expression
// may be passed.
WString joined(std::initializer_list<std::u16string_view> pieces) noexcept {
  TextBuilder b;
  for (std::u16string_view p : pieces) b.add(p);
  return b.finish();
}

}  // namespace

std::u16string_view run_folder_suffix(uint64_t mode) noexcept {
  switch (mode) {
    case forward_model: return u"_FWM";
    case sensitivity: return u"_SENS";
    case inversion: return u"_INV";
    default: return u"";
  }
}

WString run_folder_name(const std::tm& local, uint64_t mode) noexcept {
  char stamp[64];
  const size_t n = std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
  TextBuilder b;
  b.add_narrow(stamp, static_cast<int>(n));
  b.add(run_folder_suffix(mode));
  return b.finish();
}

// The first offending character decides the answer. run_script_text puts the folder between double
// quotes without escaping it, so a path has to pass here before a script is built from it.
RunPathProblem run_folder_path_problem(const WString& path) noexcept {
  for (char16_t c : path.view()) {
    if (c == u'"' || c == u'\'') return RunPathProblem::quote;
    if (c < 0x20 || c == 0x7f) return RunPathProblem::control;
  }
  return RunPathProblem::none;
}

WString free_run_folder(const WString& output_folder, std::time_t time, uint64_t mode,
                        PathExistsTest exists) noexcept {
  WString base = normalize_path(output_folder);
  // An empty base gets no '/', which would turn a relative name into one at the root.
  if (!base.is_empty_text() && base.view().back() != kPathSeparator) {
    if (!base.append(text_of(u"/"))) return WString();
  }
  for (int step = 0; step < 1000; ++step) {
    // Each try converts its own second, so the carry into the next minute, hour or day comes out
    // right in the name. The folder is only named here, not created.
    const std::time_t t = time + step;
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return WString();
    WString folder = joined({base.view(), run_folder_name(local, mode).view(), u"/"});
    if (folder.is_empty_text()) return WString();
    if (!exists(folder)) return folder;
  }
  return WString();
}

WString sensitivity_info_json(const SensitivityOptions& options) noexcept {
  JsonValue document;
  // The call order is the member order. After a failure the remaining members are skipped and the
  // empty result makes write_run_folder report info_failed.
  bool ok = write_number_array_text(document, text_of(u"Sensitivity_Quad_ID"), options.quad_ids);
  ok = ok && set_json_member_bool(document, text_of(u"Sensitivity_Abs"), options.absolute, false);
  ok = ok && set_json_member_bool(document, text_of(u"Sensitivity_UseK"), options.use_k, false);
  ok = ok && set_json_member_bool(document, text_of(u"Sensitivity_IgnoreSkip"), options.ignore_skip, false);
  ok = ok && set_json_member_bool(document, text_of(u"Sensitivity_SavePot"), options.save_potentials, false);
  return ok ? write_json_value(document) : WString();
}

// File names are added straight to the folder, so "runs/a/" gives "runs/a/Input.data". A mode that
// is neither sensitivity nor inversion runs the forward model.
WString run_script_text(const WString& folder, uint64_t mode) noexcept {
  const std::u16string_view r = folder.view();
  TextBuilder b;
  const auto path = [&](std::u16string_view name) {
    b.add(u" \"");
    b.add(r);
    b.add(name);
    b.add(u"\"");
  };
  b.add(u"SETMESSAGEPATH");
  path(u"ProcessingLog.txt");
  path(u"Progress.txt");
  path(u"Abort.txt");
  b.add(u"\r\nLOADCONFIGURATION");
  path(u"Input.data");
  b.add(u"\r\n");
  if (mode == sensitivity) {
    b.add(u"GENERATESENSITIVITY");
    path(u"info.json");
  } else if (mode == inversion) {
    b.add(u"RUNINVERSION");
  } else {
    b.add(u"RUNFORWARDMODEL");
  }
  b.add(u"\r\nSAVECONFIGURATION");
  path(u"Output.data");
  b.add(u"\r\n");
  return b.finish();
}

// Plain ASCII needs no UTF-16, and a character above 255 does. In between the whole text decides:
// U+00C3 followed by U+00A9 forms a valid UTF-8 pair and would be read as one character, while
// U+00E9 followed by a letter is not valid UTF-8 and can stay one byte.
bool run_script_needs_utf16(const WString& text) noexcept {
  bool high = false;
  for (char16_t c : text.view()) {
    if (c > 0xff) return true;
    if (c >= 0x80) high = true;
  }
  // One byte per character, these bytes would be decoded as UTF-8.
  return high && bytes_are_utf8(text.view());
}

bool write_run_script(const WString& text, const WString& path) noexcept {
  if (run_script_needs_utf16(text)) return write_utf16_text_file(copy_wstring(text), copy_wstring(path));
  return write_text_file(copy_wstring(text), copy_wstring(path));
}

WString solver_program_path(const WString& executable_path, const WString& chosen) noexcept {
  if (!chosen.is_empty_text()) return copy_wstring(chosen);
  return joined({file_folder(normalize_path(executable_path)).view(), u"Brelith64"});
}

WStringArray solver_arguments(const WString& program, const WString& script_path) noexcept {
  // The paths go in without quotes, since each element is an argument of its own;
  // solver_command_line adds quotes for display.
  WStringArray args;
  if (!args.resize(3)) return WStringArray();
  args.data[0] = copy_wstring(program);
  args.data[1] = text_of(u"RUNSCRIPT");
  args.data[2] = copy_wstring(script_path);
  return args;
}

WString solver_command_line(const WString& program, const WString& script_path) noexcept {
  return joined({u"\"", program.view(), u"\" RUNSCRIPT \"", script_path.view(), u"\""});
}

bool run_settings_copy(RunSettings& copy, const RunSettings& settings, int processors) noexcept {
  if (!assign_dataset_part(copy, settings)) return false;
  // The test reads the original and the store goes to the copy, so the project keeps its 0 and the
  // count is chosen anew for each run. With 8 processors 0 becomes 8, with none reported it
  // becomes 1, and a setting of 4 stays 4.
  if (settings.pc_num_core.value == 0) copy.pc_num_core.store(processors < 1 ? 1 : processors);
  return true;
}

// The script is written last, after the files it refers to. On a failure the files already written
// stay in the folder for the caller to deal with.
RunFolderWrite write_run_folder(const WString& folder, uint64_t mode, const RunInputs& inputs,
                                int processors) noexcept {
  RunSettings copy;
  if (!run_settings_copy(copy, inputs.settings, processors)) return RunFolderWrite::input_failed;
  ProgressNode progress;
  if (!save_configuration(progress, joined({folder.view(), u"Input.data"}), false, copy, inputs.electrodes,
                          inputs.quadrupoles, inputs.topography, inputs.mesh)) {
    return RunFolderWrite::input_failed;
  }
  if (inputs.sensitivity != nullptr) {
    WString json = sensitivity_info_json(*inputs.sensitivity);
    if (json.is_empty_text() || !write_text_file(std::move(json), joined({folder.view(), u"info.json"}))) {
      return RunFolderWrite::info_failed;
    }
  }
  WString script = run_script_text(folder, mode);
  if (script.is_empty_text() || !write_run_script(script, joined({folder.view(), u"Script.txt"}))) {
    return RunFolderWrite::script_failed;
  }
  return RunFolderWrite::ok;
}
