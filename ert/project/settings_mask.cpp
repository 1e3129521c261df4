/*
 * Turns the run settings of one kind into a JSON document and writes it as text. The mask type
 * picks one or two blocks; each block first refreshes the shared records through the updaters,
 * then walks the run-settings key list and keeps the keys tagged for it. Key tags are resolved at
 * compile time and value types by overload, so a new key needs only its list entry and a matching
 * overload. Integer arrays and matrices go through the list writers below, which build the element
 * text before they touch the document.
 */
#include "ert/project/settings_mask.h"

#include <string_view>
#include <utility>

#include "core/number_format.h"
#include "core/report.h"
#include "core/text_buffer.h"
#include "core/text_file.h"
#include "ert/editing/settings_updaters.h"

namespace {

constexpr std::u16string_view kMaskTypeNotImplemented = u"Error: Mask Type not implemented";

WString name_of(std::u16string_view name) noexcept { return wstring_from_utf16(name); }

// Member setters of the mask: every member replaces one of its name. A
// member that cannot be set is left out; the others are still written.
struct MaskMembers {
  JsonValue& doc;
  KeyMask block;

  // One key of the list: a member when the key belongs to this block.
  template <KeyMask M, class T>
  void member(std::u16string_view key, const Setting<T>& setting) noexcept {
    // The branch is discarded at compile time, so a key outside the masks may have a type with no
    // value overload.
    if constexpr (M == KeyMask::kNone) {
      return;
    } else {
      // Private model keys belong to the model block and differ only in their name, which gets the
      // suffix "_private".
      constexpr KeyMask kBlock = M == KeyMask::kModelPrivate ? KeyMask::kModel : M;
      if (kBlock != block) return;
      WString name = name_of(key);
      if constexpr (M == KeyMask::kModelPrivate) name = concat_wstring(std::move(name), name_of(u"_private"));
      value(name, setting.get());
    }
  }

 private:
  void value(const WString& name, int64_t v) noexcept { set_json_member_integer(doc, name, static_cast<uint64_t>(v)); }
  void value(const WString& name, double v) noexcept { set_json_member_number(doc, name, v, true); }
  void value(const WString& name, const DoubleArray& v) noexcept { set_json_member_number_list(doc, name, v, true); }
  void value(const WString& name, const Int64Array& v) noexcept { write_int_array_json(doc, name, v, true); }
  void value(const WString& name, bool v) noexcept { set_json_member_bool(doc, name, v, true); }
  // Every row of the matrix, whole, as one element.
  void value(const WString& name, const Matrix& m) noexcept {
    DynArray<DoubleArray> rows;
    const uint64_t n = m.is_empty() ? 0 : m.rows;
    // Running out of memory drops the member, while an empty matrix skips the allocation and is
    // still written, as "[]".
    if (n != 0 && !rows.resize(n)) return;
    for (uint64_t r = 0; r < n; ++r) {
      if (!rows.data[r].resize(m.cols)) return;
      for (uint64_t c = 0; c < m.cols; ++c) rows.data[r].data[c] = m.at(r, c);
    }
    write_real_array_json(doc, name, rows, true);
  }
};

// The members of one mask type, in the order of the key list.
void block_members(JsonValue& doc, KeyMask block, const RunSettings& settings) noexcept {
  // The updaters must have run by now, since the values are read from the settings as they stand.
  MaskMembers members{doc, block};
#define BRELITH_MASK_MEMBER(type, key, rule, write, mask, ...) \
  members.member<KeyMask::mask>(u## #key, settings.key);
  BRELITH_RUN_SETTINGS_KEYS(BRELITH_MASK_MEMBER)
#undef BRELITH_MASK_MEMBER
}

// One block: the settings of its kind brought up to date, then its members.
// The updater's result does not stop the mask.
void run_block(ProgressNode& progress, uint64_t type, const SettingsMaskRecords& r, JsonValue& doc) noexcept {
  ProgressNode block;
  create_child_progress(block, &progress, 1.0);
  update_dataset_statistics(r.cache, r.settings, r.electrodes, r.quadrupoles, 1);
  update_settings(progress, type, r.settings, r.electrodes, r.quadrupoles, r.cache);
  // Indexed directly by mask type, 1 to 4; slot 0 only fills the gap, so the order must follow the
  // kMask constants.
  constexpr KeyMask kBlocks[] = {KeyMask::kNone, KeyMask::kMesh, KeyMask::kModel, KeyMask::kForward,
                                 KeyMask::kInversion};
  if (type <= kMaskInversion) block_members(doc, kBlocks[type], r.settings);
  destroy_progress_node(block);
}

// The bracketed list of already formatted elements; the empty text when
// memory runs out.
template <class Element>
WString bracketed_list(uint64_t count, Element element) noexcept {
  if (count == 0) return wstring_from_utf16(u"[]");
  TextBuffer text;
  bool ok = text.append(wstring_from_utf16(u"["));
  for (uint64_t i = 0; i < count && ok; ++i) {
    // The last element gets no comma: elements 1 and 2 give "[", then "1,", "2" and "]" on lines
    // of their own, each after a tab.
    ok = text.append(wstring_from_utf16(u"\r\n\t")) && text.append(element(i)) &&
         (i + 1 == count || text.append(wstring_from_utf16(u",")));
  }
  ok = ok && text.append(wstring_from_utf16(u"\r\n\t]"));
  // Empty text can only mean failure here, because a list without elements is already "[]";
  // store_list_member relies on this.
  return ok ? text.to_wstring() : WString();
}

bool store_list_member(JsonValue& document, const WString& name, WString text, bool replace) noexcept {
  if (text.is_empty_text()) return false;
  WString escaped = escape_json_string(name);
  // Escaping a non-empty name never yields empty text unless it failed. Both checks come before
  // the member lookup, so a failure leaves the document unchanged.
  if (!name.is_empty_text() && escaped.is_empty_text()) return false;
  const int64_t index = find_json_member_index(document, name, replace);
  if (index < 0) return false;
  document.names.data[index] = std::move(escaped);
  document.values.data[index] = std::move(text);
  return true;
}

}  // namespace

WString format_json_integer(const JsonValue&, int64_t value) noexcept { return format_value(value, u"", u"I64u"); }

// The document parameter is unused: rows have a fixed layout whatever number format the document
// carries. 1.5 becomes seven blanks and "1.500000".
WString format_json_number_row(const JsonValue&, const DoubleArray& row) noexcept {
  TextBuffer text;
  for (uint64_t i = 0; i < row.count && row.data != nullptr; ++i) {
    if ((i > 0 && !text.append(wstring_from_utf16(u"\t"))) || !text.append(format_number(row.data[i], u"15.6", u"f"))) {
      return WString();
    }
  }
  return text.to_wstring();
}

bool write_int_array_json(JsonValue& document, const WString& name, const Int64Array& values, bool replace) noexcept {
  const uint64_t n = values.has_data() ? values.count : 0;
  return store_list_member(
      document, name, bracketed_list(n, [&](uint64_t i) { return format_json_integer(document, values.data[i]); }),
      replace);
}

bool write_real_array_json(JsonValue& document, const WString& name, const DynArray<DoubleArray>& rows,
                           bool replace) noexcept {
  const uint64_t n = rows.has_data() ? rows.count : 0;
  return store_list_member(
      document, name, bracketed_list(n, [&](uint64_t i) { return format_json_number_row(document, rows.data[i]); }),
      replace);
}

bool write_settings_mask(ProgressNode& progress, uint64_t mask_type, const WString& path,
                         const SettingsMaskRecords& records) noexcept {
  JsonValue doc;
  JsonValue::set_number_format(doc, wstring_from_utf16(u".15"), wstring_from_utf16(u"g"));
  // Checked before the first block, because the updaters change the caller's settings and cache.
  if (mask_type < kMaskMesh || mask_type > kMaskInversion) return fail_with_error(progress, kMaskTypeNotImplemented);
  if (mask_type == kMaskMesh) run_block(progress, kMaskMesh, records, doc);
  // A mesh mask also carries the model block: type 1 runs blocks 1 and 2 into the same document,
  // the second on settings the first has already updated, while type 3 runs block 3 alone.
  const uint64_t second = mask_type == kMaskMesh ? kMaskModel : mask_type;
  run_block(progress, second, records, doc);
  return write_text_file(write_json_value(doc), copy_wstring(path));
}
