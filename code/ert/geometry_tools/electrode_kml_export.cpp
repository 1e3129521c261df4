/*
 * Turns an electrode table with UTM coordinates into the geographic points and lines of a KML
 * export. normalized_utm_zone brings a typed zone into a standard form; electrode_kml_geometry
 * then converts each electrode once and reuses the converted points for one line per group. The
 * result is built apart and moved to out at the end, so a failure leaves out empty.
 */
#include "code/ert/geometry_tools/electrode_kml_export.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "code/ert/geometry_tools/electrode_import.h"
#include "core/number_format.h"
#include "ert/exchange/utm_inverse.h"

namespace {

constexpr int kZoneCount = 60;

bool is_band_letter(char16_t c) { return c >= u'C' && c <= u'X' && c != u'I' && c != u'O'; }

bool geographic(const ElectrodeTable& e, uint64_t i, const WString& zone, const WString& ellipsoid, double& lon,
                double& lat) noexcept {
  // utm_to_latlon returns latitude first, while this function and the KML points put longitude
  // first.
  return utm_to_latlon(e.x.data[i], e.y.data[i], copy_wstring(zone), lat, lon, copy_wstring(ellipsoid));
}

}  // namespace

// Accepts " 032t " as "32T"; refuses "T" (no number), "32 T" (blank inside) and "61T". zone is
// written only on success.
bool normalized_utm_zone(const WString& text, WString& zone) noexcept {
  std::u16string_view v = text.view();
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  while (!v.empty() && blank(v.front())) v.remove_prefix(1);
  while (!v.empty() && blank(v.back())) v.remove_suffix(1);
  if (v.size() < 2) return false;
  char16_t band = v.back();
  if (band >= u'a' && band <= u'z') band = static_cast<char16_t>(band - u'a' + u'A');
  if (!is_band_letter(band)) return false;
  const std::u16string_view digits = v.substr(0, v.size() - 1);
  int number = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') return false;
    number = number * 10 + (c - u'0');
    // Tested at each digit, so a long run of digits cannot overflow number.
    if (number > kZoneCount) return false;
  }
  if (number < 1) return false;
  // The UTM grid has no zones 32X, 34X and 36X.
  if (band == u'X' && (number == 32 || number == 34 || number == 36)) return false;
  const char16_t band_text[2] = {band, 0};
  zone = concat_wstring(format_value(int64_t{number}, u"", u"I64d"), wstring_from_utf16(band_text));
  return true;
}

bool electrode_kml_geometry(const ElectrodeTable& electrodes, const WString& zone, const WString& ellipsoid,
                            ElectrodeKml& out) noexcept {
  out = ElectrodeKml();
  const uint64_t n = electrodes.count;
  ElectrodeKml work;
  if (!work.points.resize(n, 3)) return false;
  for (uint64_t i = 0; i < n; ++i) {
    double lon = 0, lat = 0;
    if (!geographic(electrodes, i, zone, ellipsoid, lon, lat)) return false;
    work.points.at(i, 0) = lon;
    work.points.at(i, 1) = lat;
    work.points.at(i, 2) = electrodes.z.data[i];
    WString name = concat_wstring(electrode_group_name(electrodes, i), wstring_from_narrow(" - "));
    // Ids count from 0 but are shown from 1: id 0 of group "Elec" is named "Elec - 1".
    name = concat_wstring(std::move(name), format_value(int64_t{electrodes.electrode_id.data[i] + 1}, u"", u"I64d"));
    if (!work.point_names.push_back_copy(std::move(name))) return false;
  }
  // The vectors may throw when memory runs out, which would end the program in a noexcept
  // function.
  try {
    for (uint64_t g = 0; g < electrodes.cable_names.count; ++g) {
      std::vector<uint64_t> members;
      for (uint64_t i = 0; i < n; ++i) {
        if (electrodes.cable_index.data[i] == static_cast<int64_t>(g)) members.push_back(i);
      }
      // Stable, so electrodes with equal ids stay in table order along the line.
      std::stable_sort(members.begin(), members.end(), [&](uint64_t a, uint64_t b) {
        return electrodes.electrode_id.data[a] < electrodes.electrode_id.data[b];
      });
      Matrix line;
      if (!members.empty() && !line.resize(members.size(), 3)) return false;
      for (uint64_t r = 0; r < members.size(); ++r) {
        const uint64_t i = members[r];
        line.at(r, 0) = work.points.at(i, 0);
        line.at(r, 1) = work.points.at(i, 1);
        line.at(r, 2) = electrodes.z.data[i];
      }
      // A group without electrodes still adds an empty line, which keeps lines and line_names
      // parallel to cable_names.
      if (!work.lines.push_back_copy(std::move(line)) ||
          !work.line_names.push_back_copy(copy_wstring(electrodes.cable_names.data[g]))) {
        return false;
      }
    }
  } catch (...) {
    return false;
  }
  out = std::move(work);
  return true;
}
