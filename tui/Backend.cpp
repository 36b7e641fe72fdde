/*
 * Chooses the screen mode and supplies the host's steady clock as the default time source.
 */
#include "tui/Backend.h"

#include <chrono>

namespace nubis::tui {

std::uint16_t ChooseScreenMode(bool terminalHasColors, const char* noColor) {
  // Tested first, so a terminal without colours ignores NO_COLOR.
  if (!terminalHasColors) return kScreenModeMono;
  if (noColor != nullptr && noColor[0] != '\0') return kScreenModeBlackWhite;
  return kScreenModeColor;
}

std::int64_t Backend::Milliseconds() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace nubis::tui
