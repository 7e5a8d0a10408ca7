// The DOS file services on a POSIX file system. DOS paths from configuration
// and drop files are mapped ("\" to "/", a drive letter dropped) and looked up
// without regard to case; each failing operation ends the run through the
// run-time error path with the DOS or run-time error number. The Try forms
// return that number instead, for callers that report errors themselves.
//
// A directory opened where a file is expected is refused at the open with 5
// ("File access denied."), so it never turns into read errors later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// DOS and run-time error numbers.
namespace dos {
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int InvalidHandle = 6;
constexpr int InvalidAccessCode = 12;
constexpr int DiskReadError = 100;
constexpr int DiskWriteError = 101;
constexpr int FileNotOpen = 103;
constexpr int FileNotOpenForInput = 104;
constexpr int FileNotOpenForOutput = 105;
constexpr int InvalidNumericFormat = 106;
}  // namespace dos

// The DOS error number for an errno value; `fallback` for anything unnamed.
int DosErrorFromErrno(int err, int fallback);

// "C:\BBS\DOOR.SYS" -> "/BBS/DOOR.SYS"; "DATA\X.TXT" -> "DATA/X.TXT". A name
// ends at its first zero byte, as a DOS name does.
std::string MapDosPath(std::string_view dosPath);

// The POSIX path of a DOS name: mapped, then each component that does not exist
// as spelled replaced by the one directory entry that matches it without
// regard to case (the first in byte order should several match). Components
// that match nothing are kept as spelled.
std::string ResolvePath(std::string_view dosPath);

// DOS directory search (find first, every attribute): true when an entry
// matches. The last component may hold the wildcards "*" and "?" ("*.*" matches
// every name, and the "." entry of a directory); names compare without regard
// to case.
bool FileFound(std::string_view pattern);

// DOS open modes: bits 0-2 the access (0 read, 1 write, 2 read/write), bits
// 4-6 the sharing, which POSIX does not enforce; only the access is used.
namespace openmode {
constexpr std::uint8_t ReadOnlyDenyNone = 64;
constexpr std::uint8_t ReadWriteDenyNone = 66;
constexpr std::uint8_t ReadWriteDenyWrite = 34;
constexpr std::uint8_t ReadWriteCompat = 2;
}  // namespace openmode

// An open DOS file handle. A file created with CreateReplacing is written to a
// temporary file beside it and takes its name only when closed, so readers and
// a crash never see it half-written.
struct DosFile {
  int fd = -1;
  std::string path;      // the POSIX path the file has (or will have)
  std::string tempPath;  // non-empty while a replacing create is being written
};

// Each returns 0 or the DOS error number, and never ends the run. On failure
// the file stays closed.
int TryOpen(DosFile& f, std::string_view name, std::uint8_t openMode);
int TryCreate(DosFile& f, std::string_view name);
int TryCreateReplacing(DosFile& f, std::string_view name);
int TryOpenForAppend(DosFile& f, std::string_view name);
// Reads up to n bytes into `got` (fewer only at the end of the file).
int TryRead(DosFile& f, void* buffer, std::size_t n, std::size_t& got);
// Reads exactly n bytes at byte offset `offset`; a file that ends before
// them is error 100.
int TryReadAt(DosFile& f, std::int64_t offset, void* buffer, std::size_t n);
// Writes all n bytes.
int TryWrite(DosFile& f, const void* buffer, std::size_t n);
// Closes the file (a replacing create takes its name now). The handle is
// released even when the close fails; a replacing create that fails leaves
// the old file as it was.
int TryClose(DosFile& f);

// The same, ending the run with the error number on failure. A replacing
// create whose write or close fails is abandoned first.
void OpenFile(DosFile& f, std::string_view name, std::uint8_t openMode);
void CreateFile(DosFile& f, std::string_view name);             // truncates
void CreateReplacing(DosFile& f, std::string_view name);        // atomic on close
void OpenForAppend(DosFile& f, std::string_view name);          // creates when missing
// Creates the file whole, or not at all: `content` is written to a temporary
// file beside it and flushed to the disk, and only then takes the name, and
// only while no file has it (a hard link, which never replaces an entry, or a
// rename that may not replace where the file system has no hard links). f is
// then open on it for reading and writing. false (f closed) when a file of
// that name exists. A failed write (a full disk) leaves no file behind. On a
// file system that can do neither, the file is created exclusively and
// written in place.
bool CreateWhole(DosFile& f, std::string_view name, const void* content, std::size_t n);
// Removes the name of f's file if the name still belongs to that file (it
// has not been removed and replaced by another meanwhile), then closes f,
// dropping any lock held through it. A failed removal ends the run with its
// error number, after f is closed.
void RemoveOwnFile(DosFile& f);

// A lock file: a file that names its holder, held for as long as the holder's
// run lasts through an operating-system lock on the whole file (an
// open-file-description write lock). The system drops that lock when the
// process ends, however it ends (a crash, SIGKILL, an out-of-memory kill), so
// a lock file that nobody holds was left by a run that is gone.
enum class LockFileClaim {
  Created,    // there was none: it now exists, holds `content` and is held
  TakenOver,  // it existed but nobody held it: it now holds `content` and is held
  Held,       // another run holds it
};

// Claims the lock file `name` through f, which stays open while it is held
// (it is not inherited by programs the run starts). `found` gets the first
// content.size() bytes the file held when it was held by another or taken
// over (fewer when it was shorter).
//
// A new file appears under its name already whole and held, so no other run
// can take it for one left behind; of several runs that find one abandoned
// file at the same moment exactly one takes it over. A file this run may read
// but not write is Held when someone holds it, and ends the run with error 5
// when nobody does (it cannot be taken over). Where the file system grants no
// such locks, a file that exists counts as held (nobody can tell whether its
// holder is gone) and a new one is created exclusively. Ends the run with the
// error number on failure (5 for a directory of that name, or a file that
// cannot be read).
LockFileClaim ClaimLockFile(DosFile& f, std::string_view name, std::string_view content, std::string& found);

// Reads up to n bytes at the current position; returns how many (0 at end).
std::size_t ReadBytes(DosFile& f, void* buffer, std::size_t n);
// Reads exactly n bytes at byte offset `offset`; a short read is error 100.
void ReadAt(DosFile& f, std::int64_t offset, void* buffer, std::size_t n);
// Writes all n bytes (retrying short writes); failure or no space is error 101.
void WriteBytes(DosFile& f, const void* buffer, std::size_t n);
void WriteAt(DosFile& f, std::int64_t offset, const void* buffer, std::size_t n);
std::int64_t FileSize(DosFile& f);
// Flushes the file to the disk (fsync).
void SyncFile(DosFile& f);
// Cuts the file to `size` bytes; failure is error 101.
void TruncateFile(DosFile& f, std::int64_t size);
// Closes the file; a replacing create takes its name now. Failure: error 101.
void CloseFile(DosFile& f);
// Closes without completing a replacing create (its temporary file is removed).
// Never ends the run; does nothing to a closed file.
void AbandonFile(DosFile& f);

// Byte-range record locks (write locks on exactly [offset, offset + length),
// never waiting): false when another open file holds an overlapping lock, or
// when the request cannot be made at all (an empty range, a file not open for
// writing).
bool LockRange(DosFile& f, std::int64_t offset, std::int64_t length);
bool UnlockRange(DosFile& f, std::int64_t offset, std::int64_t length);

// Deletes a file; ends the run with the error number on failure.
void EraseFile(std::string_view name);

// Whether byte-range locks work on files of the current directory.
bool RecordLockingWorks();

// Whether this process may create and remove files in the directory (a DOS
// path, "." for the current one).
bool DirectoryWritable(std::string_view dir);

}  // namespace platform
