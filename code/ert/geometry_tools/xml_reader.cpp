/*
 * Checks an XML document and walks it by recursive descent, passing element names and character
 * data to a visitor. walk_xml builds a Walker whose run() validates the encoding of the whole text
 * before parsing the prolog, the root element and what follows it; element() and content() call
 * each other for nested elements. The parse methods share the position pos_, and a false result is
 * handed up unchanged and ends the walk without moving back. Text collects in text_ and is flushed
 * before a start or end event, which keeps events in document order. Since events may precede a
 * failure, a visitor's result counts only when walk_xml returns true.
 */
#include "code/ert/geometry_tools/xml_reader.h"

#include <new>

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Bytes from 0x80 up are parts of multi-byte characters. Accepting them singly lets a name such as
// "Höhe" pass without decoding, as run() has checked the encoding before.
bool is_name_start(unsigned char c) { return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80; }

bool is_name_char(unsigned char c) {
  return is_name_start(c) || c == '-' || c == '.' || (c >= '0' && c <= '9');
}

// Valid UTF-8 without the characters XML forbids (controls other than tab,
// CR and LF, surrogates, U+FFFE and U+FFFF).
bool valid_xml_utf8(std::string_view s) {
  uint64_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') return false;
      ++i;
      continue;
    }
    uint32_t cp = 0;
    uint64_t n = 0;
    // n counts the continuation bytes. C0 and C1 could only begin overlong forms, F5 and above
    // would exceed U+10FFFF, and 80 to BF cannot start a character, so these fall to the last
    // branch.
    if (c >= 0xC2 && c <= 0xDF) {
      cp = c & 0x1F;
      n = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      cp = c & 0x0F;
      n = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      cp = c & 0x07;
      n = 3;
    } else {
      return false;
    }
    // The last byte needed is at i + n. With 5 bytes, i = 3 and n = 2, that index is 5, so the
    // sequence is cut short.
    if (i + n >= s.size()) return false;
    for (uint64_t k = 1; k <= n; ++k) {
      const unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    // Refuses overlong forms, such as E0 80 80, which decodes to 0. Two-byte forms need no test
    // because a lead of C2 already gives at least 0x80.
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) return false;
    i += n + 1;
  }
  return true;
}

// Expects a code point that passed allowed_char. Example: 0x20AC takes the three-byte branch and
// gives E2 82 AC.
void append_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Repeats the character rules of valid_xml_utf8 for numeric references: "&#0;" is plain ASCII in
// the input and passes that check, yet names a forbidden character.
bool allowed_char(uint32_t cp) {
  if (cp == 0x9 || cp == 0xA || cp == 0xD) return true;
  if (cp < 0x20) return false;
  if (cp >= 0xD800 && cp <= 0xDFFF) return false;
  if (cp == 0xFFFE || cp == 0xFFFF) return false;
  return cp <= 0x10FFFF;
}

// One reference after '&' (ref holds the text between '&' and ';').
bool decode_reference(std::string_view ref, std::string& out) {
  if (ref == "lt") return out.push_back('<'), true;
  if (ref == "gt") return out.push_back('>'), true;
  if (ref == "amp") return out.push_back('&'), true;
  if (ref == "apos") return out.push_back('\''), true;
  if (ref == "quot") return out.push_back('"'), true;
  if (ref.size() < 2 || ref[0] != '#') return false;
  // Only a lowercase x marks hexadecimal; in "#X41" the X is taken as a decimal digit and refused.
  const bool hex = ref[1] == 'x';
  const std::string_view digits = ref.substr(hex ? 2 : 1);
  if (digits.empty() || digits.size() > 8) return false;
  uint32_t cp = 0;
  for (char d : digits) {
    uint32_t v = 0;
    if (d >= '0' && d <= '9') {
      v = static_cast<uint32_t>(d - '0');
    } else if (hex && d >= 'a' && d <= 'f') {
      v = static_cast<uint32_t>(d - 'a' + 10);
    } else if (hex && d >= 'A' && d <= 'F') {
      v = static_cast<uint32_t>(d - 'A' + 10);
    } else {
      return false;
    }
    cp = cp * (hex ? 16 : 10) + v;
    // Testing after each digit keeps the next step within 32 bits: at most 0x10FFFF * 16 + 15 =
    // 0x10FFFFF. For "#x41", cp goes 4, then 4 * 16 + 1 = 65, the letter A.
    if (cp > 0x10FFFF) return false;
  }
  if (!allowed_char(cp)) return false;
  append_utf8(out, cp);
  return true;
}

// Holds a view of the document, not a copy, and the names it passes on point into it, so the
// document must outlive the walk.
class Walker {
 public:
  Walker(std::string_view doc, XmlVisitor& v) : s_(doc), v_(v) {}

  bool run() {
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    if (!valid_xml_utf8(s_.substr(pos_))) return false;
    if (!misc(true)) return false;
    if (!at('<') || !element()) return false;
    // After the root only blanks, comments and processing instructions may follow, up to the very
    // end.
    return misc(false) && pos_ == s_.size();
  }

 private:
  std::string_view s_;
  XmlVisitor& v_;
  uint64_t pos_ = 0;
  uint32_t depth_ = 0;
  // One buffer serves all nesting levels, because it is emptied before a child element begins.
  std::string text_;

  bool at(char c) const { return pos_ < s_.size() && s_[pos_] == c; }
  // substr throws beyond the end, and walk_xml catches only bad_alloc, so pos_ must never exceed
  // the size. At the end itself it gives an empty view.
  bool starts(std::string_view w) const { return s_.substr(pos_, w.size()) == w; }
  void skip_space() {
    while (pos_ < s_.size() && is_space(s_[pos_])) ++pos_;
  }
  // Moves past the next occurrence of end; false when there is none.
  bool skip_past(std::string_view end) {
    const size_t at_end = s_.find(end, pos_);
    if (at_end == std::string_view::npos) return false;
    pos_ = at_end + end.size();
    return true;
  }

  bool comment() {
    pos_ += 4;  // "<!--"
    const size_t e = s_.find("--", pos_);
    // The first "--" has to be the start of "-->", so both "a -- b" and an ending of "--->" are
    // refused.
    if (e == std::string_view::npos || s_.substr(e, 3) != "-->") return false;
    pos_ = e + 3;
    return true;
  }

  // Also takes the XML declaration, whose contents, including a stated encoding, are not
  // evaluated.
  bool processing_instruction() {
    pos_ += 2;
    if (pos_ >= s_.size() || !is_name_start(static_cast<unsigned char>(s_[pos_]))) return false;
    return skip_past("?>");
  }

  // The declaration is skipped with its internal subset: nothing in it is
  // ever used, so no entity it declares can be expanded or fetched.
  bool doctype() {
    pos_ += 9;  // "<!DOCTYPE"
    int brackets = 0;
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      // Quoted strings are jumped over whole, so a '>' or ']' inside one does not count.
      if (c == '"' || c == '\'') {
        const size_t e = s_.find(c, pos_ + 1);
        if (e == std::string_view::npos) return false;
        pos_ = e + 1;
        continue;
      }
      // Comments are skipped as a unit, since an apostrophe in one would otherwise open a quoted
      // string.
      if (brackets > 0 && starts("<!--")) {
        if (!comment()) return false;
        continue;
      }
      ++pos_;
      if (c == '[') ++brackets;
      if (c == ']' && --brackets < 0) return false;
      // A '>' inside the brackets closes only an inner declaration; the doctype ends at the first
      // one outside them.
      if (c == '>' && brackets == 0) return true;
    }
    return false;
  }

  // Comments, processing instructions and blanks around the root element;
  // the document type declaration only before it.
  bool misc(bool before_root) {
    bool seen_doctype = false;
    for (;;) {
      skip_space();
      if (pos_ >= s_.size()) return !before_root;
      if (starts("<!--")) {
        if (!comment()) return false;
      } else if (starts("<?")) {
        if (!processing_instruction()) return false;
      } else if (before_root && !seen_doctype && starts("<!DOCTYPE")) {
        if (!doctype()) return false;
        seen_doctype = true;
      } else {
        // A second doctype also gets here and is refused by element(), as '!' cannot start a name.
        return before_root && at('<');
      }
    }
  }

  bool name(std::string_view& out) {
    const uint64_t start = pos_;
    if (pos_ >= s_.size() || !is_name_start(static_cast<unsigned char>(s_[pos_]))) return false;
    while (pos_ < s_.size() && is_name_char(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    out = s_.substr(start, pos_ - start);
    return true;
  }

  // Attribute values are checked and dropped: nothing here reads them.
  bool attribute_value() {
    if (!at('"') && !at('\'')) return false;
    const char q = s_[pos_++];
    std::string scratch;
    while (pos_ < s_.size() && s_[pos_] != q) {
      if (s_[pos_] == '<') return false;
      if (s_[pos_] == '&') {
        if (!reference(scratch)) return false;
        scratch.clear();
      } else {
        ++pos_;
      }
    }
    if (pos_ >= s_.size()) return false;
    ++pos_;
    return true;
  }

  bool reference(std::string& out) {
    const size_t e = s_.find(';', pos_ + 1);
    // Nothing decodable is lost to this limit: "#x" with 8 digits puts the ';' at distance 11.
    if (e == std::string_view::npos || e - pos_ > 12) return false;
    if (!decode_reference(s_.substr(pos_ + 1, e - pos_ - 1), out)) return false;
    pos_ = e + 1;
    return true;
  }

  bool flush_text() {
    if (text_.empty()) return true;
    const bool ok = v_.text(text_);
    text_.clear();
    return ok;
  }

  bool element() {
    // Bounds the recursion and with it the call stack. The root has depth 1. Failing paths skip
    // the decrement, as the walk is over then.
    if (++depth_ > kXmlMaxDepth) return false;
    ++pos_;  // '<'
    std::string_view tag;
    if (!name(tag)) return false;
    bool empty = false;
    for (;;) {
      const uint64_t before = pos_;
      skip_space();
      if (at('>')) {
        ++pos_;
        break;
      }
      if (starts("/>")) {
        pos_ += 2;
        empty = true;
        break;
      }
      if (pos_ == before) return false;  // attributes are separated by blanks
      std::string_view attribute;
      if (!name(attribute)) return false;
      skip_space();
      if (!at('=')) return false;
      ++pos_;
      skip_space();
      if (!attribute_value()) return false;
    }
    // The event is sent once the whole tag has been read, so a malformed tag yields none. An empty
    // element gets its start and end events with no text between.
    if (!v_.start_element(tag)) return false;
    if (!empty && !content(tag)) return false;
    --depth_;
    return v_.end_element();
  }

  bool content(std::string_view tag) {
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (c == '&') {
        if (!reference(text_)) return false;
      } else if (c != '<') {
        const size_t e = s_.find_first_of("<&", pos_);
        const size_t stop = e == std::string_view::npos ? s_.size() : e;
        const std::string_view run = s_.substr(pos_, stop - pos_);
        // "]]>" may not stand in plain text, but "]]&gt;" passes because the run stops at the '&'.
        if (run.find("]]>") != std::string_view::npos) return false;
        text_.append(run);
        pos_ = stop;
      } else if (starts("<![CDATA[")) {
        pos_ += 9;
        const size_t e = s_.find("]]>", pos_);
        if (e == std::string_view::npos) return false;
        text_.append(s_.substr(pos_, e - pos_));
        pos_ = e + 3;
      } else if (starts("<!--")) {
        // Text is not flushed here: "ab<!--x-->cd" reaches the visitor as the single piece "abcd".
        if (!comment()) return false;
      } else if (starts("<?")) {
        if (!processing_instruction()) return false;
      } else if (starts("</")) {
        if (!flush_text()) return false;
        pos_ += 2;
        std::string_view closing;
        if (!name(closing) || closing != tag) return false;
        skip_space();
        if (!at('>')) return false;
        ++pos_;
        return true;
      } else {
        // For "a<b>c</b>d" the flush delivers "a" before b starts; "d" follows after b has ended.
        if (!flush_text() || !element()) return false;
      }
    }
    // The input ended while this element was still open.
    return false;
  }
};

}  // namespace

bool walk_xml(std::string_view document, XmlVisitor& visitor) noexcept {
  try {
    Walker w(document, visitor);
    return w.run();
  } catch (const std::bad_alloc&) {
    // Running out of memory, in the visitor too, looks the same to the caller as a malformed
    // document. Any other exception from a visitor meets noexcept and terminates the program.
    return false;
  }
}
