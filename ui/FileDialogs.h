#pragma once
// The program's file dialogs: a File list and a Directory list (subdirectories, "..",
// and the drives), and the same with a name field above them. The user navigates by
// changing the current directory; the dialog goes back to the directory it started in
// when it closes and hands back the chosen file as a full path.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/Text.h"
#include "tui/Dialog.h"
#include "tui/Program.h"
#include "tui/StaticText.h"
#include "ui/LabelledInputLine.h"
#include "ui/LabelledList.h"

namespace nubis {

// The dialogs' broadcasts. Those that carry a text carry a pointer to a std::string.
inline constexpr std::uint16_t cmDirectoryChosen = 1002;  // Directory list: the entry
inline constexpr std::uint16_t cmListRefresh = 1003;      // to a list: its new std::vector
inline constexpr std::uint16_t cmApplyMask = 1004;        // name field: a mask or directory
inline constexpr std::uint16_t cmFileChosen = 1005;       // File list or name field: the name

// Runs the file dialog for `mask` (a directory may precede the wildcard name, as in
// "C:\OBS\*.OB?"); returns the chosen file's full path, whole, or an empty text when
// the dialog was cancelled.
// Which of the files that match the mask the File list offers; all without one.
using FileOffered = std::function<bool(std::string_view name)>;

// `helpContext` is the dialog's: F1 in it shows that topic.
std::string SelectFile(tui::Program& program, std::string_view mask, std::string_view title,
                       bool withNameField, std::uint16_t helpContext = 0,
                       FileOffered offered = nullptr);

// The program's own adventure sources, NUBIS00.TXT to NUBIS10.TXT (in any case): no
// custom module.
bool IsAdventureSource(std::string_view name);

// Whether a typed name can name a file: not empty, in a directory that exists, and with
// none of \ ] [ " | > < ' = , + ; in its name and extension.
bool IsValidFileName(std::string_view text);
// Whether a typed name is a mask (has "?" or "*") or a directory (ends with a
// separator) rather than a file.
bool IsMaskOrDirectory(std::string_view text);
// The text without its square brackets: the Directory list's "[C:]" gives "C:".
std::string StripBrackets(std::string_view text);

// Texts kept sorted by character code (unsigned bytes), each text once.
class SortedTexts {
 public:
  explicit SortedTexts(std::size_t room = 0) { items_.reserve(room); }
  void Insert(std::string text);
  const std::vector<std::string>& items() const { return items_; }

 private:
  std::vector<std::string> items_;
};

class FileListDialog;
// Fills the dialog's two collections from the current directory: the files that match
// its mask (those it offers), then the subdirectories (with ".." but not "."), sorted,
// and after them the drives that can be made current, in their order.
void ReadDirectory(FileListDialog& dialog);

// The file dialog without a name field: a File list, a Directory list, OK and Cancel.
class FileListDialog : public tui::Dialog {
 public:
  FileListDialog(std::string_view mask, std::string_view title, FileOffered offered = nullptr);
  // Changes back to the directory that was current when the dialog was made.
  ~FileListDialog() override;

  void HandleEvent(tui::Event& event) override;

  // The chosen file's name as chosen (relative to the current directory, or a path).
  std::string_view fileName() const { return fileName_; }
  const std::vector<std::string>& directories() const { return directories_; }
  const std::vector<std::string>& files() const { return files_.items(); }
  LabelledList* fileList() const { return fileList_; }
  LabelledList* directoryList() const { return directoryList_; }
  // The line above the lists that names the directory shown.
  tui::StaticText* directoryLine() const { return directoryLine_; }
  const std::string& startDirectory() const { return startDirectory_; }
  const std::string& currentDirectory() const { return currentDirectory_; }
  std::string_view mask() const { return mask_.view(); }

 protected:
  // Where the controls go; the two dialogs differ only in this and in the name field.
  struct Layout {
    tui::Rect fileList;
    std::string_view fileLabel;
    tui::Rect directoryList;
    std::string_view directoryLabel;
    tui::Rect ok;
    tui::Rect cancel;
  };

  // Takes the start directory, enters the mask's directory and reads it; the controls
  // come after, with InsertControls.
  FileListDialog(const tui::Rect& bounds, std::string_view mask, std::string_view title,
                 FileOffered offered);
  void InsertControls(const Layout& layout);
  // Gives each list its new collection after ReadDirectory, and names the directory.
  void RefreshLists();
  void ShowDirectory();
  // The name OK takes when no file has been chosen by Enter or a double click: the File
  // list's focused file; none means OK is refused.
  virtual std::optional<std::string> NameForOk() const;

  Text<79> mask_;
  // The directories are kept whole, not cut to 79 characters like the other texts: a
  // host path can be longer than any DOS path, and a cut path would name another
  // directory, or none, to go back to.
  std::string currentDirectory_;

 private:
  friend void ReadDirectory(FileListDialog& dialog);
  // Enters a Directory list entry: "..", a subdirectory or a drive ("[C:]").
  void EnterDirectory(std::string_view entry);
  void ChooseFile(std::string_view name);

  std::string fileName_;
  FileOffered offered_;
  tui::StaticText* directoryLine_ = nullptr;
  // Set by a choice that ends the dialog itself, so that its OK passes unchanged.
  bool fileChosen_ = false;
  // The subdirectories sorted, the drives after them.
  std::vector<std::string> directories_;
  SortedTexts files_;
  LabelledList* directoryList_ = nullptr;
  LabelledList* fileList_ = nullptr;
  std::string startDirectory_;
};

// The name field: Enter or a double click on a mask or directory applies it, on a plain
// file name chooses the file, and beeps on a name that cannot be a file.
class FileNameField : public LabelledInputLine {
 public:
  using LabelledInputLine::LabelledInputLine;
  void HandleEvent(tui::Event& event) override;

 private:
  // The text a cmFileChosen broadcast points at until the dialog has taken it.
  std::string sentName_;
};

// The file dialog with a name field above the lists, for a mask, a directory or a name.
class FileNameDialog : public FileListDialog {
 public:
  FileNameDialog(std::string_view mask, std::string_view title, FileOffered offered = nullptr);
  void HandleEvent(tui::Event& event) override;

  FileNameField* nameField() const { return nameField_; }

 protected:
  std::optional<std::string> NameForOk() const override;

 private:
  void ApplyMask();
  void LoadMask();

  FileNameField* nameField_ = nullptr;
};

}  // namespace nubis
