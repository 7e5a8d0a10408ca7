// A caller on a socket, as today's BBS software connects one: the door
// started with the socket as its standard input and output (the BBS does the
// telnet work) or handed it as a descriptor (fd:N, DOOR32.SYS: the door does
// it), with or without a sysop terminal.
//
// The caller's terminal is a real ANSI terminal emulator (libvterm) behind a
// small telnet client: it answers the door's offers as a telnet client does,
// sends Enter as CR NUL and a 255 as IAC IAC, and strips the door's commands.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/harness.h"
#include "e2e/remote_caller.h"
#include "platform/cp437.h"

namespace e2e {

// The door, however it was started: with a sysop terminal (a pseudo-terminal
// the test reads) or without one (standard error to a pipe).
class Door {
 public:
  explicit Door(PtyProcess& sysop) : sysop_(&sysop) {}

  // Runs the program with standard input from `in`, standard output to `out`
  // and standard error to a pipe; no terminal at all.
  Door(const RunOptions& options, int in, int out) {
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> argv = ProgramArgv(options);
    const auto env = ProgramEnv(options);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      dup2(in, STDIN_FILENO);
      dup2(out, STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      setsid();  // no controlling terminal
      if (chdir(options.directory.c_str()) != 0) _exit(126);
      for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
      std::vector<char*> args;
      for (auto& arg : argv) args.push_back(arg.data());
      args.push_back(nullptr);
      signal(SIGPIPE, SIG_DFL);  // as a BBS may leave it: the program must ignore it itself
      execvp(args[0], args.data());
      dprintf(STDERR_FILENO, "exec %s: %s\n", args[0], strerror(errno));
      _exit(127);
    }
    close(err[1]);
    err_ = err[0];
    fcntl(err_, F_SETFL, O_NONBLOCK);
  }
  ~Door() {
    if (pid_ > 0 && !code_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      ForgetFakeClock(pid_);
    }
    if (err_ >= 0) close(err_);
  }
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  bool running() {
    if (sysop_ != nullptr) return sysop_->running();
    Poll();
    return !code_;
  }
  void Poll() {
    if (sysop_ != nullptr) {
      sysop_->Poll();
      return;
    }
    char buffer[1024];
    for (ssize_t n; err_ >= 0 && (n = read(err_, buffer, sizeof buffer)) > 0;) stderr_.append(buffer, static_cast<std::size_t>(n));
    int status = 0;
    if (!code_ && waitpid(pid_, &status, WNOHANG) == pid_) {
      code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      ForgetFakeClock(pid_);
    }
  }
  int fd() const { return sysop_ != nullptr ? sysop_->masterFd() : err_; }
  pid_t pid() const { return sysop_ != nullptr ? sysop_->pid() : pid_; }
  std::optional<int> code() { return sysop_ != nullptr ? sysop_->WaitForExit(0) : code_; }
  const std::string& stderrText() { return sysop_ != nullptr ? sysop_->stderrText() : stderr_; }

 private:
  PtyProcess* sysop_ = nullptr;
  pid_t pid_ = -1;
  int err_ = -1;
  std::string stderr_;
  std::optional<int> code_;
};

// The caller's terminal on its end of the line.
class Caller {
 public:
  static constexpr char kIac = '\xFF';

  enum class Wire { Telnet, Plain };

  Caller(int fd, Wire wire, bool utf8) : fd_(fd), telnet_(wire == Wire::Telnet), utf8_(utf8) {
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  }
  ~Caller() { Hangup(); }
  Caller(const Caller&) = delete;
  Caller& operator=(const Caller&) = delete;

  int fd() const { return fd_; }
  void Hangup() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  // Reads what the door sent; answers the terminal's and the client's replies.
  void Pump() {
    char buffer[4096];
    for (ssize_t n; fd_ >= 0 && (n = read(fd_, buffer, sizeof buffer)) > 0;)
      Received(std::string_view(buffer, static_cast<std::size_t>(n)));
    if (!term_.replies.empty()) {
      std::string replies;
      replies.swap(term_.replies);
      Type(replies);
    }
  }

  // Keys as the client sends them: on telnet a 255 doubled and Enter as CR NUL.
  void Type(std::string_view keys) {
    std::string bytes;
    for (char c : keys) {
      bytes += c;
      if (telnet_ && c == kIac) bytes += kIac;
      if (telnet_ && c == '\r') bytes += '\0';
    }
    SendWire(bytes);
  }
  void SendWire(std::string_view bytes) {
    while (!bytes.empty() && fd_ >= 0) {
      const ssize_t n = write(fd_, bytes.data(), bytes.size());
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
      } else if (n < 0 && errno == EAGAIN) {
        Pump();
        pollfd p{fd_, POLLOUT, 0};
        poll(&p, 1, 20);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        return;
      }
    }
  }

  Screen screen() const { return term_.Snapshot(); }
  const std::string& wire() const { return wire_; }   // every byte from the door
  const std::string& data() const { return data_; }   // the data in it (telnet commands out)
  const std::vector<std::string>& commands() const { return commands_; }  // the door's option commands

 private:
  void Received(std::string_view bytes) {
    wire_.append(bytes);
    std::string data;
    for (char c : bytes) {
      if (!telnet_) {
        data += c;
        continue;
      }
      switch (state_) {
        case State::Data:
          if (c == kIac)
            state_ = State::Iac;
          else
            data += c;
          break;
        case State::Iac:
          command_ = std::string(1, kIac) + c;
          if (c == kIac) {
            data += c;
            state_ = State::Data;
          } else if (static_cast<std::uint8_t>(c) >= 251) {
            state_ = State::Option;
          } else {
            state_ = c == '\xFA' ? State::Sub : State::Data;
          }
          break;
        case State::Option:
          command_ += c;
          commands_.push_back(command_);
          Answer(command_);
          state_ = State::Data;
          break;
        case State::Sub:
          if (c == kIac) state_ = State::SubIac;
          break;
        case State::SubIac:
          state_ = c == '\xF0' ? State::Data : State::Sub;
          break;
      }
    }
    data_ += data;
    if (utf8_) {
      term_.Feed(data);
      return;
    }
    std::string shown;  // a BBS terminal shows code page 437
    for (char c : data) {
      if (static_cast<std::uint8_t>(c) < 0x80)
        shown += c;
      else
        platform::AppendUtf8(shown, static_cast<std::uint8_t>(c));
    }
    term_.Feed(shown);
  }

  // A telnet client: it asked for SUPPRESS-GO-AHEAD in its hello, takes the
  // door's ECHO once, and refuses what the door asks it to do.
  void Answer(const std::string& command) {
    const char verb = command[1], option = command[2];
    if (verb == '\xFB' && option == '\x01' && !echoAccepted_) {
      echoAccepted_ = true;
      SendWire(std::string("\xFF\xFD\x01"));
    } else if (verb == '\xFD' && refused_.find(option) == std::string::npos) {
      refused_ += option;
      SendWire(std::string("\xFF\xFC") + option);
    }
  }

  enum class State { Data, Iac, Option, Sub, SubIac };
  int fd_;
  bool telnet_;
  bool utf8_;
  Emulator term_;
  std::string wire_, data_, command_, refused_;
  std::vector<std::string> commands_;
  State state_ = State::Data;
  bool echoAccepted_ = false;
};

inline int OutputFd(const Door& door) { return door.fd(); }

inline void TypeKey(Door&, Caller& caller, std::string_view keys) { caller.Type(keys); }

inline std::optional<int> WaitForExit(Door& door, Caller& caller) {
  if (!WaitUntil(door, caller, [&] { return !door.running(); })) return std::nullopt;
  caller.Pump();
  return door.code();
}

// A connected pair of sockets: first the door's end, open across exec; second the caller's.
inline std::pair<int, int> SocketPair() {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) throw std::runtime_error("socketpair failed");
  fcntl(pair[0], F_SETFD, 0);
  return {pair[0], pair[1]};
}

// A call on a socket, the door started with `options`: the socket is either
// the door's standard input and output (QORKENO_COM1=stdio; no sysop
// terminal, no telnet) or the inherited descriptor N (QORKENO_COM1=fd:N, the
// door doing the telnet work) with a pseudo-terminal as the sysop's terminal.
class SocketCall {
 public:
  enum class Kind { Stdio, Telnet };

  SocketCall(Kind kind, RunOptions options) {
    const auto [doorEnd, callerEnd] = SocketPair();
    if (kind == Kind::Stdio) {
      options.env.emplace_back("QORKENO_COM1", "stdio");
      door_ = std::make_unique<Door>(options, doorEnd, doorEnd);
    } else {
      options.env.emplace_back("QORKENO_COM1", "fd:" + std::to_string(doorEnd));
      sysop_ = std::make_unique<PtyProcess>(options);
      door_ = std::make_unique<Door>(*sysop_);
    }
    close(doorEnd);
    caller_ = std::make_unique<Caller>(callerEnd, kind == Kind::Telnet ? Caller::Wire::Telnet : Caller::Wire::Plain,
                                       false);
  }

  Door& door() { return *door_; }
  Caller& caller() { return *caller_; }

 private:
  std::unique_ptr<PtyProcess> sysop_;
  std::unique_ptr<Door> door_;
  std::unique_ptr<Caller> caller_;
};

}  // namespace e2e
