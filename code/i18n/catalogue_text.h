#pragma once
// A catalogue entry's text in the current language as a WString.
#include "code/i18n/message_catalog.h"
#include "core/wstring.h"

inline WString catalogue_text(const MessageEntry& entry) { return wstring_from_utf16(tr(entry)); }
