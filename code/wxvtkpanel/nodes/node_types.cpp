/*
 * Spreads the header's rows into an array indexed by type number, built at compile time, and
 * answers caption and window-title lookups from it. A caller gets a type's entry from
 * node_type_info, checks it for null, then hands it to the two text functions.
 */
#include "code/wxvtkpanel/nodes/node_types.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "code/i18n/message_catalog.h"

namespace {

using node_type_table::kRows;

constexpr bool each_type_once() {
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    for (std::size_t j = i + 1; j < std::size(kRows); ++j) {
      if (kRows[i].type == kRows[j].type) return false;
    }
  }
  return true;
}
static_assert(each_type_once(), "a type number has two rows");

// Indexed by type number; a number without a row holds neither an entry nor
// a text.
constexpr auto kTypes = [] {
  std::array<NodeTypeInfo, kNodeTypeCount> table{};
  for (const NodeTypeRow& row : kRows) table[static_cast<std::size_t>(row.type)] = row.info;
  return table;
}();

}  // namespace

const NodeTypeInfo* node_type_info(int type) noexcept {
  if (type < 0 || type >= kNodeTypeCount) return nullptr;
  const NodeTypeInfo& info = kTypes[type];
  // A gap in the numbers has both pointers null; a blank caption passes, as its text pointer is
  // set.
  if (info.entry == nullptr && info.text == nullptr) return nullptr;
  return &info;
}

WString node_type_base_text(const NodeTypeInfo& info) noexcept {
  return wstring_from_utf16(info.entry != nullptr ? tr(*info.entry) : info.text);
}

WString node_type_title(const NodeTypeInfo& info) noexcept {
  return info.studio_title ? wstring_from_utf16(kStudioTitle) : WString();
}
