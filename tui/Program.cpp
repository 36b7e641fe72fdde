#include "tui/Program.h"

#include <algorithm>

#include "tui/Desktop.h"

namespace nubis::tui {

namespace {
// How long a held mouse button waits before it repeats.
constexpr int kAutoRepeatMs = 60;
}  // namespace

Program::Program(Backend& backend) : Group(Rect::FromSize(backend.GetSize())), backend_(backend) {
  screen_.Resize(bounds().Width(), bounds().Height());
  palette_.assign(64, static_cast<char>(kDefaultAttr));
  SetState(kStateSelected | kStateFocused | kStateActive, true);
}

Program::~Program() {
  // Children go first, while the program can still be told they leave.
  capture_ = nullptr;
  modal_.clear();
}

void Program::Init() {
  const Rect screen = Extent();
  std::unique_ptr<Group> desktop = InitDesktop(screen);
  std::unique_ptr<View> menu = InitMenuBar(screen);
  std::unique_ptr<View> status = InitStatusLine(screen);
  if (desktop) desktop_ = Add(std::move(desktop));
  if (menu) menuBar_ = Insert(std::move(menu));
  if (status) statusLine_ = Insert(std::move(status));
  if (desktop_ != nullptr) SetCurrent(desktop_);
}

std::unique_ptr<View> Program::InitMenuBar(const Rect&) {
  return nullptr;
}
std::unique_ptr<View> Program::InitStatusLine(const Rect&) {
  return nullptr;
}
std::unique_ptr<Group> Program::InitDesktop(const Rect& screen) {
  Rect r = screen;
  r.top += 1;
  r.bottom -= 1;
  return std::make_unique<Desktop>(r);
}

void Program::Layout(Size size) {
  Locate(Rect::FromSize(size));
  screen_.Resize(size.width, size.height);
  if (menuBar_ != nullptr) menuBar_->Locate({0, 0, size.width, 1});
  if (statusLine_ != nullptr) statusLine_->Locate({0, size.height - 1, size.width, size.height});
  if (desktop_ != nullptr) {
    // The top row is the menu bar's and the bottom row the status line's, as on the
    // standard screen, whether or not the program has them.
    const int top = 1;
    const int bottom = size.height - 1;
    desktop_->Locate({0, top, size.width, std::max(top, bottom)});
    // Dialogs that no longer fit move onto the desktop, and go back to their own
    // places once the screen has room again. A dialog moved since it was pushed keeps
    // where it was moved to.
    for (const auto& c : desktop_->children()) {
      c->OwnerResized(desktop_->size());
      const Rect& b = c->bounds();
      const Point at{b.left, b.top};
      auto pushed = pushed_.find(c.get());
      if (pushed != pushed_.end() && pushed->second.placed != at) pushed->second.home = at;
      const Point home = pushed != pushed_.end() ? pushed->second.home : at;
      const int x = std::max(0, std::min(home.x, desktop_->bounds().Width() - b.Width()));
      const int y = std::max(0, std::min(home.y, desktop_->bounds().Height() - b.Height()));
      c->MoveTo(x, y);
      if (Point{x, y} == home) {
        if (pushed != pushed_.end()) pushed_.erase(pushed);
      } else {
        pushed_[c.get()] = Pushed{home, Point{x, y}};
      }
    }
  }
}

bool Program::ScreenTooSmall() const {
  return bounds().Width() < kMinimumScreen.width || bounds().Height() < kMinimumScreen.height;
}

void Program::DrawTooSmall() {
  screen_.Clear();
  const std::string notice = "NUBIS needs a screen of at least 80x24. Alt-X ends it.";
  Canvas canvas(screen_, {0, 0}, Extent());
  canvas.Text(0, 0, notice, kDefaultAttr);
  screen_.ShowCursor(false);
}

void Program::Redraw() {
  if (ScreenTooSmall()) {
    DrawTooSmall();
  } else {
    Canvas canvas(screen_, {0, 0}, Extent());
    Draw(canvas);
    PlaceCursor();
  }
  backend_.Present(screen_);
  framesShown_ = true;
  lastFrameMs_ = backend_.Milliseconds();
  framePending_ = false;
}

void Program::RedrawSoon() {
  if (framesShown_ && backend_.Milliseconds() - lastFrameMs_ < kFrameMs) {
    framePending_ = true;
    return;
  }
  Redraw();
}

void Program::ShowPendingFrame() {
  if (framePending_) Redraw();
}

void Program::PlaceCursor() {
  // The focused view at the end of the chain of current views shows the cursor.
  View* v = this;
  while (Group* g = dynamic_cast<Group*>(v)) {
    if (g->current() == nullptr) break;
    v = g->current();
  }
  if (v != this && v->GetState(kStateCursorVisible) && v->Focused()) {
    const Point p = v->MakeGlobal(v->cursor());
    screen_.SetCursor(p.x, p.y);
    screen_.ShowCursor(v->Extent().Contains(v->cursor()));
  } else {
    screen_.ShowCursor(false);
  }
}

void Program::EnableCommand(std::uint16_t command) {
  if (!disabled_.test(command)) return;
  disabled_.reset(command);
  PutEvent(Event::Broadcast(kCmCommandSetChanged));
}

void Program::DisableCommand(std::uint16_t command) {
  if (disabled_.test(command)) return;
  disabled_.set(command);
  PutEvent(Event::Broadcast(kCmCommandSetChanged));
}

void Program::Forget(View* view) {
  if (capture_ == view) capture_ = nullptr;
  pushed_.erase(view);
  for (Group*& g : modal_) {
    if (g == view) g = nullptr;
  }
}

void Program::GetEvent(Event& event) {
  event.Clear();
  if (!pending_.empty()) {
    event = pending_.front();
    pending_.pop_front();
    return;
  }
  const int timeout = mouseButtons_ != 0 ? kAutoRepeatMs : -1;
  event = backend_.Poll(timeout);
  if (event.kind == EventKind::kNothing) {
    if (mouseButtons_ != 0) {
      event = Event::Mouse(EventKind::kMouseAuto, mouseWhere_, mouseButtons_);
    } else {
      Idle();
      // A poll that was to wait for input and came back without any: the input is gone
      // (the end of a test script, a closed terminal); the program ends as if asked to.
      event = Event::QuitRequest();
    }
    return;
  }
  if (event.IsMouse()) {
    mouseWhere_ = event.mouse.where;
    mouseButtons_ = event.mouse.buttons;  // for an up: the buttons still held
  }
  if (ScreenTooSmall()) {
    // Nothing but a new size or Alt-X means anything on a screen that is too small.
    const bool altX = event.kind == EventKind::kKeyDown && event.key.code == kKeyAltX;
    if (event.kind != EventKind::kResize && event.kind != EventKind::kQuitRequest && !altX) {
      event.Clear();
    } else if (altX) {
      // The notice promises that Alt-X ends the program, whatever dialog is open: every
      // modal loop ends, as on a request to quit.
      event = Event::QuitRequest();
    }
    return;
  }
  // The status line sees keys and clicks first, whatever runs: its keys are global.
  if (statusLine_ != nullptr && capture_ == nullptr &&
      (event.kind == EventKind::kKeyDown ||
       (event.kind == EventKind::kMouseDown && statusLine_->ContainsMouse(event)))) {
    statusLine_->HandleEvent(event);
  }
}

void Program::HandleEvent(Event& event) {
  if (event.kind == EventKind::kResize) {
    Layout(event.size);
    event.Clear();
    return;
  }
  if (event.kind == EventKind::kQuitRequest) {
    quitting_ = true;
    event.Clear();
    return;
  }
  Group::HandleEvent(event);
  if (event.kind == EventKind::kCommand && event.message.command == kCmQuit) {
    EndModal(kCmQuit);
    event.Clear();
  }
}

void Program::Dispatch(Event& event) {
  if (event.kind == EventKind::kNothing) return;
  if (event.kind == EventKind::kResize || event.kind == EventKind::kQuitRequest) {
    Program::HandleEvent(event);
    return;
  }
  if (event.IsMouse() && capture_ != nullptr) {
    capture_->HandleEvent(event);
    return;
  }
  Group* target = modalView();
  if (target == nullptr) return;
  if (event.IsMouse() && target != this && !target->ContainsMouse(event)) {
    // Outside a running dialog the mouse has no effect (the status line had its turn).
    return;
  }
  target->HandleEvent(event);
}

std::uint16_t Program::ExecView(Group* view) {
  if (view->owner() == nullptr && view != this && desktop_ != nullptr) {
    // The caller keeps ownership through the pointer; the desktop holds it meanwhile.
    desktop_->Insert(std::unique_ptr<View>(view));
  }
  if (view != this) view->Select();
  modal_.push_back(view);
  view->SetState(kStateModal, true);
  view->SetEndState(0);
  Redraw();
  while (!quitting_ && modal_.back() != nullptr && view->endState() == 0) {
    Event event;
    GetEvent(event);
    Dispatch(event);
    if (modal_.back() == nullptr) break;
    Redraw();
  }
  const std::uint16_t quitResult = view == this ? kCmQuit : kCmCancel;
  const std::uint16_t result = quitting_ ? quitResult : view->endState();
  if (modal_.back() != nullptr) view->SetState(kStateModal, false);
  modal_.pop_back();
  if (view != this && view->owner() == desktop_ && desktop_ != nullptr) {
    // A view on the desktop is handed back to the caller, who destroys it, also when it
    // was inserted before the run.
    desktop_->Remove(view).release();
  }
  return result;
}

void Program::Run() {
  Redraw();
  ExecView(this);
}

}  // namespace nubis::tui
