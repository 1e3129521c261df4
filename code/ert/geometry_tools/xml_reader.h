#pragma once
// A small reader of untrusted XML documents: it walks the elements in
// document order and hands their names and character data to a visitor.
// The whole document must be well formed UTF-8 with one root element;
// anything else is refused. Hardened for files from outside: no external
// entity is ever fetched, the document type declaration is skipped unread,
// only the five predefined and the numeric character references are
// expanded (any other reference refuses the document), nesting is bounded
// and every length is measured against the input, never read from it.
#include <cstdint>
#include <string>
#include <string_view>

// Deeper documents are refused.
inline constexpr uint32_t kXmlMaxDepth = 256;

class XmlVisitor {
 public:
  virtual ~XmlVisitor() = default;
  // name: the element's qualified name as written. false stops the walk.
  virtual bool start_element(std::string_view name) = 0;
  virtual bool end_element() = 0;
  // Character data of the innermost open element (entities decoded,
  // CDATA sections as written); one element's text may arrive in pieces.
  virtual bool text(std::string_view piece) = 0;
};

// true when the whole document was read and the visitor never stopped it.
// A leading UTF-8 byte-order mark is skipped.
bool walk_xml(std::string_view document, XmlVisitor& visitor) noexcept;
