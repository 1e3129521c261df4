/*
 * Holds the fixed list of command words and answers lookups in it. The interpreter's route is
 * find_command for the entry, then too_few_parameters for the count; the id in the entry selects
 * the work afterwards. Everything is constant data, so the returned pointers and references stay
 * valid for the whole run.
 */
#include "solver/command_table.h"

namespace {

constexpr uint64_t kAny = kNoParameterLimit;

// The empty entry has to stay first, because find_command returns element 0 when nothing matches.
// The two numbers are the smallest and largest parameter count, and an empty last text means that
// no success line is printed.
constexpr CommandSpec kCommands[] = {
    {CommandId::None, u"", 0, kAny, u""},
    {CommandId::TestCommand, u"TESTCOMMAND", 0, kAny, u""},
    {CommandId::RunScript, u"RUNSCRIPT", 1, 1, u"Script Finished"},
    {CommandId::SetMessagePath, u"SETMESSAGEPATH", 3, 3, u""},
    {CommandId::ExportElectrodes, u"EXPORTELECTRODES", 2, 2, u""},
    {CommandId::LoadElectrodes, u"LOADELECTRODES", 1, 1, u"Electrodes Correctly Loaded"},
    {CommandId::GenerateSequence, u"GENERATESEQUENCE", 1, 1, u"Sequence Correctly Generated"},
    {CommandId::SpatialFilterSequence, u"SPATIALFILTERSEQUENCE", 2, 2, u"Sequence Correctly Filtered"},
    {CommandId::SaveSequence, u"SAVESEQUENCE", 2, 2, u"Quadrupoles Correctly Saved"},
    {CommandId::LoadConfiguration, u"LOADCONFIGURATION", 1, 1, u"Configuration Correctly Loaded"},
    {CommandId::SaveConfiguration, u"SAVECONFIGURATION", 1, 2, u"Configuration Correctly Saved"},
    {CommandId::LoadMesh, u"LOADMESH", 1, 1, u"Mesh Correctly Loaded"},
    {CommandId::SaveMesh, u"SAVEMESH", 1, kAny, u"Mesh Correctly Saved"},
    {CommandId::GenerateMesh, u"GENERATEMESH", 0, 0, u"Mesh Correctly Generated"},
    {CommandId::OversampleMesh, u"OVERSAMPLEMESH", 1, 3, u"Mesh Correctly Generated"},
    {CommandId::RunForwardModel, u"RUNFORWARDMODEL", 0, 0, u"Forward Model Correctly Run"},
    {CommandId::RunInversion, u"RUNINVERSION", 0, 0, u"Inversion Correctly Run"},
    {CommandId::GenerateSensitivity, u"GENERATESENSITIVITY", 1, 1, u"Sensitivity Correctly Generated"},
    {CommandId::UpdateSettings, u"UPDATESETTINGS", 1, 1, u"Settings Correctly Updated"},
    {CommandId::SaveDialogMask, u"SAVEDIALOGMASK", 2, 2, u"Mask Correctly Saved"},
    {CommandId::Import, u"IMPORT", 1, 1, u"File Correctly Imported"},
    {CommandId::Export, u"EXPORT", 1, 1, u"File Correctly Exported"},
};

}  // namespace

// The count is computed from the array, so it follows when an entry is added.
const CommandSpec* command_table_entries(uint64_t& count) noexcept {
  count = sizeof(kCommands) / sizeof(kCommands[0]);
  return kCommands;
}

// A linear search that never fails: callers recognise an unknown word by the id None. Words are
// not upper-cased here, so loadmesh does not find LOADMESH.
const CommandSpec& find_command(const WString& word) noexcept {
  const std::u16string_view w = word.view();
  for (const CommandSpec& spec : kCommands) {
    if (spec.id != CommandId::None && spec.word == w) return spec;
  }
  return kCommands[0];
}

bool too_few_parameters(const CommandSpec& spec, uint64_t parameter_count) noexcept {
  // One factor serves all three axes; two would leave the third unknown.
  if (spec.id == CommandId::OversampleMesh && parameter_count == 2) return true;
  // Only the lower bound is tested; max_parameters plays no part in the result. For OVERSAMPLEMESH
  // 0 fails here, 2 has failed above, and 1 and 3 pass.
  return parameter_count < spec.min_parameters;
}
