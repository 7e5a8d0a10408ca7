#include "flow/screens.h"

#include <string>

#include "door/io/keys.h"
#include "door/io/output.h"
#include "door/io/door_session.h"
#include "platform/cp437.h"
#include "session/config.h"
#include "session/log.h"
#include "session/prompts.h"
#include "session/state.h"
#include "support/text.h"
#include "support/textfile.h"

namespace flow {

namespace {

// The product name in line-drawing letters, 39 characters a row; the title
// screen puts 8 blanks before it, the menu 3.
constexpr auto kLogoTop = "╓──┐  ╓──┐ ╓──┐    ╥ ┌┘ ╥──┐ ╓──┐ ╓──┐ "_cp;
constexpr auto kLogoMiddle = "║  │  ║  │ ╟─┬┘    ╟─┤  ╟─   ║  │ ║  │ "_cp;
constexpr auto kLogoBottom = "╙──┼─ ╙──┘ ╨ └─    ╨ └┐ ╨──┘ ╨  ┴ ╙──┘ "_cp;
constexpr std::string_view kLogo[3] = {kLogoTop, kLogoMiddle, kLogoBottom};

std::string S(std::string_view text) { return std::string(text); }

std::string Repeat(std::string_view glyph, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += glyph;
  return out;
}

}  // namespace

void TitleScreen() {
  session::ApplyColor(15, 0);
  door::io::ClearScreen();
  session::PrintAt(10, 1, 15, 0, "QOR Keno is in its early developmental stages right now.");
  session::PrintAt(10, 2, 15, 0, "What you are seeing is an early version that will change");
  session::PrintAt(10, 3, 15, 0, "quickly as features are added and bugs fixed.  It is basically");
  session::PrintAt(10, 4, 15, 0, "functional, but you may encounter some problems.  If you have any");
  session::PrintAt(10, 5, 15, 0, "comments, problems or questions, please leave a comment to the sysop");
  for (int i = 0; i < 3; ++i) session::PrintAt(13, 7 + i, 11, 0, std::string(8, ' ') + std::string(kLogo[i]));
  session::PrintAt(13, 10, 11, 0, S("▐"_cp) + Repeat("▀"_cp, 54) + S("▌"_cp));
  for (int row : {11, 12, 13, 14, 15, 17}) {
    session::PrintAt(13, row, 11, 0, "▐"_cp);
    session::PrintAt(68, row, 11, 0, "▌"_cp);
  }
  session::PrintAt(13, 16, 11, 0, S("▐"_cp) + Repeat("─"_cp, 54) + S("▌"_cp));
  session::PrintAt(13, 18, 11, 0, S("▐"_cp) + Repeat("▄"_cp, 54) + S("▌"_cp));
  session::PrintAt(13, 20, 9, 0, support::FitCenter(support::TrimChar('B', ' ', session::GameConfig.DonatedBy), 56, ' '));
  session::PrintAt(14, 22, 11, 0, Repeat("▀"_cp, 54));
  session::PrintAt(14, 11, 10, 0, support::FitCenter(session::kTitle, 54, ' '));
  session::PrintAt(22, 17, 15, 0, "Copyright (C) 1994 QOR Software");
  session::PrintAt(28, 23, 15, 0, "*");
  session::PrintAt(29, 23, 11, 0, " Press a key to continue ");
  session::PrintAt(54, 23, 15, 0, "*");
  door::io::ReadKey();
}

MenuItem MainMenu() {
  session::ApplyColor(15, 0);
  door::io::ClearScreen();
  for (int i = 0; i < 3; ++i) session::PrintAt(17, 4 + i, 15, 0, std::string(3, ' ') + std::string(kLogo[i]));

  // Top and left edges in white, right and bottom edges in black: a raised box.
  session::PrintAt(17, 8, 15, 3, S("┌"_cp) + Repeat("─"_cp, 45));
  session::PrintAt(63, 8, 0, 3, "┐"_cp);
  session::PrintAt(17, 9, 15, 3, "│ ╓─╥─┐ ╓──┐ ─╥─ ╓──┐    ╓─╥─┐ ╥──┐ ╓──┐ ╥  ┬ "_cp);
  session::PrintAt(63, 9, 0, 3, "│"_cp);
  session::PrintAt(17, 10, 15, 3, "│ ║ ║ │ ╟──┤  ║  ║  │    ║ ║ │ ╟─   ║  │ ║  │ "_cp);
  session::PrintAt(63, 10, 0, 3, "│"_cp);
  session::PrintAt(17, 11, 15, 3, "│ ╨ ╨ ┴ ╨  ┴ ─╨─ ╨  ┴    ╨ ╨ ┴ ╨──┘ ╨  ┴ ╙──┘ "_cp);
  session::PrintAt(63, 11, 0, 3, "│"_cp);
  session::PrintAt(17, 12, 15, 3, S("│ "_cp) + Repeat("▀"_cp, 43) + " ");
  session::PrintAt(63, 12, 0, 3, "│"_cp);
  struct Item {
    const char* key;
    const char* text;
  };
  constexpr Item kItems[4] = {
      {"P", "] lay QOR Keno"}, {"H", "] igh Scores"}, {"I", "] nstructions"}, {"Q", "] uit QOR Keno"}};
  for (int i = 0; i < 4; ++i) {
    session::PrintAt(17, 13 + i, 15, 3, "│         ["_cp);
    session::PrintAt(28, 13 + i, 14, 3, kItems[i].key);
    session::PrintAt(29, 13 + i, 15, 3, support::FitLeft(kItems[i].text, 34, ' '));
    session::PrintAt(63, 13 + i, 0, 3, "│"_cp);
  }
  session::PrintAt(17, 17, 15, 3, S("│"_cp) + std::string(45, ' '));
  session::PrintAt(63, 17, 0, 3, "│"_cp);
  session::PrintAt(17, 18, 15, 3, "│ ══════  Please Choose P, H, I, or Q  ══════ "_cp);
  session::PrintAt(63, 18, 0, 3, "│"_cp);
  session::PrintAt(17, 19, 15, 3, "└"_cp);
  session::PrintAt(18, 19, 0, 3, Repeat("─"_cp, 45) + S("┘"_cp));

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
