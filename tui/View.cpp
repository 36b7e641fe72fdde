#include "tui/View.h"

#include <cstring>

#include "tui/Group.h"
#include "tui/Program.h"

namespace nubis::tui {

namespace {
// Blinking white on red: the colour of a palette entry that does not exist.
constexpr std::uint8_t kErrorAttr = 0xCF;
}  // namespace

View::View(const Rect& bounds) : bounds_(bounds) {}
View::~View() = default;

void View::Draw(Canvas& canvas) {
  // A plain view is a blank area in its owner's first colour.
  canvas.Fill(Extent(), ' ', GetColor(1));
}

void View::HandleEvent(Event& event) {
  // A click on a view that cannot take the focus does nothing; everything else is left
  // for the owner.
  (void)event;
}

void View::SetState(std::uint16_t state, bool enable) {
  state_ = enable ? static_cast<std::uint16_t>(state_ | state)
                  : static_cast<std::uint16_t>(state_ & ~state);
}

bool View::Valid(std::uint16_t) {
  return true;
}

std::uint8_t View::GetColor(int index) const {
  const View* v = this;
  while (v != nullptr) {
    if (index <= 0) return kErrorAttr;
    const Group* g = dynamic_cast<const Group*>(v);
    if (g != nullptr && g->IsProgram()) {
      const std::string_view app = g->Palette();
      if (static_cast<std::size_t>(index) > app.size()) return kErrorAttr;
      return static_cast<std::uint8_t>(app[static_cast<std::size_t>(index) - 1]);
    }
    const std::string_view p = v->Palette();
    if (!p.empty()) {
      if (static_cast<std::size_t>(index) > p.size()) return kErrorAttr;
      index = static_cast<std::uint8_t>(p[static_cast<std::size_t>(index) - 1]);
    }
    v = v->owner();
  }
  // A view that belongs to no program shows its palette index as a grey shade: enough
  // to see it drawn in tests of a single view.
  return index <= 0 ? kErrorAttr : kDefaultAttr;
}

void View::GetData(void*) const {}
void View::SetData(const void*) {}

void View::Locate(const Rect& bounds) {
  bounds_ = bounds;
}
void View::MoveTo(int x, int y) {
  Locate(bounds_.Moved(x - bounds_.left, y - bounds_.top));
}

Program* View::program() const {
  const View* v = this;
  while (v->owner_ != nullptr) v = v->owner_;
  const Group* top = dynamic_cast<const Group*>(v);
  return (top != nullptr && top->IsProgram()) ? static_cast<Program*>(const_cast<Group*>(top))
                                              : nullptr;
}

void View::Select() {
  if ((options & kOptSelectable) == 0 || owner_ == nullptr) return;
  if ((options & kOptTopSelect) != 0) owner_->MakeFirst(this);
  // A view inside a group that is not current makes its group current too, up to the
  // modal view: focusing a field focuses the field's group in its dialog.
  if (!owner_->GetState(kStateModal) && !owner_->IsProgram() && !owner_->Selected()) {
    owner_->Select();
  }
  owner_->SetCurrent(this);
}

Point View::MakeGlobal(Point local) const {
  Point p = local;
  for (const View* v = this; v != nullptr; v = v->owner_) {
    p.x += v->bounds_.left;
    p.y += v->bounds_.top;
  }
  return p;
}

Point View::MakeLocal(Point global) const {
  const Point origin = MakeGlobal({0, 0});
  return {global.x - origin.x, global.y - origin.y};
}

bool View::ContainsMouse(const Event& event) const {
  return Visible() && Extent().Contains(MakeLocal(event.mouse.where));
}

void View::PutEvent(const Event& event) const {
  if (Program* p = program()) p->PutEvent(event);
}

void View::EndModal(std::uint16_t command) {
  for (View* v = this; v != nullptr; v = v->owner_) {
    if (v->GetState(kStateModal)) {
      static_cast<Group*>(v)->SetEndState(command);
      return;
    }
  }
}

bool View::CommandEnabled(std::uint16_t command) const {
  const Program* p = program();
  return p == nullptr || p->CommandEnabled(command);
}

void View::CaptureMouse() {
  if (Program* p = program()) p->SetMouseCapture(this);
}
void View::ReleaseMouse() {
  if (Program* p = program()) p->SetMouseCapture(nullptr);
}
bool View::HasMouseCapture() const {
  const Program* p = program();
  return p != nullptr && p->mouseCapture() == this;
}
void View::Beep() const {
  if (const Program* p = program()) p->Beep();
}

void* Message(View* receiver, EventKind kind, std::uint16_t command, void* info) {
  if (receiver == nullptr) return nullptr;
  Event e = Event::Command(command, info);
  e.kind = kind;
  receiver->HandleEvent(e);
  return e.kind == EventKind::kNothing ? e.message.infoPtr : nullptr;
}

}  // namespace nubis::tui
