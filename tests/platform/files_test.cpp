#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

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

TEST_F(Files, WholeCreateHappensOnce) {
  DosFile first, second;
  EXPECT_TRUE(CreateWhole(first, "KENOUSER.DAT", "header", 6));
  EXPECT_EQ(ReadWholeFile("KENOUSER.DAT"), "header");
  WriteAt(first, 6, "+", 1);  // open for reading and writing
  EXPECT_FALSE(CreateWhole(second, "KENOUSER.DAT", "other", 5));
  EXPECT_FALSE(CreateWhole(second, "kenouser.dat", "other", 5));
  EXPECT_EQ(second.fd, -1);
  CloseFile(first);
  EXPECT_EQ(ReadWholeFile("KENOUSER.DAT"), "header+");
  EXPECT_EQ(Entries(), std::set<std::string>{"KENOUSER.DAT"});  // no temporary file left
  EXPECT_EQ(EndCode([&] { CreateWhole(second, "NOWHERE\\KENOUSER.DAT", "x", 1); }), dos::PathNotFound);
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

// ------------------------------------------------------------ lock files

constexpr const char* kLock = "QORKENO.USE";

// Another run's open file on the lock file, holding its lock.
struct LiveHolder {
  DosFile file;
  LiveHolder() {
    OpenFile(file, kLock, openmode::ReadWriteDenyNone);
    EXPECT_TRUE(LockRange(file, 0, 1));
  }
  ~LiveHolder() { AbandonFile(file); }
};

// Whether some open file holds the lock file (a claim through a new open
// would be refused).
bool SomeoneHolds() {
  DosFile probe;
  OpenFile(probe, kLock, openmode::ReadWriteDenyNone);
  const bool refused = !LockRange(probe, 0, 1);
  AbandonFile(probe);
  return refused;
}

class LockFile : public Files {};

TEST_F(LockFile, NewFileIsCreatedHeldAndRemovedByItsHolder) {
  DosFile f;
  std::string found = "x";
  EXPECT_EQ(ClaimLockFile(f, kLock, "\x04" "JOHN", found), LockFileClaim::Created);
  EXPECT_EQ(found, "x");  // nothing found
  EXPECT_EQ(ReadWholeFile(kLock), "\x04" "JOHN");
  EXPECT_TRUE(SomeoneHolds());
  EXPECT_EQ(Entries(), std::set<std::string>{kLock});

  DosFile second;
  EXPECT_EQ(ClaimLockFile(second, "qorkeno.use", "\x04" "ANNE", found), LockFileClaim::Held);
  EXPECT_EQ(found, "\x04" "JOHN");
  EXPECT_EQ(second.fd, -1);

  RemoveOwnFile(f);
  EXPECT_EQ(f.fd, -1);
  EXPECT_TRUE(Entries().empty());
}

// A file nobody holds was left by a run that is gone, whatever it holds: the
// name of a caller (as an older version leaves it), nothing, half a record,
// or more than a record. It is taken over and holds the new name alone; a
// held file with the same bytes is left as it is.
TEST_F(LockFile, FileNobodyHoldsIsTakenOverAndAHeldOneIsNot) {
  const std::string mine = std::string("\x04" "JOHN") + std::string(36, '\0');
  const std::string record = std::string("\x0a" "MARY JONES") + std::string(30, '\0');
  for (const std::string& left : {record, std::string(), record.substr(0, 6), record + "trailing bytes"}) {
    SCOPED_TRACE(testing::PrintToString(left));
    std::string found;
    DosFile f;
    WriteWholeFile(kLock, left);
    {
      LiveHolder holder;
      EXPECT_EQ(ClaimLockFile(f, kLock, mine, found), LockFileClaim::Held);
      EXPECT_EQ(found, left.substr(0, mine.size()));
      EXPECT_EQ(ReadWholeFile(kLock), left);
    }
    found.clear();
    EXPECT_EQ(ClaimLockFile(f, kLock, mine, found), LockFileClaim::TakenOver);
    EXPECT_EQ(found, left.substr(0, mine.size()));
    EXPECT_EQ(ReadWholeFile(kLock), mine);
    EXPECT_TRUE(SomeoneHolds());
    RemoveOwnFile(f);
    EXPECT_TRUE(Entries().empty());
  }
}

TEST_F(LockFile, DirectoryOfThatNameEndsTheRunWithError5) {
  fs::create_directory(kLock);
  DosFile f;
  std::string found;
  EXPECT_EQ(EndCode([&] { ClaimLockFile(f, kLock, "x", found); }), dos::AccessDenied);
  EXPECT_TRUE(fs::is_directory(kLock));
  EXPECT_EQ(f.fd, -1);
}

// Runs `body` in a child process whose file accesses obey the permission
// bits even as root (the overriding capabilities dropped); its exit code.
int RunWithoutPermissionOverride(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) == 0) {
      data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
      syscall(SYS_capset, &header, data);
    }
    int code = 99;
    try {
      code = body();
    } catch (const ProgramEnd& end) {
      code = end.code;
    }
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file this run may read but not write: a live holder refuses as ever, but
// one left behind cannot be taken over (error 5), and a file that cannot be
// read at all tells nothing (error 5). The file stays as it was.
TEST_F(LockFile, FileThatMayNotBeWrittenIsOnlyLookedAt) {
  const std::string record = "\x04" "MARY";
  WriteWholeFile(kLock, record);
  ::chmod(kLock, 0444);
  const auto claim = [] {
    DosFile f;
    std::string found;
    const LockFileClaim c = ClaimLockFile(f, kLock, "\x04" "JOHN", found);
    return c == LockFileClaim::Held && found == "\x04" "MARY" ? 42 : 43;
  };
  {
    LiveHolder holder;
    EXPECT_EQ(RunWithoutPermissionOverride(claim), 42);
  }
  EXPECT_EQ(RunWithoutPermissionOverride(claim), dos::AccessDenied);
  ::chmod(kLock, 0);
  EXPECT_EQ(RunWithoutPermissionOverride(claim), dos::AccessDenied);
  ::chmod(kLock, 0644);
  EXPECT_EQ(ReadWholeFile(kLock), record);
}

// The lock belongs to the run's open file, not to the process: a child that
// closes its copies (as the sysop's shell does before it starts) leaves it
// held, and a program the run starts does not inherit it, so the run's end
// frees the file even while that program goes on.
TEST_F(LockFile, HeldThroughChildrenButNotByProgramsTheRunStarts) {
  DosFile f;
  std::string found;
  ASSERT_EQ(ClaimLockFile(f, kLock, "\x04" "JOHN", found), LockFileClaim::Created);
  const pid_t closer = fork();
  if (closer == 0) {
    close_range(3, ~0U, 0);
    _exit(0);
  }
  waitpid(closer, nullptr, 0);
  EXPECT_TRUE(SomeoneHolds());

  int started[2];
  ASSERT_EQ(pipe2(started, O_CLOEXEC), 0);
  const pid_t program = fork();
  if (program == 0) {
    execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(started[1]);
  char byte;
  EXPECT_EQ(read(started[0], &byte, 1), 0);  // the end of the pipe: the program has started
  close(started[0]);
  AbandonFile(f);  // the run ends without removing the file (killed)
  DosFile next;
  EXPECT_EQ(ClaimLockFile(next, kLock, "\x03" "ANN", found), LockFileClaim::TakenOver);
  kill(program, SIGKILL);
  waitpid(program, nullptr, 0);
  RemoveOwnFile(next);
}

// A new lock file is held from the moment it has its name: another process
// that opens it as soon as it appears, again and again, never gets its lock
// (unless its holder has removed it meanwhile).
TEST_F(LockFile, NewFileIsNeverSeenUnheld) {
  auto* shared = static_cast<volatile int*>(
      mmap(nullptr, 2 * sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(shared, MAP_FAILED);
  volatile int& stop = shared[0];
  volatile int& unheld = shared[1];
  const pid_t watcher = fork();
  if (watcher == 0) {
    while (!stop) {
      const int fd = ::open(kLock, O_RDWR | O_CLOEXEC);
      if (fd < 0) continue;
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      struct stat open {}, named {};
      if (::fcntl(fd, F_OFD_SETLK, &lock) == 0 && ::fstat(fd, &open) == 0 && ::stat(kLock, &named) == 0 &&
          open.st_ino == named.st_ino)
        unheld = unheld + 1;
      ::close(fd);
    }
    _exit(0);
  }
  for (int round = 0; round < 300 && unheld == 0; ++round) {
    DosFile f;
    std::string found;
    ClaimLockFile(f, kLock, "\x04" "JOHN", found);
    RemoveOwnFile(f);
  }
  stop = 1;
  waitpid(watcher, nullptr, 0);
  EXPECT_EQ(unheld, 0);
  munmap(const_cast<int*>(shared), 2 * sizeof(int));
}

// Runs that start at the same moment: exactly one gets the game, whether
// there was no file, one left behind, or an empty one left behind; and a
// file just created is never taken for one left behind. Each run keeps what
// it got until all have tried.
TEST_F(LockFile, OfRunsStartingTogetherExactlyOneGetsIt) {
  constexpr int kRuns = 8;
  for (const char* start : {"none", "left", "empty"}) {
    for (int round = 0; round < 15; ++round) {
      SCOPED_TRACE(std::string(start) + " " + std::to_string(round));
      if (std::string(start) == "left") WriteWholeFile(kLock, "\x04" "MARY");
      if (std::string(start) == "empty") WriteWholeFile(kLock, "");
      int go[2], results[2], done[2];
      ASSERT_EQ(pipe(go), 0);
      ASSERT_EQ(pipe(results), 0);
      ASSERT_EQ(pipe(done), 0);
      std::vector<pid_t> runs;
      for (int i = 0; i < kRuns; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
          close(go[1]);
          close(done[1]);
          char byte;
          while (read(go[0], &byte, 1) < 0) {
          }
          char outcome = 'E';
          DosFile f;
          std::string found;
          try {
            const char name[] = {'\x01', static_cast<char>('A' + i)};
            outcome = "CTH"[static_cast<int>(ClaimLockFile(f, kLock, std::string_view(name, 2), found))];
          } catch (const ProgramEnd&) {
          }
          if (write(results[1], &outcome, 1) != 1) _exit(1);
          while (read(done[0], &byte, 1) < 0) {
          }
          _exit(0);
        }
        runs.push_back(pid);
      }
      close(go[0]);
      close(done[0]);
      close(results[1]);
      close(go[1]);  // all at once
      std::string outcomes;
      char c;
      while (read(results[0], &c, 1) == 1) {
        outcomes += c;
        if (outcomes.size() == kRuns) break;
      }
      close(done[1]);
      close(results[0]);
      for (pid_t pid : runs) waitpid(pid, nullptr, 0);
      const char winner = std::string(start) == "none" ? 'C' : 'T';
      EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), winner), 1) << outcomes;
      EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), 'H'), kRuns - 1) << outcomes;
      fs::remove(kLock);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
