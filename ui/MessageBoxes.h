#pragma once
// The program's message boxes: a modal box with one button for errors and notices, a
// box that stays up while work goes on (progress, summaries), a yes/no question, and a
// dialog that offers a list of texts. The three text boxes size themselves from the
// message: lines end at carriage returns, each line is centred, and the box is as wide
// as the longest line that a carriage return ends.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "dos/MessageSink.h"
#include "tui/Dialog.h"
#include "tui/Program.h"
#include "ui/HelpContexts.h"

namespace nubis {

// The information box: it cannot be closed by the user, only by the program.
class InfoBoxDialog : public tui::Dialog {
 public:
  using tui::Dialog::Dialog;
  void HandleEvent(tui::Event& event) override;
};

// The size of a text box and the text it shows, from the message.
struct BoxLayout {
  int width = 0;
  int height = 0;
  std::string displayText;  // centring marks added, at most 255 characters
};
enum class BoxKind { kError, kInfo, kConfirm };
BoxLayout LayoutBox(std::string_view text, BoxKind kind);

// What a list dialog can do besides choosing: a button beside Ok and Cancel, and a key
// that does the same on the list (Delete, say), acting on the focused item.
struct ListAction {
  std::string buttonTitle;  // "~D~elete"
  std::uint16_t keyCode = 0;
  std::uint16_t helpContext = 0;  // the button's
  // Acts on item n (from 1); true when the items have changed and are to be read again.
  std::function<bool(int)> act;
};

class MessageBoxes {
 public:
  explicit MessageBoxes(tui::Program& program) : program_(program) {}
  ~MessageBoxes();

  // `helpContext` is the box's help context: F1 in it shows that topic.
  void ShowError(std::string_view text, std::string_view title, std::uint16_t helpContext = 0);
  // Shows an information box without waiting for anything; it stays until CloseInfo.
  // Shown at once, or, `paced`, at most one frame every Program::kFrameMs (for a box
  // renewed faster than a terminal can show it; a frame held back waits for the next
  // redraw or Program::ShowPendingFrame).
  void ShowInfo(std::string_view text, std::string_view title, bool paced = false);
  void CloseInfo();
  bool Confirm(std::string_view text, std::string_view title, std::uint16_t helpContext = 0);
  // Offers the texts the callback gives for items 1, 2, ... up to the first empty one;
  // returns the number (from 1) of the chosen one, 0 when cancelled.
  // With an `action`, its button stands between Ok and Cancel.
  std::int16_t SelectFromList(std::string_view text, std::string_view title,
                              std::string_view label,
                              const std::function<std::string(int)>& getItem,
                              std::uint16_t helpContext = 0, const ListAction* action = nullptr);

  int infoBoxOpen() const { return infoBoxOpen_; }
  InfoBoxDialog* infoBox() const { return infoBox_; }

 private:
  tui::Program& program_;
  InfoBoxDialog* infoBox_ = nullptr;
  int infoBoxOpen_ = 0;
};

// The message seam of the run and the settings, shown in the program's boxes.
class BoxedSink : public MessageSink {
 public:
  // A paced sink shows its information boxes as MessageBoxes::ShowInfo does when paced:
  // for a run, which renews its progress box every few reports.
  explicit BoxedSink(MessageBoxes& boxes, bool paced = false) : boxes_(boxes), paced_(paced) {}
  void ShowInfo(std::string_view text, std::string_view title) override {
    boxes_.ShowInfo(text, title, paced_);
  }
  void CloseInfo() override { boxes_.CloseInfo(); }
  void ShowError(std::string_view text, std::string_view title) override {
    // The run's final box has the help on what it tells.
    boxes_.ShowError(text, title, title.ends_with(" finished") ? kHelpRunFinished : 0);
  }
  bool Confirm(std::string_view text, std::string_view title) override {
    return boxes_.Confirm(text, title);
  }

 private:
  MessageBoxes& boxes_;
  bool paced_;
};

}  // namespace nubis
