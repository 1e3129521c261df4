/*
 * Turns a parsed JSON document into the parameter structs that the command bodies take. Each
 * reader fetches its keys one after another through typed getters and gives up at the first
 * mandatory key that fails. Fields read before that point are already written, so a struct is fit
 * for use only when its reader returned true. The sequence reader goes through a helper that names
 * an absent key, while the other readers call the getters directly and print nothing themselves.
 */
#include "solver/command_requests.h"

#include "core/json_members.h"
#include "core/message_log.h"
#include "solver/parameter_file.h"
#include "solver/solver_texts.h"

namespace {

// A required key read with get; a key the document lacks (missing or
// misspelt) is named, since the getter fails on it without a message.
template <class T>
bool required(JsonValue& doc, std::u16string_view key, bool (*get)(JsonValue&, std::u16string_view, T&),
              T& value) noexcept {
  // The value is tried first, so a good document costs no second lookup; the search below runs
  // only after a failure.
  if (get(doc, key, value)) return true;
  // Both variables merely receive the results of the lookup; all that counts is whether the member
  // was found.
  JsonItem item;
  uint64_t start = 0;
  if (!find_json_member(doc, wstring_from_utf16(key), item, start))
    print_error(concat_wstring(wstring_from_utf16(kTextMissingParameter), wstring_from_utf16(key)));
  // Absent and unreadable keys both end here, but a key that is present with an unsuitable value
  // gets no message from this helper.
  return false;
}

}  // namespace

// The chain of && stops at the first failure, so one message at most names a missing key: with
// ArrayPar_A and Filter_Kmin both absent, only ArrayPar_A is reported.
bool read_sequence_parameters(JsonValue& doc, SequenceParameters& p) noexcept {
  bool reciprocals = false;
  // The type T is deduced from the getter and from the field alike, so a row whose getter does not
  // match its field's type fails to compile. The key text has no such check.
  const bool ok = required(doc, u"ArrayType_PP", get_bool_parameter, p.ArrayType_PP) &&
                  required(doc, u"ArrayType_PD", get_bool_parameter, p.ArrayType_PD) &&
                  required(doc, u"ArrayType_DD", get_bool_parameter, p.ArrayType_DD) &&
                  required(doc, u"ArrayType_EqDD", get_bool_parameter, p.ArrayType_EqDD) &&
                  required(doc, u"ArrayType_Wn", get_bool_parameter, p.ArrayType_Wn) &&
                  required(doc, u"ArrayType_Ws", get_bool_parameter, p.ArrayType_Ws) &&
                  required(doc, u"ArrayType_Gr", get_bool_parameter, p.ArrayType_Gr) &&
                  required(doc, u"ArrayPar_A", get_uint_list_parameter, p.ArrayPar_A) &&
                  required(doc, u"ArrayPar_N", get_int_list_parameter, p.ArrayPar_N) &&
                  required(doc, u"ArrayPar_TXIncr", get_uint_parameter, p.ArrayPar_TXIncr) &&
                  required(doc, u"ModeDir_Hor", get_bool_parameter, p.ModeDir_Hor) &&
                  required(doc, u"ModeDir_Vert", get_bool_parameter, p.ModeDir_Vert) &&
                  required(doc, u"ModeDir_Diag1", get_bool_parameter, p.ModeDir_Diag1) &&
                  required(doc, u"ModeDir_Diag2", get_bool_parameter, p.ModeDir_Diag2) &&
                  required(doc, u"ModeCable_TX_CC", get_bool_parameter, p.ModeCable_TX_CC) &&
                  required(doc, u"ModeCable_TX_XC", get_bool_parameter, p.ModeCable_TX_XC) &&
                  required(doc, u"ModeCable_RX_CC", get_bool_parameter, p.ModeCable_RX_CC) &&
                  required(doc, u"ModeCable_RX_XC", get_bool_parameter, p.ModeCable_RX_XC) &&
                  required(doc, u"ModeCable_TXs", get_bool_list_parameter, p.ModeCable_TXs) &&
                  required(doc, u"ModeCable_RXs", get_bool_list_parameter, p.ModeCable_RXs) &&
                  required(doc, u"ModeCable_OptimElName", get_bool_parameter, p.ModeCable_OptimElName) &&
                  required(doc, u"Filter_Kmin", get_double_parameter, p.Filter_Kmin) &&
                  required(doc, u"Filter_Kmax", get_double_parameter, p.Filter_Kmax) &&
                  required(doc, u"CreateReciprocals", get_bool_parameter, reciprocals);
  // CreateReciprocals is stored as 1 or 0 by way of a local bool, and only after all keys were
  // read; on failure it keeps its former value.
  if (ok) p.CreateReciprocals = reciprocals ? 1 : 0;
  return ok;
}

bool read_sensitivity_options(JsonValue& doc, SensitivityOptions& o) noexcept {
  if (!get_uint_list_parameter(doc, u"Sensitivity_Quad_ID", o.Sensitivity_Quad_ID)) return false;
  if (!get_bool_parameter(doc, u"Sensitivity_Abs", o.Sensitivity_Abs)) return false;
  // The results of these three reads are ignored on purpose: the keys are optional, and a failure
  // here does not fail the command.
  get_bool_parameter(doc, u"Sensitivity_UseK", o.Sensitivity_UseK);
  get_bool_parameter(doc, u"Sensitivity_IgnoreSkip", o.Sensitivity_IgnoreSkip);
  get_bool_parameter(doc, u"Sensitivity_SavePot", o.Sensitivity_SavePot);
  return true;
}

bool read_import_request(JsonValue& doc, ImportRequest& r) noexcept {
  // This field does not come from the document. It is reset before the first read, so a reused
  // request carries no old index, even when reading fails.
  r.value_index = 0;
  return get_string_parameter(doc, u"ConfigFilePath", r.ConfigFilePath) &&
         get_string_parameter(doc, u"ConfigFileType", r.ConfigFileType) &&
         get_string_parameter(doc, u"ConvTablePath", r.ConvTablePath) &&
         get_uint_parameter(doc, u"ImportLevel", r.ImportLevel);
}

bool read_export_request(JsonValue& doc, ExportRequest& r) noexcept {
  // No key is optional here: a failed read of ExportParams fails the whole request, though the
  // three texts before it are already stored.
  return get_string_parameter(doc, u"OutputFilePath", r.OutputFilePath) &&
         get_string_parameter(doc, u"ExportEntity", r.ExportEntity) &&
         get_string_parameter(doc, u"ExportMethod", r.ExportMethod) &&
         get_string_parameter(doc, u"ExportParams", r.ExportParams);
}
