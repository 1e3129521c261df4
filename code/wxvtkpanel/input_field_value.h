#pragma once
// One typed field of the input dialog (input_dialog.h): its kind, its value,
// its label and the rules an edit must pass. Callers keep the fields in a
// DynArray<InputFieldValue>, fill them, show the dialog and read the values
// back from the same records; the dialog writes every accepted edit into
// them at once.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/wstring.h"

enum InputFieldKind : int32_t {
  kFieldNone = 0,  // never accepted
  kFieldBool = 1,
  kFieldUnsigned = 2,
  kFieldSigned = 3,
  kFieldReal = 4,
  kFieldRestrictedText = 5,  // any text but the excluded ones
  kFieldFilePath = 6,
  kFieldChoice = 7,
};

struct InputFieldValue {
  int32_t kind = kFieldNone;
  bool bool_value = false;
  uint64_t unsigned_value = 0;
  int64_t signed_value = 0;
  double real_value = 0;
  WString text_value;  // kinds 5 and 7
  WString path_value;  // kind 6
  WStringArray choices;  // kind 7
  WString field_label;  // for kind 6 also the file dialog's title
  uint64_t unsigned_min = 0, unsigned_max = 0;
  int64_t signed_min = 0, signed_max = 0;
  double real_min = 0, real_max = 0;
  bool has_min = false, has_max = false;  // shared by kinds 2, 3, 4
  bool min_inclusive = false, max_inclusive = false;
  WStringArray excluded_texts;  // kind 5, compared exactly
  bool save_mode = false;  // kind 6 asks for a file to write
  WString file_filter;  // kind 6 wildcard, "All files (*.*)|*.*" at first

  InputFieldValue() noexcept;

  void set_kind_bool() noexcept { kind = kFieldBool; }
  void set_kind_real() noexcept { kind = kFieldReal; }
  void set_kind_choice() noexcept { kind = kFieldChoice; }
  // Replaces the label; label is consumed.
  void set_text(WString label) noexcept { field_label = std::move(label); }
  // Only a kind-1 field takes it; false for any other kind.
  bool set_bool(bool value) noexcept;
  void set_real_min(double min, bool inclusive) noexcept;

  bool get_bool() const noexcept { return bool_value; }
  double get_double() const noexcept { return real_value; }
  WString get_text() const noexcept;

  // The value as the dialog shows it: "T"/"F", numbers in the standard
  // number text, the text or the path; empty for an unknown kind.
  WString format_text() const noexcept;
  // Stores text by the kind's rules: booleans by their first T/F/t/f/1/0;
  // integers and reals by their whole text (parse_entry_number: a decimal
  // comma reads as the point), within the bounds (a minus sign is refused by
  // unsigned fields, a fraction by integer ones);
  // restricted texts unless excluded; paths normalised; choices as given.
  // False, with every member unchanged, when refused. text is consumed.
  bool parse_text(WString text) noexcept;
};

using InputFieldArray = DynArray<InputFieldValue>;
