#include "platform/command.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <vector>

#include "platform/files.h"
#include "platform/program.h"
#include "platform/settings.h"
#include "platform/terminal.h"

namespace platform {

namespace {

constexpr int kTerminal = 1;  // the sysop's terminal is standard input and output

// The programs to try, in order: COMSPEC, SHELL, /bin/sh.
std::vector<std::string> Interpreters() {
  std::vector<std::string> names;
  for (const char* name : {"COMSPEC", "SHELL"}) {
    const std::string value = Setting(name);
    if (!value.empty()) names.emplace_back(value);
  }
  names.emplace_back("/bin/sh");
  return names;
}

// In the child: signals as a new program expects them, the terminal as
// standard error too (a BBS may have sent the door's elsewhere), no other
// descriptor, then the first interpreter that runs.
[[noreturn]] void ExecInterpreter(const std::vector<std::string>& names) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  for (int sig : {SIGINT, SIGQUIT, SIGPIPE}) sigaction(sig, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  dup2(kTerminal, 2);
  close_range(3, ~0U, 0);
  for (const std::string& name : names) {
    char* argv[] = {const_cast<char*>(name.c_str()), nullptr};
    execv(name.c_str(), argv);
  }
  _exit(127);
}

// A shell with job control gives the terminal to its own process group and
// normally hands it back at its end; one that was killed may not have.
void TakeForeground() {
  if (tcgetpgrp(0) == getpgrp()) return;
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  tcsetpgrp(0, getpgrp());
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

void RunCommandInterpreter() {
  if (!HasSysopTerminal()) return;
  const std::vector<std::string> names = Interpreters();
  SuspendSysopTerminal();

  // The terminal's interrupt keys now reach the door's process group too
  // (when the interpreter has no job control); the door waits through them.
  struct sigaction ignore {}, oldInt {}, oldQuit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);

  const pid_t pid = fork();
  if (pid == 0) ExecInterpreter(names);
  if (pid > 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }

  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  TakeForeground();
  ResumeSysopTerminal();
}

std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.data();
    if (errno != ERANGE || buffer.size() >= (1u << 20)) return "";
    buffer.resize(buffer.size() * 2);
  }
}

void ChangeDirectory(const std::string& path) {
  if (chdir(path.c_str()) == 0) return;
  RunTimeError(errno == EACCES || errno == EPERM ? dos::AccessDenied : dos::PathNotFound);
}

}  // namespace platform
