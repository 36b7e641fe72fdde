#pragma once
// The base of everything on the screen: a rectangle in its owner's coordinates that can
// draw itself, take events, hold the focus, find its colours through its owners'
// palettes, and hand data to and from a dialog's transfer record.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tui/Canvas.h"
#include "tui/Event.h"
#include "tui/Geometry.h"

namespace nubis::tui {

class Group;
class Program;

// What a view is able to do; set at construction.
enum ViewOption : std::uint16_t {
  kOptSelectable = 0x0001,   // can take the focus
  kOptTopSelect = 0x0002,    // comes to the front when it takes the focus (windows)
  kOptFirstClick = 0x0004,   // the click that selects it also acts on it
  kOptPreProcess = 0x0010,   // sees focused events before the focused view
  kOptPostProcess = 0x0020,  // sees focused events the focused view left
  kOptCenterX = 0x0100,      // placed in the middle of its owner when inserted
  kOptCenterY = 0x0200,
  kOptCentered = 0x0300,
};

// What a view is at the moment.
enum ViewState : std::uint16_t {
  kStateVisible = 0x0001,
  kStateCursorVisible = 0x0002,
  kStateShadow = 0x0008,    // casts a shadow two columns right and one row down
  kStateActive = 0x0010,    // in the active window
  kStateSelected = 0x0020,  // the current view of its owner
  kStateFocused = 0x0040,   // selected, and all its owners are
  kStateDisabled = 0x0100,
  kStateModal = 0x0200,
};

// Commands of the framework itself; the program's own start at 100.
enum StandardCommand : std::uint16_t {
  kCmValid = 0,
  kCmQuit = 1,
  kCmMenu = 3,
  kCmClose = 4,
  kCmZoom = 5,
  kCmResize = 6,
  kCmNext = 7,
  kCmPrev = 8,
  kCmHelp = 9,
  kCmOk = 10,
  kCmCancel = 11,
  kCmYes = 12,
  kCmNo = 13,
  kCmDefault = 14,
  // Broadcasts among the views of a dialog.
  kCmReceivedFocus = 50,
  kCmReleasedFocus = 51,
  kCmCommandSetChanged = 52,
  kCmGrabDefault = 61,
  kCmReleaseDefault = 62,
};

class View {
 public:
  explicit View(const Rect& bounds);
  View(const View&) = delete;
  View& operator=(const View&) = delete;
  virtual ~View();

  // Drawing: into a canvas whose origin is the view's top-left corner and whose clip is
  // the view's bounds within its owners.
  virtual void Draw(Canvas& canvas);
  virtual void HandleEvent(Event& event);
  // Called when a state bit changes; groups pass focus changes on to their current view.
  virtual void SetState(std::uint16_t state, bool enable);
  // Whether the view lets a modal run end with `command` (input checks say no).
  virtual bool Valid(std::uint16_t command);

  // The view's own palette: entry i (from 1) maps to entry palette[i - 1] of its owner's
  // palette. Empty: the owner's palette is used as it is.
  virtual std::string_view Palette() const { return {}; }
  // The attribute of palette entry `index` (from 1), resolved through the owner chain up
  // to the application's palette. Entry 0, or one past a palette's end, gives the error
  // attribute (blinking white on red), as a sign that a view asked for a colour it has no
  // entry for.
  std::uint8_t GetColor(int index) const;

  // Transfer data of a dialog: a record whose fields follow the order of insertion.
  virtual std::size_t DataSize() const { return 0; }
  virtual void GetData(void* record) const;
  virtual void SetData(const void* record);

  // Help context of the view; the program shows the help of the focused view's context.
  std::uint16_t helpContext = 0;

  const Rect& bounds() const { return bounds_; }
  Size size() const { return {bounds_.Width(), bounds_.Height()}; }
  // The view's rectangle in its own coordinates: (0, 0) to its size.
  Rect Extent() const { return Rect::FromSize(size()); }
  virtual void Locate(const Rect& bounds);
  // The owner has a new size (the desktop, after the screen's): a view that sizes
  // itself after its owner takes its new bounds here. Most views keep theirs.
  virtual void OwnerResized(Size) {}
  void MoveTo(int x, int y);

  Group* owner() const { return owner_; }
  Program* program() const;

  std::uint16_t options = 0;
  std::uint16_t state() const { return state_; }
  bool GetState(std::uint16_t state) const { return (state_ & state) == state; }
  bool Visible() const { return GetState(kStateVisible); }
  bool Focused() const { return GetState(kStateFocused); }
  bool Selected() const { return GetState(kStateSelected); }

  // Makes this view its owner's current view (and its owner's, up to the top).
  void Select();
  void Show() { SetState(kStateVisible, true); }
  void Hide() { SetState(kStateVisible, false); }

  // Coordinates between the screen and the view.
  Point MakeGlobal(Point local) const;
  Point MakeLocal(Point global) const;
  bool ContainsMouse(const Event& event) const;

  // Cursor of the focused view, in its own coordinates.
  void SetCursor(int x, int y) { cursor_ = {x, y}; }
  Point cursor() const { return cursor_; }
  void ShowCursor() { SetState(kStateCursorVisible, true); }
  void HideCursor() { SetState(kStateCursorVisible, false); }

  // Puts an event on the program's queue; the next fetch takes it.
  void PutEvent(const Event& event) const;
  // Ends the modal run this view belongs to with `command`.
  void EndModal(std::uint16_t command);
  // Whether a command is enabled in the program's command set.
  bool CommandEnabled(std::uint16_t command) const;
  // Takes every mouse event until released, wherever the mouse goes (a held button).
  void CaptureMouse();
  void ReleaseMouse();
  bool HasMouseCapture() const;
  // A dialog's beep for input it refuses.
  void Beep() const;

 private:
  friend class Group;
  Rect bounds_;
  Group* owner_ = nullptr;
  std::uint16_t state_ = kStateVisible;
  Point cursor_;
};

// Sends a message to a view at once and returns what handled it: the event's infoPtr
// after handling, which a handler sets to itself to answer.
void* Message(View* receiver, EventKind kind, std::uint16_t command, void* info);

}  // namespace nubis::tui
