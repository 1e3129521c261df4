#pragma once
// A read-only window that shows a text, such as a project's log. Callers
// show it modally (through the dialog service) and destroy it.
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "core/wstring.h"

class wxShowLogDialog : public wxDialog {
 public:
  wxShowLogDialog(wxWindow* parent, const WString& text);

  wxTextCtrl* text_box() const { return text_; }

 private:
  wxTextCtrl* text_ = nullptr;
};
