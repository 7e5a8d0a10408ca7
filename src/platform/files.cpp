#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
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

// The exclusive create of `path` (O_EXCL): false when an entry has the name.
bool CreateExclusivePath(DosFile& f, const std::string& path) {
  const int rc = OpenPath(f, path, O_RDWR | O_CREAT | O_EXCL);
  if (rc == kNoError) return true;
  if (EntryExists(path)) return false;
  RunTimeError(rc);
}

// Whether the open file `fd` is the file that `path` names now.
bool SameFile(int fd, const std::string& path) {
  struct stat open {}, named {};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// Gives the temporary file `tempPath` the name `path` when no entry has that
// name yet, in one step: a hard link, which never replaces an entry (also on
// network file systems), or where the file system has no hard links a rename
// that may not replace. Returns 0, EEXIST when the name is taken, ENOTSUP
// when neither can be done here, or the errno of another failure. The
// temporary name is gone after a success.
int PublishNew(const std::string& tempPath, const std::string& path) {
  if (::link(tempPath.c_str(), path.c_str()) == 0) {
    ::unlink(tempPath.c_str());
    return 0;
  }
  int err = errno;
  if (err != EPERM && err != EOPNOTSUPP && err != ENOSYS) return err;
  if (::renameat2(AT_FDCWD, tempPath.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
  err = errno;
  if (err == EINVAL || err == EPERM || err == EOPNOTSUPP || err == ENOSYS) return ENOTSUP;
  return err;
}

enum class WholeLock { Granted, Refused, Unsupported };

// Takes the write lock on the whole of an open file, without waiting.
WholeLock LockWholeFile(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  for (;;) {
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return WholeLock::Granted;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return WholeLock::Refused;
    return WholeLock::Unsupported;  // no such locks here (ENOLCK, EINVAL, EOPNOTSUPP)
  }
}

// Whether another open file holds a lock on any part of a file open for
// reading only (it cannot take a write lock itself). A file system without
// such locks cannot tell: true.
bool LockedByAnother(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) return true;
  return lock.l_type != F_UNLCK;
}

// The first n bytes of an open file (fewer when it is shorter); a failed
// read ends the run with error 100, the file closed.
std::string ReadFront(DosFile& f, std::size_t n) {
  std::string bytes(n, '\0');
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(f.fd, bytes.data() + got, n - got, static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      AbandonFile(f);
      RunTimeError(TransferError(errno, dos::DiskReadError));
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  bytes.resize(got);
  return bytes;
}

// Creates the new file `path` holding `content`: written and flushed under a
// temporary name, locked first when it is to be `held` (a lock file), then
// given its name, which no other run can take from it meanwhile (see
// PublishNew). Where the file system cannot do that, or grants no locks, the
// exclusive create the DOS original made, written in place; a lock file is then
// locked after its create where locks work, and another run may find the
// empty file unheld in between and take it over: it then holds the file, and
// this run finds it held. false when a file has the name.
bool CreateNew(DosFile& f, const std::string& path, std::string_view content, bool held) {
  DosFile temp;
  if (const int rc = CreateTemporary(ParentOf(path), temp.fd, temp.tempPath); rc != kNoError) RunTimeError(rc);
  temp.path = path;
  const bool locks = held && LockWholeFile(temp.fd) == WholeLock::Granted;
  WriteBytes(temp, content.data(), content.size());
  SyncFile(temp);
  const int err = held && !locks ? ENOTSUP : PublishNew(temp.tempPath, path);
  if (err == EEXIST) {
    AbandonFile(temp);
    return false;
  }
  if (err == ENOTSUP) {
    AbandonFile(temp);
    if (!CreateExclusivePath(f, path)) return false;
    if (locks && (LockWholeFile(f.fd) != WholeLock::Granted || !SameFile(f.fd, path))) {
      AbandonFile(f);
      return false;
    }
    WriteBytes(f, content.data(), content.size());
    return true;
  }
  if (err != 0) Fail(temp, OpenError(path, err));
  temp.tempPath.clear();
  SyncDirectory(ParentOf(path));
  f = temp;
  return true;
}

// A claim goes round again only when the file came or went meanwhile.
constexpr int kClaimRounds = 100;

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

int TryReadAt(DosFile& f, std::int64_t offset, void* buffer, std::size_t n) {
  if (f.fd < 0) return dos::FileNotOpen;
  char* p = static_cast<char*>(buffer);
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(f.fd, p + got, n - got, static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
    if (r < 0) {
      if (errno == EINTR) continue;
      return TransferError(errno, dos::DiskReadError);
    }
    if (r == 0) return dos::DiskReadError;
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

bool CreateWhole(DosFile& f, std::string_view name, const void* content, std::size_t n) {
  return CreateNew(f, ResolvePath(name), std::string_view(static_cast<const char*>(content), n), false);
}

void RemoveOwnFile(DosFile& f) {
  if (f.fd < 0) return;
  const std::string path = f.path;
  // Removed before it is closed: while the lock is held, no other run can
  // take this file for one left behind.
  const int err = SameFile(f.fd, path) && ::unlink(path.c_str()) != 0 ? errno : 0;
  AbandonFile(f);
  if (err != 0) RunTimeError(OpenError(path, err));
}

LockFileClaim ClaimLockFile(DosFile& f, std::string_view name, std::string_view content, std::string& found) {
  for (int round = 0; round < kClaimRounds; ++round) {
    const std::string path = ResolvePath(name);
    DosFile held;
    const int rc = OpenPath(held, path, O_RDWR);
    if (rc == dos::FileNotFound) {
      if (CreateNew(f, path, content, true)) return LockFileClaim::Created;
      continue;  // another run created it first
    }
    if (rc == dos::AccessDenied && OpenPath(held, path, O_RDONLY) == kNoError) {
      found = ReadFront(held, content.size());
      const bool live = LockedByAnother(held.fd);
      AbandonFile(held);
      if (live) return LockFileClaim::Held;
      RunTimeError(dos::AccessDenied);  // left behind, but this run may not rewrite it
    }
    if (rc != kNoError) RunTimeError(rc);
    const WholeLock lock = LockWholeFile(held.fd);
    if (lock == WholeLock::Granted && !SameFile(held.fd, path)) {
      AbandonFile(held);  // its holder removed it just now
      continue;
    }
    found = ReadFront(held, content.size());
    if (lock != WholeLock::Granted) {
      AbandonFile(held);
      return LockFileClaim::Held;
    }
    // Held from here on: should the rewrite fail, the run's end removes it.
    f = held;
    WriteAt(f, 0, content.data(), content.size());
    if (::ftruncate(f.fd, static_cast<off_t>(content.size())) != 0)
      RunTimeError(DosErrorFromErrno(errno, dos::DiskWriteError));
    return LockFileClaim::TakenOver;
  }
  RunTimeError(dos::AccessDenied);
}

std::size_t ReadBytes(DosFile& f, void* buffer, std::size_t n) {
  std::size_t got = 0;
  if (const int rc = TryRead(f, buffer, n, got)) Fail(f, rc);
  return got;
}

void ReadAt(DosFile& f, std::int64_t offset, void* buffer, std::size_t n) {
  if (const int rc = TryReadAt(f, offset, buffer, n)) Fail(f, rc);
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

void TruncateFile(DosFile& f, std::int64_t size) {
  if (f.fd < 0) Fail(f, dos::FileNotOpen);
  int rc;
  do {
    rc = ::ftruncate(f.fd, static_cast<off_t>(size));
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) Fail(f, TransferError(errno, dos::DiskWriteError));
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

bool DirectoryWritable(std::string_view dir) {
  const std::string path = ResolvePath(dir);
  return ::access(path.empty() ? "." : path.c_str(), W_OK | X_OK) == 0;
}

}  // namespace platform
