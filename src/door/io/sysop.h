// The sysop's function keys, carried out whenever a key is read from the
// local keyboard.
#pragma once

#include "door/io/keys.h"

namespace door::io {

// One key from the local keyboard: a character, or a cursor key. Any other
// extended key is a sysop command, carried out at once, and gives no key
// (Key{}: no character, no cursor key).
Key ReadLocalKey();

}  // namespace door::io
