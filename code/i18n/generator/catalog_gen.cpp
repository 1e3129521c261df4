// Build-time tool: reads the message catalogue table (UTF-8 text, see the
// head of catalog.txt) and writes the C++ constants of every entry.
//
//   catalog_gen <table> <entries.h> <entries.inc> <listing.h> [<sections folder>]
//
// entries.h declares one `extern const MessageEntry` per entry (the sections
// folder gets the same declarations, one header per section), entries.inc
// defines them as constexpr data (included by exactly one .cpp), listing.h
// lists all entries for the catalogue's own checks. Any fault in the table
// stops the build with "file:line: message".
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kLanguageCount = 6;
const char* const kLanguageTags[kLanguageCount] = {"en", "it", "fr", "es", "de", "ru"};

struct Entry {
  std::string name;
  std::string section;  // file name of its section's header, without ".h"
  bool fixed = false;
  bool same = false;
  int line = 0;
  std::u16string text[kLanguageCount];
};

struct Failure {
  int line;
  std::string message;
};

bool is_identifier(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  }
  return true;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One UTF-8 sequence starting at s[i] into a BMP code point; advances i.
// Only characters of the Basic Multilingual Plane are allowed: every text
// must fit one 16-bit unit per character.
bool decode_utf8(const std::string& s, size_t& i, char32_t& cp, std::string& error) {
  const unsigned char b0 = static_cast<unsigned char>(s[i]);
  int extra = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    cp = b0;
    ++i;
    return true;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
    min = 0x800;
  } else {
    error = (b0 & 0xF8) == 0xF0 ? "character outside the Basic Multilingual Plane" : "invalid UTF-8";
    return false;
  }
  if (i + extra >= s.size()) {
    error = "truncated UTF-8 sequence";
    return false;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      error = "invalid UTF-8";
      return false;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF)) {
    error = "invalid UTF-8";
    return false;
  }
  i += 1 + extra;
  return true;
}

// A quoted text: '"' ... '"' with the escapes \r \n \t \" \\ \uXXXX.
// Returns the position after the closing quote.
bool parse_quoted(const std::string& s, size_t pos, std::u16string& out, size_t& end,
                  std::string& error) {
  if (pos >= s.size() || s[pos] != '"') {
    error = "expected a text in double quotes";
    return false;
  }
  size_t i = pos + 1;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '"') {
      end = i + 1;
      return true;
    }
    if (c == '\\') {
      if (i + 1 >= s.size()) break;
      const char e = s[i + 1];
      i += 2;
      switch (e) {
        case 'r': out += u'\r'; break;
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case '"': out += u'"'; break;
        case '\\': out += u'\\'; break;
        case 'u': {
          char32_t v = 0;
          for (int k = 0; k < 4; ++k) {
            const int h = i < s.size() ? hex_value(s[i]) : -1;
            if (h < 0) {
              error = "\\u needs four hexadecimal digits";
              return false;
            }
            v = v * 16 + static_cast<char32_t>(h);
            ++i;
          }
          if (v == 0 || (v >= 0xD800 && v <= 0xDFFF)) {
            error = "\\u names no character";
            return false;
          }
          out += static_cast<char16_t>(v);
          break;
        }
        default:
          error = std::string("unknown escape \\") + e;
          return false;
      }
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x20) {
      error = "control character in a text (write \\r, \\n or \\t)";
      return false;
    }
    char32_t cp = 0;
    if (!decode_utf8(s, i, cp, error)) return false;
    out += static_cast<char16_t>(cp);
  }
  error = "text without its closing quote";
  return false;
}

bool only_blanks(const std::string& s, size_t from) {
  for (size_t i = from; i < s.size(); ++i) {
    if (s[i] != ' ' && s[i] != '\t') return false;
  }
  return true;
}

std::vector<std::string> split_words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> words;
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

// A line "# ---- Name" opens a section: its entries are declared in a
// header of their own, so that adding an entry recompiles only the files
// that use its section. The build lists the same file names.
const std::string kSectionMark = "# ---- ";

// "Mesh, model and matrix display" -> "mesh_model_and_matrix_display".
std::string section_file_name(const std::string& title) {
  std::string out;
  for (char c : title) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u) && u < 0x80) {
      out += static_cast<char>(std::tolower(u));
    } else if (!out.empty() && out.back() != '_') {
      out += '_';
    }
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out.empty() ? "general" : out;
}

bool parse_table(std::istream& in, std::vector<Entry>& entries, Failure& failure) {
  std::set<std::string> names;
  std::string section = "general";
  std::string line;
  int number = 0;
  int next_language = kLanguageCount;  // languages still expected by the open entry
  auto fail = [&](const std::string& message) {
    failure = {number, message};
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    const size_t first = line.find_first_not_of(" \t");
    if (first == 0 && line.rfind(kSectionMark, 0) == 0) section = section_file_name(line.substr(kSectionMark.size()));
    if (first == std::string::npos || line[first] == '#') continue;
    if (line[first] == '@') {
      if (next_language != kLanguageCount) return fail("entry " + entries.back().name + " lacks its " + kLanguageTags[next_language] + " text");
      const std::vector<std::string> words = split_words(line.substr(first + 1));
      if (words.empty() || !is_identifier(words[0])) return fail("'@' must be followed by the entry's name (a C++ identifier)");
      Entry e;
      e.name = words[0];
      e.section = section;
      e.line = number;
      for (size_t k = 1; k < words.size(); ++k) {
        if (words[k] == "fixed") {
          e.fixed = true;
        } else if (words[k] == "same") {
          e.same = true;
        } else {
          return fail("unknown flag '" + words[k] + "'");
        }
      }
      if (!names.insert(e.name).second) return fail("entry name " + e.name + " is used twice");
      entries.push_back(std::move(e));
      next_language = 0;
      continue;
    }
    if (entries.empty() || next_language == kLanguageCount) return fail("text outside an entry (an entry starts with '@ name')");
    const std::string tag = line.substr(first, 2);
    if (tag != kLanguageTags[next_language]) {
      return fail(std::string("expected the ") + kLanguageTags[next_language] + " text of " + entries.back().name);
    }
    size_t pos = line.find_first_not_of(" \t", first + 2);
    if (pos == first + 2 || pos == std::string::npos) return fail("expected a blank and the text in double quotes");
    std::u16string text;
    size_t end = 0;
    std::string error;
    if (!parse_quoted(line, pos, text, end, error)) return fail(error);
    if (!only_blanks(line, end)) return fail("unexpected characters after the closing quote");
    Entry& e = entries.back();
    if (e.same && next_language > 0 && text != e.text[0]) {
      return fail(e.name + " is marked 'same': its " + kLanguageTags[next_language] + " text must equal the English one");
    }
    e.text[next_language] = std::move(text);
    ++next_language;
  }
  if (next_language != kLanguageCount) {
    number = entries.back().line;
    return fail("entry " + entries.back().name + " lacks its " + kLanguageTags[next_language] + " text");
  }
  if (entries.empty()) return fail("the table holds no entry");
  return true;
}

// A char16_t literal body: ASCII printable as is, the rest as escapes.
std::string cpp_literal(const std::u16string& text) {
  std::string out = "u\"";
  char buf[8];
  for (char16_t c : text) {
    switch (c) {
      case u'\r': out += "\\r"; break;
      case u'\n': out += "\\n"; break;
      case u'\t': out += "\\t"; break;
      case u'"': out += "\\\""; break;
      case u'\\': out += "\\\\"; break;
      default:
        if (c >= 0x20 && c < 0x7F) {
          out += static_cast<char>(c);
        } else {
          std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
          out += buf;
        }
    }
  }
  out += '"';
  return out;
}

const char* const kGeneratedNote =
    "// Generated by catalog_gen from code/i18n/catalog.txt: edit the table, not this file.\n";

// Names only: a changed text leaves these headers as they were, so only the
// definitions' one file recompiles. Every entry, or those of one section.
std::string declarations_header(const std::vector<Entry>& entries, const std::string* section = nullptr) {
  std::string out = kGeneratedNote;
  out += "#pragma once\n#include \"code/i18n/message_entry.h\"\n\n";
  for (const Entry& e : entries) {
    if (section == nullptr || e.section == *section) out += "extern const MessageEntry " + e.name + ";\n";
  }
  return out;
}

std::string entries_definitions(const std::vector<Entry>& entries) {
  std::string out = kGeneratedNote;
  out += "// Included once, by message_catalog.cpp.\n\n";
  for (const Entry& e : entries) {
    out += "constexpr MessageEntry " + e.name + "{{\n";
    for (int k = 0; k < kLanguageCount; ++k) {
      out += "    " + cpp_literal(e.text[k]) + (k + 1 < kLanguageCount ? ",\n" : "}};\n");
    }
  }
  return out;
}

std::string listing_header(const std::vector<Entry>& entries) {
  std::string out = kGeneratedNote;
  out += "// Every entry in table order, for the catalogue's own checks; the program\n";
  out += "// itself names the entries it needs directly.\n";
  out += "#pragma once\n#include \"generated/i18n/catalog_entries.h\"\n\n";
  out += "inline constexpr int kCatalogEntryCount = " + std::to_string(entries.size()) + ";\n\n";
  out += "struct CatalogListingRow {\n  const char* name;\n  const MessageEntry* entry;\n";
  out += "  bool fixed;  // texts used as they stand, not shaped after the English\n";
  out += "  bool same;   // one text for every language\n};\n\n";
  out += "inline constexpr CatalogListingRow catalog_listing[] = {\n";
  for (const Entry& e : entries) {
    out += "    {\"" + e.name + "\", &" + e.name + ", " + (e.fixed ? "true" : "false") + ", " +
           (e.same ? "true" : "false") + "},\n";
  }
  out += "};\n";
  return out;
}

// Through a temporary file, so a failed run leaves no half-written output.
// A file whose content stays the same is not touched: the build then
// recompiles nothing that includes it.
bool write_file(const std::string& path, const std::string& content) {
  {
    std::ifstream old(path, std::ios::binary);
    if (old) {
      std::ostringstream was;
      was << old.rdbuf();
      if (was.str() == content) return true;
    }
  }
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out.flush()) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::cerr << "usage: catalog_gen <table> <entries.h> <entries.inc> <listing.h> [<sections folder>]\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot open the catalogue table\n";
    return 1;
  }
  std::vector<Entry> entries;
  Failure failure{0, ""};
  if (!parse_table(in, entries, failure)) {
    std::cerr << argv[1] << ":" << failure.line << ": " << failure.message << "\n";
    return 1;
  }
  if (!write_file(argv[2], declarations_header(entries)) ||
      !write_file(argv[3], entries_definitions(entries)) ||
      !write_file(argv[4], listing_header(entries))) {
    std::cerr << "catalog_gen: cannot write the generated files\n";
    return 1;
  }
  if (argc == 6) {
    std::set<std::string> sections;
    for (const Entry& e : entries) sections.insert(e.section);
    for (const std::string& section : sections) {
      if (!write_file(std::string(argv[5]) + "/" + section + ".h", declarations_header(entries, &section))) {
        std::cerr << "catalog_gen: cannot write the section header " << section << ".h\n";
        return 1;
      }
    }
  }
  return 0;
}
