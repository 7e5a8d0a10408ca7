// What the fuzz targets that read files share: a scratch directory as the
// current directory (the game directory), made once and removed at the end,
// files written from the fuzzer's bytes, the lowest free descriptor, to tell
// that a run has left a file open, the files a run that ended left open
// closed, as the system closes them at a program's end, the check of a
// target's rules, and the game set up for a caller's day of play.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "door/io/door_session.h"
#include "platform/testing.h"
#include "session/config.h"
#include "session/state.h"

namespace fuzzing {

inline std::filesystem::path& ScratchDirectory() {
  static std::filesystem::path dir;
  return dir;
}

// Makes a fresh directory named after the target and enters it: on the
// memory file system where there is one, as the runs flush files to the disk.
inline void EnterScratchDirectory(const std::string& target) {
  namespace fs = std::filesystem;
  const fs::path base = ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string name = (base / (target + "-XXXXXX")).string();
  if (::mkdtemp(name.data()) == nullptr) std::abort();
  ScratchDirectory() = name;
  fs::current_path(name);
  std::atexit([] {
    std::error_code ignored;
    fs::current_path("/", ignored);
    fs::remove_all(ScratchDirectory(), ignored);
  });
}

inline void Put(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::ofstream(name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void Put(const std::string& name, const std::string& bytes) {
  Put(name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// The file as the fuzzer's bytes, made at least `least` bytes long with zero
// bytes when `pad` is set, so that most runs get past a check of the length.
inline std::string Padded(const std::uint8_t* data, std::size_t size, bool pad, std::size_t least) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (pad && bytes.size() < least) bytes.resize(least, '\0');
  return bytes;
}

inline std::string Get(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A run that breaks a rule of the target stops the fuzzer.
inline void Require(bool condition) {
  if (!condition) std::abort();
}

// The lowest free descriptor: it grows when a run leaves a file open.
inline int LowestFreeFd() {
  const int fd = ::open("/dev/null", O_RDONLY);
  ::close(fd);
  return fd;
}

// The descriptors open now (not counting the one that lists them).
inline std::set<int> OpenDescriptors() {
  std::set<int> fds;
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) std::abort();
  while (const dirent* entry = ::readdir(dir))
    if (entry->d_name[0] != '.') fds.insert(std::atoi(entry->d_name));
  fds.erase(::dirfd(dir));
  ::closedir(dir);
  return fds;
}

// Closes every descriptor opened since `before` was taken.
inline void CloseOpenedSince(const std::set<int>& before) {
  for (int fd : OpenDescriptors())
    if (before.count(fd) == 0) ::close(fd);
}

// Every module's records reset, then the game's settings (ten games a day,
// five make-up days after the 20th) and JOHN SMITH's day of play on
// 03/07/94, as the player file and the standings see a run.
inline void StartJohnsDay() {
  platform::ResetForTest();
  session::GameConfigRecord& config = session::GameConfig;
  config.GamesPerDay = 10;
  config.GamesPerDayText = "10";
  config.TotalExtraDays = 5;
  config.ExtraStartDay = 20;
  session::SessionState.TodayText = "03/07/94";
  session::SessionState.PlayDay = 7;
  door::DoorSession.UserName = "JOHN SMITH";
  door::DoorSession.FirstName = "JOHN";
}

}  // namespace fuzzing
