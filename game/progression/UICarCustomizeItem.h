#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/foundation/EngineTypes.h"
#include "game/progression/CustomiztionType.h"

namespace game {

class CarCustomizeManager;

// One colour, sticker or rim button of the garage. Its id is its position among its siblings:
// item i of a kind is bought flag i and fitted index i of the car's profile record.
class UICarCustomizeItem : public engine::MonoBehaviour {
public:
    int32_t id() const { return transform()->GetSiblingIndex(); }

    bool Owned() const { return _owned; }
    // The price tag shows spCust[1] when bought, [0] otherwise (the manager's sprites).
    void SetOwned(bool owned);
    void SetSelected(bool selected);
    bool Selected() const;

    void SetColorValue(const engine::Color& colour, bool owned, bool selected);
    void SetItemImage(const engine::Handle<engine::Sprite>& sprite, bool owned, bool selected);

    // The button's click: the click sound, then the manager handles it.
    void OnClick();

    CustomiztionType customiztionType = CustomiztionType::Color;
    engine::Handle<engine::Image> ImgCustomize;
    engine::Handle<engine::Image> buyIcon;
    engine::Handle<engine::GameObject> selectIcon;
    bool _owned = false;

private:
    CarCustomizeManager* Manager() const;
};

}  // namespace game
