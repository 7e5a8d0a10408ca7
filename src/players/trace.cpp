/*
 * Writes debug blocks to the activity log, and only when GameConfig.DebugOn is set. OpenBlock
 * opens the log for appending and writes a rule, the block's title and the current Player record's
 * summary. Each public writer then adds its own lines from SessionState and GameConfig and closes
 * the log.
 */
#include "players/trace.h"

#include <string>

#include "players/playerfile.h"
#include "session/config.h"
#include "session/log.h"
#include "session/state.h"
#include "support/text.h"

namespace players {

namespace {

std::string Number(std::int32_t n) { return support::LongToText(n); }

// The 67-character rule that opens each block and again the summary inside it.
std::string Dashes() { return support::RepeatChar(67, '-'); }

// The log file opened for a block (appended to, or created when missing) and
// the block's head: a rule, its title and the player summary. The block is
// whole in the file once it is closed.
void OpenBlock(support::SharedText& log, const std::string& title) {
  support::AssignShared(log, session::LogFileName());
  support::AppendShared(log);
  support::WriteLine(log, Dashes());
  support::WriteLine(log, title);
  WritePlayerSummary(log);
}

}  // namespace

void WritePlayerSummary(support::SharedText& log) {
  // The check is repeated here, so a direct call with a log the caller opened writes nothing when
  // debugging is off.
  if (!session::GameConfig.DebugOn) return;
  const PlayerRecord& p = Player;
  support::WriteLine(log, Dashes());
  support::WriteLine(log, "          User Name : " + p.firstName + " " + p.lastName);
  support::WriteLine(log, "       Last Date On : " + p.lastDateOn);
  support::WriteLine(log, "  Days Left Last On : " + Number(p.daysLeft));
  support::WriteLine(log, "  Total Days Played : " + Number(p.daysPlayed));
  support::WriteLine(log, "        Total Games : " + Number(p.totalGames));
  support::WriteLine(log, "        Total Money : " + Number(p.totalMoney));
  std::string dayNumbers, slots;
  // Slot 0 of the days table is never shown. Day 7 gives "  7" on the first line, and its slot
  // with 5 games left and none played gives "  5 0" on the second.
  for (int d = 1; d <= 31; ++d) {
    dayNumbers += support::FitRight(Number(d), 3, ' ');
    slots += "  " + Number(p.days[d].gamesLeft) + " " + Number(p.days[d].played);
  }
  support::WriteLine(log, dayNumbers);
  support::WriteLine(log, slots);
}

void WritePlayStatusTrace(PlayVerdict verdict) {
  if (!session::GameConfig.DebugOn) return;
  const session::SessionStateRecord& s = session::SessionState;
  const session::GameConfigRecord& config = session::GameConfig;
  support::SharedText log;
  OpenBlock(log, "Debug Info for Determining Play Status:");
  support::WriteLine(log, "       Current Date : " + s.TodayText);
  support::WriteLine(log, "               Date : " + session::DateText());
  support::WriteLine(log, "      Ext Start Day : " + Number(config.ExtraStartDay));
  support::WriteLine(log, "      Total Ext Day : " + Number(config.TotalExtraDays));
  // A verdict of NothingLeft shows both marks as true, TodaysGames shows both false, and any other
  // verdict shows only "No Play Today" as true.
  support::WriteLine(log, "      No Play Today : " + session::BoolText(verdict != PlayVerdict::TodaysGames));
  support::WriteLine(log, "               Done : " + session::BoolText(verdict == PlayVerdict::NothingLeft));
  support::CloseShared(log);
}

void WriteSaveTrace() {
  if (!session::GameConfig.DebugOn) return;
  const session::SessionStateRecord& s = session::SessionState;
  const session::GameConfigRecord& config = session::GameConfig;
  support::SharedText log;
  // The same summary follows this title, so it shows the record as it stands when the trace is
  // written.
  OpenBlock(log, "Debug Info at User Record Save Time:");
  support::WriteLine(log, "     Current Date : " + s.TodayText);
  support::WriteLine(log, "Current Play Date : " + Number(s.PlayDay));
  support::WriteLine(log, "Total Days Played : " + Number(s.DaysPlayed));
  support::WriteLine(log, "    Ext Start Day : " + Number(config.ExtraStartDay));
  support::WriteLine(log, "    Total Ext Day : " + Number(config.TotalExtraDays));
  support::CloseShared(log);
}

}  // namespace players
