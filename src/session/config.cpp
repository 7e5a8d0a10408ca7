#include "session/config.h"

#include <algorithm>
#include <string>

#include "platform/files.h"
#include "platform/program.h"
#include "platform/testing.h"
#include "session/exits.h"
#include "support/text.h"
#include "support/textfile.h"

namespace session {

GameConfigRecord GameConfig;

namespace {

const bool registered = platform::OnReset([] { GameConfig = GameConfigRecord{}; });

// Opens the configuration file named on the command line for reading, with
// deny-none sharing so that other nodes may have it open at the same time.
void OpenConfig(support::SharedText& file) {
  support::AssignShared(file, platform::ParamStr(1));
  support::ResetShared(file, platform::openmode::ReadOnlyDenyNone);
}

// The bulletin's directory must exist: the text up to its last "\" (or "/",
// as paths on this system are written) followed by "*.*" must find an entry.
// The bulletin file itself need not exist yet.
bool BulletinPathValid(std::string_view path) {
  if (path.empty()) return false;
  const std::size_t slash = path.find_last_of("\\/");
  const std::string_view directory = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
  return support::FileFound(std::string(directory) + "*.*");
}

// A bad line: the file is closed, the lines after it are not read.
std::optional<std::string_view> BadLine(support::SharedText& file, std::string_view message) {
  support::CloseShared(file);
  return message;
}

}  // namespace

void ReadGameConfig() {
  if (const std::optional<std::string_view> bad = TryReadGameConfig()) FatalError(*bad);
}

std::optional<std::string_view> TryReadGameConfig() {
  support::SharedText file;
  OpenConfig(file);
  GameConfig.GamesPerDay = 0;
  GameConfig.GamesPerDayText.clear();
  GameConfig.DonatedBy.clear();
  GameConfig.TotalExtraDays = 0;
  GameConfig.ExtraStartDay = 0;
  // The door layer's lines; a file that ends early reads as empty lines.
  for (int line = 1; line <= 5; ++line) support::SkipLine(file);

  GameConfig.AsciiBulletin = support::ReadLineText(file);
  if (!BulletinPathValid(GameConfig.AsciiBulletin)) return BadLine(file, "Config File Error! - ASCII Bulletin Name");

  GameConfig.AnsiBulletin = support::ReadLineText(file);
  if (!BulletinPathValid(GameConfig.AnsiBulletin)) return BadLine(file, "Config File Error! - ANSI Bulletin Name");

  GameConfig.GamesPerDayText = support::ReadLineText(file);
  if (GameConfig.GamesPerDayText.empty()) return BadLine(file, "Config File Error! - Questions Per Day");
  // 99 is the largest allowance a day can have. A negative number would
  // become a byte of over 200 games in the player record: it gives none. A
  // line that is no number is kept as written and allows none.
  const int games = support::TextToInt(GameConfig.GamesPerDayText);
  GameConfig.GamesPerDay = static_cast<std::uint8_t>(std::clamp(games, 0, 99));
  if (games >= 100 || games < 0) GameConfig.GamesPerDayText = std::to_string(GameConfig.GamesPerDay);

  GameConfig.TotalExtraDays = support::TextToInt(support::ReadLineText(file));
  if (GameConfig.TotalExtraDays == 0) return BadLine(file, "Config File Error! - Total Extra Days");

  GameConfig.ExtraStartDay = support::TextToInt(support::ReadLineText(file));
  if (GameConfig.ExtraStartDay == 0) return BadLine(file, "Config File Error! - Extra Start Day");

  GameConfig.LogOn = false;
  GameConfig.DebugOn = false;
  const std::string logLine = support::ReadLineText(file);
  if (logLine.empty()) return BadLine(file, "Config File Error! - Log File");
  if (support::CountWords(logLine) == 2) {
    GameConfig.LogOn = support::UpperCased(support::TakeWords(1, 1, logLine)) == "YES";
    GameConfig.DebugOn = support::UpperCased(support::TakeWords(2, 1, logLine)) == "DEBUG";
  } else {
    GameConfig.LogOn = support::UpperCased(support::TrimChar(support::Trim::Both, ' ', logLine)) == "YES";
  }

  GameConfig.DonatedBy = support::ReadLineText(file);
  if (GameConfig.DonatedBy.empty()) return BadLine(file, "Config File Error! - Donated By");
  support::CloseShared(file);
  return std::nullopt;
}

void ReadMultiNodeSetting() {
  support::SharedText file;
  OpenConfig(file);
  for (int line = 1; line <= 12; ++line) support::SkipLine(file);
  const std::string line = support::ReadLineText(file);
  support::CloseShared(file);
  std::string_view word = line;
  while (!word.empty() && (word.front() == ' ' || word.front() == '\t')) word.remove_prefix(1);
  while (!word.empty() && (word.back() == ' ' || word.back() == '\t')) word.remove_suffix(1);
  GameConfig.MultiNode = support::UpperCased(word) == "MULTINODE";
}

}  // namespace session
