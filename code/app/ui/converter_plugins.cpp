/*
 * Lets the user run instrument files through a converter library found in the program's folder.
 * load_converter_plugins narrows the library files down to one, with pick_converter asking when
 * several are usable, then asks for the input files. The library is loaded after both questions,
 * so a cancel at either one ends the run with nothing loaded.
 */
#include "code/app/ui/converter_plugins.h"

#include <wx/filedlg.h>

#include "code/home/converter_plugins_logic.h"
#include "code/app/ui/my_app.h"
#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/path.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/error_and_warning_messages.h"
#include "generated/i18n/catalog/file_choosers.h"
#include "generated/i18n/catalog/start_tools_and_tool_menus.h"

namespace {

WString text(std::u16string_view s) { return wstring_from_utf16(s); }

// The converter whose name the user picks among several; false on Cancel or
// when the picked name is not exactly one converter's.
bool pick_converter(wxWindow* parent, DialogService& dialogs, const WStringArray& usable, WString& chosen) {
  // names stays parallel to usable: names.data[i] is the display name of usable.data[i], which is
  // how the picked text is turned back into a file below.
  WStringArray names;
  for (uint64_t i = 0; i < usable.count; ++i) names.append(converter_name(name_and_extension(usable.data[i])));
  InputFieldArray fields;
  InputFieldValue field;
  field.set_kind_choice();
  field.set_text(text(tr(msg_type)));
  field.choices.assign(names);
  // The first name is preselected, so usable must not be empty; the caller comes here with two or
  // more entries.
  field.text_value = copy_wstring(names.data[0]);
  if (!fields.push_back_copy(std::move(field))) return false;
  wxInputDialog dialog(parent, dialogs, to_wx_string(std::u16string_view(tr(msg_data_converter))), &fields, WString(), false);
  if (dialogs.show_modal(dialog) != wxID_OK) return false;
  uint64_t matches = 0;
  for (uint64_t i = 0; i < names.count; ++i) {
    if (names.data[i].equals(fields.data[0].text_value)) {
      ++matches;
      chosen = copy_wstring(usable.data[i]);
    }
  }
  // Two files that yield the same name cannot be told apart: picking that name gives matches == 2
  // and the result is false, although chosen has been written by then.
  return matches == 1;
}

}  // namespace

void load_converter_plugins(wxWindow* parent, DialogService& dialogs, const WString& program_folder) {
  const WStringArray usable = usable_converters(list_converter_files(program_folder));
  if (usable.count == 0) {
    show_message(dialogs, tr(msg_error_can_not_load_the_file));
    return;
  }
  WString chosen;
  if (usable.count == 1) {
    chosen = copy_wstring(usable.data[0]);
  } else if (!pick_converter(parent, dialogs, usable, chosen)) {
    return;
  }
  const WString name = converter_name(name_and_extension(chosen));
  wxFileDialog chooser(parent, to_wx_string(std::u16string_view(tr(msg_choose_the_file_name))), wxEmptyString,
                       wxEmptyString, to_wx_string(converter_file_filter(name)),
                       wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR | wxFD_MULTIPLE);
  if (dialogs.show_modal(chooser) != wxID_OK) return;
  const wxArrayString files = dialogs.chosen_paths(chooser);
  ConverterLibrary library;
  if (!library.load(chosen)) return;
  for (const wxString& file : files) {
    WString message;
    const WString path = normalize_path(from_wx_string(file));
    // A failed file is reported at once and the loop goes on, so with three files and a failure in
    // the second, the third is still converted.
    if (!library.convert(path, message)) show_message(dialogs, converter_failure_text(name, path, message));
  }
  library.unload();
  show_message(dialogs, tr(msg_done));
}
