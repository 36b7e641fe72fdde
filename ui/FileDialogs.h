#pragma once
// The program's file dialogs: a File list and a Directory list (subdirectories, "..",
// and the drives), and the same with a name field above them. The user navigates by
// changing the current directory; the dialog goes back to the directory it started in
// when it closes and hands back the chosen file as a full path.

#include <string>
#include <string_view>

#include "tui/Program.h"

namespace nubis {

// Runs the file dialog for `mask` (a directory may precede the wildcard name, as in
// "C:\OBS\*.OB?"); returns the chosen file's full path (at most 79 characters), or an
// empty text when the dialog was cancelled.
std::string SelectFile(tui::Program& program, std::string_view mask, std::string_view title,
                       bool withNameField);

}  // namespace nubis
