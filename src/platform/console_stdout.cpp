// Standard output of the console: used only when the program answers --help or
// --version, before anything else of it runs.
#include <unistd.h>

#include <cerrno>

#include "platform/console.h"

namespace platform {

void WriteStandardOutput(std::string_view utf8) {
  std::size_t done = 0;
  while (done < utf8.size()) {
    const ssize_t n = write(1, utf8.data() + done, utf8.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace platform
