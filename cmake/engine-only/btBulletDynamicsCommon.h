#pragma once
#error "game/ moves bodies through engine/physics; Bullet is the engine's own"
