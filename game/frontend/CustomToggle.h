#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// An on/off switch drawn as one of two sprites: the music and sound switches of the options.
// Its button's click is forwarded to the sound manager by the switch's own handlers.
class CustomToggle : public engine::MonoBehaviour {
public:
    // Shows or hides the image.
    void Activate(bool state);
    bool IsEnabled() const { return _enabled; }
    // The image shows sp[1] when on, sp[0] when off.
    void SetEnable(bool on);

    void ToggleMusicOnOff();
    void ToggleSoundsOnOff();

    engine::Handle<engine::Image> img;
    std::vector<engine::Handle<engine::Sprite>> sp;  // [0] off, [1] on

private:
    bool _enabled = true;
};

}  // namespace game
