/*
 * Tests the shared text files: a SharedText is named by AssignShared, opened to read, write,
 * append or replace, read by line or number, written out in 128-byte blocks and let go by
 * CloseShared. A checked file ends the run with a DOS error code, caught here as
 * platform::ProgramEnd, while an unchecked one keeps its first error for IoResult. Names given in
 * lower case reach files written in upper case.
 */
#include "support/textfile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <iterator>
#include <vector>

#include "platform/program.h"
#include "support/text.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace support;
using platform::dos::DiskReadError;
using platform::dos::DiskWriteError;
using platform::dos::InvalidNumericFormat;
using testing_dir::ReadWholeFile;
using testing_dir::WriteWholeFile;

class TextFiles : public testing_dir::TempDirTest {
 protected:
  // Size on disk now, which shows how many bytes have left the write buffer; -1 when stat fails.
  static long SizeOf(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
  }
  // Every line of a file as the pager reads it.
  static std::vector<std::string> ReadAllLines(const std::string& content) {
    WriteWholeFile("LINES.TXT", content);
    SharedText f;
    AssignShared(f, "lines.txt");
    ResetShared(f, platform::openmode::ReadWriteCompat);
    std::vector<std::string> lines;
    while (!Eof(f)) lines.push_back(ReadLineText(f));
    CloseShared(f);
    return lines;
  }
};

int EndCode(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const platform::ProgramEnd& end) {
    return end.code;
  }
  return 0;
}

using LineList = std::vector<std::string>;

TEST_F(TextFiles, LinesEndAtCrLfLfOrCr) {
  const std::string longLine(300, 'x');
  // Lines end at CR LF, LF or CR alone, the last line needs no ending, and a line over 255 bytes
  // is cut to 255. In the last row the CR is byte 128 and its LF byte 129.
  const struct {
    std::string content;
    LineList lines;
  } cases[] = {
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo", {"one", "two"}},
      {"one\rtwo\r", {"one", "two"}},
      {"one\r\n\r\n\ntwo", {"one", "", "", "two"}},
      {"", {}},
      {std::string("\x1A\0\xFF\x1B[1m\r\n", 9), {std::string("\x1A\0\xFF\x1B[1m", 7)}},  // bytes as they are
      {longLine + "\r\nnext\r\n", {std::string(255, 'x'), "next"}},
      {std::string(127, 'a') + "\r\nb", {std::string(127, 'a'), "b"}},  // CR LF across two blocks
  };
  for (const auto& c : cases) EXPECT_EQ(ReadAllLines(c.content), c.lines) << testing::PrintToString(c.content);
}

TEST_F(TextFiles, ReadingPastTheEndGivesEmptyLines) {
  WriteWholeFile("CONFIG.CFG", "GAP\r\n");
  SharedText f;
  AssignShared(f, "CONFIG.CFG");
  ResetShared(f, platform::openmode::ReadOnlyDenyNone);
  EXPECT_EQ(ReadLineText(f), "GAP");
  // Past the end, reads give empty lines without ending the run, even on a checked file.
  EXPECT_EQ(ReadLineText(f), "");
  SkipLine(f);
  EXPECT_EQ(ReadLineText(f), "");
  EXPECT_TRUE(Eof(f));
  CloseShared(f);
  EXPECT_EQ(f.file.fd, -1);
}

TEST_F(TextFiles, ReadsNumbers) {
  WriteWholeFile("DOOR.SYS", " \t\r\n 42 rest of line\r\n-5\n+9\r2400 BAUD,N,8,1\r\nNEXT\r\n2147483647\n-2147483648");
  SharedText f;
  AssignShared(f, "DOOR.SYS");
  ResetShared(f, platform::openmode::ReadWriteCompat);
  // Blanks and line ends before a number are skipped and the rest of its line is dropped: after 42
  // the next read gets -5, and after 2400 the next line read is NEXT.
  EXPECT_EQ(ReadNumber(f), 42);
  EXPECT_EQ(ReadNumber(f), -5);
  EXPECT_EQ(ReadNumber(f), 9);
  EXPECT_EQ(ReadNumber(f), 2400);
  EXPECT_EQ(ReadLineText(f), "NEXT");
  EXPECT_EQ(ReadNumber(f), 2147483647);
  EXPECT_EQ(ReadNumber(f), -2147483647 - 1);
  EXPECT_EQ(EndCode([&] { ReadNumber(f); }), DiskReadError);  // end of file
}

TEST_F(TextFiles, BadNumbersEndTheRunWhenChecked) {
  // Trailing letters, a lone sign, a minus inside, a value past 2147483647 and a lone control byte
  // are bad formats; only blanks up to the end is a read error.
  const struct {
    const char* content;
    int code;
  } cases[] = {
      {"12abc\r\n", InvalidNumericFormat}, {"abc\r\n", InvalidNumericFormat}, {"-\r\n", InvalidNumericFormat},
      {"2147483648\r\n", InvalidNumericFormat}, {"1-2\r\n", InvalidNumericFormat}, {"\x1A\r\n", InvalidNumericFormat},
      {"", DiskReadError}, {"  \r\n\r\n", DiskReadError},
  };
  for (const auto& c : cases) {
    WriteWholeFile("CHAIN.TXT", c.content);
    SharedText f;
    AssignShared(f, "CHAIN.TXT");
    ResetShared(f, platform::openmode::ReadWriteCompat);
    EXPECT_EQ(EndCode([&] { ReadNumber(f); }), c.code) << c.content;
    // The handle is closed before the run ends.
    EXPECT_EQ(f.file.fd, -1);
  }
}

// The drop-file readers read unchecked and look at the error once, after closing.
TEST_F(TextFiles, UncheckedKeepsTheFirstErrorUntilAsked) {
  WriteWholeFile("DOOR.SYS", "COM1:\r\nfast\r\n7\r\nJOHN SMITH\r\n");
  SharedText f;
  AssignShared(f, "DOOR.SYS");
  SetChecked(f, false);
  ResetShared(f, platform::openmode::ReadWriteCompat);
  EXPECT_EQ(ReadLineText(f), "COM1:");
  // fast gives 0 and records InvalidNumericFormat; the reads after it are skipped, and Eof reports
  // true with lines left.
  EXPECT_EQ(ReadNumber(f), 0);
  EXPECT_EQ(ReadNumber(f), 0);  // does nothing: the 7 is not read
  EXPECT_EQ(ReadLineText(f), "");
  EXPECT_TRUE(Eof(f));
  CloseShared(f);
  EXPECT_EQ(f.file.fd, -1);  // the handle is let go all the same
  EXPECT_EQ(IoResult(f), InvalidNumericFormat);
  // IoResult hands the error over once, then clears it.
  EXPECT_EQ(IoResult(f), 0);

  // A missing file opened unchecked does not end the run; the read gives empty text and the error
  // waits for IoResult.
  AssignShared(f, "MISSING.SYS");
  SetChecked(f, false);
  ResetShared(f, platform::openmode::ReadWriteCompat);
  EXPECT_EQ(ReadLineText(f), "");
  CloseShared(f);
  EXPECT_EQ(IoResult(f), platform::dos::FileNotFound);

  // Naming the file again without SetChecked leaves it checked, so the same open ends the run.
  AssignShared(f, "MISSING.SYS");
  EXPECT_EQ(EndCode([&] { ResetShared(f, platform::openmode::ReadWriteCompat); }), platform::dos::FileNotFound);
}

TEST_F(TextFiles, WritesInBlocksOf128Bytes) {
  SharedText f;
  AssignShared(f, "KENOASC.BLT");
  RewriteShared(f);
  std::vector<long> sizes;
  for (int i = 0; i < 300; ++i) {
    WriteText(f, std::string(1, static_cast<char>('a' + i % 26)));
    if (sizes.empty() || sizes.back() != SizeOf("KENOASC.BLT")) sizes.push_back(SizeOf("KENOASC.BLT"));
  }
  CloseShared(f);
  sizes.push_back(SizeOf("KENOASC.BLT"));
  // Each 128 bytes written go out as a block, and CloseShared writes the last 44 of 300 = 2 x 128
  // + 44.
  EXPECT_EQ(sizes, (std::vector<long>{0, 128, 256, 300}));

  WriteWholeFile("OLD.TXT", "a longer old content");
  AssignShared(f, "old.txt");
  RewriteShared(f);
  WriteLine(f, "new");
  CloseShared(f);
  EXPECT_EQ(ReadWholeFile("OLD.TXT"), "new\r\n");
}

TEST_F(TextFiles, ReplacingRewriteShowsOldOrNewOnly) {
  WriteWholeFile("KENOANSI.BLT", "old bulletin");
  SharedText f;
  AssignShared(f, "KENOANSI.BLT");
  RewriteReplacing(f);
  WriteText(f, std::string(300, 'n'));
  // The new bytes stay out of sight under the name until CloseShared, although 300 of them fill
  // more than one block.
  EXPECT_EQ(ReadWholeFile("KENOANSI.BLT"), "old bulletin");
  CloseShared(f);
  EXPECT_EQ(ReadWholeFile("KENOANSI.BLT"), std::string(300, 'n'));

  // A write that fails (here the file-size limit: EFBIG) leaves the old file
  // and no temporary file. Nothing is printed while the limit is in force.
  WriteWholeFile("KENOANSI.BLT", "old bulletin");
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  // Past the file-size limit the kernel sends SIGXFSZ, which by default ends the process; ignored,
  // the write fails with EFBIG. With a limit of 200, the first 128-byte block fits and the second
  // fails.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 200;
  ::setrlimit(RLIMIT_FSIZE, &small);
  AssignShared(f, "KENOANSI.BLT");
  SetChecked(f, false);
  RewriteReplacing(f);
  WriteText(f, std::string(300, 'n'));
  CloseShared(f);
  // Unchecked, the failure shows in IoResult after CloseShared; checked, it ends the run in
  // WriteText.
  const int unchecked = IoResult(f);
  AssignShared(f, "KENOANSI.BLT");
  RewriteReplacing(f);
  const int checked = EndCode([&] { WriteText(f, std::string(300, 'n')); });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(unchecked, DiskWriteError);
  EXPECT_EQ(checked, DiskWriteError);
  EXPECT_EQ(ReadWholeFile("KENOANSI.BLT"), "old bulletin");
  // Nothing but KENOANSI.BLT is left in the test's directory.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(TextFiles, FullDiskIsError101) {
  SharedText f;
  AssignShared(f, "/dev/full");
  RewriteShared(f);
  WriteText(f, std::string(100, 'x'));  // still in the buffer
  // The second 100 bytes pass 128, so a block goes to /dev/full, which refuses every write.
  EXPECT_EQ(EndCode([&] { WriteText(f, std::string(100, 'x')); }), DiskWriteError);
  AssignShared(f, "/dev/full");
  RewriteShared(f);
  WriteText(f, "x");
  // One byte never fills a block, so the failure only comes when CloseShared writes it out.
  EXPECT_EQ(EndCode([&] { CloseShared(f); }), DiskWriteError);
}

TEST_F(TextFiles, AppendsToTheLog) {
  SharedText f;
  AssignShared(f, "QORKENO.1");
  // Appending makes the file when it is missing; the second run adds after the first.
  AppendShared(f);
  WriteLine(f, "first");
  CloseShared(f);
  AssignShared(f, "qorkeno.1");
  AppendShared(f);
  WriteLine(f, "second");
  CloseShared(f);
  EXPECT_EQ(ReadWholeFile("QORKENO.1"), "first\r\nsecond\r\n");
}

TEST_F(TextFiles, OperationsInTheWrongModeFail) {
  WriteWholeFile("A.TXT", "a\r\n");
  SharedText f;
  AssignShared(f, "A.TXT");
  // Before any open, reading and closing both end the run with FileNotOpen.
  EXPECT_EQ(EndCode([&] { ReadLineText(f); }), platform::dos::FileNotOpen);
  EXPECT_EQ(EndCode([&] { CloseShared(f); }), platform::dos::FileNotOpen);
  ResetShared(f, platform::openmode::ReadWriteCompat);
  EXPECT_EQ(EndCode([&] { WriteText(f, "x"); }), platform::dos::FileNotOpenForOutput);
  // RewriteShared reopens the file for writing with no CloseShared in between, and then reads are
  // refused.
  RewriteShared(f);
  EXPECT_EQ(EndCode([&] { ReadNumber(f); }), platform::dos::FileNotOpenForInput);
}

TEST_F(TextFiles, FileFoundTakesDosNames) {
  fs::create_directory("Bull");
  // C: before a relative path is taken, backslashes separate directories, the directory made as
  // Bull matches, and FileFound is true for *.* in it although it holds nothing.
  EXPECT_TRUE(FileFound("C:BULL\\*.*"));
  EXPECT_FALSE(FileFound("C:\\NOWHERE\\*.*"));
  EXPECT_FALSE(FileFound("BULL\\KENO.BLT"));
}

}  // namespace
