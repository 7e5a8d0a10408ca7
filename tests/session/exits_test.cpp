// How a run is refused or ends badly: the lock, the refusal screens, the ERROR
// box and the exit handler's report. Each case runs as a whole program, so the
// exit code and the exit procedures are those of a real run.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "session/exits.h"
#include "session/state.h"
#include "session_fixture.h"
#include "support/text.h"

namespace {

using namespace session;
using session_test::Cells;
using session_test::ReadWholeFile;
using session_test::WriteWholeFile;

// Every test here starts in a fresh game directory as the current directory, with the caller JOHN
// SMITH logged on locally and reports to standard error captured by the fixture.
class Exits : public session_test::GameDir {};

// The run's argument list: the program name, the config file and "/L", ending in a null; RunBody
// passes 3 as its count.
char* kArgs[] = {const_cast<char*>("qorkeno"), const_cast<char*>("QORKENO.CFG"), const_cast<char*>("/L"), nullptr};

// Runs `body` as a whole program and returns the code the run ended with, so exit procedures added
// inside the body run as they would at a real end.
int RunBody(void (*body)(int, char**)) { return platform::RunProgram(body, 3, kArgs); }

// Builds a lock record: byte 0 holds the name's length and the name follows, zero-padded to 41
// bytes. "MARY JONES" gives byte 10, ten letters and 30 zeros. A name over 40 characters would
// make the record longer than 41 bytes, so callers cut it to 40 first.
std::string LockRecord(std::string_view name) {
  std::string record(41, '\0');
  record[0] = static_cast<char>(name.size());
  record.replace(1, name.size(), name);
  return record;
}

// Looks in the current directory, which is the test's game directory.
bool LockExists() { return std::filesystem::exists("QORKENO.USE"); }

// The run of another caller, holding the lock file it left.
struct LiveHolder {
  // The handle that holds byte 0 locked for as long as this object lives.
  platform::DosFile file;
  // Opens the file with no sharing denied, so the game's own open still succeeds. The lock on the
  // first byte is what makes the game see a live run and refuse.
  LiveHolder() {
    platform::OpenFile(file, "QORKENO.USE", platform::openmode::ReadWriteDenyNone);
    EXPECT_TRUE(platform::LockRange(file, 0, 1));
  }
  // Runs at scope end, after the checks on the refused run have read the file and the screen.
  ~LiveHolder() { platform::AbandonFile(file); }
};

// Numbers without a text of their own, such as 7 and 0, all give "Unknown Error.".
TEST_F(Exits, ErrorTexts) {
  EXPECT_EQ(ErrorText(2), "File not found.");
  EXPECT_EQ(ErrorText(18), "No More Files.");
  EXPECT_EQ(ErrorText(101), "Disk write error.");
  EXPECT_EQ(ErrorText(162), "Hardware failure.");
  EXPECT_EQ(ErrorText(216), "General Protection fault.");
  EXPECT_EQ(ErrorText(7), "Unknown Error.");
  EXPECT_EQ(ErrorText(0), "Unknown Error.");
}

// Each run ends through RunTimeError with ExitHandler installed, so the exit code equals the error
// number. The report has two lines. The first right-aligns the number in three columns, so 2 shows
// as "  2". The second adds a class prefix to the text: DOS for 2 and 9, I/O for 101, CRITICAL for
// 152 and 204, and none for 99.
TEST_F(Exits, RunTimeErrorReportOnTheLocalScreenAndStandardError) {
  struct Case {
    int number;
    const char* first;
    const char* second;
  };
  // Static because the body is a lambda without captures, passed as a function pointer, so it
  // cannot capture `c` and reads this value instead.
  static int number;
  for (const Case& c : {Case{2, "Program terminated with error number   2.", "DOS ERROR: File not found."},
                        Case{101, "Program terminated with error number 101.", "I/O ERROR: Disk write error."},
                        Case{9, "Program terminated with error number   9.", "DOS ERROR: Unknown Error."},
                        Case{152, "Program terminated with error number 152.", "CRITICAL ERROR: Drive not ready."},
                        Case{204, "Program terminated with error number 204.",
                             "CRITICAL ERROR: Invalid pointer operation."},
                        Case{99, "Program terminated with error number  99.", "Unknown Error."}}) {
    std::string console;
    platform::CaptureConsoleForTest(&console);
    // A colour other than the report's own, so the check on the 0x07 attribute shows that the
    // handler sets its colour itself.
    platform::Screen.attr = 0x1E;
    number = c.number;
    EXPECT_EQ(RunBody([](int, char**) {
                platform::AddExitProc(ExitHandler);
                platform::RunTimeError(number);
              }),
              c.number);
    EXPECT_EQ(Cells(1, 1, 41), c.first);
    EXPECT_EQ(platform::RowText(2).substr(0, std::string(c.second).size()), c.second);
    EXPECT_EQ(platform::CellAt(1, 1).attr, 0x07);
    // The third row stays blank because the report is exactly two lines.
    EXPECT_EQ(Cells(3, 1, 80), std::string(80, ' '));
    // Standard error gets the same two lines, each ending in a newline.
    EXPECT_EQ(console, std::string(c.first) + "\n" + c.second + "\n");
  }
}

// An end through EndProgram, with no run-time error, makes the handler write nothing to the
// console or the screen, though the code is 2.
TEST_F(Exits, OrdinaryEndsReportNothing) {
  std::string console;
  platform::CaptureConsoleForTest(&console);
  EXPECT_EQ(RunBody([](int, char**) {
              platform::AddExitProc(ExitHandler);
              platform::EndProgram(2);
            }),
            2);
  EXPECT_EQ(console, "");
  EXPECT_EQ(Cells(1, 1, 7), "       ");
}

// The name is 50 characters, and the record keeps only the first 40. With no file there
// beforehand, nothing is taken over.
TEST_F(Exits, TakeLockWritesTheCallersName) {
  door::DoorSession.UserName = "Johnathan Quincy Adams-Worthington Smithsonian III";  // 50 characters
  EXPECT_EQ(RunBody([](int, char**) {
              platform::AddExitProc(ExitHandler);
              EXPECT_FALSE(TakeLock().takenOver);
              EXPECT_EQ(ReadWholeFile("QORKENO.USE"), LockRecord(door::DoorSession.UserName.substr(0, 40)));
            }),
            0);
  EXPECT_FALSE(LockExists());  // the holder's end removes it
}

// The refused run never returns from TakeLock, so ADD_FAILURE is not reached, and it ends with
// code 1. The holder's record stays as it was. The refusal shows the stored "MARY JONES" in mixed
// case as "Mary Jones".
TEST_F(Exits, LockedGameRefusesWithCodeOne) {
  WriteWholeFile("QORKENO.USE", LockRecord("MARY JONES"));
  LiveHolder holder;
  EXPECT_EQ(RunBody([](int, char**) {
              platform::AddExitProc(ExitHandler);
              TakeLock();
              ADD_FAILURE() << "the second caller got in";
            }),
            1);
  EXPECT_EQ(ReadWholeFile("QORKENO.USE"), LockRecord("MARY JONES"));
  // Each refusal line is centred in 79 columns.
  auto centred = [](std::string_view t) { return support::FitCenter(t, 79, ' '); };
  EXPECT_EQ(Cells(3, 1, 79), centred("Only one person can play QOR Keno at a time."));
  EXPECT_EQ(Cells(4, 1, 79), centred("Mary Jones is currently playing the game."));
  EXPECT_EQ(Cells(5, 1, 79), centred("Please try again later.  Thank you for your patience."));
  EXPECT_EQ(Cells(8, 1, 79), centred("Returning you to The Test BBS"));
  // "Returning you to The Test BBS" is 29 characters, so centring in 79 columns leaves 25 spaces
  // before it, and the text spans columns 26 to 54. Column 30 falls inside it.
  EXPECT_EQ(platform::CellAt(30, 8).attr, 0x0E);
  EXPECT_EQ(platform::Screen.row, 13);
}

TEST_F(Exits, ABadLockRecordShowsWhatItHolds) {
  // An empty file (its holder still writing) and a length beyond the name field.
  for (const std::string& content : {std::string(), std::string("\xFF") + "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRST"}) {
    // A held file whose content cannot be read as a record still refuses with code 1 and is left
    // byte for byte as it was.
    WriteWholeFile("QORKENO.USE", content);
    LiveHolder holder;
    EXPECT_EQ(RunBody([](int, char**) {
                platform::AddExitProc(ExitHandler);
                TakeLock();
              }),
              1);
    EXPECT_EQ(ReadWholeFile("QORKENO.USE"), content);
  }
  // The screen is that of the last case only. Its length byte of 255 exceeds the 40-character name
  // field, so 40 letters are shown, in mixed case.
  EXPECT_NE(Cells(4, 1, 79).find(" is currently playing the game."), std::string::npos);
  EXPECT_NE(Cells(4, 1, 79).find("Abcdefghijklmnopqrstuvwxyzabcdefghijklmn is"), std::string::npos);
}

// A lock file no run holds was left by a run that ended without removing it
// (killed, a crash): the caller takes it over, learns whose it was, and plays;
// the end removes it as usual. An older version's file, empty or half a
// record alike.
TEST_F(Exits, LockFileNobodyHoldsIsTakenOver) {
  // Static so that the lambda without captures can store TakeLock's result for the checks made
  // after the run.
  static LockTaken taken;
  const struct {
    std::string content;
    const char* holder;
  } cases[] = {{LockRecord("MARY JONES"), "MARY JONES"}, {"", ""}, {LockRecord("MARY JONES").substr(0, 5), "MARY"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holder);
    WriteWholeFile("QORKENO.USE", c.content);
    // Reset each time so that a run which never reaches TakeLock cannot pass on the previous
    // case's result.
    taken = LockTaken{};
    EXPECT_EQ(RunBody([](int, char**) {
                platform::AddExitProc(ExitHandler);
                taken = TakeLock();
                // The file now holds the new caller's record, with the name from the fixture's
                // logon.
                EXPECT_EQ(ReadWholeFile("QORKENO.USE"), LockRecord("JOHN SMITH"));
              }),
              0);
    EXPECT_TRUE(taken.takenOver);
    EXPECT_EQ(taken.formerHolder, c.holder);
    EXPECT_FALSE(LockExists());
  }
}

// A directory at the lock's path ends the run with code 5, and the directory is left standing.
TEST_F(Exits, LockFileThatIsADirectoryEndsTheRunWithError5) {
  std::filesystem::create_directory("QORKENO.USE");
  EXPECT_EQ(RunBody([](int, char**) {
              platform::AddExitProc(ExitHandler);
              TakeLock();
            }),
            5);
  EXPECT_TRUE(std::filesystem::is_directory("QORKENO.USE"));
}

// An error before TakeLock must leave another caller's record in place: only a run that took the
// lock removes it at the end.
TEST_F(Exits, AnotherCallersLockSurvivesAnEndBeforeTakingIt) {
  WriteWholeFile("QORKENO.USE", LockRecord("MARY JONES"));
  EXPECT_EQ(RunBody([](int, char**) {
              platform::AddExitProc(ExitHandler);
              platform::RunTimeError(5);  // e.g. the high-score file, before the lock is taken
            }),
            5);
  EXPECT_TRUE(LockExists());
}

// Code 1 from an error after the lock was taken still removes the lock, unlike a refusal, which
// also ends with 1.
TEST_F(Exits, TheHoldersLockGoesEvenWithErrorOne) {
  EXPECT_EQ(RunBody([](int, char**) {
              platform::AddExitProc(ExitHandler);
              TakeLock();
              platform::RunTimeError(1);
            }),
            1);
  EXPECT_FALSE(LockExists());
}

// The box spans rows 9 to 14 and columns 13 to 68, 56 cells in all. The top row is a side bar, 20
// upper halves, the 13-character title, 21 upper halves and an end bar (1+20+13+21+1 = 56). The
// bottom row is a side bar, 54 lower halves and an end bar.
TEST_F(Exits, FatalErrorShowsTheBoxAndEndsWithTwo) {
  EXPECT_EQ(RunBody([](int, char**) {
              platform::AddExitProc(ExitHandler);
              TakeLock();
              FatalError("Config File Error! - Log File");
            }),
            2);
  EXPECT_FALSE(LockExists());
  const std::string side = "▐"_cp, end = "▌"_cp, up = "▀"_cp, down = "▄"_cp;
  std::string top = side, bottom = side;
  for (int i = 0; i < 20; ++i) top += up;
  top += "   ERROR!!!  ";
  for (int i = 0; i < 21; ++i) top += up;
  for (int i = 0; i < 54; ++i) bottom += down;
  EXPECT_EQ(Cells(9, 13, 56), top + end);
  EXPECT_EQ(Cells(10, 13, 56), side + std::string(54, ' ') + end);
  EXPECT_EQ(Cells(11, 13, 56), side + support::FitCenter("Config File Error! - Log File", 54, ' ') + end);
  EXPECT_EQ(Cells(12, 13, 56), side + std::string(54, ' ') + end);
  EXPECT_EQ(Cells(13, 13, 56), std::string("▐         PLEASE INFORM THE SYSOP OF THIS ERROR        ▌"_cp));
  EXPECT_EQ(Cells(14, 13, 56), bottom + end);
  // Both corners carry 0x4E, the box's colour.
  EXPECT_EQ(platform::CellAt(13, 9).attr, 0x4E);
  EXPECT_EQ(platform::CellAt(68, 14).attr, 0x4E);
  // The goodbye line sits on row 16 below the box, in 0x0B, and the cursor ends on row 17.
  EXPECT_EQ(Cells(16, 1, 79), support::FitCenter("Returning you to The Test BBS", 79, ' '));
  EXPECT_EQ(platform::CellAt(30, 16).attr, 0x0B);
  EXPECT_EQ(platform::Screen.row, 17);
}

// No exit procedure is added here. The message goes to standard error after "qorkeno: ", the
// program name from the first argument.
TEST_F(Exits, FatalErrorSeenByNoOneIsWrittenToStandardError) {
  std::string console;
  platform::CaptureConsoleForTest(&console);
  EXPECT_EQ(RunBody([](int, char**) { FatalError("Error trying to lock user record number: 0"); }), 2);
  platform::CaptureConsoleForTest(nullptr);
  EXPECT_EQ(console, "qorkeno: Error trying to lock user record number: 0\n");
}

// A message of 74 characters loses 10 from each end to fit the 54-column field. The 54 'm's fill
// row 11 from column 14, just inside the side bar.
TEST_F(Exits, FatalErrorKeepsTheMiddleOfALongMessage) {
  EXPECT_EQ(RunBody([](int, char**) { FatalError(std::string(10, '<') + std::string(54, 'm') + std::string(10, '>')); }), 2);
  EXPECT_EQ(Cells(11, 14, 54), std::string(54, 'm'));
}

// RefuseNoAnsi ends the run with code 2 and the lock is removed. Its text names the sysop and the
// BBS from DoorSession.
TEST_F(Exits, RefuseNoAnsi) {
  EXPECT_EQ(RunBody([](int, char**) {
              platform::AddExitProc(ExitHandler);
              TakeLock();
              RefuseNoAnsi();
            }),
            2);
  EXPECT_FALSE(LockExists());
  auto centred = [](std::string_view t) { return support::FitCenter(t, 79, ' '); };
  EXPECT_EQ(Cells(3, 1, 79), centred("Your communications program does not support ANSI controls."));
  EXPECT_EQ(Cells(4, 1, 79), centred("QOR Keno needs ANSI control in order to work."));
  EXPECT_EQ(Cells(5, 1, 79), centred("If you have questions about this, please leave a message"));
  EXPECT_EQ(Cells(6, 1, 79), centred("for the sysop, Sam Sysop"));
  EXPECT_EQ(Cells(9, 1, 79), centred("Returning you to The Test BBS"));
}

// CheckFileSharing returns normally in the temporary directory, so the run ends with 0.
TEST_F(Exits, FileSharingIsThereInAnOrdinaryDirectory) {
  EXPECT_EQ(RunBody([](int, char**) { CheckFileSharing(); }), 0);
}

}  // namespace
