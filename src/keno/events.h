// Random money events while the caller picks spots.
#pragma once

#include <string_view>

namespace keno {

void RandomMoneyEvent();
void ShowEventMessage(std::string_view first, std::string_view second);

}  // namespace keno
