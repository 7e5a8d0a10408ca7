#include "scores/bulletins.h"

#include <string>
#include <utility>

#include "door/io/door_session.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/testing.h"
#include "players/playerfile.h"
#include "scores/highscores.h"
#include "session/config.h"
#include "session/prompts.h"
#include "session/state.h"
#include "support/text.h"
#include "support/textfile.h"

namespace scores {

bool BulletinsWritten = false;

namespace {

const bool registered = platform::OnReset([] { BulletinsWritten = false; });

// The one-line notice at the foot of both bulletins.
constexpr std::string_view kNotice = "Copyright (C) 1994 QOR Software";

// The five colours of the ANSI bulletin.
constexpr std::string_view kRed = "\x1b[0;31m";     // frame lines
constexpr std::string_view kWhite = "\x1b[1;37m";   // marks, names, header amounts
constexpr std::string_view kYellow = "\x1b[1;33m";  // title, row numbers, days and games
constexpr std::string_view kGreen = "\x1b[1;32m";   // labels, dates and money in the rows
constexpr std::string_view kCyan = "\x1b[1;36m";    // column heads

constexpr std::string_view kFormFeed = "\f";

// The line characters of the frames.
constexpr char kThin = "─"_cp.view()[0];
constexpr char kDouble = "═"_cp.view()[0];
constexpr char kUpperHalf = "▀"_cp.view()[0];

std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (const std::string_view part : parts) s += part;
  return s;
}

// Characters pos..pos+len-1 (from 1) of a text, as far as it reaches.
std::string Piece(std::string_view s, std::size_t pos, std::size_t len) {
  if (pos > s.size()) return "";
  return std::string(s.substr(pos - 1, len));
}

std::string Number(long n, int width) { return support::FitRight(std::to_string(n), width, ' '); }

std::string Scorer(std::string_view label, const std::string& name, std::int32_t money) {
  return Cat({label, name, " with $", session::CommaNumber(money)});
}

std::string AnsiScorer(std::string_view label, const std::string& name, std::int32_t money) {
  return Cat({kGreen, label, kWhite, name, " ", kGreen, "with ", kWhite, "$", session::CommaNumber(money)});
}

// A bulletin being written. It takes its name when closed; should the run end
// before that, the half-written file is dropped and the old one stays.
struct Bulletin {
  support::SharedText text;
  explicit Bulletin(std::string_view path) {
    support::AssignShared(text, path);
    support::RewriteReplacing(text);
  }
  ~Bulletin() { platform::AbandonFile(text.file); }
  Bulletin(const Bulletin&) = delete;
  Bulletin& operator=(const Bulletin&) = delete;

  void Line(std::string_view line) { support::WriteLine(text, line); }
  void Close() { support::CloseShared(text); }
};

void AsciiHeader(Bulletin& b) {
  const HighScoreRecord& h = HighScores;
  b.Line(kFormFeed);
  b.Line(Cat({std::string(24, ' '), "■  QOR Keno High Scores ■"_cp, std::string(22, ' ')}));
  b.Line(std::string(78, kThin));
  b.Line(support::FitCenter(Scorer("All Time Hi Scorer: ", h.allTimeName, h.allTimeMoney), 79, ' '));
  b.Line(std::string(5, ' ') + std::string(70, kThin));
  b.Line(support::FitCenter(Scorer("Last Months Hi Scorer: ", h.lastMonthName, h.lastMonthMoney), 79, ' '));
  b.Line(std::string(79, kDouble));
  b.Line("           Player                      Days   Games");
  b.Line("   Number  Name                       Played  Played  Last Date    Total Money");
  b.Line(std::string(79, kDouble));
}

void AnsiHeader(Bulletin& b) {
  const HighScoreRecord& h = HighScores;
  b.Line(kFormFeed);
  b.Line(Cat({std::string(24, ' '), kWhite, "■  "_cp, kYellow, "QOR Keno High Scores ", kWhite, "■    "_cp}));
  b.Line(Cat({kRed, std::string(79, kThin)}));
  b.Line(support::FitCenter(AnsiScorer("All Time Hi Scorer: ", h.allTimeName, h.allTimeMoney), 106, ' '));
  b.Line(Cat({std::string(5, ' '), kWhite, std::string(70, kThin)}));
  b.Line(support::FitCenter(AnsiScorer("Last Months Hi Scorer: ", h.lastMonthName, h.lastMonthMoney), 106, ' '));
  b.Line(Cat({kRed, std::string(79, kDouble)}));
  b.Line(Cat({kCyan, "           Player                      Days   Games"}));
  b.Line(Cat({kCyan, "   Number  Name                       Played  Played   Last Day    Total Money"}));
  b.Line(Cat({kRed, std::string(79, kDouble)}));
}

// The fields of one table row; an empty slot or a player without games this
// month gives none (a blank line).
struct RowFields {
  std::string number, name, days, games, day, money;
};

RowFields FieldsOf(int i, const ScoreEntry& e) {
  const int day = support::TextToInt(Piece(e.lastDate, 4, 2));
  return RowFields{Number(i, 2),
                   support::CapitalizeWords(support::FitLeft(e.name, 25, ' ')),
                   Number(e.daysPlayed, 2),
                   Number(e.totalGames, 3),
                   support::FitLeft(std::to_string(day) + session::OrdinalSuffix(day), 4, ' '),
                   support::FitRight('$' + session::CommaNumber(e.money), 10, ' ')};
}

std::string AsciiRow(const RowFields& r) {
  return Cat({"    ", r.number, ".    ", r.name, "    ", r.days, "     ", r.games, "       ", r.day, "       ",
              r.money});
}

std::string AnsiRow(const RowFields& r) {
  return Cat({"    ", kYellow, r.number, ".    ", kWhite, r.name, kYellow, "    ", r.days, "     ", kYellow, r.games,
              "       ", kGreen, r.day, "       ", kGreen, r.money});
}

void AsciiFooter(Bulletin& b) {
  b.Line(std::string(79, kUpperHalf));
  b.Line(Cat({std::string(20, ' '), kNotice}));
}

void AnsiFooter(Bulletin& b) {
  b.Line(Cat({kRed, std::string(79, kUpperHalf)}));
  b.Line(Cat({std::string(20, ' '), kWhite, kNotice.substr(0, 4), kYellow, kNotice.substr(4)}));
}

// The parts of a bulletin in one layout.
struct Layout {
  void (*header)(Bulletin&);
  std::string (*row)(const RowFields&);
  void (*footer)(Bulletin&);
};

constexpr Layout kAsciiLayout{AsciiHeader, AsciiRow, AsciiFooter};
constexpr Layout kAnsiLayout{AnsiHeader, AnsiRow, AnsiFooter};

const Layout& LayoutOf(BulletinKind kind) { return kind == BulletinKind::Ascii ? kAsciiLayout : kAnsiLayout; }

// The ten slots of the table, each listed player's in the layout's row and a
// blank line for the others.
void Rows(Bulletin& b, std::string (*row)(const RowFields&)) {
  for (int i = 1; i <= 10; ++i) {
    const ScoreEntry& e = HighScores.entries[i];
    b.Line(Listed(e) ? row(FieldsOf(i, e)) : std::string(70, ' '));
  }
}

// The table slot the caller's current record gives.
ScoreEntry CallerEntry(std::string name) {
  const players::PlayerRecord& p = players::Player;
  return ScoreEntry{std::move(name), p.lastDateOn, p.daysPlayed, p.totalGames, p.totalMoney};
}

std::string TrimmedUpper(std::string_view name) { return support::TrimChar(support::Trim::Both, ' ', support::UpperCased(name)); }

void RefreshBulletin(const std::string& path, BulletinKind kind) {
  if (support::FileFound(path))
    UpdateBulletin(path, kind);
  else
    StartBulletin(path);
}

void RefreshBoth() {
  RefreshBulletin(session::GameConfig.AsciiBulletin, BulletinKind::Ascii);
  RefreshBulletin(session::GameConfig.AnsiBulletin, BulletinKind::Ansi);
}

}  // namespace

bool Listed(const ScoreEntry& e) { return e.name != "ZZZ" && e.totalGames != 0; }

// The caller's day of play recorded (unless the refresh is of the standings
// only), the caller ranked into the table once per bulletin, and
// HISCORE.DAT saved. In multi-node mode the whole load-change-save holds the
// player file's header lock, the same lock that maintenance takes, so no node
// saves a table that another node's monthly roll-over has already closed.
void RefreshScores(Refresh refresh) {
  LockStandings();
  LoadHighScores();
  if (refresh == Refresh::RecordDayOfPlay) players::RecordDayOfPlay();
  RefreshBoth();
  SaveHighScores();
  UnlockStandings();
}

// One game, under the same lock as a refresh: the jackpot is read from
// HISCORE.DAT as it stands, `settle` pays the game with it and gives the
// jackpot to store, the game goes into the caller's record, the caller is
// ranked and the bulletins rewritten, and HISCORE.DAT is saved. HISCORE.DAT
// itself cannot carry the lock: it is replaced whole by each save. Nodes thus
// settle their games one at a time, each with the jackpot the one before left,
// so two nodes never both pay one jackpot.
void ScoreGame(const std::function<std::int32_t(std::int32_t jackpot)>& settle) {
  LockStandings();
  LoadHighScores();
  HighScores.jackpot = settle(HighScores.jackpot);
  players::RecordGame();
  RefreshBoth();
  SaveHighScores();
  UnlockStandings();
}

void UpdateBulletin(std::string_view path, BulletinKind kind) {
  const Layout& layout = LayoutOf(kind);
  Bulletin b(path);
  layout.header(b);
  RankCaller();
  Rows(b, layout.row);
  layout.footer(b);
  b.Close();
  BulletinsWritten = true;
  SaveHighScores();
}

// The first writing of a bulletin, in the ASCII layout whatever its kind; the
// next refresh finds it and writes it in its own layout. In a new table the
// caller takes slot 1 with the name as the drop file gave it. When another
// player holds slot 1 (a bulletin removed in the middle of a month), or the
// caller is further down the table, the caller is ranked in instead, so no
// player is overwritten or listed twice. The caller's figures are those of
// the caller's record.
void StartBulletin(std::string_view path) {
  Bulletin b(path);
  AsciiHeader(b);
  const std::string name = support::Bounded(door::DoorSession.UserName, 30);
  const std::string key = TrimmedUpper(name);
  int at = 0;  // the caller's slot, 0 when not in the table
  for (int i = 10; i >= 1; --i)
    if (TrimmedUpper(HighScores.entries[i].name) == key) at = i;
  if (at == 1 || (at == 0 && HighScores.entries[1].name == "ZZZ"))
    HighScores.entries[1] = CallerEntry(name);
  else
    RankCaller();
  Rows(b, AsciiRow);
  AsciiFooter(b);
  b.Close();
}

void RewriteBulletin(std::string_view path, BulletinKind kind) {
  const Layout& layout = LayoutOf(kind);
  Bulletin b(path);
  layout.header(b);
  Rows(b, layout.row);
  layout.footer(b);
  b.Close();
}

void RewriteBulletins() {
  RewriteBulletin(session::GameConfig.AsciiBulletin, BulletinKind::Ascii);
  RewriteBulletin(session::GameConfig.AnsiBulletin, BulletinKind::Ansi);
}

// Merges the caller into the table: updated in place when found, otherwise a
// candidate in an eleventh slot. Then two exchange passes, by name and then by
// money (greatest first); whoever ends in slot 11 drops out. The passes are
// kept exactly so: the order among equal amounts is what they produce.
void RankCaller() {
  ScoreEntry work[12];
  for (int i = 1; i <= 10; ++i) work[i] = HighScores.entries[i];

  const std::string name = support::Bounded(support::UpperCased(door::DoorSession.UserName), 30);
  const std::string key = support::TrimChar(support::Trim::Both, ' ', name);
  bool found = false;
  for (int i = 1; i <= 10 && !found; ++i) {
    if (TrimmedUpper(work[i].name) == key) {
      const players::PlayerRecord& p = players::Player;
      work[i].money = p.totalMoney;
      work[i].lastDate = p.lastDateOn;
      work[i].daysPlayed = p.daysPlayed;
      work[i].totalGames = p.totalGames;
      found = true;
    }
  }
  work[11] = found ? ScoreEntry{"ZZZ", std::string(8, ' '), 0, 0, 0} : CallerEntry(name);

  for (int i = 1; i <= 11; ++i)
    for (int j = 1; j <= 11; ++j)
      if (support::UpperCased(work[i].name) < support::UpperCased(work[j].name)) std::swap(work[i], work[j]);
  for (int i = 1; i <= 11; ++i)
    for (int j = 1; j <= 11; ++j)
      if (work[i].money > work[j].money) std::swap(work[i], work[j]);

  for (int i = 1; i <= 10; ++i) HighScores.entries[i] = work[i];
}

}  // namespace scores
