#pragma once
// A view made of views: keeps its children in Z-order (the first is at the back), one
// of them current (it has the focus when the group has), routes events to them, draws
// them back to front with their shadows, and runs modally when executed.

#include <memory>
#include <vector>

#include "tui/View.h"

namespace nubis::tui {

class Group : public View {
 public:
  explicit Group(const Rect& bounds);
  ~Group() override;

  // Takes ownership; the new view goes in front of all others. A view with
  // kOptCentered bits is centred in the group. A selectable view becomes current when
  // the group has none.
  View* Insert(std::unique_ptr<View> view);
  template <class T>
  T* Add(std::unique_ptr<T> view) {
    return static_cast<T*>(Insert(std::move(view)));
  }
  // Removes a view and hands it back (the caller destroys it, or inserts it elsewhere).
  std::unique_ptr<View> Remove(View* view);
  // Removes and destroys.
  void Destroy(View* view);

  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  void SetState(std::uint16_t state, bool enable) override;
  bool Valid(std::uint16_t command) override;

  std::size_t DataSize() const override;
  void GetData(void* record) const override;
  void SetData(const void* record) override;

  View* current() const { return current_; }
  // Makes a child the current view; the old one loses the focus first.
  void SetCurrent(View* view);
  // The next (or previous) selectable view after the current one, in insertion order.
  void SelectNext(bool forward);
  // Makes the first selectable child current.
  void SelectFirst();
  // Brings a child to the front.
  void MakeFirst(View* view);

  const std::vector<std::unique_ptr<View>>& children() const { return children_; }

  // Modal run: the program's event loop delivers to this group until EndModal.
  std::uint16_t endState() const { return endState_; }
  void SetEndState(std::uint16_t command) { endState_ = command; }

  // The group's own palette resolution stops here when it is the program.
  virtual bool IsProgram() const { return false; }

  // Which round of the delivery of a focused event is under way: the pre-processors
  // see it first, then the current view, then the post-processors. A button takes its
  // plain hot letter only in the last round, after the focused input line had it.
  enum class Phase { kFocused, kPreProcess, kPostProcess };
  Phase phase() const { return phase_; }

 protected:
  // Hands an event to one child, if the child takes events of its kind.
  void DeliverTo(View* child, Event& event);
  // Draws the group's own background before its children; groups fill nothing.
  virtual void DrawBackground(Canvas&) {}
  // A group that passes an event of its owner's pre- or post-process round on to one of
  // its own views gives them the same round.
  void SetPhase(Phase phase) { phase_ = phase; }

 private:
  std::vector<std::unique_ptr<View>> children_;
  View* current_ = nullptr;
  std::uint16_t endState_ = 0;
  Phase phase_ = Phase::kFocused;
};

}  // namespace nubis::tui
