#pragma once
// What the Home node decides without a window: the start-up command line,
// the texts of its About block, the file filters of the project choosers,
// the default processing settings of new ERT projects ("DefaultERT.data"
// beside the program) and whether a time-lapse data set still waits for
// its inversion, and where the Action Tool opens. Toolkit-free.
#include <cstdint>
#include <string>

#include "code/wxvtkpanel/screen_rect.h"
#include "code/wxvtkpanel/settings/setting.h"
#include "core/wstring.h"
#include "ert/model/mesh_model.h"
#include "ert/model/run_settings.h"

// Settings of the installation (none built in): the About block's link to
// the maker's site (its label, the address when empty) and the online
// manual's address.
inline constexpr ProgramSetting<WString> setting_maker_site_label{u"MakerSiteLabel", u"Home node"};
inline constexpr ProgramSetting<WString> setting_maker_site_address{u"MakerSiteAddress", u"Home node"};
inline constexpr ProgramSetting<WString> setting_online_manual{u"OnlineManualAddress", u"Home node"};

// The word that makes the second argument a data file to open.
inline constexpr char16_t kCommandLineWord[] = u"SORVANE";
inline constexpr char16_t kDefaultErtFileName[] = u"DefaultERT.data";
// Where a new project "comes from" until it is saved.
inline constexpr char16_t kNewProjectSourcePath[] = u"C:\\";

// arguments: the command line without the program itself. true, path set
// (normalised), when there are exactly two and the first, trimmed of blanks,
// tabs, CR and LF and with a to z upper-cased, is "SORVANE".
bool command_line_data_file(const WStringArray& arguments, WString& path) noexcept;

// The About block's fixed lines.
std::u16string about_platform_line(unsigned pointer_bits);
std::u16string about_toolkit_line(unsigned major, unsigned minor, unsigned release);
std::u16string about_vtk_line(unsigned major, unsigned minor, unsigned build);

// The filter of the multi-file chooser of ERT data by mode (0 plain data
// files, 1 project files, 2 multi-source, 3 instrument files); false for
// any other mode.
bool data_chooser_filter(int mode, std::u16string& filter);
// The project file filter of the seismic and background-update choosers.
inline constexpr char16_t kDataFileFilter[] = u"DATA files (*.data;*.txt)|*.data;*.txt|All files (*.*)|*.*";
inline constexpr char16_t kSg2FileFilter[] = u"SG2 files (*.sg2)|*.sg2|All files (*.*)|*.*";
inline constexpr char16_t kJsonFileFilter[] = u"JSON files (*.json)|*.json|All files (*.*)|*.*";

// The processing defaults of the file: every key of the electrode, data and
// topography format sections of target becomes the program default, marked
// set; every later key takes from_file's value and set flag.
bool overlay_default_settings(RunSettings& target, const RunSettings& from_file) noexcept;
// settings (built with the program defaults) overlaid by the file
// "DefaultERT.data" in program_folder (ending with '/'); a missing or
// unreadable file leaves settings as they are (the readers report).
void load_default_ert_data(RunSettings& settings, const WString& program_folder) noexcept;

// A time-lapse data set whose variation columns hold no result yet: the
// resistivity (or IP) variation is pending when the REF and VAR columns are
// both named in the mesh's extra columns and the VAR column's values are all
// 0 or all -1.
struct TimeLapsePending {
  bool resistivity = false;
  bool ip = false;
  bool any() const noexcept { return resistivity || ip; }
};
TimeLapsePending time_lapse_pending(const MeshModel& mesh) noexcept;

// Where the Action Tool of the given size opens within screen (the work
// area), no wider or higher than it: below, right of, above or left of the
// main window (tree and 3D view), first where it fits; else at the bottom
// of the screen. The main window is never moved or resized for it.
ScreenRect place_action_tool(ScreenRect screen, ScreenRect main, int tool_width, int tool_height) noexcept;
