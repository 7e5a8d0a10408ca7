// The activity log of this node, and the date and time texts used in it.
#pragma once

#include <string>
#include <string_view>

namespace session {

// The node's log: QORKENO.<node number>.
std::string LogFileName();
void LogLine(bool stamp, std::string_view text);
std::string DateText();
std::string TimeText();
std::string BoolText(bool b);

}  // namespace session
