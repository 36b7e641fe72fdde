#pragma once
// What happens to the program, one event at a time: a key, the mouse, a command from a
// menu or a button, a broadcast among views, and two that only the application handles
// (the screen changed size; the user or the system asked the program to end).

#include <cstdint>
#include <iosfwd>
#include <string>

#include "tui/Geometry.h"
#include "tui/KeyCodes.h"

namespace nubis::tui {

enum class EventKind : std::uint8_t {
  kNothing,  // no event, or one that has been handled ("cleared")
  kKeyDown,
  kMouseDown,
  kMouseUp,
  kMouseMove,
  kMouseAuto,  // repeats while a button is held still, for scroll arrows
  kCommand,
  kBroadcast,
  kResize,       // the screen has a new size; everything is laid out and drawn again
  kQuitRequest,  // SIGINT, SIGTERM or SIGHUP arrived; the application ends cleanly
};

enum MouseButton : std::uint8_t {
  kLeftButton = 0x01,
  kRightButton = 0x02,
  kMiddleButton = 0x04,
};

struct KeyEvent {
  std::uint16_t code = kKeyNone;  // BIOS key code
  std::uint8_t modifiers = 0;     // kModShift, kModCtrl, kModAlt
  std::uint8_t CharCode() const { return CharOfKey(code); }
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

struct MouseEvent {
  Point where;               // in screen cells
  std::uint8_t buttons = 0;  // MouseButton bits held (for an up: the buttons still held)
  bool doubleClick = false;  // a down that completes a double click
  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

struct MessageEvent {
  std::uint16_t command = 0;
  void* infoPtr = nullptr;  // what the sender hands over, for example a text
  std::intptr_t infoInt = 0;
  friend bool operator==(const MessageEvent&, const MessageEvent&) = default;
};

struct Event {
  EventKind kind = EventKind::kNothing;
  KeyEvent key;
  MouseEvent mouse;
  MessageEvent message;
  Size size;  // kResize: the new screen size

  static Event Key(std::uint16_t code, std::uint8_t modifiers = 0) {
    Event e;
    e.kind = EventKind::kKeyDown;
    e.key = {code, modifiers};
    return e;
  }
  static Event Mouse(EventKind kind, Point where, std::uint8_t buttons, bool doubleClick = false) {
    Event e;
    e.kind = kind;
    e.mouse = {where, buttons, doubleClick};
    return e;
  }
  static Event Command(std::uint16_t command, void* infoPtr = nullptr, std::intptr_t infoInt = 0) {
    Event e;
    e.kind = EventKind::kCommand;
    e.message = {command, infoPtr, infoInt};
    return e;
  }
  static Event Broadcast(std::uint16_t command, void* infoPtr = nullptr,
                         std::intptr_t infoInt = 0) {
    Event e = Command(command, infoPtr, infoInt);
    e.kind = EventKind::kBroadcast;
    return e;
  }
  static Event Resize(Size size) {
    Event e;
    e.kind = EventKind::kResize;
    e.size = size;
    return e;
  }
  static Event QuitRequest() {
    Event e;
    e.kind = EventKind::kQuitRequest;
    return e;
  }

  bool IsMouse() const {
    return kind == EventKind::kMouseDown || kind == EventKind::kMouseUp ||
           kind == EventKind::kMouseMove || kind == EventKind::kMouseAuto;
  }
  bool IsMessage() const { return kind == EventKind::kCommand || kind == EventKind::kBroadcast; }

  // A handler marks an event as handled by clearing it.
  void Clear() { *this = Event{}; }

  friend bool operator==(const Event&, const Event&) = default;
};

// A short readable form ("key 2D00", "mouse down 10,4 buttons 1 double"), for tests and
// the smoke program.
std::string Describe(const Event& event);
void PrintTo(const Event& event, std::ostream* out);

}  // namespace nubis::tui
