/*
 * Draws the title screen and the main menu from a shared three-row line-drawing logo, placing
 * every piece at a fixed column and row with session::PrintAt. Both screens first set white on
 * black and clear, so a caller needs no set-up. TitleScreen shows a notice, the logo and a framed
 * title box with the donor line, then waits for one key. MainMenu draws the logo over a raised
 * cyan box of four items and reads keys until one of them is chosen.
 */
#include "flow/screens.h"

#include <string>

#include "door/io/keys.h"
#include "door/io/output.h"
#include "door/io/door_session.h"
#include "platform/color.h"
#include "platform/cp437.h"
#include "session/config.h"
#include "session/log.h"
#include "session/prompts.h"
#include "session/state.h"
#include "support/text.h"
#include "support/textfile.h"

namespace flow {

using platform::Color;

namespace {

// The product name in line-drawing letters, 39 characters a row; the title
// screen puts 8 blanks before it, the menu 3.
constexpr auto kLogoTop = "╓──┐  ╓──┐ ╓──┐    ╥ ┌┘ ╥──┐ ╓──┐ ╓──┐ "_cp;
constexpr auto kLogoMiddle = "║  │  ║  │ ╟─┬┘    ╟─┤  ╟─   ║  │ ║  │ "_cp;
constexpr auto kLogoBottom = "╙──┼─ ╙──┘ ╨ └─    ╨ └┐ ╨──┘ ╨  ┴ ╙──┘ "_cp;
constexpr std::string_view kLogo[3] = {kLogoTop, kLogoMiddle, kLogoBottom};

// Turns a glyph view into a std::string so it can start a chain of + joins.
std::string S(std::string_view text) { return std::string(text); }

// Appends the glyph count times; a count of zero or less gives an empty string.
std::string Repeat(std::string_view glyph, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += glyph;
  return out;
}

}  // namespace

void TitleScreen() {
  session::ApplyColor(Color::White, Color::Black);
  door::io::ClearScreen();
  session::PrintAt(10, 1, Color::White, Color::Black, "QOR Keno is in its early developmental stages right now.");
  session::PrintAt(10, 2, Color::White, Color::Black, "What you are seeing is an early version that will change");
  session::PrintAt(10, 3, Color::White, Color::Black, "quickly as features are added and bugs fixed.  It is basically");
  session::PrintAt(10, 4, Color::White, Color::Black, "functional, but you may encounter some problems.  If you have any");
  session::PrintAt(10, 5, Color::White, Color::Black, "comments, problems or questions, please leave a comment to the sysop");
  // Eight blanks at column 13 put the 39-wide logo in columns 21 to 59.
  for (int i = 0; i < 3; ++i) session::PrintAt(13, 7 + i, Color::LightCyan, Color::Black, std::string(8, ' ') + std::string(kLogo[i]));
  // The 54 glyphs fill columns 14 to 67, between the sides at 13 and 68.
  session::PrintAt(13, 10, Color::LightCyan, Color::Black, S("▐"_cp) + Repeat("▀"_cp, 54) + S("▌"_cp));
  // Row 16 is the divider and row 18 the bottom, so only these rows get bare sides here.
  for (int row : {11, 12, 13, 14, 15, 17}) {
    session::PrintAt(13, row, Color::LightCyan, Color::Black, "▐"_cp);
    session::PrintAt(68, row, Color::LightCyan, Color::Black, "▌"_cp);
  }
  session::PrintAt(13, 16, Color::LightCyan, Color::Black, S("▐"_cp) + Repeat("─"_cp, 54) + S("▌"_cp));
  session::PrintAt(13, 18, Color::LightCyan, Color::Black, S("▐"_cp) + Repeat("▄"_cp, 54) + S("▌"_cp));
  // Centred in 56 columns from column 13, so it spans the box's full width, 13 to 68.
  session::PrintAt(13, 20, Color::LightBlue, Color::Black, support::FitCenter(support::TrimChar(support::Trim::Both, ' ', session::GameConfig.DonatedBy), 56, ' '));
  session::PrintAt(14, 22, Color::LightCyan, Color::Black, Repeat("▀"_cp, 54));
  // Written after the sides, in the 54 columns inside them.
  session::PrintAt(14, 11, Color::LightGreen, Color::Black, support::FitCenter(session::kTitle, 54, ' '));
  session::PrintAt(22, 17, Color::White, Color::Black, "Copyright (C) 1994 QOR Software");
  // The text is 25 characters wide (columns 29 to 53), so the stars sit at 28 and 54.
  session::PrintAt(28, 23, Color::White, Color::Black, "*");
  session::PrintAt(29, 23, Color::LightCyan, Color::Black, " Press a key to continue ");
  session::PrintAt(54, 23, Color::White, Color::Black, "*");
  // Any key continues; the key itself is not used.
  door::io::ReadKey();
}

MenuItem MainMenu() {
  session::ApplyColor(Color::White, Color::Black);
  door::io::ClearScreen();
  // Three blanks at column 17 put the logo in columns 20 to 58.
  for (int i = 0; i < 3; ++i) session::PrintAt(17, 4 + i, Color::White, Color::Black, std::string(3, ' ') + std::string(kLogo[i]));

  // Top and left edges in white, right and bottom edges in black: a raised box.
  session::PrintAt(17, 8, Color::White, Color::Cyan, S("┌"_cp) + Repeat("─"_cp, 45));
  // The box spans columns 17 to 63: "┌" at 17 and 45 "─" in 18 to 62 leave 63 for the corner.
  session::PrintAt(63, 8, Color::Black, Color::Cyan, "┐"_cp);
  session::PrintAt(17, 9, Color::White, Color::Cyan, "│ ╓─╥─┐ ╓──┐ ─╥─ ╓──┐    ╓─╥─┐ ╥──┐ ╓──┐ ╥  ┬ "_cp);
  session::PrintAt(63, 9, Color::Black, Color::Cyan, "│"_cp);
  session::PrintAt(17, 10, Color::White, Color::Cyan, "│ ║ ║ │ ╟──┤  ║  ║  │    ║ ║ │ ╟─   ║  │ ║  │ "_cp);
  session::PrintAt(63, 10, Color::Black, Color::Cyan, "│"_cp);
  session::PrintAt(17, 11, Color::White, Color::Cyan, "│ ╨ ╨ ┴ ╨  ┴ ─╨─ ╨  ┴    ╨ ╨ ┴ ╨──┘ ╨  ┴ ╙──┘ "_cp);
  session::PrintAt(63, 11, Color::Black, Color::Cyan, "│"_cp);
  session::PrintAt(17, 12, Color::White, Color::Cyan, S("│ "_cp) + Repeat("▀"_cp, 43) + " ");
  session::PrintAt(63, 12, Color::Black, Color::Cyan, "│"_cp);
  struct Item {
    const char* key;
    const char* text;
  };
  constexpr Item kItems[4] = {
      {"P", "] lay QOR Keno"}, {"H", "] igh Scores"}, {"I", "] nstructions"}, {"Q", "] uit QOR Keno"}};
  for (int i = 0; i < 4; ++i) {
    // This prefix is 11 characters (columns 17 to 27), so the key falls in 28 and the 34-wide text
    // in 29 to 62.
    session::PrintAt(17, 13 + i, Color::White, Color::Cyan, "│         ["_cp);
    session::PrintAt(28, 13 + i, Color::Yellow, Color::Cyan, kItems[i].key);
    session::PrintAt(29, 13 + i, Color::White, Color::Cyan, support::FitLeft(kItems[i].text, 34, ' '));
    session::PrintAt(63, 13 + i, Color::Black, Color::Cyan, "│"_cp);
  }
  session::PrintAt(17, 17, Color::White, Color::Cyan, S("│"_cp) + std::string(45, ' '));
  session::PrintAt(63, 17, Color::Black, Color::Cyan, "│"_cp);
  session::PrintAt(17, 18, Color::White, Color::Cyan, "│ ══════  Please Choose P, H, I, or Q  ══════ "_cp);
  session::PrintAt(63, 18, Color::Black, Color::Cyan, "│"_cp);
  // Only the corner is white; the bottom edge from column 18 on is black, like the right edge.
  session::PrintAt(17, 19, Color::White, Color::Cyan, "└"_cp);
  session::PrintAt(18, 19, Color::Black, Color::Cyan, Repeat("─"_cp, 45) + S("┘"_cp));

  for (;;) {
    switch (session::FreshKey().ch) {
      case 'P': return MenuItem::Play;
      case 'H': return MenuItem::HighScores;
      case 'I': return MenuItem::Instructions;
      case 'Q': return MenuItem::Quit;
      default: break;  // any other key is asked again
    }
  }
}

}  // namespace flow
