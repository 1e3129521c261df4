/*
 * Decides whether a stored name or relative path stays below the folder it is joined to, by
 * testing the text alone, one part at a time.
 */
#include "core/stored_file_name.h"

#include <string_view>

namespace {

constexpr std::u16string_view kSeparators = u"/\\";
constexpr std::u16string_view kBlanks = u" \t\r\n";

bool is_bare_part(std::u16string_view part) noexcept {
  if (part.find_first_of(kSeparators) != std::u16string_view::npos) return false;
  const size_t first = part.find_first_not_of(kBlanks);
  if (first == std::u16string_view::npos) return false;
  // Blanks are cut before comparing, so " .. " is refused like "..", while "a..b" passes.
  const std::u16string_view core = part.substr(first, part.find_last_not_of(kBlanks) - first + 1);
  return core != u"." && core != u"..";
}

}  // namespace

bool is_bare_file_name(const WString& stored) noexcept { return is_bare_part(stored.view()); }

bool is_path_inside_folder(const WString& stored) noexcept {
  std::u16string_view rest = stored.view();
  for (;;) {
    const size_t end = rest.find_first_of(kSeparators);
    // A leading, doubled or trailing separator leaves an empty part, which is refused here.
    if (!is_bare_part(rest.substr(0, end))) return false;
    if (end == std::u16string_view::npos) return true;
    rest.remove_prefix(end + 1);
  }
}
