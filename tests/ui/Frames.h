#pragma once
// The screens a program showed on a headless backend, kept so that a modal box can be
// looked at after it ended, and the texts in them.

#include <string>
#include <string_view>
#include <vector>

#include "tui/HeadlessBackend.h"
#include "tui/ScreenBuffer.h"

namespace nubis::testing {

class FilmingBackend : public tui::HeadlessBackend {
 public:
  using tui::HeadlessBackend::HeadlessBackend;
  void Present(const tui::ScreenBuffer& buffer) override {
    HeadlessBackend::Present(buffer);
    frames.push_back(buffer);
  }
  std::vector<tui::ScreenBuffer> frames;
};

// Row y of a screen, as code page 437 bytes.
inline std::string Row(const tui::ScreenBuffer& b, int y) {
  std::string row;
  for (int x = 0; x < b.width(); ++x) row.push_back(static_cast<char>(b.At(x, y).ch));
  return row;
}

inline bool Shows(const tui::ScreenBuffer& b, std::string_view text) {
  for (int y = 0; y < b.height(); ++y) {
    if (Row(b, y).find(text) != std::string::npos) return true;
  }
  return false;
}

inline bool AnyFrameShows(const std::vector<tui::ScreenBuffer>& frames, std::string_view text) {
  for (const tui::ScreenBuffer& f : frames) {
    if (Shows(f, text)) return true;
  }
  return false;
}

}  // namespace nubis::testing
