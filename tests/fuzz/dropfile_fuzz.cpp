// Fuzzes the drop-file readers and the door lines of the configuration file.
// The first byte chooses the format; the rest is the file as the BBS (or the
// sysop) might have left it. A reader may end the run with its message (a
// clean end); it must never crash, and it must never leave a file open.
// DOOR32.SYS may name the caller's line, but only as "fd:N" with N a number,
// and never when the sysop's setting names it (the first byte also chooses
// whether QORKENO_COM1=stdio is set).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "door/io/door_session.h"
#include "door/setup/dropfiles.h"
#include "door/setup/startup.h"
#include "fuzz_files.h"
#include "platform/console.h"
#include "platform/program.h"
#include "platform/testing.h"

namespace {

namespace fs = std::filesystem;
using fuzzing::Put;

std::string console;
char arg0[] = "qorkeno";
char arg1[] = "KENO.CFG";
char* argv[] = {arg0, arg1, nullptr};

struct Format {
  const char* file;
  void (*reader)();
};

const Format kFormats[] = {
    {"DOOR.SYS", door::ReadDoorSys},         {"DORINFO1.DEF", door::ReadDorinfo},
    {"CALLINFO.BBS", door::ReadCallinfo},    {"SFDOORS.DAT", door::ReadSfdoors},
    {"CHAIN.TXT", door::ReadChainTxt},       {"TRIBBS.SYS", door::ReadTribbsSys},
    {"PCBOARD.SYS", door::ReadPcboardSys},   {"KENO.CFG", door::ReadDoorConfig},
    {"DOOR32.SYS", door::ReadDoor32Sys},
};
constexpr std::size_t kFormatCount = sizeof kFormats / sizeof kFormats[0];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::EnterScratchDirectory("dropfile-fuzz");
  fs::create_directory("DROP");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Format& format = kFormats[data[0] % kFormatCount];
  const bool stdioSet = (data[0] / kFormatCount) % 2 == 1;
  ++data;
  --size;

  platform::ResetForTest();
  console.clear();
  platform::CaptureConsoleForTest(&console);
  platform::SetCommandLine(2, argv);
  door::DoorSession.DropPath = "DROP\\";
  for (const Format& f : kFormats) fs::remove(fs::path("DROP") / f.file);
  fs::remove("DROP/USERS");

  if (format.reader == door::ReadPcboardSys) {
    // PCBOARD.SYS takes the first 128 bytes (or fewer); USERS the rest.
    const std::size_t sys = size < 128 ? size : 128;
    Put("DROP/PCBOARD.SYS", data, sys);
    Put("DROP/USERS", data + sys, size - sys);
  } else if (format.reader == door::ReadDoorConfig) {
    // The configuration may name any BBS type; its drop files are in DROP.
    Put("KENO.CFG", data, size);
    Put("DROP/DOOR.SYS", data, size);
    Put("DROP/DOOR32.SYS", data, size);
  } else {
    Put(std::string("DROP/") + format.file, data, size);
  }

  if (stdioSet)
    setenv("QORKENO_COM1", "stdio", 1);
  else
    unsetenv("QORKENO_COM1");
  const int freeFd = fuzzing::LowestFreeFd();
  try {
    format.reader();
  } catch (const platform::ProgramEnd& end) {
    if (end.code != 0) std::abort();  // every start-up failure ends with exit code 0
  }
  if (fuzzing::LowestFreeFd() != freeFd) std::abort();  // a file was left open
  for (const std::string* text : {&door::DoorSession.UserName, &door::DoorSession.Location,
                                  &door::DoorSession.Phone, &door::DoorSession.Alias, &door::DoorSession.BbsName,
                                  &door::DoorSession.SysopName})
    if (text->size() > 255) std::abort();
  // DOOR32.SYS names the caller's line only as a descriptor number, and its
  // node always gives a log file name QORKENO.<0-32767>.
  if (const char* line = std::getenv("QORKENO_COM1")) {
    const std::string setting = line;
    if (stdioSet) {
      if (setting != "stdio") std::abort();  // the sysop's setting stays
    } else if (setting.rfind("fd:", 0) != 0 || setting.size() == 3 ||
               setting.find_first_not_of("0123456789", 3) != std::string::npos) {
      std::abort();
    }
  }
  if (format.reader == door::ReadDoor32Sys && door::DoorSession.NodeNumber < 0) std::abort();
  return 0;
}
