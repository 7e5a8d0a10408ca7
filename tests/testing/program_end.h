// How an operation ends the run in tests: platform::EndProgram and
// platform::RunTimeError throw platform::ProgramEnd there instead of exiting.
#pragma once

#include <functional>
#include <optional>

#include "platform/program.h"

namespace testing_end {

// The end the operation brought, or nothing when it returned.
inline std::optional<platform::ProgramEnd> EndOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const platform::ProgramEnd& end) {
    return end;
  }
  return std::nullopt;
}

// The exit code the operation ends the run with, or -1 when it returns.
inline int EndCode(const std::function<void()>& run) {
  const std::optional<platform::ProgramEnd> end = EndOf(run);
  return end ? end->code : -1;
}

}  // namespace testing_end
