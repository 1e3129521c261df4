#pragma once
// The one crossing between the program's WString (UTF-16) and the toolkit's
// string. Both directions stop at the first NUL.
#include <string_view>

#include <wx/string.h>

#include "core/wstring.h"

// Every program text that goes to the toolkit (labels, titles, file names).
// The WString is consumed; an empty one gives the empty string.
wxString to_wx_string(WString text);
wxString to_wx_string(std::u16string_view text);
// The toolkit text as a WString with its terminating NUL.
WString from_wx_string(wxString text);
