#include "tui/MenuBar.h"

#include <memory>

#include "tui/MenuBox.h"
#include "tui/Palettes.h"
#include "tui/Program.h"

namespace nubis::tui {

namespace {
// The entries start one column in, as the bar of a classic DOS program does.
constexpr int kFirstEntryColumn = 1;

char Upper(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
}
}  // namespace

MenuBar::MenuBar(const Rect& bounds, Menu menu) : View(bounds), menu_(std::move(menu)) {
  options |= kOptPreProcess;
}

std::string_view MenuBar::Palette() const {
  return kMenuPalette;
}

std::uint16_t MenuBar::HelpContext() const {
  if (!open_ || entry_ < 0) return 0;
  const MenuItem& entry = menu_.items[static_cast<std::size_t>(entry_)];
  if (box_ != nullptr && item_ >= 0) {
    return entry.subMenu.items[static_cast<std::size_t>(item_)].helpContext;
  }
  return entry.helpContext;
}

int MenuBar::EntryWidth(int i) const {
  // A blank, the text, a blank.
  return HotTextLength(menu_.items[static_cast<std::size_t>(i)].text) + 2;
}

int MenuBar::EntryLeft(int i) const {
  int x = kFirstEntryColumn;
  for (int k = 0; k < i; ++k) x += EntryWidth(k);
  return x;
}

int MenuBar::EntryAt(int x) const {
  int left = kFirstEntryColumn;
  for (int i = 0; i < static_cast<int>(menu_.items.size()); ++i) {
    const int w = EntryWidth(i);
    if (x >= left && x < left + w) return i;
    left += w;
  }
  return -1;
}

bool MenuBar::HasDropDown(int entry) const {
  const MenuItem& e = menu_.items[static_cast<std::size_t>(entry)];
  return !e.disabled && InitialItem(e.subMenu) >= 0;
}

void MenuBar::Draw(Canvas& canvas) {
  canvas.Fill(Extent(), ' ', GetColor(1));
  for (int i = 0; i < static_cast<int>(menu_.items.size()); ++i) {
    const MenuItem& entry = menu_.items[static_cast<std::size_t>(i)];
    const bool lit = open_ && i == entry_;
    std::uint8_t attr = GetColor(lit ? 4 : 1);
    std::uint8_t hot = GetColor(lit ? 6 : 3);
    if (entry.disabled) {
      attr = GetColor(lit ? 5 : 2);
      hot = attr;
    }
    const int x = EntryLeft(i);
    canvas.Fill({x, 0, x + EntryWidth(i), 1}, ' ', attr);
    canvas.HotText(x + 1, 0, entry.text, attr, hot);
  }
}

void MenuBar::HandleEvent(Event& event) {
  View::HandleEvent(event);
  if (open_ || menu_.items.empty()) return;
  if (event.kind == EventKind::kMouseDown) {
    const int entry = EntryAt(MakeLocal(event.mouse.where).x);
    // Only the left button works the menu; the bar's row is its own either way.
    const bool left = event.mouse.buttons == kLeftButton;
    event.Clear();
    if (left && entry >= 0) {
      tracking_ = true;
      Open(entry, true);
    }
    return;
  }
  if (event.kind != EventKind::kKeyDown) return;
  const std::uint16_t code = event.key.code;
  if (code == kKeyF10) {
    event.Clear();
    Open(0, false);
    return;
  }
  if (const int entry = FindHotLetter(menu_, AltKeyChar(code)); entry >= 0) {
    event.Clear();
    Open(entry, true);
    return;
  }
  if (const MenuItem* item = FindHotKey(menu_, code);
      item != nullptr && ItemEnabled(*item, *this)) {
    event.Clear();
    PutEvent(Event::Command(item->command));
  }
}

void MenuBar::Open(int entry, bool dropDown) {
  if (program() == nullptr) return;
  open_ = true;
  Highlight(entry, dropDown);
  RunLoop();
}

void MenuBar::Close() {
  if (box_ != nullptr) {
    owner()->Destroy(box_);
    box_ = nullptr;
  }
  open_ = false;
  entry_ = -1;
  dropped_ = false;
  item_ = -1;
  tracking_ = false;
}

void MenuBar::Highlight(int entry, bool dropDown) {
  if (entry == entry_ && dropDown == dropped_) return;
  if (box_ != nullptr) {
    owner()->Destroy(box_);
    box_ = nullptr;
  }
  entry_ = entry;
  dropped_ = dropDown;
  item_ = -1;
  if (!dropDown || !HasDropDown(entry)) return;
  const Menu& sub = menu_.items[static_cast<std::size_t>(entry)].subMenu;
  // Below the entry, in the owner's coordinates, where the box lives beside the bar.
  const Point at{bounds().left + EntryLeft(entry), bounds().bottom};
  const Rect r = MenuBox::BoundsFor(sub, at, owner()->Extent());
  box_ = owner()->Add(std::make_unique<MenuBox>(r, sub));
  item_ = InitialItem(sub);
}

void MenuBar::Choose(const MenuItem& item) {
  if (!ItemEnabled(item, *this)) return;
  const std::uint16_t command = item.command;
  Close();
  PutEvent(Event::Command(command));
}

void MenuBar::RunLoop() {
  Program* p = program();
  while (open_ && !p->quitting()) {
    if (box_ != nullptr) box_->selected = item_;
    p->Redraw();
    Event event;
    p->GetEvent(event);
    switch (event.kind) {
      case EventKind::kNothing:
        break;
      case EventKind::kKeyDown:
        MenuKey(event);
        break;
      case EventKind::kMouseDown:
      case EventKind::kMouseUp:
      case EventKind::kMouseMove:
      case EventKind::kMouseAuto:
        // A status key held down keeps the mouse until it is let go.
        if (View* captured = p->mouseCapture(); captured != nullptr && captured != this) {
          captured->HandleEvent(event);
        } else {
          MenuMouse(event);
        }
        break;
      case EventKind::kBroadcast:
        p->HandleEvent(event);
        break;
      case EventKind::kCommand:
      case EventKind::kResize:
      case EventKind::kQuitRequest:
        // A status key's command, a new screen size or the end: not the menu's to carry
        // out, so the menu gets out of the way and the program's loop gets it next.
        Close();
        p->PutEvent(event);
        break;
    }
  }
  // The program may have been told to end inside the fetch (in the help window, say).
  if (open_) Close();
}

void MenuBar::MenuKey(const Event& event) {
  const std::uint16_t code = event.key.code;
  const int n = static_cast<int>(menu_.items.size());
  const Menu& sub = menu_.items[static_cast<std::size_t>(entry_)].subMenu;
  const bool inBox = box_ != nullptr;
  switch (code) {
    case kKeyLeft:
    case kKeyRight:
      // With a drop-down open, the neighbour's opens in its place.
      Highlight((entry_ + (code == kKeyRight ? 1 : n - 1)) % n, dropped_);
      return;
    case kKeyUp:
    case kKeyDown:
      if (inBox) {
        item_ = NextItem(sub, item_, code == kKeyDown ? 1 : -1);
      } else if (code == kKeyDown && HasDropDown(entry_)) {
        Highlight(entry_, true);
      }
      return;
    case kKeyEnter:
      if (inBox) {
        if (item_ >= 0) Choose(sub.items[static_cast<std::size_t>(item_)]);
      } else if (HasDropDown(entry_)) {
        Highlight(entry_, true);
      } else if (menu_.items[static_cast<std::size_t>(entry_)].command != 0) {
        // An entry without a drop-down that has a command of its own is chosen itself.
        Choose(menu_.items[static_cast<std::size_t>(entry_)]);
      }
      return;
    case kKeyEsc:
      if (dropped_) {
        Highlight(entry_, false);
      } else {
        Close();
      }
      return;
    default:
      break;
  }
  // A hot letter, alone or with Alt, chooses the open drop-down's item that has it;
  // else it opens the bar entry that has it: with Alt always, alone only from the bar.
  const char alt = AltKeyChar(code);
  const char letter = alt != 0 ? alt : Upper(event.key.CharCode());
  if (inBox) {
    if (const int i = FindHotLetter(sub, letter); i >= 0) {
      Choose(sub.items[static_cast<std::size_t>(i)]);
      return;
    }
  }
  if (alt != 0 || !inBox) {
    if (const int e = FindHotLetter(menu_, letter); e >= 0) {
      Highlight(e, true);
      return;
    }
  }
  if (const MenuItem* item = FindHotKey(menu_, code); item != nullptr) Choose(*item);
}

void MenuBar::Track(const Event& event) {
  if (ContainsMouse(event)) {
    const int entry = EntryAt(MakeLocal(event.mouse.where).x);
    if (entry >= 0) Highlight(entry, true);
    return;
  }
  if (box_ != nullptr && box_->ContainsMouse(event)) {
    const int i = box_->ItemAt(box_->MakeLocal(event.mouse.where));
    if (i >= 0) item_ = i;
  }
}

void MenuBar::MenuMouse(const Event& event) {
  const bool onMenu = ContainsMouse(event) || (box_ != nullptr && box_->ContainsMouse(event));
  switch (event.kind) {
    case EventKind::kMouseDown:
      if (event.mouse.buttons != kLeftButton) return;
      if (!onMenu) {
        // A click beside the menu puts it away, and does nothing else.
        Close();
        return;
      }
      tracking_ = true;
      Track(event);
      return;
    case EventKind::kMouseMove:
    case EventKind::kMouseAuto:
      if (tracking_ && (event.mouse.buttons & kLeftButton) != 0) Track(event);
      return;
    case EventKind::kMouseUp: {
      if (!tracking_) return;
      tracking_ = false;
      if (!onMenu) {
        Close();
        return;
      }
      if (ContainsMouse(event)) {
        // Let go over an entry that opens nothing but has a command: that chooses it.
        const int entry = EntryAt(MakeLocal(event.mouse.where).x);
        if (entry >= 0 && !HasDropDown(entry) &&
            menu_.items[static_cast<std::size_t>(entry)].command != 0) {
          Choose(menu_.items[static_cast<std::size_t>(entry)]);
        }
        return;
      }
      if (box_ == nullptr || !box_->ContainsMouse(event)) return;
      const int i = box_->ItemAt(box_->MakeLocal(event.mouse.where));
      if (i >= 0)
        Choose(menu_.items[static_cast<std::size_t>(entry_)]
                   .subMenu.items[static_cast<std::size_t>(i)]);
      return;
    }
    default:
      return;
  }
}

std::uint16_t CurrentHelpContext(const Program& program) {
  if (const auto* bar = dynamic_cast<const MenuBar*>(program.menuBar());
      bar != nullptr && bar->IsOpen()) {
    return bar->HelpContext();
  }
  std::uint16_t context = 0;
  const View* v = &program;
  while (const auto* g = dynamic_cast<const Group*>(v)) {
    if (g->current() == nullptr) break;
    v = g->current();
    if (v->helpContext != 0) context = v->helpContext;
  }
  return context;
}

}  // namespace nubis::tui
