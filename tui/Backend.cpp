#include "tui/Backend.h"

namespace nubis::tui {

std::uint16_t ChooseScreenMode(bool terminalHasColors, const char* noColor) {
  if (!terminalHasColors) return kScreenModeMono;
  if (noColor != nullptr && noColor[0] != '\0') return kScreenModeBlackWhite;
  return kScreenModeColor;
}

}  // namespace nubis::tui
