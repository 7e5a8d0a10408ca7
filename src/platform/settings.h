// The sysop's settings in the environment: QORKENO_COMn (the caller's line of
// each COM port), QORKENO_CHARSET, QORKENO_TELNET, COMSPEC and SHELL. A drop
// file that hands the door its connection names the line through the same
// setting.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The setting's value; "" when it is not set.
std::string Setting(std::string_view name);

// The value with the letters A-Z in lower case, for a setting whose words
// count in any letter case ("UTF8", "Off"); "" when it is not set.
std::string SettingWord(std::string_view name);

// Sets the setting for the rest of the run (and for programs it starts),
// replacing any value it had.
void SetSetting(std::string_view name, std::string_view value);

}  // namespace platform
