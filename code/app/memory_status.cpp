/*
 * Reads the process's memory counters from the Linux status text and turns the larger one into a
 * percentage of the fixed budget. The parsing is separate from the file access, so it also works
 * on any given text.
 */
#include "code/app/memory_status.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/number_format.h"

namespace {

// The value of a "Name:   1234 kB" line, in bytes.
bool field_bytes(const std::string& text, const char* name, uint64_t& out) {
  const std::string key = std::string("\n") + name + ":";
  // The newline before the name ties the match to a line start, and the one added to the text lets
  // the first line match too. The - 1 below makes up for that added character: in "VmRSS: 8 kB"
  // the key has 7 characters and is found at 0, so reading starts at 6, after the colon.
  const size_t at = ("\n" + text).find(key);
  if (at == std::string::npos) return false;
  std::istringstream in(text.substr(at + key.size() - 1));
  uint64_t kib = 0;
  std::string unit;
  // The upper limit keeps the shift by 10 from overflowing.
  if (!(in >> kib >> unit) || unit != "kB" || kib > (UINT64_MAX >> 10)) return false;
  out = kib << 10;
  return true;
}

}  // namespace

bool parse_process_memory(const std::string& status_text, uint64_t& private_bytes, uint64_t& working_set_bytes) {
  uint64_t rss = 0, anon = 0, swap = 0;
  if (!field_bytes(status_text, "VmRSS", rss)) return false;
  // Only VmRSS is required. Without RssAnon the whole resident size counts as private, and without
  // VmSwap nothing is added.
  if (!field_bytes(status_text, "RssAnon", anon)) anon = rss;
  if (!field_bytes(status_text, "VmSwap", swap)) swap = 0;
  working_set_bytes = rss;
  private_bytes = anon + swap;
  return true;
}

bool read_process_memory(uint64_t& private_bytes, uint64_t& working_set_bytes) {
  std::ifstream in("/proc/self/status");
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  return parse_process_memory(text.str(), private_bytes, working_set_bytes);
}

double memory_percent(uint64_t private_bytes, uint64_t working_set_bytes) {
  const uint64_t used_mib = std::max(private_bytes >> 20, working_set_bytes >> 20);
  // Rounding in thousandths leaves one decimal after the division: 1901 MiB of 2048 is 928.2,
  // rounded to 928, which gives 92.8. The result is not capped at 100.
  const double per_mille = std::round(static_cast<double>(used_mib) / kMemoryBudgetMiB * 1000);
  return per_mille / 10;
}

WString memory_status_text(double percent) {
  WString text = wstring_from_utf16(u"[BETA] Used Memory: ");
  text = concat_wstring(std::move(text), format_double(percent));
  return concat_wstring(std::move(text), wstring_from_utf16(u" %"));
}
