/*
 * Renders an event as one short line of text, chosen by its kind, reading only the fields that
 * belong to that kind.
 */
#include "tui/Event.h"

#include <cstdio>
#include <ostream>

namespace nubis::tui {

namespace {

// The mask limits the value to four digits, so the text and its terminator fit the buffer; 0x1B
// gives "001B".
std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
  return text;
}

std::string DescribeMouse(const char* what, const MouseEvent& mouse) {
  std::string text = "mouse ";
  text += what;
  text += ' ' + std::to_string(mouse.where.x) + ',' + std::to_string(mouse.where.y) + " buttons " +
          std::to_string(mouse.buttons);
  if (mouse.doubleClick) text += " double";
  return text;
}

}  // namespace

std::string Describe(const Event& event) {
  switch (event.kind) {
    case EventKind::kNothing:
      return "nothing";
    case EventKind::kKeyDown: {
      std::string text = "key " + Hex4(event.key.code);
      // Modifiers follow in a fixed order, so equal keys give equal text: code 7300h with Ctrl and
      // Shift is "key 7300 shift ctrl".
      if (event.key.modifiers & kModShift) text += " shift";
      if (event.key.modifiers & kModCtrl) text += " ctrl";
      if (event.key.modifiers & kModAlt) text += " alt";
      return text;
    }
    case EventKind::kMouseDown:
      return DescribeMouse("down", event.mouse);
    case EventKind::kMouseUp:
      return DescribeMouse("up", event.mouse);
    case EventKind::kMouseMove:
      return DescribeMouse("move", event.mouse);
    case EventKind::kMouseAuto:
      return DescribeMouse("auto", event.mouse);
    case EventKind::kCommand:
      return "command " + std::to_string(event.message.command);
    case EventKind::kBroadcast:
      return "broadcast " + std::to_string(event.message.command);
    case EventKind::kResize:
      return "resize " + std::to_string(event.size.width) + 'x' + std::to_string(event.size.height);
    case EventKind::kQuitRequest:
      return "quit request";
  }
  // Reached only by a kind that has no case above; without a default label, compilers can warn
  // about a forgotten enumerator.
  return "unknown";
}

void PrintTo(const Event& event, std::ostream* out) {
  *out << Describe(event);
}

}  // namespace nubis::tui
