#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// One tile of the world map: the world's icon, title and price, and the lock shown over it.
class UIWorldItem : public engine::MonoBehaviour {
public:
    static constexpr std::string_view COMING_SOON = "Coming Soon!";

    // Fills the tile from world `id` of the configuration; a tile without a world (or a world
    // named "Coming Soon!") shows "Coming Soon!", "$$" and `sprite`.
    void SetValues(int32_t id, const engine::Handle<engine::Sprite>& sprite);
    // Hides the price and every lock object.
    void UnlockWorld();
    // Its position among its siblings.
    int32_t myIndex() const;
    // A world with a world of the configuration behind it.
    bool comingSoon() const { return _comingSoon; }

    std::vector<engine::Handle<engine::GameObject>> lockItems;  // shown while locked
    engine::Handle<engine::Text> worldTitle;
    engine::Handle<engine::Text> priceText;
    engine::Handle<engine::Image> worldIcon;
    int32_t worldId = 0;

private:
    bool _comingSoon = false;
};

}  // namespace game
