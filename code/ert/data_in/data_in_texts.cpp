/*
 * Joins a message, looked up through tr at each call, with the path as given, adding no separator
 * of its own.
 */
#include "code/ert/data_in/data_in_texts.h"

#include "code/i18n/message_catalog.h"
#include "generated/i18n/catalog/error_and_warning_messages.h"

WString cannot_load_file_text(const WString& path) noexcept {
  return concat_wstring(wstring_from_utf16(tr(msg_error_can_not_load_the_file)), path);
}

WString invalid_file_text(const WString& path) noexcept {
  return concat_wstring(wstring_from_utf16(tr(msg_error_invalid_file)), path);
}
