/*
 * Reads and sets the sysop's settings as process environment variables through getenv and setenv,
 * with an unset variable read as empty.
 */
#include "platform/settings.h"

#include <cstdlib>

namespace platform {

std::string Setting(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value != nullptr ? value : "";
}

std::string SettingWord(std::string_view name) {
  std::string value = Setting(name);
  // Only ASCII A-Z change; every other byte, non-ASCII included, passes unchanged.
  for (char& c : value)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return value;
}

void SetSetting(std::string_view name, std::string_view value) {
  ::setenv(std::string(name).c_str(), std::string(value).c_str(), 1);
}

}  // namespace platform
