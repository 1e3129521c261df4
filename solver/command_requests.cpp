#include "solver/command_requests.h"

#include "solver/parameter_file.h"

bool read_sequence_parameters(JsonValue& doc, SequenceParameters& p) noexcept {
  bool reciprocals = false;
  const bool ok = get_bool_parameter(doc, u"ArrayType_PP", p.ArrayType_PP) &&
                  get_bool_parameter(doc, u"ArrayType_PD", p.ArrayType_PD) &&
                  get_bool_parameter(doc, u"ArrayType_DD", p.ArrayType_DD) &&
                  get_bool_parameter(doc, u"ArrayType_EqDD", p.ArrayType_EqDD) &&
                  get_bool_parameter(doc, u"ArrayType_Wn", p.ArrayType_Wn) &&
                  get_bool_parameter(doc, u"ArrayType_Ws", p.ArrayType_Ws) &&
                  get_bool_parameter(doc, u"ArrayType_Gr", p.ArrayType_Gr) &&
                  get_uint_list_parameter(doc, u"ArrayPar_A", p.ArrayPar_A) &&
                  get_int_list_parameter(doc, u"ArrayPar_N", p.ArrayPar_N) &&
                  get_uint_parameter(doc, u"ArrayPar_TXIncr", p.ArrayPar_TXIncr) &&
                  get_bool_parameter(doc, u"ModeDir_Hor", p.ModeDir_Hor) &&
                  get_bool_parameter(doc, u"ModeDir_Vert", p.ModeDir_Vert) &&
                  get_bool_parameter(doc, u"ModeDir_Diag1", p.ModeDir_Diag1) &&
                  get_bool_parameter(doc, u"ModeDir_Diag2", p.ModeDir_Diag2) &&
                  get_bool_parameter(doc, u"ModeCable_TX_CC", p.ModeCable_TX_CC) &&
                  get_bool_parameter(doc, u"ModeCable_TX_XC", p.ModeCable_TX_XC) &&
                  get_bool_parameter(doc, u"ModeCable_RX_CC", p.ModeCable_RX_CC) &&
                  get_bool_parameter(doc, u"ModeCable_RX_XC", p.ModeCable_RX_XC) &&
                  get_bool_list_parameter(doc, u"ModeCable_TXs", p.ModeCable_TXs) &&
                  get_bool_list_parameter(doc, u"ModeCable_RXs", p.ModeCable_RXs) &&
                  get_bool_parameter(doc, u"ModeCable_OptimElName", p.ModeCable_OptimElName) &&
                  get_double_parameter(doc, u"Filter_Kmin", p.Filter_Kmin) &&
                  get_double_parameter(doc, u"Filter_Kmax", p.Filter_Kmax) &&
                  get_bool_parameter(doc, u"CreateReciprocals", reciprocals);
  if (ok) p.CreateReciprocals = reciprocals ? 1 : 0;
  return ok;
}

bool read_sensitivity_options(JsonValue& doc, SensitivityOptions& o) noexcept {
  if (!get_uint_list_parameter(doc, u"Sensitivity_Quad_ID", o.Sensitivity_Quad_ID)) return false;
  if (!get_bool_parameter(doc, u"Sensitivity_Abs", o.Sensitivity_Abs)) return false;
  get_bool_parameter(doc, u"Sensitivity_UseK", o.Sensitivity_UseK);
  get_bool_parameter(doc, u"Sensitivity_IgnoreSkip", o.Sensitivity_IgnoreSkip);
  get_bool_parameter(doc, u"Sensitivity_SavePot", o.Sensitivity_SavePot);
  return true;
}

bool read_import_request(JsonValue& doc, ImportRequest& r) noexcept {
  r.value_index = 0;
  return get_string_parameter(doc, u"ConfigFilePath", r.ConfigFilePath) &&
         get_string_parameter(doc, u"ConfigFileType", r.ConfigFileType) &&
         get_string_parameter(doc, u"ConvTablePath", r.ConvTablePath) &&
         get_uint_parameter(doc, u"ImportLevel", r.ImportLevel);
}

bool read_export_request(JsonValue& doc, ExportRequest& r) noexcept {
  return get_string_parameter(doc, u"OutputFilePath", r.OutputFilePath) &&
         get_string_parameter(doc, u"ExportEntity", r.ExportEntity) &&
         get_string_parameter(doc, u"ExportMethod", r.ExportMethod) &&
         get_string_parameter(doc, u"ExportParams", r.ExportParams);
}
