// The golden sessions: a caller's evenings played key by key, each compared
// byte for byte with what the program sent and wrote when the session was
// recorded. Every byte the caller receives on the line, the sysop's screen at
// each key wait (a fingerprint of its glyphs, colours and cursor), and the
// player file, the high scores, both bulletins and the activity log after each
// run must be the same as in tests/e2e/golden/<run>.golden.
//
// Nothing in them is left to chance or to the clock: the game's generator
// starts from a fixed seed (the getrandom stand-in), the date and the time of
// day stand still at the run's date (libfaketime), and every key is typed
// only once the door waits for it (blocked in its key wait, no money event's
// message showing), so each key is read by the prompt it was meant for.
//
// The runs, in one game directory: a first day on the 7th (help, high scores,
// a game marked by hand with digits and cursor keys, redraw, help and scores
// in the middle of a game, computer picks), the limit screen on the same day,
// a day on the 25th with the make-up calendar (wrong days refused, a day made
// up, 99 to leave), the make-up offer alone, a quit from the menu, and the
// first call of a new month (both maintenance passes). The same keys give the
// same bytes on a pseudo-terminal line and on standard input and output.
//
// To record the sessions again after a change that alters what the caller
// sees or what the files hold on purpose:
//
//   QORKENO_GOLDEN_UPDATE=1 build/tests/e2e_tests --gtest_filter='*Golden*PseudoTerminal'
//
// writes tests/e2e/golden/*.golden afresh from the pseudo-terminal line; the
// standard-input variant then compares with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/harness.h"
#include "e2e/session_steps.h"

namespace e2e {
namespace {

constexpr std::uint32_t kSeed = 7;

// Cursor keys as the caller's terminal sends them.
constexpr const char* kUp = "\x1b[A";
constexpr const char* kDown = "\x1b[B";
constexpr const char* kRight = "\x1b[C";
constexpr const char* kLeft = "\x1b[D";

// Keys typed once the door waits for them, after the caller's screen shows
// `await` on `row` (row 0: anywhere; "" waits for nothing but the door).
struct Step {
  std::string await;
  int row = 0;
  std::string keys;
};

struct GoldenRun {
  std::string name;  // tests/e2e/golden/<name>.golden
  std::string date;  // the date and time of day, standing still
  std::vector<Step> steps;
  int exitCode = 0;
};

const Step kTitle{"Press a key to continue", 23, " "};
Step Menu(std::string key) { return {"Please Choose P, H, I, or Q", 18, std::move(key)}; }
Step OnBoard(std::string keys) { return {"Game #:", 3, std::move(keys)}; }
const Step kSettle{"Press a key to continue", 13, "x"};
const Step kContinue{"Press a key to continue...", 0, " "};
Step MorePrompt(std::string key) { return {"ontinue, [", 0, std::move(key)}; }
Step MakeUpOffer(std::string key) { return {"Would You Like To Play Make Up Days?", 23, std::move(key)}; }
Step MakeUpDay(std::string line) { return {"Enter Make Up Day >", 20, std::move(line)}; }
Step ViewScores(std::string key) { return {"Would You Like To View The Scores?", 23, std::move(key)}; }

void Append(std::vector<Step>& steps, std::initializer_list<Step> more) { steps.insert(steps.end(), more); }

// A game played with the computer's picks.
void ComputerGame(std::vector<Step>& steps) { Append(steps, {OnBoard("c"), kSettle}); }

std::vector<GoldenRun> Runs() {
  std::vector<GoldenRun> runs;

  GoldenRun first{"first_day", "1994-03-07 09:05:09", {kTitle, Menu("h"), kContinue, Menu("i"), MorePrompt("c"),
                                                 MorePrompt("n"), kContinue, Menu("p")}};
  // Eight spots by hand: digits and cursor keys move, blank, Enter, 0 and 5 mark.
  for (const char* key : {" ", "6", "5", kRight, "\r", "2", "0", kDown, " ", "4", " ", kLeft, " ", "8", kUp, "4", " "})
    first.steps.push_back(OnBoard(key));
  first.steps.push_back(kSettle);
  Append(first.steps, {OnBoard("r"), OnBoard("i"), MorePrompt("s"), kContinue});
  ComputerGame(first.steps);
  Append(first.steps, {OnBoard("h"), kContinue});
  ComputerGame(first.steps);
  first.steps.push_back(ViewScores("n"));
  runs.push_back(first);

  runs.push_back(GoldenRun{"limit", "1994-03-07 11:30:00", {kTitle, Menu("p")}, 2});

  GoldenRun late{"make_up", "1994-03-25 20:00:00", {kTitle, Menu("p")}};
  for (int i = 0; i < 3; ++i) ComputerGame(late.steps);
  Append(late.steps, {MakeUpOffer("y"), MakeUpDay("40\r"), MakeUpDay("26\r"), MakeUpDay("7\r"), MakeUpDay("3\r")});
  for (int i = 0; i < 3; ++i) ComputerGame(late.steps);
  Append(late.steps, {MakeUpOffer("y"), MakeUpDay("99\r"), ViewScores("y"), kContinue});
  runs.push_back(late);

  runs.push_back(GoldenRun{"make_up_only", "1994-03-25 21:15:00", {kTitle, Menu("p"), MakeUpOffer("n"), ViewScores("n")}});
  runs.push_back(GoldenRun{"quit", "1994-03-25 23:59:30", {kTitle, Menu("q"), {"Quit Now?", 21, "y"}, ViewScores("n")}});
  runs.push_back(GoldenRun{"new_month",
                     "1994-04-01 00:00:10",
                     {kTitle, Menu("q"), {"Quit Now?", 21, "y"}, ViewScores("y"), kContinue}});
  return runs;
}

// The files a run leaves, in the order of the golden record.
constexpr const char* kFiles[] = {"KENOUSER.DAT", "HISCORE.DAT", "BULLETIN.ASC", "BULLETIN.ANS", "QORKENO.1"};

// A golden record: named parts, each a run of bytes. In the file each part
// is headed by a line "--- <name> <length>" and followed by a line end.
struct Part {
  std::string name, bytes;
};
using Record = std::vector<Part>;

std::string Written(const Record& record) {
  std::string out;
  for (const Part& p : record) out += "--- " + p.name + " " + std::to_string(p.bytes.size()) + "\n" + p.bytes + "\n";
  return out;
}

Record Parsed(const std::string& text) {
  Record record;
  std::size_t at = 0;
  while (at < text.size() && text.compare(at, 4, "--- ") == 0) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    std::istringstream head(text.substr(at + 4, end - at - 4));
    Part part;
    std::size_t length = 0;
    head >> part.name >> length;
    part.bytes = text.substr(end + 1, length);
    record.push_back(part);
    at = end + 1 + length + 1;
  }
  return record;
}

// What the sysop saw: at each key wait of the run, a fingerprint of the
// sysop's whole screen (glyphs, colours, cursor), one line a step; the
// pictures themselves are kept for a failure's message.
struct SysopView {
  std::string fingerprints;
  std::vector<std::string> pictures;
};

std::string Fingerprint(const Screen& s) {
  std::uint64_t h = 14695981039346656037ull;
  const auto mix = [&h](std::string_view bytes) {
    for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  };
  for (int row = 1; row <= kRows; ++row)
    for (int col = 1; col <= kCols; ++col) {
      const Cell& c = s.At(col, row);
      mix(c.glyph);
      mix(std::string{static_cast<char>(c.fg), static_cast<char>(c.bg), static_cast<char>(c.blink)});
    }
  mix(std::to_string(s.cursorCol) + "," + std::to_string(s.cursorRow));
  std::ostringstream out;
  out << std::hex << h;
  return out.str();
}

std::string Picture(const Screen& s) {
  std::string out;
  for (int row = 1; row <= kRows; ++row) out += "  |" + s.Row(row) + "\n";
  return out + "  cursor at column " + std::to_string(s.cursorCol) + " of row " + std::to_string(s.cursorRow);
}

void Watch(Door& door, SysopView& view) {
  if (door.masterFd() < 0) return;  // no sysop's terminal
  const Screen s = door.screen();
  view.fingerprints += "step " + std::to_string(view.pictures.size() + 1) + ": " + Fingerprint(s) + "\n";
  view.pictures.push_back(Picture(s));
}

// The record of a run: the caller's bytes, what the sysop saw (where a
// sysop's terminal watched), then each file.
Record RecordOf(const std::string& line, const SysopView* sysop, const GameDir& dir) {
  Record record{{"line", line}};
  if (sysop != nullptr) record.push_back({"sysop", sysop->fingerprints});
  for (const char* name : kFiles) record.push_back({name, dir.Read(name)});
  return record;
}

std::string GoldenPath(const std::string& run) { return SourceDir() + "/tests/e2e/golden/" + run + ".golden"; }

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Bytes around a place, printable: what a failure shows of each side.
std::string Around(std::string_view bytes, std::size_t at) {
  const std::size_t from = at < 40 ? 0 : at - 40;
  std::ostringstream out;
  for (std::size_t i = from; i < bytes.size() && i < at + 40; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (i == at) out << "\u2038";
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out << static_cast<char>(b);
    } else {
      out << "\\x" << std::hex << static_cast<int>(b) << std::dec;
    }
  }
  return out.str();
}

// The caller's screen shows a money event's message: the door waits out its
// pause, and a key typed now would only end the pause.
bool EventShown(const Screen& s) {
  return s.Contains("This is your lucky day!", 9) || s.Contains("Bummer dude!", 9) ||
         s.Contains("You pickpocketed", 9);
}

// Waits until the door waits for a key (blocked in its wait with all its
// output read) and no money event is showing.
bool WaitForKeyWait(Door& door, Caller& caller) {
  for (int round = 0; round < 10; ++round) {
    if (!WaitUntilIdle(door, caller)) return false;
    if (!EventShown(caller.screen())) return true;
    if (!WaitUntil(door, caller, [&] { return !EventShown(caller.screen()); })) return false;
  }
  return false;
}

// Plays the run's steps, noting what the sysop sees at each; stops with a
// failure when the door does not come where a step expects it.
void PlaySteps(Door& door, Caller& caller, const GoldenRun& run, SysopView& sysop) {
  for (std::size_t i = 0; i < run.steps.size(); ++i) {
    const Step& step = run.steps[i];
    const std::string where = run.name + " step " + std::to_string(i + 1) + " (" + step.await + ")";
    if (!step.await.empty()) {
      ASSERT_TRUE(CallerSees(door, caller, step.await, step.row, 20000)) << where << "\n" << caller.screen().Text();
    }
    ASSERT_TRUE(WaitForKeyWait(door, caller)) << where << "\n" << caller.screen().Text();
    Watch(door, sysop);
    const std::size_t before = caller.wire().size();
    caller.Type(step.keys, &door);
    ASSERT_TRUE(WaitUntil(door, caller, [&] { return caller.wire().size() > before; }))
        << where << ": nothing came after the keys\n"
        << caller.screen().Text();
  }
}

// Compares the run's record with its golden file part by part (a part the
// golden file has and the record lacks, the sysop's view of a line without a
// sysop terminal, is not compared), or writes the file anew.
void CompareWithGolden(const GoldenRun& run, const Record& record, const SysopView& sysop, const GameDir& dir,
                       bool mayRecord) {
  const std::string path = GoldenPath(run.name);
  if (std::getenv("QORKENO_GOLDEN_UPDATE") != nullptr) {
    if (!mayRecord) GTEST_SKIP() << "recorded from the pseudo-terminal line";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << Written(record);
    return;
  }
  const Record golden = Parsed(ReadWhole(path));
  ASSERT_FALSE(golden.empty()) << path << " is missing (QORKENO_GOLDEN_UPDATE=1 records it)";
  for (const Part& want : golden) {
    const auto got = std::find_if(record.begin(), record.end(), [&](const Part& p) { return p.name == want.name; });
    if (got == record.end() || got->bytes == want.bytes) continue;
    const std::string& now = got->bytes;
    std::size_t at = 0;
    while (at < now.size() && at < want.bytes.size() && now[at] == want.bytes[at]) ++at;
    std::string picture;
    if (want.name == "sysop") {
      const auto step = static_cast<std::size_t>(std::count(now.begin(), now.begin() + static_cast<long>(at), '\n'));
      if (step < sysop.pictures.size()) picture = "\n  the sysop's screen now:\n" + sysop.pictures[step];
    }
    dir.Write(run.name + ".actual", Written(record));
    ADD_FAILURE() << run.name << ": \"" << want.name << "\" differs from " << path << " at its byte " << at
                  << "\n  golden: " << Around(want.bytes, at) << "\n  now:    " << Around(now, at) << picture
                  << "\n  (the whole record is " << dir.File(run.name + ".actual")
                  << "; QORKENO_E2E_KEEP=1 keeps it)";
  }
}

// The demo game directory for the golden runs: three games a day, and the
// debug blocks in the log.
void PrepareGameDir(const GameDir& dir) {
  ThreeGamesADay(dir);
  std::string config = dir.Read("QORKENO.CFG");
  const std::size_t at = config.find("\r\nYES\r\n");
  ASSERT_NE(at, std::string::npos) << config;
  config.replace(at, 7, "\r\nYES DEBUG\r\n");
  dir.Write("QORKENO.CFG", config);
}

RunOptions GoldenOptions(const GameDir& dir, const GoldenRun& run) {
  RunOptions options = InGameDir(dir, {"QORKENO.CFG"});
  options.fakeDate = run.date;
  options.clockStands = true;
  options.seed = kSeed;
  return options;
}

enum class Line { PseudoTerminal, StandardInputOutput };

class Golden : public testing::TestWithParam<Line> {};

TEST_P(Golden, SessionsSendAndWriteTheRecordedBytes) {
  GameDir dir;
  PrepareGameDir(dir);
  if (HasFailure()) return;
  const bool pty = GetParam() == Line::PseudoTerminal;
  for (const GoldenRun& run : Runs()) {
    SysopView sysop;
    Call call(pty ? LineKind::PseudoTerminal : LineKind::Stdio, GoldenOptions(dir, run));
    Door& door = call.door();
    Caller& caller = call.caller();
    PlaySteps(door, caller, run, sysop);
    if (HasFailure()) return;
    SCOPED_TRACE(run.name);
    ExpectEnd(door, run.exitCode, &caller);
    if (HasFailure()) return;
    const std::string& line = caller.wire();
    EXPECT_FALSE(dir.Exists("QORKENO.USE")) << run.name;
    CompareWithGolden(run, RecordOf(line, pty ? &sysop : nullptr, dir), sysop, dir, pty);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, Golden, testing::Values(Line::PseudoTerminal, Line::StandardInputOutput),
                         [](const testing::TestParamInfo<Line>& info) {
                           return info.param == Line::PseudoTerminal ? "PseudoTerminal" : "StandardInputOutput";
                         });

}  // namespace
}  // namespace e2e
