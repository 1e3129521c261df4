#pragma once
// Matching of lines that carry the channel's time stamp "[YYYY/MM/DD hh:mm:ss] ".
#include <cctype>
#include <string>

namespace logtest {

// True when text[at..] starts with a stamp; at moves past it.
inline bool skip_stamp(const std::string& text, size_t& at) {
  static const std::string shape = "[dddd/dd/dd dd:dd:dd] ";
  if (text.size() < at + shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[at + i]);
    if (shape[i] == 'd' ? !std::isdigit(c) : c != static_cast<unsigned char>(shape[i])) return false;
  }
  at += shape.size();
  return true;
}

// True when text is pieces[0] + stamp + pieces[1] + stamp + ... + pieces[n-1].
inline bool matches_stamped(const std::string& text, std::initializer_list<std::string> pieces) {
  size_t at = 0;
  bool first = true;
  for (const auto& piece : pieces) {
    if (!first && !skip_stamp(text, at)) return false;
    first = false;
    if (text.compare(at, piece.size(), piece) != 0) return false;
    at += piece.size();
  }
  return at == text.size();
}

}  // namespace logtest
