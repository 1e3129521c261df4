#pragma once
// The scene's node types: for each type number named in node_type_ids.h
// what the node factory needs besides the node class itself (which each
// node class registers with the factory): how the item caption is made,
// whether the user may delete the node, whether the parent item opens, the
// window-title text and whether the item carries a check box. A number
// without a row (24) has none.
#include <cstdint>

#include "code/i18n/message_entry.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "core/wstring.h"

// One past the highest number of the table, from its rows.
extern const int kNodeTypeCount;

enum class NodeCaption : uint8_t {
  kCatalogue,       // the catalogue text in the current language
  kFixed,           // the same text in every language
  kUnique,          // base text, or base + " " + n when another item has it
  kUniqueNumbered,  // always base + " " + n
};

struct NodeTypeInfo {
  NodeCaption caption;
  const MessageEntry* entry;  // catalogue base text; null for plain texts
  const char16_t* text;       // plain base text when entry is null
  bool deletable;
  bool expand_parent;
  bool studio_title;  // window title "Sorvane Studio" when selected
};

// The title text of the ERT nodes.
inline constexpr char16_t kStudioTitle[] = u"Sorvane Studio";

// The type's row; null for numbers outside the table and for 24.
const NodeTypeInfo* node_type_info(int type) noexcept;

// The caption's base text: the catalogue text in the current language or
// the plain text.
WString node_type_base_text(const NodeTypeInfo& info) noexcept;

// The item's window-title text (empty for most types).
WString node_type_title(const NodeTypeInfo& info) noexcept;

// Every type but the root and the camera shows a check box.
inline bool node_type_has_check_box(int type) noexcept { return type != kRootNodeType && type != kCameraNodeType; }
