// Inside the platform only: the kinds of caller's line behind the operations
// of line.h. line.cpp keeps the line in use and hands every operation to it:
// the device line (a terminal device, standard input and output, or an
// inherited descriptor; device_line.cpp) while one is open, or the scripted
// line of the tests (scripted_line.cpp) once a test has chosen it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class CallerLine {
 public:
  virtual ~CallerLine() = default;

  // Opens the line of COM port `port`; true when it is open (a line already
  // open stays as it is).
  virtual bool Open(int port, std::string& error) = 0;
  virtual bool IsOpen() const = 0;
  virtual void Close() = 0;
  virtual std::size_t Read(std::uint8_t* buffer, std::size_t max) = 0;
  virtual std::size_t BytesHeld() = 0;
  virtual bool Write(std::uint8_t byte) = 0;
  virtual bool Carrier() = 0;
  virtual bool ClearToSend() = 0;
  virtual int CarrierCheckMs() = 0;
  // The waits, after line.h's have looked at SIGTERM and the sysop's screen.
  virtual void WaitReadable(int ms) = 0;
  virtual bool WaitWritable(int ms) = 0;
  virtual void SetSpeed(std::int32_t) {}
  virtual void SetFormat(int, int, int) {}
  virtual bool IsStdio() const { return false; }
};

// A device line, not yet open.
std::unique_ptr<CallerLine> NewDeviceLine();
// The scripted line: one for the whole run, with its record of what was sent
// either way.
CallerLine& TheScriptedLine();
// The scripted line becomes the line in use (a device line in use is closed).
void ChooseScriptedLine();

}  // namespace platform
