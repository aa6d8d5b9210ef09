#pragma once

#include "game/foundation/PlayerPrefz.h"

namespace game {

// The older name of the same store helpers: identical operations, record formats, type codes and
// messages, so it is the same class under a second name rather than a copy that could drift.
using PlayerPrefzLegacy = PlayerPrefz;

}  // namespace game
