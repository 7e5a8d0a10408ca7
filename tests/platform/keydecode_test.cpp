// The key decoder as a table: the bytes a terminal sends, the BIOS keys that
// come out. Every case is fed whole and byte by byte (a sequence may arrive
// split across reads); unfinished sequences are then left to time out.
#include "platform/keydecode.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

using namespace std::string_literals;

// Builds the two-byte form of an extended key: a NUL byte, then the scan code. The s literal is
// needed because a plain "\0" would be an empty C string. For example, Ext(64) is the bytes 0x00
// 0x40, which the table pairs with F6.
std::string Ext(int scan) { return "\0"s + static_cast<char>(scan); }

// Each call gets a fresh decoder, so no state leaks between cases. With split set, every byte is
// its own read, all at time 0, so only their order separates them, never their timing.
std::string DecodeAll(const std::string& bytes, bool split) {
  KeyDecoder d;
  std::string keys;
  if (split)
    for (char c : bytes) DecodeKeys(d, std::string(1, c), 0, keys);
  else
    DecodeKeys(d, bytes, 0, keys);
  // Flushing exactly kEscapeWaitMs after time 0 lets every half-finished sequence expire as plain
  // keys, which is where the cut-off rows get their output. The deadline check then proves nothing
  // is left pending.
  FlushExpired(d, kEscapeWaitMs, keys);
  EXPECT_EQ(DecoderDeadline(d, kEscapeWaitMs), -1);
  return keys;
}

// One table row: a label for failure messages, the input bytes, and the exact key string expected.
struct Case {
  const char* what;
  std::string in;
  std::string out;
};

TEST(KeyDecode, BytesToKeys) {
  // This is eighty separators with no digits, then what would be an F6 final. The row expects the
  // whole sequence dropped, leaving only z.
  const std::string manyParams = "\x1b[" + std::string(80, ';') + "17~z";
  // Forty "1;" pairs make forty-one parameters ending in 17. Expecting just z shows the sequence
  // is dropped whole rather than read as F6 from its last parameter.
  const std::string dozens = [] {
    std::string s = "\x1b[";
    for (int i = 0; i < 40; ++i) s += "1;";
    return s + "17~z";
  }();
  // Here a complete sequence the decoder does not map yields Ext(0). A sequence left unfinished at
  // the end of input comes out as its plain bytes instead.
  const Case cases[] = {
      {"plain keys", "aZ1 ~", "aZ1 ~"},
      {"control keys pass", "\x03\x08\x09\x1a", "\x03\x08\x09\x1a"},
      {"Enter is CR", "\r", "\r"},
      {"LF is CR", "x\ny", "x\ry"},
      {"CR LF is one CR", "\r\n", "\r"},
      {"LF LF is two", "\n\n", "\r\r"},
      {"CR CR LF", "\r\r\n", "\r\r"},
      {"DEL is Backspace", "\x7f", "\b"},
      {"NUL is Ctrl+2, not a prefix", "\0A"s, Ext(3) + "A"},
      {"F6 xterm", "\x1b[17~", Ext(64)},
      {"F7 xterm", "\x1b[18~", Ext(65)},
      {"F9 xterm", "\x1b[20~", Ext(67)},
      {"F10 xterm", "\x1b[21~", Ext(68)},
      {"Home xterm", "\x1b[H", Ext(71)},
      {"Home xterm with parameter 1", "\x1b[1H", Ext(71)},
      {"Home VT220", "\x1b[1~", Ext(71)},
      {"Home rxvt", "\x1b[7~", Ext(71)},
      {"Home application mode", "\x1bOH", Ext(71)},
      {"Alt+D", "\x1b" "d", Ext(32)},
      {"Alt+Shift+D", "\x1b" "D", Ext(32)},
      {"Alt+X and Alt+1", "\x1bx\x1b" "1", Ext(45) + Ext(120)},
      {"Linux console F1 and F5", "\x1b[[A\x1b[[E", Ext(59) + Ext(63)},
      {"VT100 F1", "\x1bOP", Ext(59)},
      {"arrows", "\x1b[A\x1b[D\x1bOB", Ext(72) + Ext(75) + Ext(80)},
      {"Delete, PgDn, F12", "\x1b[3~\x1b[6~\x1b[24~", Ext(83) + Ext(81) + Ext(134)},
      {"keypad in application mode", "\x1bOx\x1bOt\x1bOM", "84\r"},
      {"modified F6 is no F6", "\x1b[17;2~", Ext(0)},
      {"modified Home is no Home", "\x1b[1;5H", Ext(0)},
      {"private marker", "\x1b[?1u", Ext(0)},
      {"unknown final", "\x1b[5x\x1b[99~", Ext(0) + Ext(0)},
      {"intermediate byte", "\x1b[1 q", Ext(0)},
      {"huge parameter, no overflow", "\x1b[99999999999999~", Ext(0)},
      {"dozens of parameters dropped", dozens, "z"},
      {"endless separators dropped", manyParams, "z"},
      {"CAN cancels", "\x1b[1\x18q", "q"},
      {"SUB cancels", "\x1b[17\x1a~", "~"},
      {"ESC restarts a sequence", "\x1b[12\x1b[17~", Ext(64)},
      {"a control byte breaks a sequence off", "\x1b[1\rX", "\rX"},
      {"ESC ESC is ESC, then a sequence", "\x1b\x1b[21~", '\x1b' + Ext(68)},
      {"ESC then CR", "\x1b\r", "\x1b\r"},
      {"ESC cancelled", "\x1b\x18", ""},
      {"lone ESC after the deadline", "\x1b", "\x1b"},
      {"two lone ESCs", "\x1b\x1b", "\x1b\x1b"},
      {"cut-off CSI is plain keys", "\x1b[1", "\x1b[1"},
      {"cut-off SS3 is plain keys", "\x1bO", "\x1bO"},
      {"cut-off Linux F-key is plain keys", "\x1b[[", "\x1b[["},
      {"Linux prefix with a wrong letter", "\x1b[[Z", Ext(0)},
      {"UTF-8 to CP437", "\xc3\xa9\xe2\x95\x90\xe2\x96\xa0", "\x82\xcd\xfe"},
      {"UTF-8 without a CP437 glyph", "a\xe2\x82\xac" "b", "ab"},
      {"invalid UTF-8 bytes", "\xff\xc0\x80\xa9z", "z"},
      {"overlong NUL", "\xe0\x80\x80z", "z"},
      {"surrogate", "\xed\xa0\x80z", "z"},
      {"cut-off UTF-8 then a key", "\xc3" "a", "a"},
      {"cut-off UTF-8 at the end", "\xe2\x95", ""},
      {"8-bit meta byte is not Alt+D", "\xe4", ""},
      {"Alt with a UTF-8 key", "\x1b\xc3\xa9", "\x1b\x82"},
  };
  // Both runs must give the same keys, so a sequence split across reads has to decode exactly like
  // one read whole.
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeAll(c.in, false), c.out) << c.what;
    EXPECT_EQ(DecodeAll(c.in, true), c.out) << c.what << " (byte by byte)";
  }
}

// The caller's line: bytes are keys as they stand, cursor keys are one key
// each, every other sequence is dropped whole, and nothing is a sysop key.
std::string DecodeCaller(const std::string& bytes, bool split) {
  // The caller-line decoder takes its escape wait as an argument, 250 ms here. The flush and
  // deadline check below use the same figure so every unfinished sequence expires by the end.
  KeyDecoder d = ForCallerLine(250);
  std::string keys;
  if (split)
    for (char c : bytes) DecodeKeys(d, std::string(1, c), 0, keys);
  else
    DecodeKeys(d, bytes, 0, keys);
  FlushExpired(d, 250, keys);
  EXPECT_EQ(DecoderDeadline(d, 250), -1);
  return keys;
}

// These expectations differ from the default decoder's. Bytes above 127, LF and DEL pass
// unchanged, ESC plus a letter stays two keys, and function keys give nothing rather than Ext(0).
TEST(KeyDecode, CallerBytesToKeys) {
  const Case cases[] = {
      {"plain keys", "aZ1 ~", "aZ1 ~"},
      {"code page 437 and control bytes as they are", "\x82\xcd\xfe\x7f\n\r\n\x08", "\x82\xcd\xfe\x7f\n\r\n\x08"},
      {"NUL is Ctrl+2, not a prefix", "\0H"s, Ext(3) + "H"},
      {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", Ext(72) + Ext(80) + Ext(77) + Ext(75)},
      {"arrows in application mode", "\x1bOA\x1bOB\x1bOC\x1bOD", Ext(72) + Ext(80) + Ext(77) + Ext(75)},
      {"arrow with parameter 1", "\x1b[1C", Ext(77)},
      {"arrows among keys", "6\x1b[Cx\x1bOD\r", "6" + Ext(77) + "x" + Ext(75) + "\r"},
      {"modified arrow is no key", "\x1b[1;5C\x1b[1;2A", ""},
      {"function keys are no key", "\x1b[17~\x1b[21~\x1bOP\x1b[[A\x1b[H\x1b[1~", ""},
      {"a cursor-position report is no key", "\x1b[12;40R", ""},
      {"keypad in application mode", "\x1bOx\x1bOt\x1bOM", "84\r"},
      {"ESC and a letter are two keys", "\x1b" "d\x1b" "C", "\x1b" "d\x1b" "C"},
      {"ESC and a digit", "\x1b" "8", "\x1b" "8"},
      {"ESC and a CP437 byte", "\x1b\xe4", "\x1b\xe4"},
      {"ESC then CR", "\x1b\r", "\x1b\r"},
      {"ESC ESC is ESC, then an arrow", "\x1b\x1b[C", "\x1b" + Ext(77)},
      {"lone ESC after the deadline", "\x1b", "\x1b"},
      {"cut-off CSI is plain keys", "\x1b[", "\x1b["},
      {"cut-off SS3 is plain keys", "\x1bO", "\x1bO"},
      {"a control byte breaks a sequence off", "\x1b[1\rX", "\rX"},
      {"CAN cancels", "\x1b[1\x18q", "q"},
      {"a CP437 byte breaks a sequence off", "\x1b[\xe4z", "\xe4z"},
      {"dozens of parameters dropped", "\x1b[" + std::string(60, ';') + "Cz", "z"},
      {"private marker", "\x1b[?25hC", "C"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeCaller(c.in, false), c.out) << c.what;
    EXPECT_EQ(DecodeCaller(c.in, true), c.out) << c.what << " (byte by byte)";
  }
  // An arrow cut at every byte boundary, the pieces read apart in time but
  // each within the wait, and mixed with other keys.
  const std::string arrows[] = {"\x1b[C", "\x1bOC", "\x1b[1C"};
  // For "\x1b[1C" the cuts fall after ESC, after "[" and after "1", giving three pairs of reads.
  for (const std::string& arrow : arrows)
    for (std::size_t cut = 1; cut < arrow.size(); ++cut) {
      KeyDecoder d = ForCallerLine(250);
      std::string keys;
      // The pieces arrive at 0 ms and 200 ms, and the flush at 200 ms is still under the 250 ms
      // wait. So the partial arrow must stay pending instead of leaking out as plain bytes, and
      // the second read completes it into one right-arrow key between a and b.
      DecodeKeys(d, "a" + arrow.substr(0, cut), 0, keys);
      FlushExpired(d, 200, keys);
      DecodeKeys(d, arrow.substr(cut) + "b", 200, keys);
      EXPECT_EQ(keys, "a" + Ext(77) + "b") << testing::PrintToString(arrow) << " cut at " << cut;
    }
}

// DecoderDeadline gives -1 when nothing waits, otherwise the milliseconds left before the pending
// ESC expires. At 1060 that is kEscapeWaitMs minus 60. At 5000, past the deadline, it is 0, not
// negative.
TEST(KeyDecode, EscapeWaitsItsTimeThenIsTheEscKey) {
  KeyDecoder d;
  std::string keys;
  EXPECT_EQ(DecoderDeadline(d, 0), -1);
  DecodeKeys(d, "\x1b", 1000, keys);
  EXPECT_EQ(keys, "");
  EXPECT_EQ(DecoderDeadline(d, 1000), kEscapeWaitMs);
  EXPECT_EQ(DecoderDeadline(d, 1060), kEscapeWaitMs - 60);
  // The flush uses the current time, so at 1060 the ESC is still inside its wait and stays
  // pending.
  FlushExpired(d, 1060, keys);
  EXPECT_EQ(keys, "") << "not yet";
  EXPECT_EQ(DecoderDeadline(d, 5000), 0);
  // At exactly 1000 + kEscapeWaitMs the wait has run out and the ESC comes out as the Esc key by
  // itself.
  FlushExpired(d, 1000 + kEscapeWaitMs, keys);
  EXPECT_EQ(keys, "\x1b");
  EXPECT_EQ(DecoderDeadline(d, 5000), -1);
}

TEST(KeyDecode, LateBytesStillFinishTheSequence) {
  // The rest of a sequence read after the deadline still belongs to it, as
  // long as the time-out was not applied first.
  KeyDecoder d;
  std::string keys;
  // No FlushExpired runs between the two reads, so the 500 ms gap alone does not end the sequence.
  DecodeKeys(d, "\x1b[", 0, keys);
  DecodeKeys(d, "20~", 500, keys);
  // The joined bytes decode to F9, the same key the table gives for "\x1b[20~" read whole.
  EXPECT_EQ(keys, Ext(67));
}

}  // namespace
}  // namespace platform
