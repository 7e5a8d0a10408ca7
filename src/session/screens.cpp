/*
 * Draws the fixed screens: a title screen with a notice, the logo and a framed title box; a main
 * menu drawn as a raised box of four choices; and the high-score and instructions views, which log
 * the visit and then page a text file. Text goes out through PrintAt and ApplyColor, so a RIPscrip
 * terminal gets its positions and colours as ANSI text. The menu only records the key chosen in
 * SessionState and leaves acting on it to the caller. ShowTextFile opens the file with shared
 * access and no error checking, and pauses after each page.
 */
#include "session/screens.h"

#include <string>

#include "door/io/keys.h"
#include "door/io/output.h"
#include "door/setup/door_session.h"
#include "platform/cp437.h"
#include "session/config.h"
#include "session/log.h"
#include "session/prompts.h"
#include "session/state.h"
#include "support/text.h"
#include "support/textfile.h"

namespace session {

namespace {

// The product name in line-drawing letters, 39 characters a row; the title
// screen puts 8 blanks before it, the menu 3.
constexpr auto kLogoTop = "╓──┐  ╓──┐ ╓──┐    ╥ ┌┘ ╥──┐ ╓──┐ ╓──┐ "_cp;
constexpr auto kLogoMiddle = "║  │  ║  │ ╟─┬┘    ╟─┤  ╟─   ║  │ ║  │ "_cp;
constexpr auto kLogoBottom = "╙──┼─ ╙──┘ ╨ └─    ╨ └┐ ╨──┘ ╨  ┴ ╙──┘ "_cp;
// Listed top row first, so each screen loops i over 0 to 2 and draws row i at its first row plus
// i.
constexpr std::string_view kLogo[3] = {kLogoTop, kLogoMiddle, kLogoBottom};

// Makes a std::string from a glyph literal so that operator+ can join the pieces of a box edge.
std::string S(std::string_view text) { return std::string(text); }

// A count of 0 or less gives the empty text; the glyph is appended whole each time, whatever its
// length.
std::string Repeat(std::string_view glyph, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += glyph;
  return out;
}

std::string UserNameCapitalized() { return support::CapitalizeWords(door::DoorSession.UserName); }

}  // namespace

void TitleScreen() {
  ApplyColor(15, 0);
  door::io::ClearScreen();
  PrintAt(10, 1, 15, 0, "QOR Keno is in its early developmental stages right now.");
  PrintAt(10, 2, 15, 0, "What you are seeing is an early version that will change");
  PrintAt(10, 3, 15, 0, "quickly as features are added and bugs fixed.  It is basically");
  PrintAt(10, 4, 15, 0, "functional, but you may encounter some problems.  If you have any");
  PrintAt(10, 5, 15, 0, "comments, problems or questions, please leave a comment to the sysop");
  // 8 blanks and the 39-character row fill columns 13 to 59 on rows 7 to 9.
  for (int i = 0; i < 3; ++i) PrintAt(13, 7 + i, 11, 0, std::string(8, ' ') + std::string(kLogo[i]));
  // 1 + 54 + 1 characters from column 13 end at column 68, the column where the side rows put
  // their right edge.
  PrintAt(13, 10, 11, 0, S("▐"_cp) + Repeat("▀"_cp, 54) + S("▌"_cp));
  // Row 16 is left out because the divider drawn there carries its own edges.
  for (int row : {11, 12, 13, 14, 15, 17}) {
    PrintAt(13, row, 11, 0, "▐"_cp);
    PrintAt(68, row, 11, 0, "▌"_cp);
  }
  PrintAt(13, 16, 11, 0, S("▐"_cp) + Repeat("─"_cp, 54) + S("▌"_cp));
  PrintAt(13, 18, 11, 0, S("▐"_cp) + Repeat("▄"_cp, 54) + S("▌"_cp));
  PrintAt(13, 20, 9, 0, support::FitCenter(support::TrimChar('B', ' ', GameConfig.DonatedBy), 56, ' '));
  PrintAt(14, 22, 11, 0, Repeat("▀"_cp, 54));
  // Centred in 54 columns from column 14, which lies between the edges at 13 and 68.
  PrintAt(14, 11, 10, 0, support::FitCenter(kTitle, 54, ' '));
  PrintAt(22, 17, 15, 0, "Copyright (C) 1994 QOR Software");
  PrintAt(28, 23, 15, 0, "*");
  PrintAt(29, 23, 11, 0, " Press a key to continue ");
  PrintAt(54, 23, 15, 0, "*");
  // Unlike the menu, this takes the next key as it comes, without first discarding keys typed
  // ahead.
  door::io::ReadKey();
}

void MainMenu() {
  ApplyColor(15, 0);
  door::io::ClearScreen();
  for (int i = 0; i < 3; ++i) PrintAt(17, 4 + i, 15, 0, std::string(3, ' ') + std::string(kLogo[i]));

  // Top and left edges in white, right and bottom edges in black: a raised box.
  PrintAt(17, 8, 15, 3, S("┌"_cp) + Repeat("─"_cp, 45));
  // The top edge runs 46 characters from column 17, so the corner falls at 63.
  PrintAt(63, 8, 0, 3, "┐"_cp);
  PrintAt(17, 9, 15, 3, "│ ╓─╥─┐ ╓──┐ ─╥─ ╓──┐    ╓─╥─┐ ╥──┐ ╓──┐ ╥  ┬ "_cp);
  PrintAt(63, 9, 0, 3, "│"_cp);
  PrintAt(17, 10, 15, 3, "│ ║ ║ │ ╟──┤  ║  ║  │    ║ ║ │ ╟─   ║  │ ║  │ "_cp);
  PrintAt(63, 10, 0, 3, "│"_cp);
  PrintAt(17, 11, 15, 3, "│ ╨ ╨ ┴ ╨  ┴ ─╨─ ╨  ┴    ╨ ╨ ┴ ╨──┘ ╨  ┴ ╙──┘ "_cp);
  PrintAt(63, 11, 0, 3, "│"_cp);
  PrintAt(17, 12, 15, 3, S("│ "_cp) + Repeat("▀"_cp, 43) + " ");
  PrintAt(63, 12, 0, 3, "│"_cp);
  struct Item {
    const char* key;
    const char* text;
  };
  constexpr Item kItems[4] = {
      {"P", "] lay QOR Keno"}, {"H", "] igh Scores"}, {"I", "] nstructions"}, {"Q", "] uit QOR Keno"}};
  for (int i = 0; i < 4; ++i) {
    // 11 characters from column 17 put the bracket at 27 and the key at 28; the text, padded to 34
    // columns from 29, ends at 62, beside the edge at 63.
    PrintAt(17, 13 + i, 15, 3, "│         ["_cp);
    PrintAt(28, 13 + i, 14, 3, kItems[i].key);
    PrintAt(29, 13 + i, 15, 3, support::FitLeft(kItems[i].text, 34, ' '));
    PrintAt(63, 13 + i, 0, 3, "│"_cp);
  }
  PrintAt(17, 17, 15, 3, S("│"_cp) + std::string(45, ' '));
  PrintAt(63, 17, 0, 3, "│"_cp);
  PrintAt(17, 18, 15, 3, "│ ══════  Please Choose P, H, I, or Q  ══════ "_cp);
  PrintAt(63, 18, 0, 3, "│"_cp);
  PrintAt(17, 19, 15, 3, "└"_cp);
  PrintAt(18, 19, 0, 3, Repeat("─"_cp, 45) + S("┘"_cp));

  char key;
  do {
    // FreshKey upper-cases letters, so "p" is accepted as well as "P"; any other key is ignored.
    key = static_cast<char>(FreshKey().ch);
  } while (key != 'P' && key != 'H' && key != 'I' && key != 'Q');
  // Only recorded here: MainMenu returns nothing, and the caller reads the choice from
  // SessionState.
  SessionState.MenuChoice = key;
}

void ViewHighScores() {
  LogLine(true, "User " + UserNameCapitalized() + " viewed high scores");
  door::io::SetColor(15, 0);
  // The ANSI bulletin is preferred whatever the terminal: callers without
  // ANSI or RIPscrip were turned away at start-up.
  if (!GameConfig.AnsiBulletin.empty() && support::FileFound(GameConfig.AnsiBulletin))
    ShowTextFile(GameConfig.AnsiBulletin, 23);
  else if (!GameConfig.AsciiBulletin.empty() && support::FileFound(GameConfig.AsciiBulletin))
    ShowTextFile(GameConfig.AsciiBulletin, 23);
  // Reached also when neither bulletin is set and found; the screen is then not cleared and only
  // this prompt appears.
  door::io::SendText(support::FitCenter("Press a key to continue...", 79, ' '));
  door::io::ReadKey();
}

void ViewInstructions() {
  LogLine(true, "User " + UserNameCapitalized() + " viewed instructions");
  ApplyColor(15, 0);
  ShowTextFile("QORKENO.HLP", 21);
  door::io::SendLine("");
  door::io::SendText(support::FitCenter(" Press a key to continue...", 79, ' '));
  door::io::ReadKey();
}

void ShowTextFile(std::string_view name, int pageLines) {
  door::io::ClearScreen();
  // The count starts at 1 and rises after each line, so the pause comes after pageLines lines:
  // with 23, the 23rd line makes it 24.
  int lineCount = 1;
  support::SharedText file;
  support::AssignShared(file, name);
  if (name.empty() || !support::FileFound(name)) {
    // A missing file still gives a cleared screen and the More prompt, whose answer is ignored.
    AskMore();
    return;
  }
  // Read-only with deny-none sharing: another node may have the file open,
  // even for writing.
  support::OpenMode = 64;
  support::ResetShared(file);
  // Put back to 2 straight after the reset, so opens made elsewhere do not keep 64.
  support::OpenMode = 2;
  // A line that cannot be read ends the paging quietly; the error is not
  // reported to the caller.
  support::SetChecked(file, false);
  while (!support::Eof(file)) {
    const std::string line = support::ReadLineText(file);
    // The result is taken before the line is sent, so a partly read line is still shown before the
    // paging stops.
    const bool failed = support::IoResult(file) != 0;
    door::io::SendLine(line);
    if (failed) break;
    if (++lineCount > pageLines) {
      const char answer = AskMore();
      if (answer == 'S') break;
      // A new page is started for every answer other than S, and N also sets a limit no plausible
      // file reaches.
      if (answer == 'N') pageLines = 9999;
      door::io::ClearScreen();
      lineCount = 1;
    }
  }
  support::CloseShared(file);
  // Throws away any error the close kept on the unchecked file, so it is never raised.
  support::IoResult(file);
}

}  // namespace session
