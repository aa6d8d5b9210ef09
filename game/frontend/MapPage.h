#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Sprite.h"
#include "game/foundation/EngineTypes.h"

namespace game {

class UIWorldItem;

// The world map: a tile per world, whose tap buys a locked world or starts an open one.
class MapPage : public engine::MonoBehaviour {
public:
    static constexpr std::string_view WORLD_LOCK_STATUS_1 = "worldLockStatus1";  // holds 1 once bought
    static constexpr std::string_view WORLD_LOCK_STATUS_2 = "worldLockStatus2";  // holds 2 once bought

    // Collects the tiles from its children, inactive ones included, and fills tile i from world i.
    void Awake() override;

    // The tile's tap.
    void BtnClickedPlayBuy(int worldID);
    // Pays, unlocks and marks the world, and refreshes its tile.
    void UnlockWorld(int32_t worldId, int32_t price, UIWorldItem* tile);
    // Back to the garage.
    void OnClickBack();
    // Worlds 1 and 2 as the stored bought marks remember them.
    static bool WorldBought(int32_t worldId);

    engine::Handle<engine::Sprite> defaultSprite;
    std::vector<engine::Handle<UIWorldItem>> worldItemList;

private:
    UIWorldItem* TileOf(int32_t worldId) const;
    void StartWorld(int32_t worldId);
};

}  // namespace game
