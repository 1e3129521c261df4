/*
 * Builds a message dialog from style bits, gives it translated button labels, shows it through the
 * service and maps the end code back to a style bit. The other overloads and show_message end up
 * in the string-view show_message_box, so its thread check covers them too.
 */
#include "code/wxvtkpanel/ui/message_box.h"

#include <string>

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "generated/i18n/catalog/common_commands_and_words.h"

namespace {

// Toolkit calls belong to the main thread: a box asked for elsewhere is
// shown from the main thread's event loop.
bool hand_to_main_thread(DialogService& dialogs, std::u16string_view text, std::u16string_view caption,
                         long style) {
  if (wxIsMainThread()) return false;
  if (wxTheApp) {
    // The texts are copied because the caller's views may be gone when the main thread runs this.
    // The service is captured by reference and must live until then.
    wxTheApp->CallAfter([&dialogs, text = std::u16string(text), caption = std::u16string(caption), style] {
      show_message_box(dialogs, text, caption, style);
    });
  }
  // True even without an application object: the box is dropped, but no dialog is built on this
  // thread.
  return true;
}

long result_bit(int end_code) {
  switch (end_code) {
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    case wxID_OK: return wxOK;
    default: return wxCANCEL;
  }
}

}  // namespace

long show_message_box(DialogService& dialogs, std::u16string_view text, std::u16string_view caption, long style) {
  if (hand_to_main_thread(dialogs, text, caption, style)) return wxCANCEL;
  wxMessageDialog dialog(nullptr, to_wx_string(text), to_wx_string(caption), style);
  const wxString ok = to_wx_string(tr(msg_ok)), cancel = to_wx_string(tr(msg_cancel));
  const wxString yes = to_wx_string(tr(msg_yes)), no = to_wx_string(tr(msg_no));
  // wxYES_NO is tested first, since wxCANCEL can accompany it and then needs three labels.
  if (style & wxYES_NO) {
    if (style & wxCANCEL)
      dialog.SetYesNoCancelLabels(yes, no, cancel);
    else
      dialog.SetYesNoLabels(yes, no);
  } else if (style & wxCANCEL) {
    dialog.SetOKCancelLabels(ok, cancel);
  } else {
    dialog.SetOKLabel(ok);
  }
  return result_bit(dialogs.show_modal(dialog));
}

long show_message_box(DialogService& dialogs, const WString& text, const WString& caption, long style) {
  return show_message_box(dialogs, text.view(), caption.view(), style);
}

void show_message(DialogService& dialogs, std::u16string_view text) {
  show_message_box(dialogs, text, u"Message", wxOK | wxCENTRE);
}

void show_message(DialogService& dialogs, const WString& text) { show_message(dialogs, text.view()); }
