#pragma once
// Fixed texts of the solver program shell.
#include <string_view>

#include "ert/project/project_writer.h"

// The program and its project files carry one version.
inline constexpr std::u16string_view kVersionText = kProjectFileVersion;

inline constexpr std::u16string_view kTextPleaseProvideCommand = u"Please provide a command";
inline constexpr std::u16string_view kTextUnknownCommand = u"Unknown command";
inline constexpr std::u16string_view kTextNotEnoughParameter = u"Error: Not Enough Parameter";
inline constexpr std::u16string_view kTextTooManyParameters = u"Warning: Too Many Parameters";
inline constexpr std::u16string_view kTextCantLoadFile = u"Can't load the file: ";
inline constexpr std::u16string_view kTextCantSaveFile = u"Can't save the file: ";
inline constexpr std::u16string_view kTextDone = u"Done";
inline constexpr std::u16string_view kTextScriptFinishedError = u"Script Finished (error)";
// Goes with kMaxScriptDepth (command_interpreter.h).
inline constexpr std::u16string_view kTextScriptsNestedTooDeep = u"Error: Scripts nested deeper than 32 levels";
// Followed by the path: a script or file name that leads to a device, a
// folder or a pipe.
inline constexpr std::u16string_view kTextNotARegularFile = u"Error: Not a regular file (a device, folder or pipe): ";
// Goes with kLongestScriptLine (script_reader.h); followed by the line's
// number, ": " and the script's path.
inline constexpr std::u16string_view kTextScriptLineTooLong = u"Error: Script line longer than 1048576 characters, line ";
inline constexpr std::u16string_view kTextBadOptionWord = u"Warning: Bad command parameter, ignored";
inline constexpr std::u16string_view kTextUnknownSettingType = u"Error: Unknown setting type";
inline constexpr std::u16string_view kTextUnknownMaskType = u"Error: Unknown mask type";
// Followed by the key a command's parameter file lacks.
inline constexpr std::u16string_view kTextMissingParameter = u"Error: Missing parameter ";
