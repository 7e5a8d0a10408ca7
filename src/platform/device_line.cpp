// The device line: a terminal device (a serial port, a pseudo-terminal),
// standard input and output, or an inherited descriptor (fd:N), whose bytes
// go through telnet and the UTF-8 translation where they apply.
#include "platform/line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/line_kind.h"
#include "platform/program.h"
#include "platform/settings.h"
#include "platform/telnet.h"
#include "platform/terminal.h"
#include "platform/testing.h"
#include "platform/wait.h"

namespace platform {

namespace {

// How often a wait looks at a carrier that no poll() reports.
constexpr int kCarrierCheckMs = 1000;
// Telnet answers waiting for a client that reads nothing are dropped past
// this much: they are not data, and the client asked for them.
constexpr std::size_t kMaxQueuedReplies = 512;
// Bytes of telnet commands one read takes at most before handing back, so
// that a client sending nothing else cannot hold the door in one read.
constexpr std::size_t kMaxFilteredPerRead = 4096;
// How long closing waits for the end of a character a full line took half of.
constexpr int kCloseFlushMs = 1000;

enum class LineKind { None, Device, Inherited };

struct DeviceLine {
  LineKind kind = LineKind::None;
  int readFd = -1;
  int writeFd = -1;
  bool terminal = false;       // a terminal whose modes are ours while open
  termios saved{};             // its modes before
  bool modemLines = false;     // DCD and CTS are read from the modem status
  bool wakesOnHangup = false;  // poll() reports the far side's end (pseudo-terminal, socket)
  bool hungUp = false;
  int savedReadFlags = -1;     // an inherited line's file status flags before
  int savedWriteFlags = -1;
  bool telnet = false;         // a socket named by fd:N: the door does the telnet work
  TelnetState telnetState;
  LineCharset charset = LineCharset::Cp437;
  Utf8Input utf8;
  // Wire bytes taken but not yet written: the rest of a character a full line
  // took part of, then telnet answers. Written before anything else.
  std::string queued;
};

DeviceLine line;
// Unit tests never reach for the machine's own serial ports: without a setting
// naming the line, there is none.
bool defaultDevicesAllowed = true;

void ReleaseLine();
void FinishQueued();

const bool registered = OnReset([] {
  ReleaseLine();
  defaultDevicesAllowed = false;
});

// The far side is gone: no more reads or writes, and the wait stops watching
// a descriptor that would always be ready.
void NoteHangup() {
  line.hungUp = true;
  SetLineFd(-1);
}

std::string Reason(int error) {
  switch (error) {
    case ENOENT: return "no such file or directory";
    case ENXIO:
    case ENODEV: return "no such device";
    case EACCES:
    case EPERM: return "permission denied";
    case EBUSY: return "the device is busy";
    case EIO: return "input/output error (no port there?)";
    default: break;
  }
  std::string text = std::strerror(error);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

// Raw mode for the caller's line: every byte as it comes, nothing added on
// output, no signals. XON and XOFF reach the serial driver, which keeps its
// own flow control. CLOCAL: the kernel never hangs the line up on a carrier
// drop (the driver reads DCD itself); HUPCL off: closing never drops DTR.
// Where the modem status is there, the kernel also honours CTS and lowers
// RTS while its input buffer is full, so that a fast caller loses nothing.
void MakeRaw(termios& t, bool modemLines) {
  cfmakeraw(&t);
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  t.c_cflag |= CREAD | CLOCAL;
  t.c_cflag &= ~static_cast<tcflag_t>(HUPCL | CRTSCTS);
  if (modemLines) t.c_cflag |= CRTSCTS;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

bool HasModemLines(int fd) {
  int bits = 0;
  return ioctl(fd, TIOCMGET, &bits) == 0;
}

// Takes a terminal line: raw mode, DTR and RTS raised. False (errno set) when
// its modes cannot be read or set.
bool TakeTerminal(int fd) {
  if (tcgetattr(fd, &line.saved) != 0) return false;
  line.modemLines = HasModemLines(fd);
  termios raw = line.saved;
  MakeRaw(raw, line.modemLines);
  if (tcsetattr(fd, TCSANOW, &raw) != 0) return false;
  line.terminal = true;
  if (line.modemLines) {
    int raise = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIS, &raise);
  }
  return true;
}

bool IsSocket(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

bool OpenDevice(const std::string& path, std::string& error) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = Reason(errno);
    return false;
  }
  if (!isatty(fd)) {
    close(fd);
    error = "not a terminal device";
    return false;
  }
  line = DeviceLine{};
  if (!TakeTerminal(fd)) {
    error = Reason(errno);
    close(fd);
    line = DeviceLine{};
    return false;
  }
  line.kind = LineKind::Device;
  line.readFd = line.writeFd = fd;
  line.wakesOnHangup = !line.modemLines;  // a pseudo-terminal reports its far side's end
  return true;
}

// Why descriptors the BBS handed over cannot carry the caller's line; "" when
// they can. One named by fd:N (`named`) must be a socket or a terminal:
// anything else (a file, a pipe, a directory) is not a caller's connection.
std::string InheritedProblem(int readFd, int writeFd, bool named) {
  const int readFlags = fcntl(readFd, F_GETFL);
  const int writeFlags = readFd == writeFd ? readFlags : fcntl(writeFd, F_GETFL);
  std::string descriptor = "descriptor ";
  if (readFlags < 0 || writeFlags < 0)
    return descriptor + std::to_string(readFlags < 0 ? readFd : writeFd) + " is not open";
  descriptor += std::to_string(readFd);
  if (named && !IsSocket(readFd) && !isatty(readFd)) return descriptor + " is not a socket or a terminal";
  if ((readFlags & O_ACCMODE) == O_WRONLY || (writeFlags & O_ACCMODE) == O_RDONLY)
    return descriptor + " is not open for reading and writing";
  return "";
}

// A descriptor the BBS handed over: standard input and output, or fd:N
// (`named`). A socket named by fd:N speaks telnet unless the sysop turned
// that off (QORKENO_TELNET=off); standard input and output never do.
bool OpenInherited(int readFd, int writeFd, bool named, std::string& error) {
  error = InheritedProblem(readFd, writeFd, named);
  if (!error.empty()) return false;
  const int readFlags = fcntl(readFd, F_GETFL);
  const int writeFlags = fcntl(writeFd, F_GETFL);
  const bool socket = IsSocket(readFd);
  line = DeviceLine{};
  if (isatty(readFd) && !TakeTerminal(readFd)) {
    error = Reason(errno);
    line = DeviceLine{};
    return false;
  }
  line.kind = LineKind::Inherited;
  line.readFd = readFd;
  line.writeFd = writeFd;
  line.savedReadFlags = readFlags;
  line.savedWriteFlags = writeFlags;
  fcntl(readFd, F_SETFL, readFlags | O_NONBLOCK);
  if (writeFd != readFd) fcntl(writeFd, F_SETFL, writeFlags | O_NONBLOCK);
  line.wakesOnHangup = socket || (line.terminal && !line.modemLines);
  line.telnet = named && socket && TelnetSetting() == TelnetHandling::On;
  return true;
}

// "fd:N" with N a decimal descriptor number, or -1.
int DescriptorSetting(std::string_view setting) {
  if (setting.size() < 4 || setting.size() > 9 || setting.substr(0, 3) != "fd:") return -1;
  int fd = 0;
  for (char c : setting.substr(3)) {
    if (c < '0' || c > '9') return -1;
    fd = fd * 10 + (c - '0');
  }
  return fd;
}

// Puts the line back as it was found, without hanging up. The end of a
// character the line took part of goes out first, if the line takes it soon.
void ReleaseLine() {
  if (line.kind == LineKind::None) return;
  FinishQueued();
  const int fd = line.readFd;
  if (line.terminal && !line.hungUp) {
    // Closing must never hang up, whatever the modes before said: HUPCL stays off.
    termios restore = line.saved;
    restore.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
    tcsetattr(fd, TCSANOW, &restore);
    if (line.modemLines) {
      int drop = TIOCM_RTS;  // DTR stays on: the BBS takes the call over
      ioctl(fd, TIOCMBIC, &drop);
    }
  }
  if (line.kind == LineKind::Device) {
    close(fd);
  } else {
    fcntl(line.readFd, F_SETFL, line.savedReadFlags);
    if (line.writeFd != line.readFd) fcntl(line.writeFd, F_SETFL, line.savedWriteFlags);
  }
  line = DeviceLine{};
  SetLineFd(-1);
}

// Looks for a hang-up that poll() reports on either descriptor.
bool FarSideGone() {
  pollfd fds[2] = {{line.readFd, 0, 0}, {line.writeFd, 0, 0}};
  const nfds_t count = line.writeFd != line.readFd ? 2 : 1;
  if (poll(fds, count, 0) <= 0) return false;
  for (nfds_t i = 0; i < count; ++i)
    if (fds[i].revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
  return false;
}

bool LineLive() { return line.kind != LineKind::None && !line.hungUp; }

// Writes as much of bytes[0..n) as the line takes now; returns how many. A
// write error other than a full line is a hang-up (EPIPE from a pipe or
// socket whose far side has gone included: SIGPIPE is ignored).
std::size_t WriteSome(const std::uint8_t* bytes, std::size_t n) {
  std::size_t done = 0;
  while (done < n && LineLive()) {
    const ssize_t w = write(line.writeFd, bytes + done, n - done);
    if (w > 0) {
      done += static_cast<std::size_t>(w);
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else if (w == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
      break;
    } else {
      NoteHangup();  // EIO, EPIPE, ECONNRESET: the far side is gone
    }
  }
  return done;
}

// Writes what is queued; true when nothing is left.
bool FlushQueued() {
  if (line.queued.empty()) return true;
  const std::size_t done =
      WriteSome(reinterpret_cast<const std::uint8_t*>(line.queued.data()), line.queued.size());
  line.queued.erase(0, done);
  return line.queued.empty();
}

void FinishQueued() {
  const std::int64_t until = MonotonicMs() + kCloseFlushMs;
  while (!FlushQueued() && LineLive()) {
    const std::int64_t left = until - MonotonicMs();
    if (left <= 0) break;
    pollfd fd{line.writeFd, POLLOUT, 0};
    if (poll(&fd, 1, static_cast<int>(left)) == 0) break;
  }
  line.queued.clear();
}

// Telnet answers go out after whatever is queued, as soon as the line takes them.
void SendReplies(const std::string& replies) {
  if (replies.empty()) return;
  if (line.queued.size() < kMaxQueuedReplies) line.queued += replies;
  FlushQueued();
}

// The bytes a read brought, as the door takes them: telnet removed, UTF-8
// turned into code page 437. Never more bytes than came in.
std::size_t FilterReceived(std::uint8_t* bytes, std::size_t n) {
  if (line.telnet) {
    std::string replies;
    n = TelnetReceive(line.telnetState, bytes, n, replies);
    SendReplies(replies);
  }
  if (line.charset == LineCharset::Utf8) n = DecodeUtf8FromLine(line.utf8, bytes, n);
  return n;
}

// One byte as it goes on the wire: its UTF-8 form for a UTF-8 caller, then
// 255 doubled on a telnet line (UTF-8 never holds a 255).
std::size_t Encode(std::uint8_t byte, std::uint8_t* out) {
  if (line.charset == LineCharset::Utf8) return EncodeUtf8ForLine(byte, out);
  if (line.telnet) return TelnetEncode(byte, out);
  out[0] = byte;
  return 1;
}


// The device line in use: the record `line` above is its state.
class DeviceCallerLine final : public CallerLine {
 public:
  bool Open(int port, std::string& error) override {
    if (line.kind != LineKind::None) return true;
    const std::string name = "QORKENO_COM" + std::to_string(port);
    const std::string setting = Setting(name);
    const std::string path = setting.empty() ? "/dev/ttyS" + std::to_string(port - 1) : setting;
    std::string reason;
    bool opened = false;
    if (setting.empty() && !defaultDevicesAllowed) {
      reason = "no caller's line in tests";
    } else if (setting == "stdio") {
      opened = OpenInherited(STDIN_FILENO, STDOUT_FILENO, false, reason);
    } else if (setting.rfind("fd:", 0) == 0) {
      const int fd = DescriptorSetting(setting);
      if (fd < 0)
        reason = "not a descriptor number";
      else
        opened = OpenInherited(fd, fd, true, reason);
    } else {
      opened = OpenDevice(path, reason);
    }
    if (opened) {
      SetLineFd(line.readFd);
      line.charset = LineCharsetSetting();
      if (line.telnet) SendReplies(TelnetOpening(line.telnetState));
      return true;
    }
    error = Utf8ToCp437(path) + (setting.empty() ? " (" + name + " not set)" : "") + ": " + reason;
    return false;
  }

  bool IsOpen() const override { return line.kind != LineKind::None; }

  void Close() override { ReleaseLine(); }

  std::size_t Read(std::uint8_t* buffer, std::size_t max) override {
    // Bytes are read only as many as `max`: what the caller holds no room for
    // stays in the device. A read of telnet commands alone gives nothing, and
    // the next is looked at.
    std::size_t filtered = 0;
    while (LineLive() && filtered < kMaxFilteredPerRead) {
      const ssize_t n = read(line.readFd, buffer, max);
      if (n > 0) {
        const std::size_t kept = FilterReceived(buffer, static_cast<std::size_t>(n));
        if (kept > 0) return kept;
        filtered += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
      NoteHangup();  // end of file (a terminal in raw mode reads 0 only after a hang-up) or EIO
      return 0;
    }
    return 0;
  }

  std::size_t BytesHeld() override {
    int n = 0;
    if (!LineLive() || ioctl(line.readFd, FIONREAD, &n) != 0 || n < 0) return 0;
    return static_cast<std::size_t>(n);
  }

  bool Write(std::uint8_t byte) override {
    if (!LineLive() || !FlushQueued()) return false;
    // A byte's wire form (up to three bytes) is taken whole or not at all: what
    // a full line did not take of it is queued and goes out before the next.
    std::uint8_t wire[3];
    const std::size_t n = Encode(byte, wire);
    const std::size_t done = WriteSome(wire, n);
    if (done == 0 || !LineLive()) return false;
    line.queued.assign(reinterpret_cast<const char*>(wire + done), n - done);
    return true;
  }

  bool Carrier() override {
    if (!LineLive()) return false;
    if (line.modemLines) {
      int bits = 0;
      if (ioctl(line.readFd, TIOCMGET, &bits) != 0) {
        NoteHangup();  // the device went away (a USB adapter pulled out)
        return false;
      }
      return (bits & TIOCM_CAR) != 0;
    }
    if (FarSideGone()) {
      NoteHangup();
      return false;
    }
    return true;
  }

  bool ClearToSend() override {
    if (!LineLive() || !line.modemLines) return true;
    int bits = 0;
    if (ioctl(line.readFd, TIOCMGET, &bits) != 0) return false;
    return (bits & TIOCM_CTS) != 0;
  }

  int CarrierCheckMs() override { return LineLive() && !line.wakesOnHangup ? kCarrierCheckMs : -1; }

  void WaitReadable(int ms) override {
    if (!LineLive()) return;  // the callers see the carrier gone
    pollfd fd{line.readFd, POLLIN, 0};
    if (SettableClockActive()) {
      if (poll(&fd, 1, 0) == 0) AdvanceClock(ms < 0 ? 1000 : ms);
      return;
    }
    poll(&fd, 1, ms);  // a signal (EINTR) ends the wait: the callers look at the flags
  }

  bool WaitWritable(int ms) override {
    if (!LineLive()) return true;  // the write that follows notices the hang-up
    pollfd fd{line.writeFd, POLLOUT, 0};
    if (SettableClockActive()) {
      if (poll(&fd, 1, 0) > 0) return true;
      AdvanceClock(ms < 0 ? 1000 : ms);
      return false;
    }
    return poll(&fd, 1, ms) > 0;
  }

  void SetSpeed(std::int32_t rate) override {
    if (!LineLive() || !line.terminal) return;
    struct Speed {
      std::int32_t rate;
      speed_t speed;
    };
    static constexpr Speed kSpeeds[] = {
        {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
        {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
        {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
        {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
        {576000, B576000}, {921600, B921600}, {1000000, B1000000}};
    for (const Speed& s : kSpeeds) {
      if (s.rate != rate) continue;
      termios t{};
      if (tcgetattr(line.readFd, &t) != 0) return;
      cfsetispeed(&t, s.speed);
      cfsetospeed(&t, s.speed);
      tcsetattr(line.readFd, TCSANOW, &t);
      return;
    }
  }

  void SetFormat(int dataBits, int parity, int stopBits) override {
    if (!LineLive() || !line.terminal) return;
    termios t{};
    if (tcgetattr(line.readFd, &t) != 0) return;
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
    t.c_cflag |= kSizes[dataBits - 5];
    if (parity == 1) t.c_cflag |= PARENB;
    if (parity == 2) t.c_cflag |= PARENB | PARODD;
    if (stopBits == 2) t.c_cflag |= CSTOPB;
    tcsetattr(line.readFd, TCSANOW, &t);
  }

  bool IsStdio() const override {
    if (line.kind != LineKind::Inherited) return false;
    return line.readFd <= STDERR_FILENO || line.writeFd <= STDERR_FILENO;
  }
};

}  // namespace

std::unique_ptr<CallerLine> NewDeviceLine() { return std::make_unique<DeviceCallerLine>(); }

bool DescriptorCanBeLine(int fd, std::string& reason) {
  reason = InheritedProblem(fd, fd, true);
  return reason.empty();
}

}  // namespace platform
