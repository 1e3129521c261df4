#include "code/wxvtkpanel/ui/dialog_service.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <vector>

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/save_file_type.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/path.h"
#include "generated/i18n/catalog/questions_and_general_actions.h"

namespace {

// The toolkit's box stores a custom label in its own mnemonic form ('_'
// before the key, "__" for a plain '_'); the generic box takes the '&' form.
wxString ampersand_label(const wxString& label) {
  wxString out;
  for (size_t i = 0; i < label.length(); ++i) {
    const wxUniChar c = label[i];
    if (c == '_' && i + 1 < label.length() && label[i + 1] == '_') {
      out += '_';
      ++i;
    } else if (c == '_') {
      out += '&';
    } else if (c == '&') {
      out += "&&";
    } else {
      out += c;
    }
  }
  return out;
}

// The toolkit's native box leaves its window untitled when the caption is
// the toolkit's own default, "Message", the caption of most of the
// program's boxes; the generic box always carries its caption.
int show_titled_message_box(wxMessageDialog& box) {
  wxGenericMessageDialog shown(box.GetParent(), box.GetMessage(), box.GetTitle(), box.GetMessageDialogStyle());
  shown.SetExtendedMessage(box.GetExtendedMessage());
  if (box.HasCustomLabels()) {
    // A label still in the toolkit's stock form was never set: the generic
    // box keeps its own for it.
    auto custom = [](const wxString& label) { return !label.StartsWith("gtk-"); };
    const wxString ok = box.GetOKLabel(), cancel = box.GetCancelLabel();
    const wxString yes = box.GetYesLabel(), no = box.GetNoLabel();
    if (custom(ok)) shown.SetOKLabel(ampersand_label(ok));
    if (custom(cancel)) shown.SetOKCancelLabels(shown.GetOKLabel(), ampersand_label(cancel));
    if (custom(yes) && custom(no)) shown.SetYesNoLabels(ampersand_label(yes), ampersand_label(no));
  }
  // The close box and Escape answer Cancel, as the native box does, never
  // the box's OK or Yes.
  shown.SetEscapeId(wxID_CANCEL);
  shown.Bind(wxEVT_CHAR_HOOK, [&shown](wxKeyEvent& key) {
    if (key.GetKeyCode() == WXK_ESCAPE)
      shown.EndModal(wxID_CANCEL);
    else
      key.Skip();
  });
  return shown.ShowModal();
}

}  // namespace

bool is_busy_notice(const wxWindow& window, const wxWindow& dialog) {
  if (&window == &dialog || !window.IsTopLevel() || !window.IsShown()) return false;
  if (!window.HasFlag(wxSTAY_ON_TOP) || window.HasFlag(wxCAPTION)) return false;
  for (const wxWindow* up = dialog.GetParent(); up != nullptr; up = up->GetParent())
    if (up == &window) return false;
  return true;
}

namespace {

template <class Run>
int with_busy_notices_hidden(wxDialog& dialog, Run run) {
  std::vector<wxWeakRef<wxWindow>> hidden;
  for (wxWindow* window : wxTopLevelWindows) {
    if (is_busy_notice(*window, dialog)) hidden.emplace_back(window);
  }
  for (wxWindow* window : hidden) window->Hide();
  const int code = run();
  for (wxWindow* window : hidden) {
    if (window != nullptr) window->Show();
  }
  return code;
}

}  // namespace

int DialogService::show_modal(wxDialog& dialog) {
  return with_busy_notices_hidden(dialog, [&] { return run_modal(dialog); });
}

int DialogService::run_working_dialog(wxDialog& dialog) {
  return with_busy_notices_hidden(dialog, [&] { return run_working(dialog); });
}

int DialogService::run_working(wxDialog& dialog) { return dialog.ShowModal(); }

int ToolkitDialogService::run_modal(wxDialog& dialog) {
  if (auto* box = dynamic_cast<wxMessageDialog*>(&dialog)) return show_titled_message_box(*box);
  return dialog.ShowModal();
}

wxString DialogService::answered_path(wxFileDialog& dialog) { return dialog.GetPath(); }

wxString DialogService::chosen_path(wxFileDialog& dialog) {
  const wxString answered = answered_path(dialog);
  if (!dialog.HasFdFlag(wxFD_SAVE) || answered.empty()) return answered;
  const WString typed = from_wx_string(answered);
  const WString path =
      path_with_file_type(typed, chosen_file_type_extension(from_wx_string(dialog.GetWildcard()), dialog.GetFilterIndex()));
  if (path.view() == typed.view()) return answered;
  // The chooser asked about the name as typed, not about this one.
  if (dialog.HasFdFlag(wxFD_OVERWRITE_PROMPT) && path_exists(path) &&
      show_message_box(*this, tr(msg_the_file_already_exists_do_you_want), u"Message", wxYES_NO | wxICON_QUESTION) !=
          wxYES)
    return wxString();
  return to_wx_string(path.view());
}

wxArrayString DialogService::chosen_paths(wxFileDialog& dialog) {
  wxArrayString paths;
  dialog.GetPaths(paths);
  return paths;
}

wxString DialogService::chosen_folder(wxDirDialog& dialog) { return dialog.GetPath(); }

void start_folder_chooser_at(wxDirDialog& chooser, const wxString& folder) {
  chooser.SetPath(folder);
  chooser.wxDirDialogBase::SetPath(folder);
}

void end_dialog(wxDialog& dialog, int code) {
  if (dialog.IsModal()) {
    dialog.EndModal(code);
    return;
  }
  dialog.SetReturnCode(code);
  dialog.Hide();
}
