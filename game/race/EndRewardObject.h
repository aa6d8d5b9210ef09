#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Color.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// The reward display of one prize-reel tile: shown with its animation when the tile pays, and
// hidden again, with the reel reset, when the animation ends.
class EndRewardObject : public engine::MonoBehaviour {
public:
    void AssignValues(const engine::Color& colour, engine::Sprite* sprite, int32_t value);
    // The animation name is not used: the tile's animator plays on activation.
    void PlayAnim(std::string_view name);
    // The end event of the tile's animation.
    void AnimEndCoin();
    void SetActive(bool state);

    engine::Handle<engine::Animator> anim;
    engine::Handle<engine::Image> bgSpriteRend;
    engine::Handle<engine::Image> iconSpriteRend;
    engine::Handle<engine::Text> quantText;
    engine::Handle<engine::Text> quantText1;
    engine::Handle<engine::Image> bgSpriteRend1;
    engine::Handle<engine::Image> iconSpriteRend1;
};

}  // namespace game
