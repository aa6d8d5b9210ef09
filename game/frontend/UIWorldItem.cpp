/*
 * Fills one world tile from the configuration and takes its lock and price away once the world is
 * open. SetValues chooses between a placeholder and a real world, then calls UnlockWorld when the
 * profile, the price or the bought mark says so. Missing handles are skipped, so a tile may lack
 * some of its parts.
 */
#include "game/frontend/UIWorldItem.h"

#include <string>

#include "engine/core/Reflect.h"
#include "game/frontend/MapPage.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/Configurations.h"

namespace game {

TR_REGISTER_TYPE(UIWorldItem, MonoBehaviour) {
    TR_FIELD(lockItems);
    TR_FIELD(worldTitle);
    TR_FIELD(priceText);
    TR_FIELD(worldIcon);
    TR_FIELD(worldId);
}

namespace {

void SetText(const Handle<Text>& text, std::string_view value) {
    if (Text* t = text.Get()) t->SetText(value);
}

}  // namespace

int32_t UIWorldItem::myIndex() const { return gameObject()->transform()->GetSiblingIndex(); }

void UIWorldItem::SetValues(int32_t id, const Handle<Sprite>& sprite) {
    worldId = id;
    Configurations& config = Configurations::Instance();
    // The range test comes first, so worldInfo is not indexed with a bad id; with 5 worlds, ids -1
    // and 5 both become placeholders.
    _comingSoon = id < 0 || id >= config.WorldCount() ||
                  config.worldInfo[static_cast<size_t>(id)].worldName == COMING_SOON;
    if (_comingSoon) {
        SetText(worldTitle, COMING_SOON);
        SetText(priceText, "$$");
        if (Image* icon = worldIcon.Get()) icon->sprite = sprite;
        return;
    }
    const Configurations::WorldInfo& world = config.worldInfo[static_cast<size_t>(id)];
    if (Image* icon = worldIcon.Get()) icon->sprite = Handle<Sprite>(dynamic_cast<Sprite*>(world.worldIcon.Get()));
    SetText(worldTitle, world.worldName);
    SetText(priceText, std::to_string(world.coinsNeededToUnlock));
    // The profile's lock flags come back from every load; the bought marks are what remembers
    // a world bought earlier, so a bought world never shows its lock and price again.
    const bool locked = PlayerDataPersistant::Instance().IsWorldLocked(id) && world.coinsNeededToUnlock > 0 &&
                        !MapPage::WorldBought(id);
    // A free world counts as open even if the profile still marks it locked. Nothing here switches
    // the lock back on, so the tile must start with lock and price shown.
    if (!locked) UnlockWorld();
}

void UIWorldItem::UnlockWorld() {
    if (Text* price = priceText.Get()) price->gameObject()->SetActive(false);
    for (const Handle<GameObject>& lock : lockItems)
        if (GameObject* go = lock.Get()) go->SetActive(false);
}

}  // namespace game
