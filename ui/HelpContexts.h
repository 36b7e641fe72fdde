#pragma once
// The help contexts of the program's dialogs and boxes. Contexts 1 to 9 are the menu
// entries' (their number in the order the menus are built); 0 is the help on the program
// in general. A dialog's context stands for its controls that have none of their own.
// Each has its topic in help/NUBIS06.hlp.txt.

#include <cstdint>

namespace nubis {

// The menu entries whose topics also tell about the dialogs they open.
inline constexpr std::uint16_t kHelpSelectObs = 2;
inline constexpr std::uint16_t kHelpWeatherArea = 6;
inline constexpr std::uint16_t kHelpEnvironment = 8;

inline constexpr std::uint16_t kHelpObsFileDialog = 20;
inline constexpr std::uint16_t kHelpModuleDialog = 21;
inline constexpr std::uint16_t kHelpAreaChooser = 22;
inline constexpr std::uint16_t kHelpDeleteArea = 23;
// The fields of the Weather-Area dialog.
inline constexpr std::uint16_t kHelpAreaIcao = 24;
inline constexpr std::uint16_t kHelpAreaPosition = 25;
inline constexpr std::uint16_t kHelpAreaWidth = 26;
inline constexpr std::uint16_t kHelpAreaHemispheres = 27;
inline constexpr std::uint16_t kHelpAreaOptions = 28;
inline constexpr std::uint16_t kHelpAreaName = 29;
// The end of a run: the statistics, where the files went, the weather map.
inline constexpr std::uint16_t kHelpRunFinished = 30;
inline constexpr std::uint16_t kHelpWeatherMap = 31;
// The About box: the programs that come with NUBIS.
inline constexpr std::uint16_t kHelpPrograms = 32;

// Every context above, each of which the help file has a topic for.
inline constexpr std::uint16_t kDialogHelpContexts[] = {
    kHelpSelectObs,     kHelpWeatherArea,  kHelpEnvironment,     kHelpObsFileDialog,
    kHelpModuleDialog,  kHelpAreaChooser,  kHelpDeleteArea,      kHelpAreaIcao,
    kHelpAreaPosition,  kHelpAreaWidth,    kHelpAreaHemispheres, kHelpAreaOptions,
    kHelpAreaName,      kHelpRunFinished,  kHelpWeatherMap,      kHelpPrograms,
};

}  // namespace nubis
