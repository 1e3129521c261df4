/*
 * Keeps a core's layers as two parallel lists and looks their colours up by name in a table shared
 * between cores. Loading checks the record's three lists before it changes anything shared, then
 * feeds the colours into the table; saving and export derive each colour back from the table
 * through the layer's name. Edits check that the lists agree and the row exists, and report the
 * outcome instead of throwing. Depth texts are computed on request from the current thicknesses.
 */
#include "code/geotech/core_sample_layers.h"

#include <array>
#include <cmath>
#include <utility>

#include "code/geotech/layer_depths.h"
#include "code/wxvtkpanel/entry_number.h"
#include "core/json_members.h"
#include "core/number_format.h"
#include "core/text_builder.h"

namespace {

constexpr double kFirstLayerThickness = 1;

WString key(const char16_t* text) { return wstring_from_utf16(text); }

char16_t fold(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Index of the first match, or -1. Reading and setting a colour both search here, so they agree on
// which entry a spelling such as CLAY belongs to.
int64_t find_entry(const LayerColours& t, std::u16string_view name) {
  for (uint64_t i = 0; i < t.names.count; ++i)
    if (same_layer_name(t.names.data[i].view(), name)) return static_cast<int64_t>(i);
  return -1;
}

// 0 to 15, or -1 for any other character, so a caller can detect a bad digit by its sign.
int hex_digit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// One rule for two users: rename_core_layer refuses these characters, core_export_text turns them
// into blanks.
bool breaks_export(char16_t c) { return c == u'\t' || c == u'\r' || c == u'\n' || c == u'"'; }

bool is_trimmed(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

bool same_layer_name(std::u16string_view a, std::u16string_view b) noexcept {
  // Equal lengths are also what makes b[i] valid in the loop below.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

bool find_layer_colour(const LayerColours& table, const WString& name, int& r, int& g, int& b) noexcept {
  // Zeroed before the search because saving, renaming and export ignore the result and take black
  // for a name without an entry.
  r = g = b = 0;
  const int64_t i = find_entry(table, name.view());
  if (i < 0) return false;
  const std::array<int, 3>& c = table.colours.data[i];
  r = c[0];
  g = c[1];
  b = c[2];
  return true;
}

void set_layer_colour(LayerColours& t, const WString& name, int r, int g, int b) noexcept {
  const int64_t i = find_entry(t, name.view());
  if (i >= 0) {
    t.colours.data[i] = {r, g, b};
    return;
  }
  // Both lists grow or neither does.
  if (!t.colours.push_back({r, g, b})) return;
  // Colours are appended first and cut back here, so find_entry, which counts by names, cannot
  // return an index past the end of colours.
  if (!t.names.push_back(name)) t.colours.keep_first(t.colours.count - 1);
}

WStringArray layer_colour_names(const LayerColours& table) noexcept {
  WStringArray names;
  names.copy_construct(table.names);
  return names;
}

WString colour_to_hex_text(int r, int g, int b) noexcept {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  TextBuilder text;
  text.add(u'#');
  for (int v : {r, g, b}) {
    // The high four bits come first: 200 is 12 * 16 + 8 and gives "C8". The masks keep the index
    // within the sixteen digits for any int, so 256 gives "00".
    text.add(kDigits[(v >> 4) & 0xF]);
    text.add(kDigits[v & 0xF]);
  }
  return text.finish();
}

bool parse_hex_colour(const WString& text, int& r, int& g, int& b) noexcept {
  r = g = b = 0;
  std::u16string_view v = text.view();
  while (!v.empty() && is_trimmed(v.front())) v.remove_prefix(1);
  while (!v.empty() && is_trimmed(v.back())) v.remove_suffix(1);
  // Seven characters are the least that makes v[1] to v[6] readable below.
  if (v.size() < 7 || v[0] != u'#') return false;
  // Collected aside so that a bad later pair leaves r, g, b at 0 rather than half filled.
  int channel[3];
  for (int k = 0; k < 3; ++k) {
    // Pair k sits at 1 + 2k and 2 + 2k: in "#FF8000", k = 1 reads '8' and '0', giving 8 * 16 + 0 =
    // 128.
    const int high = hex_digit(v[1 + 2 * k]);
    const int low = hex_digit(v[2 + 2 * k]);
    if (high < 0 || low < 0) return false;
    channel[k] = high * 16 + low;
  }
  r = channel[0];
  g = channel[1];
  b = channel[2];
  return true;
}

void load_core_layers(JsonValue& record, CoreLayers& layers, LayerColours& table) noexcept {
  // Emptied first, so every early return below leaves a core without layers.
  layers = CoreLayers{};
  DoubleArray thk;
  WStringArray names, colours;
  uint64_t it_thk = 0, it_names = 0, it_colours = 0;
  if (!get_json_member_number_list(record, key(u"datathk"), thk, it_thk) ||
      !get_json_member_text_list(record, key(u"dataname"), names, it_names) ||
      !get_json_member_text_list(record, key(u"color"), colours, it_colours))
    return;
  // The loops below index all three lists by the count of thk.
  if (thk.count != names.count || thk.count != colours.count) return;
  for (uint64_t i = 0; i < thk.count; ++i)
    if (!std::isfinite(thk.data[i]) || thk.data[i] <= 0) return;
  // Reached only after every check has passed, so a rejected record leaves the shared table alone.
  // When a name repeats with different colours, the last one that parses wins for all its layers.
  for (uint64_t i = 0; i < thk.count; ++i) {
    int r = 0, g = 0, b = 0;
    if (parse_hex_colour(colours.data[i], r, g, b)) set_layer_colour(table, names.data[i], r, g, b);
  }
  layers.thicknesses = std::move(thk);
  layers.names = std::move(names);
}

bool save_core_layers(const CoreLayers& layers, const LayerColours& table, JsonValue& record) noexcept {
  WStringArray colours;
  for (uint64_t i = 0; i < layers.names.count; ++i) {
    int r = 0, g = 0, b = 0;
    // The result is ignored on purpose: a name without an entry leaves 0, 0, 0 and is written as
    // #000000.
    find_layer_colour(table, layers.names.data[i], r, g, b);
    if (!colours.push_back(colour_to_hex_text(r, g, b))) return false;
  }
  return set_json_member_number_list(record, key(u"datathk"), layers.thicknesses, false) &&
         set_json_member_text_list(record, key(u"dataname"), layers.names, false) &&
         set_json_member_text_list(record, key(u"color"), colours, false);
}

CoreEdit store_core_thickness(CoreLayers& layers, uint64_t row, const WString& text) noexcept {
  if (!layers.is_consistent() || row >= layers.size()) return CoreEdit::kIgnored;
  double v = 0;
  if (!parse_entry_number(copy_wstring(text), v)) return CoreEdit::kBadParameter;
  // Zero is refused too, since load_core_layers rejects a whole record for one such thickness.
  if (v <= 0) return CoreEdit::kMustBePositive;
  layers.thicknesses.data[row] = v;
  return CoreEdit::kStored;
}

CoreEdit rename_core_layer(CoreLayers& layers, LayerColours& table, uint64_t row, const WString& text) noexcept {
  if (!layers.is_consistent() || row >= layers.size()) return CoreEdit::kIgnored;
  for (char16_t c : text.view())
    if (breaks_export(c)) return CoreEdit::kBadParameter;
  int r = 0, g = 0, b = 0;
  // Must run before the row's name is overwritten, as the old name is the fallback key. Renaming a
  // red Clay to Sand makes Sand red if Sand has no entry; otherwise Sand keeps its own colour.
  if (!find_layer_colour(table, text, r, g, b)) find_layer_colour(table, layers.names.data[row], r, g, b);
  if (!layers.names.data[row].assign(text)) return CoreEdit::kIgnored;
  // For a known name this writes back the colour just read; for a new one it adds an entry. The
  // old name's entry stays for other layers that use it.
  set_layer_colour(table, text, r, g, b);
  return CoreEdit::kStored;
}

bool append_core_layer(CoreLayers& layers) noexcept {
  if (!layers.is_consistent()) return false;
  // The size test also keeps size() - 1 from wrapping around on an empty core.
  const double t = layers.size() > 0 ? layers.thicknesses.data[layers.size() - 1] : kFirstLayerThickness;
  if (!layers.thicknesses.push_back(t)) return false;
  if (!layers.names.push_back(WString())) {
    // Takes the thickness back so both lists keep one length; otherwise is_consistent would fail
    // and later edits would be refused.
    layers.thicknesses.keep_first(layers.thicknesses.count - 1);
    return false;
  }
  return true;
}

bool delete_core_layers(CoreLayers& layers, const Int64Array& rows) noexcept {
  if (!layers.is_consistent()) return false;
  const uint64_t n = layers.size();
  // One flag per row makes order and repeats harmless: with four layers, rows 3, 1, 3, 9 flag 1
  // and 3, and layers 0 and 2 remain.
  ByteArray drop;
  if (n == 0) return true;
  if (!drop.resize(n)) return false;
  drop.fill(0);
  for (uint64_t k = 0; rows.has_data() && k < rows.count; ++k) {
    const int64_t r = rows.data[k];
    if (r >= 0 && static_cast<uint64_t>(r) < n) drop.data[r] = 1;
  }
  // Built aside and moved in at the end, so running out of memory midway leaves the core as it
  // was.
  CoreLayers kept;
  for (uint64_t i = 0; i < n; ++i) {
    if (drop.data[i]) continue;
    if (!kept.thicknesses.push_back(layers.thicknesses.data[i]) || !kept.names.push_back(layers.names.data[i]))
      return false;
  }
  layers = std::move(kept);
  return true;
}

WString core_start_depth_text(const CoreLayers& layers, uint64_t row) noexcept {
  if (row >= layers.size()) return WString();
  return format_double(layer_start_depth(layers.thicknesses.data, row));
}

WString core_end_depth_text(const CoreLayers& layers, uint64_t row) noexcept {
  if (row >= layers.size()) return WString();
  return format_double(layer_end_depth(layers.thicknesses.data, row));
}

WString core_export_text(const CoreLayers& layers, const LayerColours& table) noexcept {
  if (!layers.is_consistent()) return WString();
  TextBuilder text;
  for (uint64_t i = 0; i < layers.size(); ++i) {
    if (i > 0) text.add(u"\r\n");
    text.add(format_double(layers.thicknesses.data[i]).view());
    text.add(u"\t\"");
    // The separators are tested first, so a TAB becomes a blank; what is left above 0xFF becomes
    // '?'.
    for (char16_t c : layers.names.data[i].view()) text.add(breaks_export(c) ? u' ' : (c > 0xFF ? u'?' : c));
    text.add(u"\"\t\"");
    int r = 0, g = 0, b = 0;
    find_layer_colour(table, layers.names.data[i], r, g, b);
    text.add(colour_to_hex_text(r, g, b).view());
    text.add(u'"');
  }
  return text.finish();
}
