#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <set>

#include "platform/program.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using testing_dir::ReadWholeFile;
using testing_dir::WriteWholeFile;

// Each test runs in a fresh temporary directory as its current directory,
// the way the program runs in the game directory.
class Files : public testing_dir::TempDirTest {
 protected:
  static std::set<std::string> Entries(const std::string& name = ".") {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(name)) names.insert(e.path().filename().string());
    return names;
  }
};

// The exit code an operation ends the run with; 0 when it returns.
int EndCode(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const ProgramEnd& end) {
    EXPECT_TRUE(end.runTimeError);
    return end.code;
  }
  return 0;
}

TEST(FilePaths, MapsDosPaths) {
  const struct {
    std::string dos, posix;
  } cases[] = {
      {"C:\\BBS\\DOOR.SYS", "/BBS/DOOR.SYS"},
      {"DATA\\X.TXT", "DATA/X.TXT"},
      {"c:KENO.HLP", "KENO.HLP"},
      {"QORKENO.USE", "QORKENO.USE"},
      {"..\\BBS\\", "../BBS/"},
      {"", ""},
      {std::string("A.TXT\0B", 7), "A.TXT"},  // a DOS name ends at its zero byte
  };
  for (const auto& c : cases) EXPECT_EQ(MapDosPath(c.dos), c.posix) << c.dos;
}

TEST_F(Files, ResolvesNamesWithoutRegardToCase) {
  fs::create_directory("Data");
  WriteWholeFile("Data/Door.Sys", "x");
  const struct {
    const char* dos;
    const char* posix;
  } cases[] = {
      {"DATA\\DOOR.SYS", "Data/Door.Sys"},
      {"data/door.sys", "Data/Door.Sys"},
      {"Data\\Door.Sys", "Data/Door.Sys"},
      {"DATA\\NEW.TXT", "Data/NEW.TXT"},      // a new name keeps the program's spelling
      {"NOWHERE\\DOOR.SYS", "NOWHERE/DOOR.SYS"},
      {"C:DATA\\", "Data/"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolvePath(c.dos), c.posix) << c.dos;
  EXPECT_EQ(ResolvePath(dir_.string() + "/DATA/DOOR.SYS"), dir_.string() + "/Data/Door.Sys");
}

TEST_F(Files, DirectorySearchWithWildcards) {
  fs::create_directory("Data");
  fs::create_directory("Empty");
  WriteWholeFile("Data/Door.Sys", "x");
  WriteWholeFile("README", "x");
  const struct {
    const char* pattern;
    bool found;
  } cases[] = {
      {"DATA\\*.*", true},   {"EMPTY\\*.*", true},  {"\\*.*", true},          {"*.*", true},
      {"DATA", true},        {"data\\door.sys", true}, {"DATA\\*.SYS", true}, {"DATA\\D??R.*", true},
      {"DATA\\*.TXT", false}, {"DATA\\D?R.SYS", false}, {"NOWHERE\\*.*", false}, {"README.*", true},
      {"READ*", true},       {"README.TXT", false}, {"", false},              {"DATA\\", false},
      {"DATA\\DOOR.SYS\\*.*", false},
  };
  for (const auto& c : cases) EXPECT_EQ(FileFound(c.pattern), c.found) << c.pattern;
}

TEST_F(Files, ErrorNumbersOfFailedOpens) {
  fs::create_directory("Data");
  DosFile f;
  EXPECT_EQ(TryOpen(f, "MISSING.DAT", openmode::ReadWriteDenyNone), dos::FileNotFound);
  EXPECT_EQ(TryOpen(f, "NOWHERE\\X.DAT", openmode::ReadOnlyDenyNone), dos::PathNotFound);
  EXPECT_EQ(TryCreate(f, "NOWHERE\\X.DAT"), dos::PathNotFound);
  // A directory where a file is expected is refused at once.
  EXPECT_EQ(TryOpen(f, "DATA", openmode::ReadOnlyDenyNone), dos::AccessDenied);
  EXPECT_EQ(TryOpen(f, "DATA", openmode::ReadWriteDenyNone), dos::AccessDenied);
  EXPECT_EQ(TryCreate(f, "data"), dos::AccessDenied);
  EXPECT_EQ(TryCreateReplacing(f, "data"), dos::AccessDenied);
  EXPECT_EQ(TryOpen(f, "/dev/null", 3), dos::InvalidAccessCode);
  EXPECT_EQ(f.fd, -1);

  EXPECT_EQ(EndCode([&] { OpenFile(f, "MISSING.DAT", 2); }), dos::FileNotFound);
  EXPECT_EQ(EndCode([&] { EraseFile("MISSING.DAT"); }), dos::FileNotFound);
  EXPECT_EQ(EndCode([&] { ReadBytes(f, nullptr, 0); }), dos::FileNotOpen);
}

TEST_F(Files, OpenUsesTheAccessOfTheOpenMode) {
  WriteWholeFile("CONFIG.CFG", "line\r\n");
  DosFile reader, writer;
  OpenFile(reader, "config.cfg", openmode::ReadOnlyDenyNone);
  OpenFile(writer, "CONFIG.CFG", openmode::ReadWriteDenyNone);
  EXPECT_EQ(TryWrite(reader, "x", 1), dos::AccessDenied);
  EXPECT_EQ(TryWrite(writer, "X", 1), 0);
  char buffer[8] = {};
  EXPECT_EQ(ReadBytes(reader, buffer, sizeof buffer), 6u);
  EXPECT_EQ(std::string(buffer, 6), "Xine\r\n");
  CloseFile(reader);
  CloseFile(writer);
}

TEST_F(Files, WriteToAFullDiskIsError101) {
  DosFile f;
  OpenFile(f, "/dev/full", 1);
  EXPECT_EQ(TryWrite(f, "x", 1), dos::DiskWriteError);
  EXPECT_EQ(EndCode([&] { WriteBytes(f, "x", 1); }), dos::DiskWriteError);
  EXPECT_EQ(EndCode([&] { WriteAt(f, 0, "x", 1); }), dos::DiskWriteError);
  CloseFile(f);
}

TEST_F(Files, RecordsAtOffsetsAndShortReads) {
  DosFile f;
  CreateFile(f, "KENOUSER.DAT");
  WriteAt(f, 106, "record one", 10);
  EXPECT_EQ(FileSize(f), 116);
  char buffer[10];
  ReadAt(f, 106, buffer, 10);
  EXPECT_EQ(std::string(buffer, 10), "record one");
  EXPECT_EQ(EndCode([&] { ReadAt(f, 110, buffer, 10); }), dos::DiskReadError);
  SyncFile(f);
  CloseFile(f);
  EXPECT_EQ(EndCode([&] { CloseFile(f); }), dos::FileNotOpen);
}

TEST_F(Files, CreateReusesAnEntryInAnotherCase) {
  WriteWholeFile("kenouser.dat", "old content");
  DosFile f;
  CreateFile(f, "KENOUSER.DAT");
  WriteBytes(f, "new", 3);
  CloseFile(f);
  EXPECT_EQ(Entries(), std::set<std::string>{"kenouser.dat"});
  EXPECT_EQ(ReadWholeFile("kenouser.dat"), "new");

  OpenForAppend(f, "Kenouser.Dat");
  WriteBytes(f, "+", 1);
  CloseFile(f);
  OpenForAppend(f, "QORKENO.1");  // created when missing
  WriteBytes(f, "log", 3);
  CloseFile(f);
  EXPECT_EQ(ReadWholeFile("kenouser.dat"), "new+");
  EXPECT_EQ(ReadWholeFile("QORKENO.1"), "log");
}

TEST_F(Files, ExclusiveCreateHappensOnce) {
  DosFile first, second;
  EXPECT_TRUE(CreateExclusive(first, "QORKENO.USE"));
  EXPECT_FALSE(CreateExclusive(second, "QORKENO.USE"));
  EXPECT_FALSE(CreateExclusive(second, "qorkeno.use"));
  EXPECT_EQ(second.fd, -1);
  CloseFile(first);
  EraseFile("Qorkeno.Use");
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(EndCode([&] { CreateExclusive(second, "NOWHERE\\QORKENO.USE"); }), dos::PathNotFound);
}

TEST_F(Files, ReplacingCreateNeverShowsAHalfWrittenFile) {
  WriteWholeFile("HISCORE.DAT", "old standings");
  ::chmod("HISCORE.DAT", 0640);
  DosFile f;
  CreateReplacing(f, "hiscore.dat");
  WriteBytes(f, "new ", 4);
  EXPECT_EQ(ReadWholeFile("HISCORE.DAT"), "old standings");
  WriteBytes(f, "standings", 9);
  EXPECT_EQ(ReadWholeFile("HISCORE.DAT"), "old standings");
  CloseFile(f);
  EXPECT_EQ(ReadWholeFile("HISCORE.DAT"), "new standings");
  EXPECT_EQ(Entries(), std::set<std::string>{"HISCORE.DAT"});
  EXPECT_EQ(fs::status("HISCORE.DAT").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  CreateReplacing(f, "HISCORE.DAT");
  WriteBytes(f, "half", 4);
  AbandonFile(f);
  EXPECT_EQ(ReadWholeFile("HISCORE.DAT"), "new standings");
  EXPECT_EQ(Entries(), std::set<std::string>{"HISCORE.DAT"});

  // A new file appears only when complete.
  CreateReplacing(f, "KENOASC.BLT");
  EXPECT_FALSE(FileFound("KENOASC.BLT"));
  CloseFile(f);
  EXPECT_TRUE(FileFound("KENOASC.BLT"));

  // A device is written in place, never renamed over.
  CreateReplacing(f, "/dev/null");
  EXPECT_TRUE(f.tempPath.empty());
  AbandonFile(f);
}

TEST_F(Files, RecordLocksRefusedBetweenTwoOpens) {
  DosFile a, b;
  CreateFile(a, "KENOUSER.DAT");
  OpenFile(b, "KENOUSER.DAT", openmode::ReadWriteDenyNone);
  EXPECT_TRUE(LockRange(a, 106, 106));  // past the end of the file, as for an appended record
  EXPECT_FALSE(LockRange(b, 106, 106));
  EXPECT_FALSE(LockRange(b, 211, 1));
  EXPECT_TRUE(LockRange(b, 0, 106));  // the record before: exactly its own bytes
  EXPECT_TRUE(LockRange(b, 212, 106));
  EXPECT_TRUE(UnlockRange(a, 106, 106));
  EXPECT_TRUE(LockRange(b, 106, 106));
  EXPECT_FALSE(LockRange(a, 0, 0));
  CloseFile(a);
  CloseFile(b);

  EXPECT_TRUE(RecordLockingWorks());
  EXPECT_EQ(Entries(), std::set<std::string>{"KENOUSER.DAT"});
}

}  // namespace
