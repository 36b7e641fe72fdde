#pragma once
// The surface wind group (27015KT, 27015G25KT, VRB03KT, 24010KMH, 27008MPS) and the two
// upper wind layers derived from it.

#include <cstdint>
#include <string_view>

#include "context/Run.h"
#include "decode/GroupForm.h"

namespace nubis {

// Decodes the wind group into run.report and returns the surface speed in knots.
std::int16_t DecodeWindGroup(Run& run, std::string_view group);
// The same for a group already classified.
std::int16_t DecodeWindGroup(Run& run, const GroupForm& form);

// The surface direction text for a variable sector dddVddd, as the simulator evaluates
// it: a sector that does not cross north draws from its whole range.
void ApplyVariableDirection(Run& run, std::string_view group);

}  // namespace nubis
