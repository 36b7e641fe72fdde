/*
 * Turns message texts into dialogs and puts them on the screen. ShowError, Confirm and ShowInfo
 * share one path: LayoutBox shortens, measures and marks the text, then MakeTextBox places it in a
 * dialog. The two modal ones add buttons and run a dialog they own through ExecView, as
 * SelectFromList does with its list. ShowInfo instead hands its box to the desktop and keeps a
 * plain pointer, so CloseInfo must come before another ShowInfo can show anything.
 */
#include "ui/MessageBoxes.h"

#include <algorithm>
#include <memory>
#include <string>

#include "text/TextUtil.h"

#include "tui/Frame.h"
#include "tui/StaticText.h"
#include "ui/FramedButton.h"
#include "ui/LabelledList.h"

namespace nubis {

using namespace tui;

namespace {

constexpr char kCr = '\r';
constexpr char kCentre = 3;
constexpr std::size_t kMaxBoxText = 255;

// Takes the dialog over and gives it back with the text inside the frame, so a caller adds its
// buttons afterwards.
std::unique_ptr<Dialog> MakeTextBox(std::unique_ptr<Dialog> dialog, const BoxLayout& layout) {
  dialog->options |= kOptCentered;
  dialog->Add(std::make_unique<StaticText>(Rect{1, 2, layout.width - 1, layout.height - 1},
                                           layout.displayText));
  return dialog;
}

}  // namespace

namespace {

// A line longer than this would make the box wider than the screen: paths, mostly,
// which are shown by their ends.
constexpr std::size_t kMaxBoxLine = 70;

// The text with every line that is too long for a box shortened to its end.
std::string FitLines(std::string_view text) {
  std::string fitted;
  std::size_t start = 0;
  for (;;) {
    // Without a further carriage return find gives npos, and min turns that into the end of the
    // text.
    const std::size_t end = std::min(text.find(kCr, start), text.size());
    fitted += PathEnd(text.substr(start, end - start), kMaxBoxLine);
    if (end == text.size()) return fitted;
    fitted.push_back(kCr);
    // After a trailing carriage return start equals the text's size; substr accepts that, and the
    // last, empty line is still handled.
    start = end + 1;
  }
}

}  // namespace

// Measures the shortened text, not the original, so the size matches what is shown. For an error,
// "Disk full" has no carriage return: width 9 is raised to 10, plus 4 makes 14 columns, and the
// height is 0 + 8 rows.
BoxLayout LayoutBox(std::string_view wholeText, BoxKind kind) {
  const std::string fitted = FitLines(wholeText);
  const std::string_view text = fitted;
  BoxLayout layout;
  int lines = 0;
  int width = 0;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kCr) continue;
    ++lines;
    width = std::max(width, static_cast<int>(i - lineStart));
    lineStart = i + 1;
  }
  // The text after the last carriage return is not measured.
  if (lines == 0) width = static_cast<int>(text.size());

  layout.displayText.push_back(kCentre);
  for (char c : text) {
    layout.displayText.push_back(c);
    // The mark holds for one line, so each carriage return is followed by a new one: "A\rB"
    // becomes five characters.
    if (c == kCr) layout.displayText.push_back(kCentre);
  }
  // The marks count towards the limit; width and height still come from the uncut text.
  if (layout.displayText.size() > kMaxBoxText) layout.displayText.resize(kMaxBoxText);

  width = std::max(width, kind == BoxKind::kConfirm ? 26 : 10);
  // An even width leaves equal margins beside the buttons, whose total widths, 10 and 22, are even
  // too.
  if (width % 2 != 0) ++width;
  layout.width = width + 4;
  layout.height = lines + (kind == BoxKind::kInfo ? 5 : 8);
  return layout;
}

void InfoBoxDialog::HandleEvent(Event& event) {
  // The close command is swallowed before Dialog sees it; all other events pass through.
  if (event.kind == EventKind::kCommand && event.message.command == kCmClose) {
    event.Clear();
    return;
  }
  Dialog::HandleEvent(event);
}

// In ShellApp this object is a member, so it goes before the Program base does and a box still up
// can be taken off its owner.
MessageBoxes::~MessageBoxes() { CloseInfo(); }

void MessageBoxes::ShowError(std::string_view text, std::string_view title) {
  const BoxLayout layout = LayoutBox(text, BoxKind::kError);
  std::unique_ptr<Dialog> box = MakeTextBox(
      std::make_unique<Dialog>(Rect{0, 0, layout.width, layout.height}, title), layout);
  const int x = (layout.width - 10) / 2;
  box->Add(std::make_unique<FramedButton>(
      Rect{x, layout.height - 4, layout.width - x, layout.height - 1}, "O~K", kCmOk,
      kButtonDefault));
  program_.ExecView(box.get());
}

bool MessageBoxes::Confirm(std::string_view text, std::string_view title) {
  const BoxLayout layout = LayoutBox(text, BoxKind::kConfirm);
  std::unique_ptr<Dialog> box = MakeTextBox(
      std::make_unique<Dialog>(Rect{0, 0, layout.width, layout.height}, title), layout);
  // Two buttons of 10 columns with a gap of 2 take 22; in the narrowest box, 30 wide, x is 4 and
  // the right margin is 4 as well.
  const int x = (layout.width - 22) / 2;
  const int top = layout.height - 4;
  const int bottom = layout.height - 1;
  box->Add(std::make_unique<FramedButton>(Rect{x, top, x + 10, bottom}, "~Y~es", kCmOk,
                                          kButtonNormal));
  // "No" comes last and takes the focus: Enter answers no.
  auto* no = box->Add(std::make_unique<FramedButton>(Rect{x + 12, top, x + 22, bottom}, "~N~o",
                                                     kCmCancel, kButtonDefault));
  box->SetCurrent(no);
  // Any ending other than cancel counts as yes.
  return program_.ExecView(box.get()) != kCmCancel;
}

std::int16_t MessageBoxes::SelectFromList(std::string_view text, std::string_view title,
                                          std::string_view label,
                                          const std::function<std::string(int)>& getItem) {
  std::vector<std::string> items;
  items.reserve(20);
  std::size_t longest = 0;
  // The callback must give an empty text at some point, as nothing else ends the loop.
  for (int n = 1;; ++n) {
    std::string item = getItem(n);
    if (item.empty()) break;
    longest = std::max(longest, item.size());
    items.push_back(std::move(item));
  }
  // The width is an 8-bit number; the title is to be read whole, also over short names.
  const int width =
      std::max(static_cast<int>((longest + 21) & 0xFF), Frame::WidthForTitle(title));
  const int height = 14;
  auto dialog = std::make_unique<Dialog>(Rect{0, 0, width, height}, title);
  dialog->options |= kOptCentered;
  dialog->Add(std::make_unique<StaticText>(Rect{1, 2, width - 1, height - 1},
                                           std::string(1, kCentre) + std::string(text)));
  // With kCmOk as its action, Enter or a double click in the list ends the dialog just as the Ok
  // button does.
  auto* list = dialog->Add(std::make_unique<LabelledList>(
      Rect{3, 4, width - 15, height - 2}, label, std::move(items), kCmOk, 0));
  dialog->Add(std::make_unique<FramedButton>(Rect{width - 13, 5, width - 3, 8}, "~O~k", kCmOk,
                                             kButtonDefault));
  dialog->Add(std::make_unique<FramedButton>(Rect{width - 13, 9, width - 3, 12}, "~C~ancel",
                                             kCmCancel, kButtonNormal));
  dialog->SetCurrent(list);
  if (program_.ExecView(dialog.get()) == kCmCancel) return 0;
  // The list counts from 0 and the callback from 1: the third row has index 2 and returns 3. The
  // dialog owns the list, so the index is read before it goes out of scope.
  return static_cast<std::int16_t>(list->listBox()->focusedIndex + 1);
}

void MessageBoxes::ShowInfo(std::string_view text, std::string_view title, bool paced) {
  // A box already up keeps its text; the new message is dropped.
  if (infoBoxOpen_ > 0) return;
  infoBoxOpen_ = 1;
  const BoxLayout layout = LayoutBox(text, BoxKind::kInfo);
  std::unique_ptr<Dialog> box = MakeTextBox(
      std::make_unique<InfoBoxDialog>(Rect{0, 0, layout.width, layout.height}, title), layout);
  if (program_.desktop() == nullptr) return;
  // The pointer is taken before the move, which leaves box empty. The cast holds because
  // MakeTextBox returns the same dialog it was given.
  infoBox_ = static_cast<InfoBoxDialog*>(box.get());
  program_.desktop()->Insert(std::move(box));
  infoBox_->Select();
  // No event loop runs while the box is up: it is drawn here.
  if (paced) {
    program_.RedrawSoon();
  } else {
    program_.Redraw();
  }
}

// Does nothing when no box is open, so repeated calls do no harm. With no desktop ShowInfo leaves
// infoBox_ null, and then only the count goes back to 0.
void MessageBoxes::CloseInfo() {
  if (infoBoxOpen_ <= 0) return;
  if (infoBox_ != nullptr && infoBox_->owner() != nullptr) {
    infoBox_->owner()->Destroy(infoBox_);
  }
  infoBox_ = nullptr;
  --infoBoxOpen_;
}

}  // namespace nubis
