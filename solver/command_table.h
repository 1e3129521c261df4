#pragma once
// The solver's command words with their parameter counts and success texts.
// The table is fixed: entry 0 stands for a word that matches no command.
#include <cstdint>
#include <string_view>

#include "core/wstring.h"

enum class CommandId : uint8_t {
  None,
  TestCommand,
  RunScript,
  SetMessagePath,
  ExportElectrodes,
  LoadElectrodes,
  GenerateSequence,
  SpatialFilterSequence,
  SaveSequence,
  LoadConfiguration,
  SaveConfiguration,
  LoadMesh,
  SaveMesh,
  GenerateMesh,
  OversampleMesh,
  RunForwardModel,
  RunInversion,
  GenerateSensitivity,
  UpdateSettings,
  SaveDialogMask,
  Import,
  Export,
};

inline constexpr uint64_t kNoParameterLimit = UINT64_MAX;

struct CommandSpec {
  CommandId id;
  std::u16string_view word;
  uint64_t min_parameters;
  uint64_t max_parameters;          // kNoParameterLimit: any number
  std::u16string_view success_text;  // printed before "Done"; empty: none
};

// The 22 entries in table order (the empty entry first).
const CommandSpec* command_table_entries(uint64_t& count) noexcept;

// The entry whose word equals `word` exactly (case-sensitive); the empty
// entry when none does.
const CommandSpec& find_command(const WString& word) noexcept;

// "Error: Not Enough Parameter" applies: fewer parameters than the command
// takes (OVERSAMPLEMESH also refuses exactly two).
bool too_few_parameters(const CommandSpec& spec, uint64_t parameter_count) noexcept;
