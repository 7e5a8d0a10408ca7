// A child process on a pseudo-terminal of 80 x 25 as its controlling terminal,
// standard input and standard output; the test plays the terminal's user on
// the master side.
#pragma once

#include <pty.h>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <unistd.h>

namespace testing_terminal {

// Opens the terminal and forks. Returns 0 in the child (the master already
// closed there), the child's pid in the parent, and -1 when the terminal
// could not be opened (master and slave stay -1) or the fork failed.
inline pid_t ForkOnTerminal(int& master, int& slave) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    close(master);
  }
  return pid;
}

}  // namespace testing_terminal
