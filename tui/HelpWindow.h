#pragma once
// The help window: a cyan window with a help viewer inside that shows one topic of a
// help file, and a scroll bar on its right edge. It is meant to run modally, as help
// does in classic DOS programs:
//
//   HelpWindow window(bounds, helpFile, context);  // centred when inserted
//   program.ExecView(&window);                     // until Esc or the close icon
//
// A program that wants other colours or another title derives from it and overrides
// Palette() (the viewer's text is window entry 6, the scroll bar entries 4 and 5) or
// calls SetTitle().

#include <cstdint>
#include <string>
#include <vector>

#include "tui/HelpFile.h"
#include "tui/Window.h"

namespace nubis::tui {

class ScrollBar;

// Scrolls the text of one help topic. Paragraphs are wrapped to the viewer's width.
// Keys: Up, Down, PgUp, PgDn (a page less one line, so the eye keeps its place), Home,
// End, Ctrl-PgUp and Ctrl-PgDn (the very top and bottom). The mouse drags the text up
// and down, or works the scroll bar; the bar's value is the top line, and moving either
// moves the other.
class HelpViewer : public View {
 public:
  // `vScrollBar` may be null; the owner owns it, the viewer only drives it.
  HelpViewer(const Rect& bounds, HelpTopic topic, ScrollBar* vScrollBar = nullptr);

  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  void Locate(const Rect& bounds) override;
  std::string_view Palette() const override;

  // The first line shown, and how far it can go: the last page shows the last line at
  // the bottom.
  int topLine() const { return topLine_; }
  int maxTopLine() const;
  void ScrollTo(int topLine);

  const std::vector<std::string>& lines() const { return lines_; }
  const HelpTopic& topic() const { return topic_; }
  ScrollBar* vScrollBar() const { return vScrollBar_; }

 private:
  int PageStep() const;
  void UpdateScrollBar();

  HelpTopic topic_;
  ScrollBar* vScrollBar_;
  std::vector<std::string> lines_;
  int topLine_ = 0;
  // A drag: where the mouse went down, and the top line then.
  int dragStartY_ = 0;
  int dragStartTop_ = 0;
};

class HelpWindow : public Window {
 public:
  // The viewer fills the window inset by two columns and one row on every side; the
  // scroll bar stands on the right side of the frame.
  HelpWindow(const Rect& bounds, const HelpFile& file, std::uint16_t context);

  void HandleEvent(Event& event) override;
  // A new size lays the frame, the bar and the viewer out again; the text is wrapped
  // anew to the viewer's width.
  void Locate(const Rect& bounds) override;

  HelpViewer* viewer() const { return viewer_; }
  ScrollBar* scrollBar() const { return scrollBar_; }

 private:
  ScrollBar* scrollBar_;
  HelpViewer* viewer_;
};

// The window's title for a topic: its own, or "Help" when it has none.
std::string HelpTitle(const HelpTopic& topic);

}  // namespace nubis::tui
