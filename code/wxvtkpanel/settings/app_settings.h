#pragma once
// The program settings document and its file. Toolkit-free.
//
// The settings document (ProgramSettings::document of the program's
// services) is one JSON object for the whole run: read from the settings
// file at start-up, read and written by every part that remembers a choice,
// written back after a confirmed language change and at exit. The file is
// UTF-16 little-endian after the mark FF FE; it is also read with a UTF-8
// mark or as 8-bit text. Each setting is declared once, beside its owner
// (code/wxvtkpanel/settings/setting.h); the ones below belong to the main window,
// the language choice and the update check.
#include <array>
#include <cstdint>
#include <span>

#include "code/wxvtkpanel/settings/setting.h"
#include "core/json.h"
#include "core/wstring.h"

// A language code (message_catalog.h); anything else selects English.
inline constexpr ProgramSetting<WString> setting_language{u"Language", u"language choice"};
inline constexpr ProgramSetting<bool> setting_auto_update{u"AutoUpdate", u"update check", true};
// The beta features (the memory status, the nightly update channel, the
// beta menu entries and buttons): off unless the settings file says true.
inline constexpr ProgramSetting<bool> setting_beta_features{u"BetaFeatures", u"start-up", false};
// The day of the last update check, "%Y-%m-%d"; empty when none.
inline constexpr ProgramSetting<WString> setting_last_update_check{u"LastUpdateCheck", u"update check"};
// The main window's layout: position and size (x, y, width, height), the
// width of the 3D pane and the height of the node panel pane.
inline constexpr ProgramSetting<DoubleArray> setting_win_position{u"WinPosition", u"main window"};
inline constexpr ProgramSetting<double> setting_size_3d{u"Size3D", u"main window", 560};
inline constexpr ProgramSetting<double> setting_size_info{u"SizeInfo", u"main window", 420};
// Whether the main window was maximised; "WinPosition" then holds the place
// and size it returns to.
inline constexpr ProgramSetting<bool> setting_win_maximized{u"WinMaximized", u"main window", false};

inline constexpr int kDefaultWindowWidth = 800;
inline constexpr int kDefaultWindowHeight = 600;
// A stored window smaller than this is not restored (nor kept as the
// window's normal size): the toolkit passes through sizes of a few pixels
// while a window manager maps or restores the window.
inline constexpr int kMinimumWindowWidth = 400;
inline constexpr int kMinimumWindowHeight = 300;

// Where the program keeps its files (settings, Log/, ...), ending with '/':
// the executable's folder when it is writable, else the folder "tormeda"
// under $XDG_CONFIG_HOME (or ~/.config when that is not set).
WString program_data_folder(const WString& executable_path, bool executable_folder_writable,
                            const char* xdg_config_home, const char* home);
// The folder for the running program (checks writability, reads the environment).
WString program_data_folder_now(const WString& executable_path);
// data folder + the executable's name + ".json".
WString settings_file_path(const WString& executable_path, const WString& data_folder);

// Replaces settings with the document in the file; a missing, unreadable or
// malformed file leaves it empty (false).
bool load_settings_file(JsonValue& settings, const WString& path);
// Start-up's reading: a file that is there but refused (malformed, too
// large, unreadable) is first kept as <path>.unreadable, replacing an older
// such copy, so the defaults saved on exit never overwrite the user's only
// copy; an ERR log line names the file. false when the file was refused or
// missing (settings then empty).
bool load_settings_at_start(JsonValue& settings, const WString& path);
// Writes settings to the file through a temporary file that replaces it only
// when whole; a failure leaves the old file and writes an ERR log line.
bool save_settings_file(const JsonValue& settings, const WString& path);

// The language index the "Language" member selects: the code compared
// exactly, case included; 0 (English) for anything else.
uint32_t language_from_settings(JsonValue& settings);
// Each setter below replaces the member of its key.
void store_language(JsonValue& settings, uint32_t index);
void store_window_layout(JsonValue& settings, const int position[4], int size_3d, int size_info);

// The window position with its check: exactly four numbers. (The other
// settings above are read with read_setting.)
bool read_window_position(JsonValue& settings, int out[4]);
// A position (x, y, width, height) worth restoring: at least the minimum
// window size, and overlapping one of the screens (each x, y, width, height).
bool window_position_usable(const int position[4], std::span<const std::array<int, 4>> screens);

// The once-a-day silent update check runs when auto update is on and the
// last check is not today ("%Y-%m-%d").
bool update_check_due(JsonValue& settings, const WString& today);
