/*
 * Passes drawing, events, state changes and data transfer on to the child views the group owns.
 * children_ runs from back to front, so drawing walks it forward and the search for the view under
 * the mouse walks it backward. current_ is null or points at one of the children; it changes only
 * in SetCurrent, which keeps the selected and focused states and the focus broadcasts in step with
 * it. Events reach the children through DeliverTo, which drops an event once it has been cleared.
 */
#include "tui/Group.h"

#include <algorithm>
#include <cstring>

#include "tui/Program.h"

namespace nubis::tui {

namespace {
// The colour of the cells a shadow falls on: dark grey on black.
constexpr std::uint8_t kShadowAttr = 0x08;
}  // namespace

Group::Group(const Rect& bounds) : View(bounds) {}

// The body runs before children_ is destroyed, so the program forgets the group while its children
// still exist.
Group::~Group() {
  if (Program* p = program()) p->Forget(this);
}

View* Group::Insert(std::unique_ptr<View> view) {
  View* v = view.get();
  v->owner_ = this;
  // The options must be set before the insertion, as centring happens only here. A view 30 wide in
  // a group 80 wide gets left = (80 - 30) / 2 = 25.
  if ((v->options & kOptCenterX) != 0) {
    v->MoveTo((bounds().Width() - v->bounds().Width()) / 2, v->bounds().top);
  }
  if ((v->options & kOptCenterY) != 0) {
    v->MoveTo(v->bounds().left, (bounds().Height() - v->bounds().Height()) / 2);
  }
  children_.push_back(std::move(view));
  if (current_ == nullptr && (v->options & kOptSelectable) != 0 && !v->GetState(kStateDisabled)) {
    SetCurrent(v);
  }
  return v;
}

std::unique_ptr<View> Group::Remove(View* view) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [view](const std::unique_ptr<View>& c) { return c.get() == view; });
  if (it == children_.end()) return nullptr;
  // The view gives up being current while it is still an owned child, so it still gets its state
  // changes and the kCmReleasedFocus broadcast.
  if (current_ == view) {
    SetCurrent(nullptr);
  }
  std::unique_ptr<View> owned = std::move(*it);
  children_.erase(it);
  owned->owner_ = nullptr;
  if (current_ == nullptr) {
    // The front-most selectable view takes over, as the window under a closed one does.
    for (auto r = children_.rbegin(); r != children_.rend(); ++r) {
      if (((*r)->options & kOptSelectable) != 0 && !(*r)->GetState(kStateDisabled)) {
        SetCurrent(r->get());
        break;
      }
    }
  }
  // The program is looked up from the group, because the removed view has no owner any more.
  if (Program* p = program()) p->Forget(owned.get());
  return owned;
}

void Group::Destroy(View* view) {
  Remove(view).reset();
}

void Group::Draw(Canvas& canvas) {
  DrawBackground(canvas);
  for (const auto& child : children_) {
    if (!child->Visible()) continue;
    Canvas sub = canvas.Sub(child->bounds());
    child->Draw(sub);
    if (child->GetState(kStateShadow)) {
      // Two columns to the right and one row below, moved down and right by one.
      const Rect& b = child->bounds();
      // A child at (10, 5) to (30, 10) shades columns 30 and 31 in rows 6 to 10, and then row 10
      // from column 12 to 29.
      for (int y = b.top + 1; y <= b.bottom; ++y) {
        for (int x = b.right; x < b.right + 2; ++x) canvas.Shade(x, y, kShadowAttr);
      }
      for (int x = b.left + 2; x < b.right; ++x) canvas.Shade(x, b.bottom, kShadowAttr);
    }
  }
}

void Group::DeliverTo(View* child, Event& event) {
  if (child == nullptr || event.kind == EventKind::kNothing) return;
  // A disabled child still hears broadcasts, but gets no keys, commands or mouse events.
  if (child->GetState(kStateDisabled) && event.kind != EventKind::kBroadcast) return;
  child->HandleEvent(event);
}

void Group::HandleEvent(Event& event) {
  View::HandleEvent(event);
  switch (event.kind) {
    case EventKind::kNothing:
      return;
    case EventKind::kBroadcast: {
      // Every child hears it, until one answers by clearing it.
      std::vector<View*> all;
      // The loop runs over a copy of the pointers, since a handler may insert or reorder views and
      // so invalidate iterators into children_.
      for (const auto& c : children_) all.push_back(c.get());
      for (View* c : all) {
        DeliverTo(c, event);
        if (event.kind == EventKind::kNothing) return;
      }
      return;
    }
    case EventKind::kMouseDown:
    case EventKind::kMouseUp:
    case EventKind::kMouseMove:
    case EventKind::kMouseAuto: {
      // The front-most visible child under the mouse.
      for (auto r = children_.rbegin(); r != children_.rend(); ++r) {
        View* c = r->get();
        if (!c->Visible() || !c->bounds().Contains(MakeLocal(event.mouse.where))) continue;
        // A disabled view still covers what lies behind it: the search ends here and no view
        // further back gets the event.
        if (c->GetState(kStateDisabled)) return;
        if (event.kind == EventKind::kMouseDown && (c->options & kOptSelectable) != 0 &&
            c != current_) {
          c->Select();
          // Without kOptFirstClick the press that selects a view is used up by that, and the view
          // itself never sees it.
          if ((c->options & kOptFirstClick) == 0) {
            event.Clear();
            return;
          }
        }
        DeliverTo(c, event);
        return;
      }
      return;
    }
    default: {
      // Focused events: the pre-processors, the current view, the post-processors.
      std::vector<View*> all;
      for (const auto& c : children_) all.push_back(c.get());
      phase_ = Phase::kPreProcess;
      for (View* c : all) {
        // The current view is left out of both outer rounds so that it gets the event once. A view
        // with both options gets it twice, unless it was cleared in between, and can tell the
        // rounds apart by phase().
        if (c != current_ && (c->options & kOptPreProcess) != 0) DeliverTo(c, event);
      }
      phase_ = Phase::kFocused;
      DeliverTo(current_, event);
      phase_ = Phase::kPostProcess;
      for (View* c : all) {
        if (c != current_ && (c->options & kOptPostProcess) != 0) DeliverTo(c, event);
      }
      phase_ = Phase::kFocused;
      return;
    }
  }
}

void Group::SetState(std::uint16_t state, bool enable) {
  View::SetState(state, enable);
  if ((state & (kStateActive | kStateDisabled)) != 0) {
    for (const auto& c : children_) c->SetState(state & (kStateActive), enable);
  }
  // Focus goes down to the current child alone, and a child that is a group repeats this, so it
  // follows one path through the tree.
  if ((state & kStateFocused) != 0 && current_ != nullptr) {
    current_->SetState(kStateFocused, enable);
  }
}

// The first child that objects ends the search, so those after it are not asked.
bool Group::Valid(std::uint16_t command) {
  for (const auto& c : children_) {
    if (!c->Valid(command)) return false;
  }
  return true;
}

std::size_t Group::DataSize() const {
  std::size_t n = 0;
  for (const auto& c : children_) n += c->DataSize();
  return n;
}

// The record is the children's data packed end to end in children_ order, without padding, and
// must have room for DataSize() bytes. SetData reads the same layout. MakeFirst changes that order
// and with it the layout.
void Group::GetData(void* record) const {
  auto* p = static_cast<unsigned char*>(record);
  for (const auto& c : children_) {
    c->GetData(p);
    p += c->DataSize();
  }
}

void Group::SetData(const void* record) {
  const auto* p = static_cast<const unsigned char*>(record);
  for (const auto& c : children_) {
    c->SetData(p);
    p += c->DataSize();
  }
}

void Group::SetCurrent(View* view) {
  if (current_ == view) return;
  // The program has no owner to give it the focus, so it counts as focused.
  const bool focused = Focused() || IsProgram();
  if (current_ != nullptr) {
    // Focus is taken away before the selection and given after it, so a view is not focused
    // without being selected on the way.
    if (focused) current_->SetState(kStateFocused, false);
    current_->SetState(kStateSelected, false);
    Event released = Event::Broadcast(kCmReleasedFocus, current_);
    // Set before the broadcast, so that a view hearing kCmReleasedFocus already finds the new view
    // in current().
    current_ = view;
    HandleEvent(released);
  }
  current_ = view;
  if (current_ != nullptr) {
    current_->SetState(kStateSelected, true);
    if (focused) current_->SetState(kStateFocused, true);
    Event received = Event::Broadcast(kCmReceivedFocus, current_);
    HandleEvent(received);
  }
}

void Group::SelectNext(bool forward) {
  if (children_.empty()) return;
  const int n = static_cast<int>(children_.size());
  int at = -1;
  for (int i = 0; i < n; ++i) {
    if (children_[static_cast<std::size_t>(i)].get() == current_) at = i;
  }
  for (int step = 1; step <= n; ++step) {
    // Adding n * 2 keeps the dividend from going negative, as step reaches n. With four children
    // and the last one current, forward gives (3 + 1 + 8) % 4 = 0. With none current, forward
    // starts at index 0 and backward at (0 - 1 + 8) % 4 = 3.
    const int i = ((at < 0 ? (forward ? -1 : 0) : at) + (forward ? step : -step) + n * 2) % n;
    View* c = children_[static_cast<std::size_t>(i)].get();
    if ((c->options & kOptSelectable) != 0 && c->Visible() && !c->GetState(kStateDisabled)) {
      SetCurrent(c);
      return;
    }
  }
}

void Group::SelectFirst() {
  for (const auto& c : children_) {
    if ((c->options & kOptSelectable) != 0 && c->Visible() && !c->GetState(kStateDisabled)) {
      SetCurrent(c.get());
      return;
    }
  }
}

void Group::MakeFirst(View* view) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [view](const std::unique_ptr<View>& c) { return c.get() == view; });
  if (it == children_.end() || it + 1 == children_.end()) return;
  // Only the owning pointer moves, not the view, so current_ and other plain pointers to it stay
  // good.
  std::unique_ptr<View> owned = std::move(*it);
  children_.erase(it);
  children_.push_back(std::move(owned));
}

}  // namespace nubis::tui
