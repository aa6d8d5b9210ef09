#pragma once

// The game speaks the engine's vocabulary directly.
namespace engine {}
namespace game {
using namespace engine;
}  // namespace game
