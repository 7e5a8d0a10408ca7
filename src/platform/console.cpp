/*
 * Routes console text and line input either to the real standard error and input or, while a test
 * capture is set, to an in-memory string and a scripted input buffer. CaptureConsoleForTest sets
 * the shared state that ConsoleMessage and ConsoleReadLine both consult, and a reset hook clears
 * it so each test starts on the real console.
 */
#include "platform/console.h"

#include <unistd.h>

#include <cerrno>

#include "platform/cp437.h"
#include "platform/program.h"
#include "platform/testing.h"

namespace platform {

namespace {

std::string* capturedOutput = nullptr;
std::string scriptedInput;
std::size_t scriptedInputPos = 0;

// The bool exists only so that the reset action is registered during static initialization.
const bool registered = OnReset([] { CaptureConsoleForTest(nullptr); });

}  // namespace

void CaptureConsoleForTest(std::string* output, std::string_view input) {
  capturedOutput = output;
  scriptedInput.assign(input);
  scriptedInputPos = 0;
}

void ConsoleMessage(std::string_view cp437) {
  if (capturedOutput != nullptr) {
    capturedOutput->append(cp437);
    return;
  }
  const std::string text = Cp437ToUtf8(cp437);
  std::size_t done = 0;
  while (done < text.size()) {
    // Loops because a write may take only part of the text; EINTR retries, while any other error
    // or a zero write drops the rest silently.
    const ssize_t n = write(2, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

std::string ConsoleReadLine() {
  if (capturedOutput != nullptr) {
    const std::size_t end = scriptedInput.find('\n', scriptedInputPos);
    // Text after the last newline of the scripted input is never returned: the run ends there.
    if (end == std::string::npos) EndProgram(0);
    std::string line = scriptedInput.substr(scriptedInputPos, end - scriptedInputPos);
    scriptedInputPos = end + 1;
    if (line.size() > 255) line.resize(255);
    return line;
  }
  // Byte by byte, so that nothing typed after the line end is taken from the
  // terminal before the key input takes it over.
  std::string utf8;
  for (;;) {
    char c;
    const ssize_t n = read(0, &c, 1);
    if (n < 0 && errno == EINTR) {
      CheckTerminate();
      continue;
    }
    if (n <= 0) EndProgram(0);
    if (c == '\n') break;
    if (c != '\r') utf8 += c;
  }
  std::string line = Utf8ToCp437(utf8);
  if (line.size() > 255) line.resize(255);
  return line;
}

}  // namespace platform
