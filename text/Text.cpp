#include "text/Text.h"

#include <cstring>

namespace nubis {

// In a file of its own: inlined into a function that builds a text from a short buffer,
// g++ 12 reports the long copy that never happens there as a read past the buffer.
void MoveChars(char* to, const char* from, std::size_t n) { std::memmove(to, from, n); }

}  // namespace nubis
