// The Weather-Area dialog on a headless screen, in a scratch start directory with a small
// station list and settings file: its look, the checks and their messages, the positions
// it stores, what it saves, the Insert Module key and the "Data Selected" summary.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/RunFixture.h"
#include "tests/support/TempDir.h"
#include "tests/ui/Frames.h"
#include "text/TextUtil.h"
#include "tui/HeadlessBackend.h"
#include "tui/Snapshot.h"
#include "ui/AppContext.h"
#include "ui/AreaDialog.h"
#include "ui/Shell.h"

namespace nubis {
namespace {

using namespace tui;
using Field = AreaEditDialog::Field;

// The fixture changes the current directory, so a relative path in this macro would be looked up
// inside the scratch directory.
const std::filesystem::path kSnapshots = NUBIS_UI_SNAPSHOT_DIR;

using testing::AnyFrameShows;
using testing::FilmingBackend;
using testing::Row;
using testing::Shows;

// The last frame that shows the area dialog.
std::optional<ScreenBuffer> LastDialogFrame(const std::vector<ScreenBuffer>& frames) {
  // Searches from the newest frame back, because a dialog that opens again after a failed check
  // appears in several frames and the tests want its final state. Screen row 2 is row 1 inside the
  // dialog.
  for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
    if (Row(*it, 2).find("Set Weather Area...") != std::string::npos) return *it;
  }
  // No frame showed the dialog. Callers must test for this with an ASSERT before they use the
  // frame.
  return std::nullopt;
}

// The dialog stands at column 15 and row 0 of the desktop, which begins on screen row 1.
constexpr Point kDialogOrigin = {15, 1};

// The input line of a field, on the screen.
Rect InputOnScreen(Field f) {
  // Indexed by the value of Field, so the order here must follow the enumerators. The rectangles
  // are relative to the dialog and repeat those that ControlsStandAtTheirPlaces expects; a control
  // that moves has to be changed in both tables.
  static constexpr Rect kFields[] = {{3, 3, 9, 5},    {3, 6, 12, 8},   {13, 6, 23, 8},
                                     {3, 10, 9, 12},  {3, 13, 12, 15}, {13, 13, 23, 15},
                                     {3, 15, 12, 17}, {35, 15, 47, 17}};
  // A field is two rows high, with its label above its input line, so one more row is added to the
  // top and only the input row is left. The from latitude {3, 6, 12, 8} becomes {18, 8, 27, 9} on
  // the screen.
  const Rect r = kFields[static_cast<int>(f)];
  return {kDialogOrigin.x + r.left, kDialogOrigin.y + r.top + 1, kDialogOrigin.x + r.right,
          kDialogOrigin.y + r.bottom};
}

// Kept apart from the area lines because the tests put together the file they expect after a save
// from this head and the lines that should follow it.
const std::string kIniDirectories = "OBS\r\nADV\r\nSHOP\r\n";
// Four areas in table order: without codes, with a from code, with both, with a to code.
const std::string kAlpsLine = "CFG ALPS      0 0 1   N46.00 E006.00  N47.50 E010.00   100  ";
// The three digits are South, West and the options, where 1 stands for "Standalone run" and 2 for
// "Soundcheck". So 0 0 2 is north, east, and a sound check without the standalone run.
const std::string kDutchLine = "CFG DUTCH     0 0 2   N52.30 E004.77  N51.00 E005.00    50 EHAM ";
// Both directions are set and no option is, and both sides name a code.
const std::string kSouthLine =
    "CFG SOUTH     1 1 0   S33.38 W070.78  S41.33 E174.80  5000 SCEL NZWN";
// The from code is left blank, and the blanks must stay: they keep EHAM in the place of the to
// code.
const std::string kWestLine =
    "CFG WEST      0 1 1   N10.00 W074.15  N52.30 E004.77  3000      EHAM";
// Compared byte for byte with the file after a run, to show that nothing was written. The blanks
// at the line ends therefore count.
const std::string kIni = kIniDirectories + kAlpsLine + "\r\n" + kDutchLine + "\r\n" + kSouthLine +
                         "\r\n" + kWestLine + "\r\n";

// Positions are given in hundredths of a degree, negative for south and west: 4748 and 853 come
// out as N47.48 and E008.53. The stations cover the four combinations of hemispheres, and EHAM is
// the code that DUTCH and WEST store.
std::string Stations() {
  std::string text;
  for (const std::string& line : {
           testing::StationLine("06240", "EHAM", 5230, 477, -3, "AMSTERDAM"),
           testing::StationLine("06670", "LSZH", 4748, 853, 432, "ZURICH"),
           testing::StationLine("85574", "SCEL", -3338, -7078, 474, "SANTIAGO"),
           testing::StationLine("80222", "SKBO", 470, -7415, 2548, "BOGOTA"),
           testing::StationLine("93436", "NZWN", -4133, 17480, 13, "WELLINGTON"),
       }) {
    text += line + "\r\n";
  }
  return text;
}

// The keys that fill the dialog: the focus starts in the from ICAO field, Tab walks the
// controls in their order, and a field that takes the focus selects its text, so typing
// replaces it.
class Script {
 public:
  // Keys go straight into the backend's queue, while the place of the focus is counted here. A
  // second Script on the same backend adds to the same queue but starts counting at the from ICAO
  // field again.
  explicit Script(HeadlessBackend& backend) : backend_(backend) {}
  // The area chooser: the n-th area (from 1), with Enter.
  Script& Choose(int n) {
    // Counts on the chooser opening with the first area focused: Choose(3) sends Down twice and
    // then Enter, Choose(1) only Enter.
    for (int i = 1; i < n; ++i) backend_.PushKey(kKeyDown);
    backend_.PushKey(kKeyEnter);
    return *this;
  }
  // An empty text sends just the Tabs, so the field keeps what it holds. A test that wants it
  // emptied has to send Del itself, which removes the selected text.
  Script& Type(Field f, std::string_view text) {
    GoTo(IndexOf(f));
    backend_.PushText(text);
    return *this;
  }
  // Controls without a field: 7 and 8 the radio buttons, 9 the check boxes.
  Script& Key(int control, std::uint16_t key) {
    // When the focus is already on the control no Tab is sent, so several keys in a row reach the
    // same cluster.
    GoTo(control);
    backend_.PushKey(key);
    return *this;
  }
  Script& Enter() {
    backend_.PushKey(kKeyEnter);
    return *this;
  }
  Script& Esc() {
    backend_.PushKey(kKeyEsc);
    return *this;
  }
  // After a failed check the dialog opens again with the focus on the field at fault.
  Script& ReopenedAt(Field f) {
    // Sends no key; it only corrects the count. Without it the next GoTo would count its Tabs from
    // the control that had the focus before the dialog closed.
    at_ = IndexOf(f);
    return *this;
  }

 private:
  // Seven fields at 0 to 6, the two radio groups, the check boxes, the name field at 10, and two
  // more stops before Tab comes round to 0.
  static constexpr int kControls = 13;
  // The name field comes after the radio buttons and check boxes in the Tab order, so its
  // enumerator is not its place. The other fields have the same number in both: the width is 6
  // either way.
  static int IndexOf(Field f) { return f == Field::kName ? 10 : static_cast<int>(f); }
  void GoTo(int control) {
    // Only goes forward and wraps at the end: from the name field (10) to the from ICAO field (0)
    // takes three Tabs. A control outside 0 to 12 would never be reached and the loop would not
    // end.
    for (; at_ != control; at_ = (at_ + 1) % kControls) backend_.PushKey(kKeyTab);
  }
  HeadlessBackend& backend_;
  int at_ = 0;
};

// The program as it runs: the shell on a filming screen, with settings and stations
// loaded from the start directory.
struct World {
  // The order of the members matters: the shell is built on the backend and the builder, the
  // context on the shell and the clock. Destruction runs the other way, so the context goes first
  // and the backend outlives the shell.
  FilmingBackend backend;
  CommandBuilder builder;
  dos::FixedClock clock = testing::MakeFixedClock();
  std::unique_ptr<ShellApp> shell;
  std::unique_ptr<AppContext> app;
};

// Each test queues its keys first and then calls AreaDialog, which runs the chooser, the dialog
// and the message boxes on that queue and returns when they are done. The tests then look at the
// filmed frames, the settings in memory and the settings file.
class AreaDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.MakeDir("OBS");
    dir.MakeDir("ADV");
    dir.MakeDir("SHOP");
    // LoadSettings and the station list are given no path, so the current directory decides which
    // files they read. If the change fails, the ASSERT stops here, before Start loads anything.
    ASSERT_EQ(0, chdir(dir.path().c_str()));
    Start();
  }
  // A fresh start: the files as the test began, and a new program.
  void Start() {
    // Written again on each start, so that what one case of a loop saved does not reach the next.
    dir.WriteFile("NUBIS06.INI", kIni);
    dir.WriteFile("ICAO.DAT", Stations());
    // Drops the old program before the new one is built. With the assignment alone both would
    // exist for a moment, since make_unique runs first.
    world.reset();
    world = std::make_unique<World>();
    // The menus must be in the builder before the shell is made from it.
    BuildMenus(world->builder);
    world->shell = std::make_unique<ShellApp>(world->backend, world->builder);
    world->app = std::make_unique<AppContext>(*world->shell, world->clock);
    // Plain pointers into the world, valid until the next Start. References taken from frames() or
    // from the settings end with the old world too.
    backend = &world->backend;
    shell = world->shell.get();
    app = world->app.get();
    shell->SetContext(app);
    shell->Init();
    // The Insert Module key starts disabled, so a test that finds it enabled knows that the dialog
    // did it, unless the test enabled it itself.
    DisableEntryCommand(*shell, kInsertModuleEntry);
    testing::RecordingSink sink;
    LoadSettings(app->settings, sink);
    // A message here would mean that the fixture's own settings are faulty, and later failures
    // would mislead.
    EXPECT_TRUE(sink.messages.empty());
    app->stations.Load(nullptr);
    EXPECT_EQ(5, app->stations.stationCount());
    // Appears as the input file in the "Data Selected" summary, which AreaDialog shows after the
    // chooser and the dialog.
    app->obsFileName = "C:\\OBS\\EHAM.OBS";
  }

  // A new Script on each call, with the focus taken to be on the from ICAO field.
  Script Keys() { return Script(*backend); }
  bool F4Enabled() const { return shell->CommandEnabled(CommandBuilder::EntryCommand(13)); }
  // Areas are counted from 1 as in the chooser, so Area(1) is ALPS; index 0 stands for no area.
  const WeatherArea& Area(int n) const { return app->settings.areas[static_cast<std::size_t>(n)]; }
  std::string Ini() const { return dir.ReadFile("NUBIS06.INI"); }
  const std::vector<ScreenBuffer>& frames() const { return backend->frames; }

  // The order counts here as well: the guard is made after the directory and destroyed before it,
  // and both exist by the time SetUp changes into the directory.
  testing::TempDir dir;
  testing::CurrentDirectoryGuard guard;
  std::unique_ptr<World> world;
  FilmingBackend* backend = nullptr;
  ShellApp* shell = nullptr;
  AppContext* app = nullptr;
};

TEST_F(AreaDialogTest, ControlsStandAtTheirPlaces) {
  AreaEditDialog dialog("ALPS");
  EXPECT_EQ((Rect{15, 0, 76, 22}), dialog.bounds());
  // Bounds are relative to the dialog and take in the label row. The length limit is separate from
  // the width: an ICAO field is 6 columns wide for 4 characters, a latitude field 9 columns wide
  // for 9.
  const struct {
    Field field;
    Rect bounds;
    int maxLength;
    const char* label;
  } fields[] = {
      {Field::kFromIcao, {3, 3, 9, 5}, 4, "ICAO"},
      {Field::kFromLatitude, {3, 6, 12, 8}, 9, "Lat"},
      {Field::kFromLongitude, {13, 6, 23, 8}, 9, "Lon"},
      {Field::kToIcao, {3, 10, 9, 12}, 4, "ICAO"},
      {Field::kToLatitude, {3, 13, 12, 15}, 9, "Lat"},
      {Field::kToLongitude, {13, 13, 23, 15}, 9, "Lon"},
      {Field::kWidth, {3, 15, 12, 17}, 5, "Width"},
      {Field::kName, {35, 15, 47, 17}, 9, "Save as"},
  };
  for (const auto& c : fields) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.bounds, dialog.field(c.field)->bounds());
    EXPECT_EQ(c.maxLength, dialog.field(c.field)->input()->maxLength());
    EXPECT_EQ(c.label, dialog.field(c.field)->label()->text());
  }
  EXPECT_EQ((Rect{10, 4, 30, 5}), dialog.fromStation()->bounds());
  EXPECT_EQ((Rect{10, 11, 30, 12}), dialog.toStation()->bounds());
  EXPECT_EQ((Rect{35, 2, 56, 4}), dialog.advLatitude()->bounds());
  EXPECT_EQ((Rect{35, 7, 56, 9}), dialog.advLongitude()->bounds());
  EXPECT_EQ((Rect{35, 11, 56, 13}), dialog.options()->bounds());
  EXPECT_EQ((std::vector<std::string>{"North [default]", "South"}), dialog.advLatitude()->items());
  EXPECT_EQ((std::vector<std::string>{"East [default]", "West"}), dialog.advLongitude()->items());
  EXPECT_EQ((std::vector<std::string>{"Standalone run", "Soundcheck"}), dialog.options()->items());
  // The focus starts in the from ICAO field.
  EXPECT_EQ(dialog.field(Field::kFromIcao), dialog.current());
}

// Compares the whole screen with a stored snapshot, so a change to the desktop, menu or status
// line shows up here as well as one to the dialog.
TEST_F(AreaDialogTest, LooksLikeADosDialog) {
  Keys().Choose(2).Esc();  // DUTCH: a from code, no to code
  AreaDialog(*app);
  const std::optional<ScreenBuffer> frame = LastDialogFrame(frames());
  ASSERT_TRUE(frame.has_value());
  const SnapshotCheck check = CheckSnapshotFile(Snapshot(*frame), kSnapshots / "area-dialog.snap");
  EXPECT_TRUE(check.matches) << check.message;
  // The station of the stored code is named beside it; the empty to code names nothing.
  EXPECT_EQ("AMSTERDAM", Row(*frame, kDialogOrigin.y + 4).substr(25, 9));
  // The station text is 20 columns wide and starts at column 25, which is 15 for the dialog plus
  // 10 within it. All of it must be blank, not just its beginning.
  EXPECT_EQ(std::string(20, ' '), Row(*frame, kDialogOrigin.y + 11).substr(25, 20));
  EXPECT_EQ(0u, backend->pendingEvents());
}

// The cases also fix the order of the checks. A bad longitude on the from side is told before a
// bad width, the from latitude before the to latitude, and an unknown code before a bad position.
// An unknown code opens no message box, so its title and text are empty.
TEST_F(AreaDialogTest, EachFaultIsShownAndTheDialogOpensAgainAtIt) {
  const std::string latitude = "Invalid Value for Latitude";
  const std::string longitude = "Invalid Value for Longitude";
  const std::string width = "Invalid Value for Area-Width";
  const std::string latitudeText = "Set Fields to Nxx.yy or Sxx.yy, Range 0-90";
  const std::string longitudeText = "Set Fields to Exxx.yy or Wxxx.yy, Range 0-180";
  const std::string widthText = "Area Width must have a numeric value >= 10";
  const struct {
    const char* name;
    std::vector<std::pair<Field, std::string>> edits;
    std::string title, text;  // empty: no message box
    Field fault;
  } cases[] = {
      {"north of the pole",
       {{Field::kFromLatitude, "N91"}},
       latitude,
       latitudeText,
       Field::kFromLatitude},
      {"a negative south",
       {{Field::kFromLatitude, "S-1"}},
       latitude,
       latitudeText,
       Field::kFromLatitude},
      {"no hemisphere letter",
       {{Field::kFromLatitude, "47.5"}},
       latitude,
       latitudeText,
       Field::kFromLatitude},
      {"a longitude letter",
       {{Field::kFromLatitude, "E47"}},
       latitude,
       latitudeText,
       Field::kFromLatitude},
      {"west beyond 180",
       {{Field::kFromLongitude, "W181"}},
       longitude,
       longitudeText,
       Field::kFromLongitude},
      {"a latitude letter",
       {{Field::kFromLongitude, "N008"}},
       longitude,
       longitudeText,
       Field::kFromLongitude},
      {"to latitude", {{Field::kToLatitude, "n91"}}, latitude, latitudeText, Field::kToLatitude},
      {"to longitude",
       {{Field::kToLongitude, "E180.5"}},
       longitude,
       longitudeText,
       Field::kToLongitude},
      {"width below 10", {{Field::kWidth, "5"}}, width, widthText, Field::kWidth},
      {"width not a number", {{Field::kWidth, "abc"}}, width, widthText, Field::kWidth},
      {"width with a fraction", {{Field::kWidth, "12.5"}}, width, widthText, Field::kWidth},
      {"width empty", {{Field::kWidth, "  "}}, width, widthText, Field::kWidth},
      {"width beyond what the settings take back", {{Field::kWidth, "32768"}}, width,
       "Area Width must have a numeric value <= 32767", Field::kWidth},
      // Only the first fault is told.
      {"from before width",
       {{Field::kFromLongitude, "X"}, {Field::kWidth, "5"}},
       longitude,
       longitudeText,
       Field::kFromLongitude},
      {"from before to",
       {{Field::kFromLatitude, "N91"}, {Field::kToLatitude, "N91"}},
       latitude,
       latitudeText,
       Field::kFromLatitude},
      {"unknown from code", {{Field::kFromIcao, "XXXX"}}, "", "", Field::kFromIcao},
      {"unknown code before a bad position",
       {{Field::kToIcao, "ab"}, {Field::kToLatitude, "Q"}},
       "",
       "",
       Field::kToIcao},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    Script keys = Keys();
    // ALPS stores no codes, so no station's position replaces the values typed here.
    keys.Choose(1);
    for (const auto& [field, text] : c.edits) keys.Type(field, text);
    keys.Enter();
    // Sent only when a box is expected. After an unknown code this Enter would reach the reopened
    // dialog and press OK a second time.
    if (!c.title.empty()) keys.Enter();  // closes the message box
    keys.ReopenedAt(c.fault).Esc();
    AreaDialog(*app);
    // These two checks belong together. A key left over means that a box or dialog closed earlier
    // than expected; a program that is quitting means that the keys ran out while something still
    // waited for input.
    EXPECT_EQ(0u, backend->pendingEvents());
    EXPECT_FALSE(shell->quitting());

    for (const std::string& title : {latitude, longitude, width}) {
      // Checks the other two titles as well: they must not appear in any frame.
      EXPECT_EQ(title == c.title, AnyFrameShows(frames(), title)) << title;
    }
    if (!c.text.empty()) {
      EXPECT_TRUE(AnyFrameShows(frames(), c.text));
    }
    const std::optional<ScreenBuffer> reopened = LastDialogFrame(frames());
    ASSERT_TRUE(reopened.has_value());
    // The cursor tells where the focus is, so it has to be inside the input row of the field at
    // fault.
    EXPECT_TRUE(InputOnScreen(c.fault).Contains(reopened->cursor()));
    // Nothing is stored or saved until every check passes.
    EXPECT_EQ(kIni, Ini());
    // ALPS as it was loaded: the table in memory must be as untouched as the file.
    EXPECT_EQ("N46.00", Area(1).fromLatitude);
    EXPECT_EQ("100", Area(1).width);
  }
}

TEST_F(AreaDialogTest, AnUnknownCodeIsMarkedBesideItsField) {
  const struct {
    const char* name;
    Field field;
    int row;  // of the station text in the dialog
  } cases[] = {{"from", Field::kFromIcao, 4}, {"to", Field::kToIcao, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    // One Enter is enough here, since the mark beside the field takes the place of a message box.
    Keys().Choose(1).Type(c.field, "zzzz").Enter().ReopenedAt(c.field).Esc();
    AreaDialog(*app);
    const std::optional<ScreenBuffer> reopened = LastDialogFrame(frames());
    ASSERT_TRUE(reopened.has_value());
    EXPECT_EQ("Not in List", Row(*reopened, kDialogOrigin.y + c.row).substr(25, 11));
    // The code shows as the check left it: in capitals.
    EXPECT_NE(std::string::npos, Row(*reopened, InputOnScreen(c.field).top).find("ZZZZ"));
    EXPECT_EQ(kIni, Ini());
  }
}

TEST_F(AreaDialogTest, AFailedCheckReopensWithTheFieldsAsChecked) {
  Keys().Choose(1).Type(Field::kFromLatitude, "n47").Type(Field::kFromLongitude, "e9!").Enter();
  // This Script goes on in the same queue. Its Enter closes the message box and Esc then cancels
  // the reopened dialog; ReopenedAt itself sends nothing.
  Keys().ReopenedAt(Field::kFromLongitude).Enter().Esc();
  AreaDialog(*app);
  const std::optional<ScreenBuffer> reopened = LastDialogFrame(frames());
  ASSERT_TRUE(reopened.has_value());
  // Upper-cased; the from side is blank-filled to nine characters, not yet brought to
  // its stored form.
  const std::string row = Row(*reopened, InputOnScreen(Field::kFromLatitude).top);
  // The first column of the input line is a blank margin, so the text begins one column in.
  EXPECT_EQ(" N47    ",
            row.substr(static_cast<std::size_t>(InputOnScreen(Field::kFromLatitude).left), 8));
  EXPECT_EQ(" E9!    ",
            row.substr(static_cast<std::size_t>(InputOnScreen(Field::kFromLongitude).left), 8));
  // The area being edited already holds the checked text, though nothing is saved. Had the
  // longitude passed too, N47 would have been stored as N00047.
  EXPECT_EQ("N47      ", app->areas.currentArea.fromLatitude);
  EXPECT_EQ(kIni, Ini());
}

TEST_F(AreaDialogTest, PositionsAreStoredInOneForm) {
  // Blanks go, the letter becomes a capital, and zeros are put in after it until a latitude has 6
  // characters and a longitude 7. N47.5 becomes N047.5, E8 becomes E000008 and W0.5 becomes
  // W0000.5. A longer value such as N089.99 is not cut; it takes one of the blanks before it in
  // the line.
  const struct {
    const char* fromLat;
    const char* fromLon;
    const char* toLat;
    const char* toLon;
    const char* line;  // the area's line in the settings file
  } cases[] = {
      {"N47.5", "E8", "S5", "W12.25",
       "CFG ALPS      0 0 1   N047.5 E000008  S00005 W012.25   100  "},
      {"n47.28", "e008.33", "s90", "e180",
       "CFG ALPS      0 0 1   N47.28 E008.33  S00090 E000180   100  "},
      {"N0", "W0.5", "N  3", " E1 ",
       "CFG ALPS      0 0 1   N00000 W0000.5  N00003 E000001   100  "},
      {"N47.28   ", "E008.33", "N089.99", "W0179.9",
       "CFG ALPS      0 0 1   N47.28 E008.33 N089.99 W0179.9   100  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Start();
    Keys()
        .Choose(1)
        .Type(Field::kFromLatitude, c.fromLat)
        .Type(Field::kFromLongitude, c.fromLon)
        .Type(Field::kToLatitude, c.toLat)
        .Type(Field::kToLongitude, c.toLon)
        .Enter();
    AreaDialog(*app);
    EXPECT_EQ(0u, backend->pendingEvents());
    EXPECT_FALSE(AnyFrameShows(frames(), "Invalid Value"));
    EXPECT_EQ(kIniDirectories + c.line + "\r\n" + kDutchLine + "\r\n" + kSouthLine + "\r\n" +
                  kWestLine + "\r\n",
              Ini());
    // The table and the area being edited must hold the same stored form after a save.
    EXPECT_EQ(Area(1).fromLatitude, app->areas.currentArea.fromLatitude);
    EXPECT_EQ(Area(1).toLongitude, app->areas.currentArea.toLongitude);
  }
}

TEST_F(AreaDialogTest, AKnownCodeGivesItsStationsPosition) {
  // The four stations give each pair of hemisphere letters once. SKBO also shows that the zeros
  // are filled in for small values: 470 becomes N04.70.
  const struct {
    const char* name;
    Field icaoField;
    const char* code;
    Field positionField;
    const char* typed;  // typed into the position on the code's side first
    const char* latitude;
    const char* longitude;
    const char* station;
  } cases[] = {
      {"north east, typed position invalid", Field::kFromIcao, "lszh", Field::kFromLatitude, "N91",
       "N47.48", "E008.53", "ZURICH"},
      {"south west", Field::kFromIcao, "SCEL", Field::kFromLongitude, "W181", "S33.38", "W070.78",
       "SANTIAGO"},
      {"near the equator", Field::kToIcao, "skbo", Field::kToLatitude, "", "N04.70", "W074.15",
       "BOGOTA"},
      {"south east", Field::kToIcao, "NZWN", Field::kToLongitude, "nonsense", "S41.33", "E174.80",
       "WELLINGTON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    // The code is typed first. Leaving its field already fills in the station's position, and the
    // typed value then overwrites that, so OK has to put the station's position back before the
    // positions are checked.
    Keys().Choose(1).Type(c.icaoField, c.code).Type(c.positionField, c.typed).Enter();
    AreaDialog(*app);
    EXPECT_EQ(0u, backend->pendingEvents());
    EXPECT_FALSE(AnyFrameShows(frames(), "Invalid Value"));
    const WeatherArea& alps = Area(1);
    const bool from = c.icaoField == Field::kFromIcao;
    EXPECT_EQ(c.latitude, (from ? alps.fromLatitude : alps.toLatitude).str());
    EXPECT_EQ(c.longitude, (from ? alps.fromLongitude : alps.toLongitude).str());
    // The code is expected in capitals and without blanks, as the dialog stores it: lszh becomes
    // LSZH.
    const std::string code = Trim(UpperCase(c.code), 'B', ' ').str();
    EXPECT_EQ(code, from ? alps.fromIcao : alps.toIcao);
    // The other side keeps its stored position.
    EXPECT_EQ(from ? "N47.50" : "N46.00", from ? alps.toLatitude : alps.fromLatitude);
    // The summary names the code; it is taken down again at once.
    EXPECT_TRUE(AnyFrameShows(frames(), (from ? "   From.: " : "   to...: ") + code));
    EXPECT_EQ(0, shell->boxes().infoBoxOpen());
  }
}

TEST_F(AreaDialogTest, SavingReplacesOrAddsAndKeepsTheTableSorted) {
  // Replace: ALPS with another width, south, west of the meridian, and the sound check.
  Keys()
      .Choose(1)
      .Type(Field::kWidth, "250")
      .Key(7, kKeyDown)   // South
      .Key(8, kKeyDown)   // West
      .Key(9, kKeyDown)   // to Soundcheck
      .Key(9, kKeySpace)  // ... on
      .Type(Field::kName, "alps")
      .Enter();
  AreaDialog(*app);
  EXPECT_EQ(0u, backend->pendingEvents());
  EXPECT_EQ(4, app->settings.areaCount);
  // South and West set the first two digits. The third was 1 for the standalone run, and the sound
  // check adds 2, which makes 3.
  EXPECT_EQ(kIniDirectories + "CFG ALPS      1 1 3   N46.00 E006.00  N47.50 E010.00   250  \r\n" +
                kDutchLine + "\r\n" + kSouthLine + "\r\n" + kWestLine + "\r\n",
            Ini());
  // "alps" was taken as ALPS, so the entry was replaced in its place and the count stayed at 4.
  EXPECT_EQ(1, app->areas.areaIndex);

  // Add: DUTCH under a new name sorts before it; the index goes on naming DUTCH.
  Keys().Choose(2).Type(Field::kName, "benelux").Enter();
  AreaDialog(*app);
  EXPECT_EQ(0u, backend->pendingEvents());
  EXPECT_EQ(5, app->settings.areaCount);
  // BENELUX takes over the values of DUTCH, from which it was made, and DUTCH keeps its own line.
  EXPECT_EQ(kIniDirectories + "CFG ALPS      1 1 3   N46.00 E006.00  N47.50 E010.00   250  \r\n" +
                "CFG BENELUX   0 0 2   N52.30 E004.77  N51.00 E005.00    50 EHAM \r\n" +
                kDutchLine + "\r\n" + kSouthLine + "\r\n" + kWestLine + "\r\n",
            Ini());
  // DUTCH was area 2. BENELUX was put in before it at 2, so the index had to move on to 3 to name
  // the same area.
  EXPECT_EQ(3, app->areas.areaIndex);
  EXPECT_EQ("DUTCH", Area(app->areas.areaIndex).name);
  const char* names[] = {"ALPS", "BENELUX", "DUTCH", "SOUTH", "WEST"};
  for (int n = 1; n <= 5; ++n)
    EXPECT_EQ(std::string(names[n - 1]), AreaName(app->settings, n).str());
  // One past the last area: the name is empty.
  EXPECT_EQ("", AreaName(app->settings, 6));
}

TEST_F(AreaDialogTest, ARefusedNameStoresNothing) {
  for (const char* name : {"my area", "   "}) {
    SCOPED_TRACE(name);
    Start();
    // The first Enter presses OK, the second closes the box that refuses the name, and the dialog
    // is then open again at the name field.
    Keys().Choose(1).Type(Field::kName, name).Enter().Enter().ReopenedAt(Field::kName).Esc();
    AreaDialog(*app);
    EXPECT_EQ(0u, backend->pendingEvents());
    EXPECT_TRUE(AnyFrameShows(frames(), "Area not saved"));
    const std::optional<ScreenBuffer> reopened = LastDialogFrame(frames());
    ASSERT_TRUE(reopened.has_value());
    EXPECT_TRUE(InputOnScreen(Field::kName).Contains(reopened->cursor()));
    EXPECT_EQ(kIni, Ini());
    EXPECT_EQ(4, app->settings.areaCount);
  }
}

TEST_F(AreaDialogTest, TheStandaloneOptionDecidesTheInsertModuleKey) {
  // The key follows the options of the chosen area even when the dialog is cancelled; after OK it
  // follows the options just stored. DUTCH goes from 2 to 3 and gets the key, WEST from 1 to 0 and
  // loses it.
  const struct {
    const char* name;
    int area;
    bool toggleStandalone;  // press Space on "Standalone run", then OK
    bool f4;
  } cases[] = {
      {"standalone, cancelled", 1, false, true},
      {"not standalone, cancelled", 2, false, false},
      {"not standalone, set and stored", 2, true, true},
      {"standalone, cleared and stored", 4, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    // The key starts in the opposite state to the one expected, so a dialog that did nothing would
    // fail in all four cases.
    if (!c.f4) EnableEntryCommand(*shell, kInsertModuleEntry);
    app->customModuleName = "C:\\ADV\\MINE.TXT";
    Script keys = Keys();
    keys.Choose(c.area);
    if (c.toggleStandalone) {
      // The focus in the check boxes starts on the first item, so Space alone switches "Standalone
      // run".
      keys.Key(9, kKeySpace).Enter();
    } else {
      keys.Esc();
    }
    AreaDialog(*app);
    EXPECT_EQ(0u, backend->pendingEvents());
    EXPECT_EQ(c.f4, F4Enabled());
    // The chosen module goes together with the key: its name is cleared when the key is disabled
    // and kept otherwise.
    EXPECT_EQ(c.f4 ? "C:\\ADV\\MINE.TXT" : "", app->customModuleName);
    if (c.toggleStandalone) {
      EXPECT_NE(kIni, Ini());
    } else {
      EXPECT_EQ(kIni, Ini());
    }
  }
}

TEST_F(AreaDialogTest, CancellingTheChooserSelectsNoArea) {
  // Sets things up as if DUTCH had been chosen earlier. The index is cleared by the cancelled
  // chooser, but the area being edited stays loaded.
  app->areas.areaIndex = 2;
  LoadCurrentArea(app->settings, 2, app->areas.currentArea);
  EnableEntryCommand(*shell, kInsertModuleEntry);
  Keys().Esc();
  AreaDialog(*app);
  EXPECT_EQ(0u, backend->pendingEvents());
  EXPECT_EQ(0, app->areas.areaIndex);
  EXPECT_FALSE(AnyFrameShows(frames(), "Set Weather Area..."));
  EXPECT_TRUE(F4Enabled());  // the key is left as it was
  // The summary still tells the area being edited; it names a code, so it is gone.
  EXPECT_TRUE(AnyFrameShows(frames(), "   From.: EHAM"));
  EXPECT_EQ(0, shell->boxes().infoBoxOpen());
}

TEST_F(AreaDialogTest, ASummaryWithoutCodesStaysUp) {
  Keys().Choose(1).Esc();
  AreaDialog(*app);
  // An ASSERT, because the box is used through its pointer just below.
  ASSERT_EQ(1, shell->boxes().infoBoxOpen());
  EXPECT_FALSE(app->summaryShown);
  const InfoBoxDialog* box = shell->boxes().infoBox();
  EXPECT_EQ("Data Selected", box->title());
  EXPECT_EQ((Size{54, 10}), box->size());
  EXPECT_TRUE(Shows(backend->presented(), "   to...: N47.50/E010.00"));

  // A summary that names a code takes down the box on the desktop: its own was not shown
  // while another one was up.
  backend->frames.clear();
  Keys().Choose(2).Esc();
  AreaDialog(*app);
  EXPECT_EQ(0, shell->boxes().infoBoxOpen());
  EXPECT_FALSE(app->summaryShown);
  EXPECT_FALSE(AnyFrameShows(frames(), "   From.: EHAM"));
}

// One line of the summary: 49 characters filled with blanks and a carriage return, 50 in all. The
// tests use that 50 to find a line by its offset.
std::string Line(std::string_view text) {
  std::string line(text);
  line.resize(49, ' ');
  return line + "\r";
}

TEST(DataSelectedTextTest, LabelsAndTailsFollowTheCodesTheAreaNames) {
  CurrentArea area;
  area.name = "ALPS";
  area.fromLatitude = "N46.00";
  area.fromLongitude = "E006.00";
  area.toLatitude = "N47.50";
  area.toLongitude = "E010.00";
  area.width = "100";
  const std::string obs = "C:\\OBS\\EHAM.OBS";
  // The texts differ in small ways that have to stay. The from label has a small f as soon as
  // there is a to code. The select layout uses short labels and a tail of one blank when no code
  // is named, and a tail of three blanks instead of four when both are.
  const struct {
    const char* name;
    const char* fromIcao;
    const char* toIcao;
    SummaryLayout layout;
    std::string text;
  } cases[] = {
      {"dialog, no code", "", "", SummaryLayout::kAreaDialog,
       Line("Input...: C:\\OBS\\EHAM.OBS") + Line("Area....: ALPS") +
           Line("   From.: N46.00/E006.00") + Line("   to...: N47.50/E010.00") +
           Line("Width...: 100 NM") + "    "},
      {"dialog, from code", "LSZH", "", SummaryLayout::kAreaDialog,
       Line("Input...: C:\\OBS\\EHAM.OBS") + Line("Area....: ALPS") + Line("   From.: LSZH") +
           Line("   to...: N47.50/E010.00") + Line("Width...: 100 NM") + "    "},
      {"dialog, to code", "", "EHAM", SummaryLayout::kAreaDialog,
       Line("Input...: C:\\OBS\\EHAM.OBS") + Line("Area....: ALPS") +
           Line("   from.: N46.00/E006.00") + Line("   to...: EHAM") + Line("Width...: 100 NM") +
           "    "},
      {"dialog, both codes", "LSZH", "EHAM", SummaryLayout::kAreaDialog,
       Line("Input...: C:\\OBS\\EHAM.OBS") + Line("Area....: ALPS") + Line("   from.: LSZH") +
           Line("   to...: EHAM") + Line("Width...: 100 NM") + "    "},
      {"select obs, no code", "", "", SummaryLayout::kSelectObs,
       Line("Input: C:\\OBS\\EHAM.OBS") + Line("Area.: ALPS") + Line(" from: N46.00/E006.00") +
           Line(" to..: N47.50/E010.00") + Line("Width: 100 NM") + " "},
      {"select obs, from code", "LSZH", "", SummaryLayout::kSelectObs,
       Line("Input...: C:\\OBS\\EHAM.OBS") + Line("Area....: ALPS") + Line("   From.: LSZH") +
           Line("   to...: N47.50/E010.00") + Line("Width...: 100 NM") + "    "},
      {"select obs, to code", "", "EHAM", SummaryLayout::kSelectObs,
       Line("Input...: C:\\OBS\\EHAM.OBS") + Line("Area....: ALPS") +
           Line("   from.: N46.00/E006.00") + Line("   to...: EHAM") + Line("Width...: 100 NM") +
           "    "},
      {"select obs, both codes", "LSZH", "EHAM", SummaryLayout::kSelectObs,
       Line("Input...: C:\\OBS\\EHAM.OBS") + Line("Area....: ALPS") + Line("   from.: LSZH") +
           Line("   to...: EHAM") + Line("Width...: 100 NM") + "   "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    area.fromIcao = c.fromIcao;
    area.toIcao = c.toIcao;
    EXPECT_EQ(c.text, DataSelectedText(c.layout, area, obs));
  }
  // A path too long for its line shows its end, where the file's name is; the other
  // values are cut at 49 characters.
  area.fromIcao.clear();
  area.toIcao.clear();
  // "Input: " takes 7 of the 49 columns and leaves 42 for the path. A longer one keeps as many
  // whole directories at its end as fit behind "...": in the second case the e directory still
  // fits with 35 characters, while the d directory would make it 46. Without a backslash to cut
  // at, the last 39 characters are kept.
  struct {
    std::string path;
    std::string shown;
  } paths[] = {
      {"C:\\TMP\\" + std::string(200, 'd') + "\\NUBIS\\OBS\\EUROPE.OBS",
       "...\\NUBIS\\OBS\\EUROPE.OBS"},
      {"C:\\TMP\\" + std::string(10, 'd') + "\\" + std::string(10, 'e') + "\\NUBIS\\OBS\\EUROPE.OBS",
       "...\\" + std::string(10, 'e') + "\\NUBIS\\OBS\\EUROPE.OBS"},
      {"C:\\" + std::string(60, 'P'), "..." + std::string(39, 'P')},
  };
  for (const auto& p : paths) {
    const std::string text = DataSelectedText(SummaryLayout::kSelectObs, area, p.path);
    EXPECT_EQ(PadRight("Input: " + p.shown, 49, ' ').str() + "\r", text.substr(0, 50));
    // Five lines of 50 characters and the tail of one blank, 251 in all, however long the path is.
    EXPECT_EQ(5 * 50 + 1, static_cast<int>(text.size()));
  }
}

// The text a field shows on the screen.
std::string FieldText(const ScreenBuffer& frame, Field f) {
  // Only the input row is read, without its label, and the blank margin and filling are trimmed
  // away.
  const Rect r = InputOnScreen(f);
  return Trim(Row(frame, r.top).substr(static_cast<std::size_t>(r.left),
                                       static_cast<std::size_t>(r.Width())),
              'B', ' ')
      .str();
}

TEST_F(AreaDialogTest, DeletingAnAreaAsksByNameAndSavesTheSettings) {
  const std::string dirs = kIniDirectories;
  // In the last case the focus stays in its place after the first delete, so the second Del meets
  // DUTCH, which has moved up to where ALPS was. The hint and the question are those of the second
  // delete.
  const struct {
    const char* how;
    std::vector<std::uint16_t> keys;  // in the chooser, up to its end
    std::string ini;
    const char* hint;
    const char* asked;  // the question's area, when it is asked
  } cases[] = {
      {"Del, Yes", {kKeyDown, kKeyDel, 'y', kKeyEsc},
       dirs + kAlpsLine + "\r\n" + kSouthLine + "\r\n" + kWestLine + "\r\n", "DUTCH deleted",
       "DUTCH ?"},
      {"Del, No", {kKeyDown, kKeyDel, 'n', kKeyEsc}, kIni, "", "DUTCH ?"},
      {"Del, Enter answers no", {kKeyDel, kKeyEnter, kKeyEsc}, kIni, "", "ALPS ?"},
      {"the Delete button", {kKeyEnd, kKeyTab, kKeyTab, ' ', 'y', kKeyEsc},
       dirs + kAlpsLine + "\r\n" + kDutchLine + "\r\n" + kSouthLine + "\r\n", "WEST deleted",
       "WEST ?"},
      {"twice", {kKeyDel, 'y', kKeyDel, 'y', kKeyEsc},
       dirs + kSouthLine + "\r\n" + kWestLine + "\r\n", "DUTCH deleted", "DUTCH ?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Start();
    for (std::uint16_t key : c.keys) {
      // The list mixes characters and key codes. Values below 0x80 are typed as text, which is how
      // 'y', 'n' and the blank are sent; the others go in as key codes.
      if (key < 0x80) {
        backend->PushText(std::string(1, static_cast<char>(key)));
      } else {
        backend->PushKey(key);
      }
    }
    AreaDialog(*app);
    EXPECT_EQ(0u, backend->pendingEvents());
    // The lines that stay are as they were (the writer may end one with a blank more).
    auto lines = [](const std::string& text) {
      std::vector<std::string> kept;
      for (std::size_t at = 0; at < text.size();) {
        // The last line may have no line end. Then find gives npos, substr takes the rest, and the
        // position is set to the end of the text to stop the loop.
        const std::size_t end = text.find("\r\n", at);
        kept.push_back(Trim(text.substr(at, end - at), 'T', ' ').str());
        at = end == std::string::npos ? text.size() : end + 2;
      }
      return kept;
    };
    EXPECT_EQ(lines(c.ini), lines(Ini()));
    if (std::string_view(c.hint).empty()) {
      // An empty hint marks the cases where no area was deleted, and these must leave the file
      // exactly as it was, blanks included.
      EXPECT_EQ(kIni, Ini());  // not even rewritten
    }
    EXPECT_EQ(c.hint, shell->statusHint());
    bool asked = false;
    for (const ScreenBuffer& f : frames()) {
      // The title, the question and the area's name must stand together in a single frame; found
      // in different frames they would prove nothing.
      asked |= Shows(f, "Delete Area") && Shows(f, "Delete the weather area") && Shows(f, c.asked);
    }
    EXPECT_TRUE(asked);
    // The table in memory is the one saved.
    testing::RecordingSink sink;
    // Reads the file into fresh settings and compares them with those in memory. The count is
    // checked with an ASSERT so that the loop stays within both tables.
    AppSettings saved;
    LoadSettings(saved, sink);
    ASSERT_EQ(saved.areaCount, app->settings.areaCount);
    for (int i = 1; i <= saved.areaCount; ++i) EXPECT_EQ(saved.areas[i].name, Area(i).name);
  }
}

TEST_F(AreaDialogTest, AfterADeleteTheChooserGoesOnWithTheNextArea) {
  // DUTCH goes; the focus stays on its place, where SOUTH is now, and Enter edits it.
  backend->PushKey(kKeyDown);
  // With the question answered by y, the chooser stays open, so the Enter that follows is meant
  // for it and not for a box.
  backend->PushKey(kKeyDel);
  backend->PushText("y");
  backend->PushKey(kKeyEnter);
  backend->PushKey(kKeyEsc);  // cancels the dialog
  AreaDialog(*app);
  EXPECT_EQ(0u, backend->pendingEvents());
  // SOUTH was area 3 and has moved up to 2.
  EXPECT_EQ(2, app->areas.areaIndex);
  EXPECT_EQ("SOUTH", app->areas.currentArea.name.str());
  EXPECT_TRUE(AnyFrameShows(frames(), "SOUTH"));
}

TEST_F(AreaDialogTest, TheOnlyAreaStays) {
  // Start has already loaded four areas, so the file is replaced and loaded again to leave ALPS
  // alone in the table.
  dir.WriteFile("NUBIS06.INI", kIniDirectories + kAlpsLine + "\r\n");
  testing::RecordingSink sink;
  LoadSettings(app->settings, sink);
  backend->PushKey(kKeyDel);
  backend->PushKey(kKeyEnter);  // closes the message
  // Leaves the chooser, which is still open after the message.
  backend->PushKey(kKeyEsc);
  AreaDialog(*app);
  EXPECT_EQ(0u, backend->pendingEvents());
  EXPECT_TRUE(AnyFrameShows(frames(), "The only area cannot be deleted"));
  EXPECT_FALSE(AnyFrameShows(frames(), "Delete the weather area"));
  EXPECT_EQ(kIniDirectories + kAlpsLine + "\r\n", Ini());
  EXPECT_EQ(1, app->settings.areaCount);
}

TEST_F(AreaDialogTest, LeavingAnIcaoFieldShowsItsStationAtOnce) {
  const struct {
    const char* what;
    int area;  // in the chooser
    Field icao;
    const char* typed;
    const char* name;  // beside the field, on the screen
    const char* latitude;
    const char* longitude;
  } cases[] = {
      {"a code where there was none", 1, Field::kFromIcao, "EHAM", "AMSTERDAM", "N52.30",
       "E004.77"},
      {"a code typed over another", 2, Field::kFromIcao, "lszh", "ZURICH", "N47.48", "E008.53"},
      {"a code in the south and west", 1, Field::kToIcao, "SCEL", "SANTIAGO", "S33.38", "W070.78"},
      {"an unknown code: the position stays", 2, Field::kFromIcao, "QQQQ", "Not in List",
       "N52.30", "E004.77"},
      {"the code taken away: the position stays", 3, Field::kToIcao, "", "", "S41.33",
       "E174.80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    Script keys = Keys();
    keys.Choose(c.area).Type(c.icao, c.typed);
    // Type sent nothing for the empty text. The code is selected from the moment its field has the
    // focus, so one Del removes it.
    if (std::string_view(c.typed).empty()) backend->PushKey(kKeyDel);
    // The lookup happens when the focus leaves the field, so without this Tab the old name and
    // position would still show.
    backend->PushKey(kKeyTab);  // leaves the field
    backend->PushKey(kKeyEsc);  // and cancels: what shows was shown before any Ok
    AreaDialog(*app);
    EXPECT_EQ(0u, backend->pendingEvents());
    const std::optional<ScreenBuffer> frame = LastDialogFrame(frames());
    ASSERT_TRUE(frame.has_value());
    const bool from = c.icao == Field::kFromIcao;
    const int nameRow = kDialogOrigin.y + (from ? 4 : 11);
    // Trimmed from the full 20 columns, so that a name left over from the code before would show
    // up where nothing is expected.
    EXPECT_EQ(c.name, Trim(Row(*frame, nameRow).substr(25, 20), 'B', ' ').str());
    EXPECT_EQ(c.latitude, FieldText(*frame, from ? Field::kFromLatitude : Field::kToLatitude));
    EXPECT_EQ(c.longitude, FieldText(*frame, from ? Field::kFromLongitude : Field::kToLongitude));
    EXPECT_EQ(kIni, Ini());  // cancelled: nothing stored
  }
}

TEST_F(AreaDialogTest, AnAreaTheFileCannotTakeIsKeptAndSavedLater) {
  // The new settings are written under NUBIS06.$$$ first: a directory of that name
  // stops the save, for root as for anyone.
  dir.MakeDir("NUBIS06.$$$/inside");
  // OK is pressed with valid values, so the change reaches the table in memory before the save
  // fails.
  Keys().Choose(1).Type(Field::kWidth, "250").Enter();
  backend->PushKey(kKeyEnter);  // the box of the failed save
  AreaDialog(*app);
  EXPECT_EQ(0u, backend->pendingEvents());
  EXPECT_FALSE(shell->quitting());
  EXPECT_TRUE(AnyFrameShows(frames(), "Settings not saved"));
  EXPECT_TRUE(AnyFrameShows(frames(), "The area ALPS is not saved in NUBIS06.INI."));
  EXPECT_EQ("ALPS kept, not saved in NUBIS06.INI", shell->statusHint());
  // The old file is whole because the failed write went to the other name and never touched it.
  EXPECT_EQ(kIni, Ini());
  EXPECT_EQ("250", Area(1).width);  // kept in memory

  // Once the file can be written, the next save stores the area kept and the new one.
  std::filesystem::remove_all(dir.Host("NUBIS06.$$$"));
  // Only BENELUX is edited here. The width of 250 reaches the file because a save writes the whole
  // table, including what was kept from the failed one.
  Keys().Choose(2).Type(Field::kName, "benelux").Enter();
  AreaDialog(*app);
  EXPECT_EQ(0u, backend->pendingEvents());
  EXPECT_EQ("BENELUX saved", shell->statusHint());
  EXPECT_NE(std::string::npos,
            Ini().find("CFG ALPS      0 0 1   N46.00 E006.00  N47.50 E010.00   250"));
  EXPECT_NE(std::string::npos, Ini().find("CFG BENELUX "));
}

TEST_F(AreaDialogTest, ASavedAreaSaysSoOnTheStatusLine) {
  // OK without any change still saves the area and says so.
  Keys().Choose(1).Enter();
  AreaDialog(*app);
  EXPECT_EQ(0u, backend->pendingEvents());
  EXPECT_EQ("ALPS saved", shell->statusHint());
  ASSERT_FALSE(frames().empty());
  EXPECT_NE(std::string::npos, Row(frames().back(), 24).find("ALPS saved"));
  // A cancelled dialog says nothing.
  Start();
  // The new start brings a new shell with no hint, so the empty hint below cannot be hidden by the
  // one from the save before.
  Keys().Choose(1).Esc();
  AreaDialog(*app);
  EXPECT_EQ("", shell->statusHint());
}

TEST_F(AreaDialogTest, TheSummaryNamesTheModuleBesideTheWidth) {
  CurrentArea area;
  // Without codes the select layout uses its short labels, which is why the lines below begin with
  // "Width: ".
  LoadCurrentArea(app->settings, 1, area);  // ALPS, 100 NM, no codes
  // Only the file name is shown, taken after the last slash or backslash. "Width: 100 NM   Module:
  // " fills 24 of the 49 columns and leaves 25 for the name.
  const struct {
    const char* module;
    std::string widthLine;
  } cases[] = {
      {"", "Width: 100 NM"},
      {"C:\\ADV\\CUSTOM.TXT", "Width: 100 NM   Module: CUSTOM.TXT"},
      {"/home/pilot/adv/mine.txt", "Width: 100 NM   Module: mine.txt"},
      {"C:\\ADV\\a-module-name-far-too-long-for-its-line.txt",
       "Width: 100 NM   Module: a-module-name-far-too-long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module);
    const std::string text = DataSelectedText(SummaryLayout::kSelectObs, area, "C:\\OBS\\A.OBS",
                                              c.module);
    // The width is the fifth line, so it starts after four lines of 50 characters, at offset 200.
    EXPECT_EQ(PadRight(c.widthLine, 49, ' ').str() + "\r", text.substr(4 * 50, 50));
    // The box keeps its size: five lines of 49 and the tail.
    EXPECT_EQ(5 * 50 + 1, static_cast<int>(text.size()));
  }
}

}  // namespace
}  // namespace nubis
