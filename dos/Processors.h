#pragma once
// How many processors the program may use at once.

namespace nubis::dos {

// The processors this process may run on (its affinity), at least 1.
unsigned UsableProcessors();

}  // namespace nubis::dos
