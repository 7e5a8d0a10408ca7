// The activity log of this node, and the date and time texts used in it.
#pragma once

#include <string>
#include <string_view>

namespace session {

// The node's log: QORKENO.<node number>.
std::string LogFileName();
// The caller's name as the log's "User ..." lines write it (each word capitalised).
std::string LoggedName();
void LogLine(bool stamp, std::string_view text);
std::string DateText();
std::string TimeText();
std::string BoolText(bool b);

}  // namespace session
