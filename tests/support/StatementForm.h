#pragma once
// A checker of the adventure source's statements, written from the statements' layout
// and not from the writer: every statement that sets the simulator's weather, and every
// line of a station's block that carries a value, must hold only numbers, the random
// direction expression and the fixed words of its layout. Report text, station list
// fields or bulletin headers that reach a statement in any other form are found here.

#include <string>
#include <string_view>

namespace nubis::testing {

// "" when every statement line of `source` (an adventure source, CR LF lines) has its
// form; otherwise "line N: " and the line that has not. Lines that are no statement
// of the writer (comments, labels) are not looked at, nor is a custom module, which
// follows its label CUSTOM: to the end.
std::string CheckStatementForms(std::string_view source);

}  // namespace nubis::testing
