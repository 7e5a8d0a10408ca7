// A local session as the sysop runs it from the README: `qorkeno QORKENO.CFG
// /L` in the demo game directory, on a terminal of 80 x 25.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/session_steps.h"

namespace e2e {
namespace {

// Types the caller's name at the first prompt in tmux and waits for the title
// screen.
void LogOnInTmux(TmuxSession& tmux) {
  ASSERT_TRUE(tmux.WaitForText("Please enter your name:"));
  tmux.Type("Jane Doe");
  tmux.Key("Enter");
  ASSERT_TRUE(tmux.WaitForText("Press a key to continue", 23)) << testing::PrintToString(tmux.Capture());
}

// The README's play path in tmux, as a sysop sees it: name, title, menu with
// the status line, the help file page by page, quit, closing screen, code 0.
TEST(ReadmePlayPath, MenuHelpAndQuitInTmux) {
  GameDir dir;
  TmuxSession tmux(LocalSession(dir));
  LogOnInTmux(tmux);
  if (HasFatalFailure()) return;
  EXPECT_NE(tmux.Row(11).find("QOR Keno v1.0"), std::string::npos);
  tmux.Type(" ");

  ASSERT_TRUE(tmux.WaitForText("Please Choose P, H, I, or Q", 18)) << testing::PrintToString(tmux.Capture());
  EXPECT_TRUE(dir.Exists("QORKENO.USE")) << "no single-player lock while playing";
  auto menu = tmux.Capture();
  EXPECT_NE(menu[23].find("Jane Doe"), std::string::npos) << menu[23];
  EXPECT_NE(menu[23].find("QOR Keno v1.0"), std::string::npos) << menu[23];
  EXPECT_NE(menu[24].find("(LOCAL)"), std::string::npos) << menu[24];
  EXPECT_NE(menu[24].find("Time Left :"), std::string::npos) << menu[24];
  Screen colours = tmux.ColourScreen();  // the status line is black on light grey
  for (int col : {2, 40, 79}) {
    EXPECT_EQ(colours.At(col, 24).fg, 0) << col << " " << testing::PrintToString(tmux.CaptureEscapes());
    EXPECT_EQ(colours.At(col, 24).bg, 7) << col;
  }

  // The help file QORKENO.HLP: 59 lines, pages of 21.
  tmux.Type("i");
  ASSERT_TRUE(tmux.WaitForText("[C]ontinue, [S]top, [N]onstop", 22)) << testing::PrintToString(tmux.Capture());
  EXPECT_EQ(tmux.Row(1).rfind(" ╔══════", 0), 0u) << tmux.Row(1);  // CP437 box drawing
  EXPECT_NE(tmux.Row(2).find("How to play on QOR Demo BBS"), std::string::npos);
  EXPECT_NE(tmux.Row(21).find("Other keys while you pick:"), std::string::npos);
  tmux.Type("c");
  ASSERT_TRUE(tmux.WaitForText("let the computer pick all eight spots", 1)) << testing::PrintToString(tmux.Capture());
  ASSERT_TRUE(tmux.WaitForText("[C]ontinue, [S]top, [N]onstop", 22));
  tmux.Key("Enter");  // Enter counts as C
  ASSERT_TRUE(tmux.WaitForText("Games per day and make-up days", 1)) << testing::PrintToString(tmux.Capture());
  ASSERT_TRUE(tmux.WaitForText("Press a key to continue...")) << testing::PrintToString(tmux.Capture());
  EXPECT_TRUE(tmux.WaitForText("winner and the all-time high scorer", 17));
  tmux.Type("x");

  ASSERT_TRUE(tmux.WaitForText("Please Choose P, H, I, or Q", 18)) << testing::PrintToString(tmux.Capture());
  tmux.Type("q");
  ASSERT_TRUE(tmux.WaitForText("Quit Now? [Y]es / [N]o", 21));
  tmux.Type("y");
  ASSERT_TRUE(tmux.WaitForText("Would You Like To View The Scores?", 23));
  tmux.Type("n");

  ExpectEnd(tmux, 0);
  EXPECT_TRUE(tmux.WaitForText("Thanks for Playing QOR Keno, Jane", 3)) << testing::PrintToString(tmux.Capture());
  EXPECT_TRUE(tmux.WaitForText("Returning you to QOR Demo BBS", 10));
  EXPECT_FALSE(dir.Exists("QORKENO.USE")) << "the lock file outlived the session";
}

// The colours the sysop sees: the status line in black on light grey, the
// menu box raised in white and black on cyan with yellow item keys.
TEST(LocalScreen, StatusLineAndMenuColours) {
  GameDir dir;
  Door door(LocalSession(dir));
  ReachMenu(door);
  if (HasFailure()) return;
  Screen s = door.screen();

  for (int col : {1, 2, 40, 80}) {
    for (int row : {24, 25}) {
      EXPECT_EQ(s.At(col, row).fg, 0) << col << "," << row;
      EXPECT_EQ(s.At(col, row).bg, 7) << col << "," << row;
    }
  }
  EXPECT_EQ(s.Row(24).substr(0, 10), " Jane Doe ");
  EXPECT_EQ(s.Row(24).find("QOR Keno v1.0"), 33u);  // column 34
  EXPECT_EQ(s.Row(25).find("(LOCAL)"), 51u);        // column 52

  EXPECT_EQ(s.At(17, 8).glyph, "┌");
  EXPECT_EQ(s.At(17, 8).fg, 15);
  EXPECT_EQ(s.At(17, 8).bg, 3);
  EXPECT_EQ(s.At(63, 8).glyph, "┐");
  EXPECT_EQ(s.At(63, 8).fg, 0);
  EXPECT_EQ(s.At(63, 8).bg, 3);
  EXPECT_EQ(s.At(28, 13).glyph, "P");
  EXPECT_EQ(s.At(28, 13).fg, 14);
  EXPECT_EQ(s.At(28, 13).bg, 3);
}

// The sysop's keys at the menu: Home shows the key list and back, F6 takes
// five minutes, F7 gives them back, F9 ends the door with exit code 0 and
// leaves the terminal as it was.
TEST(SysopKeys, HomeF6F7AndF9AtTheMenu) {
  GameDir dir;
  Door door(LocalSession(dir));
  ReachMenu(door);
  if (HasFailure()) return;
  ASSERT_TRUE(door.WaitForText("Time Left : 60", 25)) << door.Row(25);

  door.Send(kHome);
  ASSERT_TRUE(door.WaitForText("[F6] Take 5 Minutes", 24)) << door.Row(24);
  EXPECT_TRUE(door.WaitForText("[F9] Quit Door", 24));
  door.Send(kHome);
  ASSERT_TRUE(door.WaitForText("Time Left : 60", 25)) << door.Row(25);
  EXPECT_FALSE(door.screen().Contains("[F6]", 24));

  door.Send(kF6);
  EXPECT_TRUE(door.WaitForText("Time Left : 55", 25)) << door.Row(25);
  door.Send(kF7);
  EXPECT_TRUE(door.WaitForText("Time Left : 60", 25)) << door.Row(25);

  EndWithF9(door);
}

// Single-node mode: while one session holds QORKENO.USE, a second one in the
// same game directory is told who is playing and ends with exit code 1,
// leaving the lock to its holder; the holder's normal end removes it.
TEST(SingleNodeLock, SecondSessionIsRefusedWithExitCodeOne) {
  GameDir dir;
  Door first(LocalSession(dir));
  ReachMenu(first);
  if (HasFailure()) return;
  EXPECT_TRUE(dir.Exists("QORKENO.USE"));
  ExpectSecondCallerRefused(dir);
  if (HasFatalFailure()) return;

  QuitFromMenu(first);
  if (HasFatalFailure()) return;
  ExpectEnd(first, 0);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(dir.Exists("QORKENO.USE"));
}

// The sysop's window shrinks and grows back: while it is too small for the
// screen the door says so; once it is big enough again the door draws the
// whole picture, which the terminal had lost part of.
TEST(LocalScreen, SmallWindowGetsANoticeAndTheWholePictureAfter) {
  GameDir dir;
  TmuxSession tmux(LocalSession(dir));
  LogOnInTmux(tmux);
  if (HasFatalFailure()) return;
  tmux.Type(" ");
  ASSERT_TRUE(tmux.WaitForText("Please Choose P, H, I, or Q", 18)) << testing::PrintToString(tmux.Capture());
  const std::vector<std::string> menu = tmux.Capture();

  using Rows = std::vector<std::string>;
  ASSERT_TRUE(tmux.Resize(40, 10));
  EXPECT_TRUE(tmux.WaitFor([](const Rows& rows) { return rows.size() > 1 && rows[1] == "of at least 80 x 25."; }))
      << testing::PrintToString(tmux.Capture());
  EXPECT_EQ(tmux.Row(1), "QOR Keno needs a window");
  ASSERT_TRUE(tmux.Resize(kCols, kRows));
  EXPECT_TRUE(tmux.WaitFor([&](const Rows& rows) { return rows == menu; }))
      << testing::PrintToString(tmux.Capture()) << testing::PrintToString(menu);

  tmux.Key("F9");
  ExpectEnd(tmux, 0);
}

// The sysop's terminal goes away mid-session (a closed window, a dropped
// connection): the caller sat at it, so the call ends at once as at a loss of
// carrier, with exit code 0 and the lock file removed.
TEST(LocalScreen, TerminalThatHangsUpEndsTheCall) {
  GameDir dir;
  Door door(InGameDir(dir, {"QORKENO.CFG", "/L"}));  // no time faking: it would outlive the hang-up itself
  ReachMenu(door);
  if (HasFailure()) return;
  ASSERT_TRUE(dir.Exists("QORKENO.USE"));
  door.HangUp();
  ExpectEnd(door, 0, nullptr, 20000);
  EXPECT_FALSE(dir.Exists("QORKENO.USE"));
}

}  // namespace
}  // namespace e2e
