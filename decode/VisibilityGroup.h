#pragma once
// The prevailing visibility group: CAVOK, 9999, or metres, as statute miles.

#include <string_view>

#include "context/Run.h"

namespace nubis {

void DecodeVisibilityGroup(Run& run, std::string_view group);

}  // namespace nubis
