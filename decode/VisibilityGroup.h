#pragma once
// The prevailing visibility group: CAVOK, 9999, metres (with or without a direction), or
// statute miles (10SM, 1/2SM, M1/4SM, P6SM, and "1 1/2SM" in two groups), as statute
// miles for the simulator.

#include <string_view>

#include "context/Run.h"
#include "decode/GroupForm.h"

namespace nubis {

// `group` is a visibility group of one of those forms; for the two-group form it is the
// whole miles and `fractionGroup` the fraction that follows. A group of no such form
// gives 0.00.
void DecodeVisibilityGroup(Run& run, std::string_view group, std::string_view fractionGroup = {});
// The same for groups already classified; `fraction` is null without a fraction group.
void DecodeVisibilityGroup(Run& run, const GroupForm& form, const GroupForm* fraction);

}  // namespace nubis
