/*
 * Prints the command layer's fixed failure lines; not_available also returns false, so that a
 * command can report and fail in one return statement.
 */
#include "solver/command_support.h"

#include "core/message_log.h"
#include "core/message_table.h"
#include "solver/shell_text.h"

void report_bad_parameter() noexcept { print_message(message_table().error_bad_parameter); }

bool not_available(std::u16string_view command_word) noexcept {
  WString text = concat_wstring(wstring_from_utf16(u"Error: "), wstring_from_utf16(command_word));
  print_error(concat_wstring(std::move(text), wstring_from_utf16(u" is not available in this build")));
  return false;
}
