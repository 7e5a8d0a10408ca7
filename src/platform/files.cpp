#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/program.h"

namespace platform {

namespace {

constexpr int kNoError = 0;
unsigned tempCounter = 0;

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

std::string Join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EntryExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` without regard to case; the
// first in byte order when several do; empty when none does.
std::string FindIgnoringCase(const std::string& dir, std::string_view name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return {};
  std::string found;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view entry(e->d_name);
    if (SameIgnoringCase(entry, name) && (found.empty() || entry < found)) found = entry;
  }
  ::closedir(d);
  return found;
}

// ResolvePath of an already mapped path.
std::string ResolveMapped(const std::string& mapped) {
  std::string result = (!mapped.empty() && mapped[0] == '/') ? "/" : "";
  bool missing = false;  // once a component is missing, the rest stays as spelled
  std::size_t pos = 0;
  while (pos < mapped.size()) {
    std::size_t slash = mapped.find('/', pos);
    if (slash == std::string::npos) slash = mapped.size();
    const std::string_view component = std::string_view(mapped).substr(pos, slash - pos);
    pos = slash + 1;
    if (component.empty()) continue;
    std::string candidate = Join(result, component);
    if (!missing && !EntryExists(candidate) && errno == ENOENT) {
      const std::string entry = FindIgnoringCase(result, component);
      if (entry.empty())
        missing = true;
      else
        candidate = Join(result, entry);
    }
    result = std::move(candidate);
  }
  if (!mapped.empty() && mapped.back() == '/' && (result.empty() || result.back() != '/')) result += '/';
  return result;
}

// DOS wildcard match without regard to case: "*" any run of characters, "?"
// any one character.
bool GlobMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// As DOS does, a pattern ending in ".*" also matches a name without an
// extension, so "*.*" matches every name.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (GlobMatch(pattern, name)) return true;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return GlobMatch(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

// The error of a failed open or create: a missing directory on the way is
// "Path not found." rather than "File not found.".
int OpenError(const std::string& path, int err) {
  if (err == ENOENT && !IsDirectory(ParentOf(path))) return dos::PathNotFound;
  return DosErrorFromErrno(err, dos::AccessDenied);
}

// A read or write refused on the handle (EBADF: not open for that direction)
// is "File access denied.", as DOS answers it.
int TransferError(int err, int fallback) {
  if (err == EBADF) return dos::AccessDenied;
  return DosErrorFromErrno(err, fallback);
}

int OpenPath(DosFile& f, const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return OpenError(path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return dos::AccessDenied;
  }
  f.fd = fd;
  f.path = path;
  f.tempPath.clear();
  return kNoError;
}

// Creates a new, empty file with a name of its own in `dir`.
int CreateTemporary(const std::string& dir, int& fd, std::string& tempPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = Join(dir, ".qorkeno-" + std::to_string(::getpid()) + "-" + std::to_string(tempCounter++) + ".tmp");
    do {
      fd = ::open(tempPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) return kNoError;
    if (errno != EEXIST) return OpenError(tempPath, errno);
  }
  return dos::AccessDenied;
}

void SyncDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Ends the run with `number`; a replacing create is abandoned first, so the
// old file stays and no temporary file is left behind.
[[noreturn]] void Fail(DosFile& f, int number) {
  if (!f.tempPath.empty()) AbandonFile(f);
  RunTimeError(number);
}

// Sets (F_WRLCK) or clears (F_UNLCK) the lock of this open file on a byte
// range, without waiting; false when refused or not possible.
bool SetRangeLock(DosFile& f, short type, std::int64_t offset, std::int64_t length) {
  if (f.fd < 0 || offset < 0 || length <= 0) return false;
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(length);
  return ::fcntl(f.fd, F_OFD_SETLK, &lock) == 0;
}

}  // namespace

int DosErrorFromErrno(int err, int fallback) {
  switch (err) {
    case ENOENT:
      return dos::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos::PathNotFound;
    case EMFILE:
    case ENFILE:
      return dos::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return dos::AccessDenied;
    case EBADF:
      return dos::InvalidHandle;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return dos::DiskWriteError;
    default:
      return fallback;
  }
}

std::string MapDosPath(std::string_view dosPath) {
  dosPath = dosPath.substr(0, dosPath.find('\0'));
  if (dosPath.size() >= 2 && dosPath[1] == ':' &&
      ((dosPath[0] >= 'A' && dosPath[0] <= 'Z') || (dosPath[0] >= 'a' && dosPath[0] <= 'z')))
    dosPath.remove_prefix(2);
  std::string path(dosPath);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

std::string ResolvePath(std::string_view dosPath) { return ResolveMapped(MapDosPath(dosPath)); }

bool FileFound(std::string_view pattern) {
  const std::string mapped = MapDosPath(pattern);
  const std::size_t slash = mapped.rfind('/');
  const std::string last = slash == std::string::npos ? mapped : mapped.substr(slash + 1);
  if (last.empty()) return false;
  if (last.find_first_of("*?") == std::string::npos) return EntryExists(ResolveMapped(mapped));

  std::string dir = ".";
  if (slash == 0)
    dir = "/";
  else if (slash != std::string::npos)
    dir = ResolveMapped(mapped.substr(0, slash));
  if (!IsDirectory(dir)) return false;
  // Every directory has its "." entry, even one that cannot be listed.
  if (WildcardMatch(last, ".")) return true;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return false;
  bool found = false;
  while (const dirent* e = ::readdir(d))
    if (WildcardMatch(last, e->d_name)) {
      found = true;
      break;
    }
  ::closedir(d);
  return found;
}

int TryOpen(DosFile& f, std::string_view name, std::uint8_t openMode) {
  int flags;
  switch (openMode & 7) {
    case 0:
      flags = O_RDONLY;
      break;
    case 1:
      flags = O_WRONLY;
      break;
    case 2:
      flags = O_RDWR;
      break;
    default:
      return dos::InvalidAccessCode;
  }
  return OpenPath(f, ResolvePath(name), flags);
}

// A create reuses an entry that exists in another letter case, so the
// directory never holds two spellings of one DOS name.
int TryCreate(DosFile& f, std::string_view name) {
  return OpenPath(f, ResolvePath(name), O_RDWR | O_CREAT | O_TRUNC);
}

int TryCreateReplacing(DosFile& f, std::string_view name) {
  std::string path = ResolvePath(name);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // Replace the file the link points to, and keep the link.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      path = real;
      std::free(real);
    }
  }
  bool exists = false;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return dos::AccessDenied;
    // Only a regular file can be replaced by a rename; a device or pipe is
    // written in place.
    if (!S_ISREG(st.st_mode)) return OpenPath(f, path, O_RDWR | O_CREAT | O_TRUNC);
    // A file that may not be written may not be replaced either.
    if (::access(path.c_str(), W_OK) != 0) return dos::AccessDenied;
    exists = true;
  }
  int fd = -1;
  std::string tempPath;
  if (const int rc = CreateTemporary(ParentOf(path), fd, tempPath); rc != kNoError) return rc;
  if (exists) ::fchmod(fd, st.st_mode & 07777);
  f.fd = fd;
  f.path = path;
  f.tempPath = tempPath;
  return kNoError;
}

int TryOpenForAppend(DosFile& f, std::string_view name) {
  return OpenPath(f, ResolvePath(name), O_WRONLY | O_CREAT | O_APPEND);
}

int TryRead(DosFile& f, void* buffer, std::size_t n, std::size_t& got) {
  got = 0;
  if (f.fd < 0) return dos::FileNotOpen;
  char* p = static_cast<char*>(buffer);
  while (got < n) {
    const ssize_t r = ::read(f.fd, p + got, n - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      return TransferError(errno, dos::DiskReadError);
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return kNoError;
}

int TryWrite(DosFile& f, const void* buffer, std::size_t n) {
  if (f.fd < 0) return dos::FileNotOpen;
  const char* p = static_cast<const char*>(buffer);
  while (n > 0) {
    const ssize_t r = ::write(f.fd, p, n);
    if (r < 0) {
      if (errno == EINTR) continue;
      return TransferError(errno, dos::DiskWriteError);
    }
    if (r == 0) return dos::DiskWriteError;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return kNoError;
}

int TryClose(DosFile& f) {
  if (f.fd < 0) return dos::FileNotOpen;
  int result = kNoError;
  if (!f.tempPath.empty()) {
    // The new content reaches the disk before it takes the name, so the name
    // holds either the old file or the whole new one.
    if (::fsync(f.fd) != 0 && errno != EINVAL) result = DosErrorFromErrno(errno, dos::DiskWriteError);
    if (::close(f.fd) != 0 && errno != EINTR && result == kNoError)
      result = DosErrorFromErrno(errno, dos::DiskWriteError);
    f.fd = -1;
    if (result == kNoError && ::rename(f.tempPath.c_str(), f.path.c_str()) != 0)
      result = DosErrorFromErrno(errno, dos::DiskWriteError);
    if (result != kNoError)
      ::unlink(f.tempPath.c_str());
    else
      SyncDirectory(ParentOf(f.path));
    f.tempPath.clear();
    return result;
  }
  const int rc = ::close(f.fd);
  f.fd = -1;
  if (rc != 0 && errno != EINTR) return DosErrorFromErrno(errno, dos::DiskWriteError);
  return kNoError;
}

void OpenFile(DosFile& f, std::string_view name, std::uint8_t openMode) {
  if (const int rc = TryOpen(f, name, openMode)) RunTimeError(rc);
}

void CreateFile(DosFile& f, std::string_view name) {
  if (const int rc = TryCreate(f, name)) RunTimeError(rc);
}

void CreateReplacing(DosFile& f, std::string_view name) {
  if (const int rc = TryCreateReplacing(f, name)) RunTimeError(rc);
}

void OpenForAppend(DosFile& f, std::string_view name) {
  if (const int rc = TryOpenForAppend(f, name)) RunTimeError(rc);
}

bool CreateExclusive(DosFile& f, std::string_view name) {
  const std::string path = ResolvePath(name);
  const int rc = OpenPath(f, path, O_RDWR | O_CREAT | O_EXCL);
  if (rc == kNoError) return true;
  if (EntryExists(path)) return false;
  RunTimeError(rc);
}

std::size_t ReadBytes(DosFile& f, void* buffer, std::size_t n) {
  std::size_t got = 0;
  if (const int rc = TryRead(f, buffer, n, got)) Fail(f, rc);
  return got;
}

void ReadAt(DosFile& f, std::int64_t offset, void* buffer, std::size_t n) {
  if (f.fd < 0) Fail(f, dos::FileNotOpen);
  char* p = static_cast<char*>(buffer);
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(f.fd, p + got, n - got, static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
    if (r < 0) {
      if (errno == EINTR) continue;
      Fail(f, TransferError(errno, dos::DiskReadError));
    }
    if (r == 0) Fail(f, dos::DiskReadError);
    got += static_cast<std::size_t>(r);
  }
}

void WriteBytes(DosFile& f, const void* buffer, std::size_t n) {
  if (const int rc = TryWrite(f, buffer, n)) Fail(f, rc);
}

void WriteAt(DosFile& f, std::int64_t offset, const void* buffer, std::size_t n) {
  if (f.fd < 0) Fail(f, dos::FileNotOpen);
  const char* p = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r =
        ::pwrite(f.fd, p + done, n - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (r < 0) {
      if (errno == EINTR) continue;
      Fail(f, TransferError(errno, dos::DiskWriteError));
    }
    if (r == 0) Fail(f, dos::DiskWriteError);
    done += static_cast<std::size_t>(r);
  }
}

std::int64_t FileSize(DosFile& f) {
  if (f.fd < 0) Fail(f, dos::FileNotOpen);
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) Fail(f, DosErrorFromErrno(errno, dos::DiskReadError));
  return static_cast<std::int64_t>(st.st_size);
}

void SyncFile(DosFile& f) {
  if (f.fd < 0) Fail(f, dos::FileNotOpen);
  // Devices and pipes cannot be synced (EINVAL); there is nothing to flush.
  if (::fsync(f.fd) != 0 && errno != EINVAL) Fail(f, DosErrorFromErrno(errno, dos::DiskWriteError));
}

void CloseFile(DosFile& f) {
  if (const int rc = TryClose(f)) RunTimeError(rc);
}

void AbandonFile(DosFile& f) {
  if (f.fd >= 0) ::close(f.fd);
  f.fd = -1;
  if (!f.tempPath.empty()) ::unlink(f.tempPath.c_str());
  f.tempPath.clear();
}

bool LockRange(DosFile& f, std::int64_t offset, std::int64_t length) {
  return SetRangeLock(f, F_WRLCK, offset, length);
}

bool UnlockRange(DosFile& f, std::int64_t offset, std::int64_t length) {
  return SetRangeLock(f, F_UNLCK, offset, length);
}

void EraseFile(std::string_view name) {
  const std::string path = ResolvePath(name);
  if (::unlink(path.c_str()) != 0) RunTimeError(OpenError(path, errno));
}

bool RecordLockingWorks() {
  DosFile f;
  if (CreateTemporary(".", f.fd, f.tempPath) != kNoError) return false;
  const bool works = LockRange(f, 0, 1) && UnlockRange(f, 0, 1);
  AbandonFile(f);
  return works;
}

}  // namespace platform
