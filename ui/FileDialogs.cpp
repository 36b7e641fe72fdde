#include "ui/FileDialogs.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "dos/FileFind.h"
#include "dos/FileSystem.h"
#include "dos/IoError.h"
#include "text/TextUtil.h"
#include "ui/FramedButton.h"

namespace nubis {

using namespace tui;

namespace {

constexpr Rect kListDialogBounds{12, 5, 68, 17};
constexpr Rect kNameDialogBounds{12, 4, 68, 19};
// A path typed whole, as long as the host allows.
constexpr int kNameFieldLength = tui::kMaxInputLength;

// Characters that no DOS file name may hold.
constexpr std::string_view kForbiddenInName = "\\][\"|><'=,+;";

bool HasWildcard(std::string_view text) {
  return text.find_first_of("?*") != std::string_view::npos;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// "C:\OBS\" names the directory C:\OBS; the root "C:\" keeps its backslash.
std::string WithoutTrailingBackslash(std::string directory) {
  if (directory.size() > 3 && directory.back() == '\\') directory.pop_back();
  return directory;
}

std::string NameOf(const dos::PathParts& parts) {
  return parts.name + parts.extension;
}

const std::string* CarriedText(const Event& event) {
  return static_cast<const std::string*>(event.message.infoPtr);
}

}  // namespace

std::string SelectFile(Program& program, std::string_view mask, std::string_view title,
                       bool withNameField, std::uint16_t helpContext, FileOffered offered) {
  std::string result;
  // The mask and the name chosen are paths, and kept whole: a cut one names another
  // directory, or none.
  std::unique_ptr<FileListDialog> dialog;
  if (withNameField) {
    dialog = std::make_unique<FileNameDialog>(mask, title, std::move(offered));
  } else {
    dialog = std::make_unique<FileListDialog>(mask, title, std::move(offered));
  }
  dialog->helpContext = helpContext;
  // The name is expanded while the directory the user went to is still current; the
  // dialog's end takes the current directory back to where it started.
  if (program.ExecView(dialog.get()) != kCmCancel) {
    result = dos::ExpandPath(dialog->fileName());
  }
  dialog.reset();
  return result;
}

bool IsAdventureSource(std::string_view name) {
  if (name.size() != 11) return false;
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!upper.starts_with("NUBIS") || !upper.ends_with(".TXT")) return false;
  const char tens = upper[5];
  const char ones = upper[6];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return false;
  return (tens - '0') * 10 + (ones - '0') <= 10;
}

bool IsValidFileName(std::string_view text) {
  const dos::PathParts parts = dos::SplitPath(dos::ExpandPath(text));
  const std::string here = dos::GetCurrentDirectory();
  // A name in a directory that cannot be entered is tested as a forbidden character.
  std::string tested(1, '+');
  if (dos::ChangeDirectory(WithoutTrailingBackslash(parts.directory)) == dos::kOk) {
    tested = NameOf(parts);
  }
  dos::ChangeDirectory(here);
  return !text.empty() && tested.find_first_of(kForbiddenInName) == std::string::npos;
}

bool IsMaskOrDirectory(std::string_view text) {
  if (text.empty()) return false;
  // The host's "/" ends a directory as well as DOS's "\": paths accept both.
  return HasWildcard(text) || IsSeparator(text.back());
}

std::string StripBrackets(std::string_view text) {
  std::string stripped;
  for (const char c : text) {
    if (c != '[' && c != ']') stripped.push_back(c);
  }
  return stripped;
}

void SortedTexts::Insert(std::string text) {
  const auto at = std::lower_bound(
      items_.begin(), items_.end(), text,
      [](const std::string& a, const std::string& b) { return CompareBytes(a, b) < 0; });
  if (at != items_.end() && *at == text) return;
  items_.insert(at, std::move(text));
}

void ReadDirectory(FileListDialog& dialog) {
  SortedTexts directories(50);
  SortedTexts files(300);
  dos::FileFinder finder;
  for (int r = finder.First(dialog.mask_.view(), dos::kAnyFile); r == dos::kOk; r = finder.Next()) {
    const std::uint8_t attributes = finder.found().attributes;
    // Only an attribute of exactly a volume label or exactly a directory keeps an entry
    // out: a directory with more bits (hidden, say) is listed among the files, as DOS
    // programs of this kind have always done.
    if (attributes != dos::kVolumeId && attributes != dos::kDirectory &&
        (!dialog.offered_ || dialog.offered_(finder.found().name))) {
      files.Insert(finder.found().name);
    }
  }
  for (int r = finder.First("*.*", dos::kAnyFile); r == dos::kOk; r = finder.Next()) {
    if (finder.found().attributes == dos::kDirectory && finder.found().name != ".") {
      directories.Insert(finder.found().name);
    }
  }
  // Only the drives there are, after the directories (a directory's name may sort after
  // "["): an entry that does nothing on Enter is no choice. The host has no floppy drive
  // that would keep the user waiting while it is probed.
  std::vector<std::string> entries = directories.items();
  const std::string here = dos::GetCurrentDirectory();
  for (char drive = 'A'; drive <= 'Z'; ++drive) {
    const std::string name{drive, ':'};
    if (dos::ChangeDirectory(name) == dos::kOk) entries.push_back("[" + name + "]");
  }
  dos::ChangeDirectory(here);
  dialog.directories_ = std::move(entries);
  dialog.files_ = std::move(files);
}

FileListDialog::FileListDialog(const Rect& bounds, std::string_view mask, std::string_view title,
                               FileOffered offered)
    : Dialog(bounds, title), offered_(std::move(offered)) {
  startDirectory_ = dos::GetCurrentDirectory();
  const dos::PathParts parts = dos::SplitPath(mask);
  mask_ = NameOf(parts);
  currentDirectory_ = WithoutTrailingBackslash(dos::ExpandPath(parts.directory));
  // A directory that cannot be entered leaves the lists on the current one.
  dos::ChangeDirectory(currentDirectory_);
  ReadDirectory(*this);
}

FileListDialog::FileListDialog(std::string_view mask, std::string_view title, FileOffered offered)
    : FileListDialog(kListDialogBounds, mask, title, std::move(offered)) {
  InsertControls({.fileList = {5, 2, 20, 10},
                  .fileLabel = "File:",
                  .directoryList = {23, 2, 38, 10},
                  .directoryLabel = "Directory:",
                  .ok = {41, 3, 53, 6},
                  .cancel = {41, 7, 53, 10}});
  SelectFirst();
}

FileListDialog::~FileListDialog() {
  dos::ChangeDirectory(startDirectory_);
}

void FileListDialog::InsertControls(const Layout& layout) {
  // The directory shown, on the top row inside the frame.
  directoryLine_ = Add(std::make_unique<StaticText>(Rect{2, 1, size().width - 2, 2}, ""));
  ShowDirectory();
  fileList_ = Add(std::make_unique<LabelledList>(layout.fileList, layout.fileLabel, files_.items(),
                                                 cmFileChosen, cmListRefresh));
  directoryList_ =
      Add(std::make_unique<LabelledList>(layout.directoryList, layout.directoryLabel,
                                         directories_, cmDirectoryChosen, cmListRefresh));
  Add(std::make_unique<FramedButton>(layout.ok, "~O~K", kCmOk, kButtonDefault));
  Add(std::make_unique<FramedButton>(layout.cancel, "~C~ancel", kCmCancel, kButtonNormal));
}

void FileListDialog::ShowDirectory() {
  if (directoryLine_ == nullptr) return;
  // A path too long for the line shows its end, where the directory's own name is.
  const std::size_t room = static_cast<std::size_t>(std::max(4, directoryLine_->size().width));
  directoryLine_->SetText(PathEnd(dos::GetCurrentDirectory(), room));
}

void FileListDialog::RefreshLists() {
  ShowDirectory();
  // Both lists answer the same refresh command, so each is sent its own collection.
  auto directories = directories_;
  auto files = files_.items();
  Message(directoryList_, EventKind::kBroadcast, cmListRefresh, &directories);
  Message(fileList_, EventKind::kBroadcast, cmListRefresh, &files);
}

std::optional<std::string> FileListDialog::NameForOk() const {
  if (fileList_ == nullptr || fileList_->listBox()->range() == 0) return std::nullopt;
  return fileList_->listBox()->focusedText;
}

void FileListDialog::HandleEvent(Event& event) {
  // OK hands back a file, never the directory it stands in: unless Enter or a double
  // click has chosen one, it takes the one NameForOk offers, and without one it beeps
  // and the dialog stays.
  if (event.kind == EventKind::kCommand && event.message.command == kCmOk && !fileChosen_) {
    const std::optional<std::string> name = NameForOk();
    if (!name || name->empty()) {
      Beep();
      event.Clear();
      return;
    }
    fileName_ = *name;
  }
  Dialog::HandleEvent(event);
  if (event.kind != EventKind::kBroadcast) return;
  const std::string* text = CarriedText(event);
  const std::string_view carried = text != nullptr ? std::string_view(*text) : std::string_view();
  switch (event.message.command) {
    case cmDirectoryChosen:
      EnterDirectory(carried);
      event.Clear();
      return;
    case cmFileChosen:
      ChooseFile(carried);
      event.Clear();
      return;
    default:
      return;
  }
}

void FileListDialog::EnterDirectory(std::string_view entry) {
  const std::string here = dos::GetCurrentDirectory();
  // A drive entry only switches the drive, to that drive's current directory.
  if (dos::ChangeDirectory(StripBrackets(entry)) != dos::kOk) {
    dos::ChangeDirectory(here);
    return;
  }
  ReadDirectory(*this);
  RefreshLists();
}

void FileListDialog::ChooseFile(std::string_view name) {
  // An empty File list sends an empty name; taking it would return the directory.
  if (name.empty()) {
    Beep();
    return;
  }
  fileName_ = name;
  fileChosen_ = true;
  PutEvent(Event::Command(kCmOk, this));
}

void FileNameField::HandleEvent(Event& event) {
  // The dialog shows this group its keys also before and after the focused control;
  // Enter is the field's only while the field has the focus.
  const bool focusedRound = owner() == nullptr || owner()->phase() == Phase::kFocused;
  const bool enter =
      event.kind == EventKind::kKeyDown && event.key.code == kKeyEnter && focusedRound;
  const bool doubleClick = event.kind == EventKind::kMouseDown && event.mouse.doubleClick;
  if (!enter && !doubleClick) {
    LabelledInputLine::HandleEvent(event);
    return;
  }
  const std::string& text = input()->text();
  if (!IsValidFileName(text)) {
    Beep();
  } else if (IsMaskOrDirectory(text)) {
    PutEvent(Event::Broadcast(cmApplyMask, this));
  } else {
    sentName_ = text;
    PutEvent(Event::Broadcast(cmFileChosen, &sentName_));
  }
  event.Clear();
}

FileNameDialog::FileNameDialog(std::string_view mask, std::string_view title, FileOffered offered)
    : FileListDialog(kNameDialogBounds, mask, title, std::move(offered)) {
  nameField_ = Add(std::make_unique<FileNameField>(Rect{5, 2, 45, 4}, kNameFieldLength, "~N~ame:"));
  InsertControls({.fileList = {5, 5, 20, 13},
                  .fileLabel = "~F~ile:",
                  .directoryList = {23, 5, 38, 13},
                  .directoryLabel = "~D~irectory:",
                  .ok = {41, 5, 53, 8},
                  .cancel = {41, 9, 53, 12}});
  SelectFirst();
  LoadMask();
}

void FileNameDialog::LoadMask() {
  InputLine* input = nameField_->input();
  input->SetText(mask_.view());
  // Selected like a field that takes the focus: typing replaces the mask.
  input->SelectAll(input->Focused());
}

std::optional<std::string> FileNameDialog::NameForOk() const {
  const std::string& typed = nameField_->input()->text();
  // A mask (the field's usual content) or a directory is not a file: the File list's
  // focused file is meant then.
  if (typed.empty() || IsMaskOrDirectory(typed)) return FileListDialog::NameForOk();
  if (!IsValidFileName(typed)) return std::nullopt;
  return typed;
}

void FileNameDialog::HandleEvent(Event& event) {
  FileListDialog::HandleEvent(event);
  if (event.kind == EventKind::kBroadcast && event.message.command == cmApplyMask) {
    ApplyMask();
    event.Clear();
  }
}

void FileNameDialog::ApplyMask() {
  const std::string& typed = nameField_->input()->text();
  const dos::PathParts parts = dos::SplitPath(dos::ExpandPath(typed));
  // A directory alone keeps the mask there is.
  std::string text = NameOf(parts);
  if (text.empty()) text = mask_.str();
  if (!HasWildcard(text)) return;
  mask_ = text;
  currentDirectory_ = WithoutTrailingBackslash(parts.directory);
  const std::string here = dos::GetCurrentDirectory();
  if (dos::ChangeDirectory(currentDirectory_) != dos::kOk) {
    dos::ChangeDirectory(here);
    return;
  }
  ReadDirectory(*this);
  RefreshLists();
  LoadMask();
}

}  // namespace nubis
