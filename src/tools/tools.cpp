#include "tools/tools.h"

#include <string>
#include <vector>

#include "door/setup/startup.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/program.h"
#include "players/playerfile.h"
#include "scores/bulletins.h"
#include "scores/highscores.h"
#include "scores/maintenance.h"
#include "session/config.h"
#include "session/exits.h"
#include "session/log.h"
#include "session/state.h"
#include "support/text.h"
#include "tools/command.h"
#include "tools/report.h"

namespace tools {

namespace {

constexpr int kGameInUse = 1;
constexpr int kBadInput = 2;
constexpr int kDamagedFile = 3;
constexpr int kNotWritable = platform::dos::AccessDenied;

// The name the lock file holds while a tool changes the game: a caller
// turned away meanwhile reads "The Sysop is currently playing the game."
constexpr const char* kLockHolder = "THE SYSOP";

// Output is written in pieces of about this size.
constexpr std::size_t kOutputPiece = 1 << 16;

std::vector<std::string_view> ToolParams() {
  std::vector<std::string_view> params;
  for (int i = 2; i <= platform::ParamCount(); ++i) params.emplace_back(platform::ParamStr(i));
  return params;
}

// The message (code page 437) on standard error, then the end with `code`.
[[noreturn]] void Refuse(int code, std::string_view message) {
  platform::ConsoleMessage("qorkeno: " + std::string(message) + "\n");
  platform::EndProgram(code);
}

// The configuration: lines 6-12 and the multi-node line, with the text of
// the game's error box for a bad line; the run's date.
void ReadConfiguration() {
  platform::DosFile file;
  const std::string path = platform::ParamStr(1);
  if (const int rc = platform::TryOpen(file, path, platform::openmode::ReadOnlyDenyNone))
    Refuse(kBadInput, "cannot read the configuration file " + Quoted(platform::Utf8ToCp437(path)) + ": " +
                          std::string(session::ErrorText(rc)));
  platform::CloseFile(file);
  session::ReadMultiNodeSetting();
  if (const std::optional<std::string_view> bad = session::TryReadGameConfig()) Refuse(kBadInput, *bad);
  session::SessionState.TodayText = session::DateText();
  session::SessionState.PlayDay = static_cast<std::int16_t>(session::TodayDay());
}

// KENOUSER.DAT, when there is one, must be whole records: it is then open
// for reading (true). False when there is none.
bool CheckPlayerFile() {
  if (!players::OpenPlayerFileToRead()) return false;
  const std::int64_t bytes = players::PlayerFileBytes();
  if (bytes % players::kPlayerRecordSize != 0)
    Refuse(kDamagedFile, std::string(players::kPlayerFileName) + " is damaged: its " + std::to_string(bytes) +
                             " bytes are not whole records of " + std::to_string(players::kPlayerRecordSize) +
                             " bytes; nothing was changed");
  return true;
}

void CheckScoreFile() {
  if (scores::CheckHighScoreFile() == scores::ScoreFileState::Short)
    Refuse(kDamagedFile, "HISCORE.DAT is damaged: it is shorter than its " +
                             std::to_string(scores::kHighScoreRecordSize) + "-byte record; nothing was changed");
}

// Before a change: the directory can be written, and the game is held as
// the game holds it (the lock file in single-node mode; in multi-node mode
// the record locks, taken by each change).
void HoldGame() {
  if (!platform::DirectoryWritable("."))
    Refuse(kNotWritable, "the game directory (the current directory) cannot be written; nothing was changed");
  if (session::GameConfig.MultiNode) {
    if (!platform::RecordLockingWorks())
      Refuse(kBadInput, "record locks do not work in the game directory, and multi-node mode needs them");
    return;
  }
  const session::GameLock lock = session::ClaimGameLock(kLockHolder);
  if (lock.claim == platform::LockFileClaim::Held)
    Refuse(kGameInUse, support::CapitalizeWords(lock.holder) +
                           " is in the game (QORKENO.USE); nothing was changed, try again later");
}

void Write(std::string_view utf8) { platform::WriteStandardOutput(utf8); }

// The record the game finds for `name` ("#N": record N). Refuses a name that
// matches no player, or more than one.
std::int32_t RecordFor(const std::string& name) {
  if (name.size() > 1 && name[0] == '#' && name.find_first_not_of("0123456789", 1) == std::string::npos) {
    const std::int64_t records = players::PlayerFileBytes() / players::kPlayerRecordSize;
    const std::int64_t n = name.size() <= 11 ? std::stoll(name.substr(1)) : 0;
    if (n < 1 || n >= records)
      Refuse(kBadInput, "there is no record " + name.substr(1) + " (records 1 to " + std::to_string(records - 1) +
                            "); nothing was changed");
    return static_cast<std::int32_t>(n);
  }
  const std::vector<std::int32_t> found =
      players::RecordsOf(players::KeyOf(door::FirstNameOf(name), door::LastNameOf(name)));
  if (found.empty()) Refuse(kBadInput, "no player matches " + Quoted(name) + "; nothing was changed");
  if (found.size() > 1) {
    std::string numbers;
    for (const std::int32_t n : found) numbers += (numbers.empty() ? "" : ", ") + std::to_string(n);
    Refuse(kBadInput, std::to_string(found.size()) + " players match " + Quoted(name) + " (records " + numbers +
                          "); name one as #N; nothing was changed");
  }
  return found.front();
}

void Maintenance() {
  if (CheckPlayerFile()) players::ClosePlayerFile();
  CheckScoreFile();
  HoldGame();
  players::OpenPlayerFile();
  players::LockPlayerHeader();
  players::DropLeftoverCopy();
  scores::LoadHighScores();
  const scores::PassesDone done = scores::RunMaintenance(scores::Progress::Silent);
  // The bulletins from HISCORE.DAT as it stands, no caller ranked in.
  scores::LockStandings();
  scores::LoadHighScores();
  scores::RewriteBulletins();
  scores::UnlockStandings();
  players::UnlockPlayerHeader();
  players::ClosePlayerFile();

  std::string summary;
  if (done.daily) summary += "Daily maintenance done; ";
  if (done.monthly) summary += done.daily ? "monthly maintenance done; " : "Monthly maintenance done; ";
  if (summary.empty()) summary = "No maintenance due; ";
  Write(summary + "bulletins written.\n");
}

void Players(Format format) {
  std::string out = PlayersHead(format);
  std::int64_t count = 0;
  if (CheckPlayerFile()) {
    players::VisitPlayers([&](std::int32_t n, const players::PlayerRecord& p) {
      if (count++ > 0) out += RowSeparator(format);
      out += PlayerRow(format, n, p);
      if (out.size() >= kOutputPiece) {
        Write(out);
        out.clear();
      }
    });
    players::ClosePlayerFile();
  }
  Write(out + PlayersFoot(format, count));
}

void Scores(Format format) {
  switch (scores::CheckHighScoreFile()) {
    case scores::ScoreFileState::Missing:
      scores::SetNewFileValues();  // shown, not written
      break;
    case scores::ScoreFileState::Short:
      CheckScoreFile();
      break;
    case scores::ScoreFileState::Whole:
      scores::LoadHighScores();
      break;
  }
  Write(Standings(format, scores::HighScores));
}

// A change of one player: the search and the change under the header lock
// (multi-node mode) or the game's lock (single-node mode).
void ChangePlayer(const Command& command) {
  if (!CheckPlayerFile()) Refuse(kBadInput, "no player matches " + Quoted(command.name) + ": there is no KENOUSER.DAT");
  players::ClosePlayerFile();
  HoldGame();
  players::OpenPlayerFile();
  players::LockPlayerHeader();
  players::DropLeftoverCopy();
  const std::int32_t n = RecordFor(command.name);
  const players::PlayerRecord player = players::ReadPlayer(n);
  std::string done;
  if (command.verb == Verb::DeletePlayer) {
    players::DeletePlayer(n);
    done = "Deleted " + FullName(player) + " (record " + std::to_string(n) + ").";
  } else {
    players::SetPlayerMoney(n, command.amount);
    done = FullName(player) + " (record " + std::to_string(n) + "): money set to " + std::to_string(command.amount) +
           " (was " + std::to_string(player.totalMoney) + ").";
  }
  players::UnlockPlayerHeader();
  players::ClosePlayerFile();
  Write(TerminalText(done) + "\n");
}

// The sub-command given where the configuration file's path belongs.
bool SubCommandFirst() { return platform::ParamCount() >= 1 && IsSubCommand(platform::ParamStr(1)); }

}  // namespace

bool ToolRequested() { return tools::ToolRequested(ToolParams()) || SubCommandFirst(); }

void RunTool() {
  if (SubCommandFirst())
    Refuse(kBadInput, "the configuration file comes first: qorkeno CONFIG " + std::string(platform::ParamStr(1)) +
                          " (see qorkeno --help)");
  const Parsed parsed = ParseCommand(ToolParams());
  if (!parsed.command) Refuse(kBadInput, parsed.error + " (see qorkeno --help)");
  // Run-time errors reported on standard error, and the lock file removed at
  // the end, as at the end of a caller's run.
  platform::AddExitProc(session::ExitHandler);
  ReadConfiguration();
  const Command& command = *parsed.command;
  switch (command.verb) {
    case Verb::Maintenance:
      return Maintenance();
    case Verb::Players:
      return Players(command.format);
    case Verb::Scores:
      return Scores(command.format);
    case Verb::DeletePlayer:
    case Verb::SetMoney:
      return ChangePlayer(command);
  }
}

}  // namespace tools
