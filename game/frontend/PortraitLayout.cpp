/*
 * Moves and resizes the listed rect transforms when the window changes between landscape and
 * portrait. OnEnable applies the current shape at once; after that Update compares shapes every
 * frame and calls Apply only on a change.
 */
#include "game/frontend/PortraitLayout.h"

#include "engine/core/Application.h"
#include "engine/core/Reflect.h"

namespace game {

using Placement = PortraitLayout::Placement;
TR_REGISTER_NAMED(PortraitLayout_Placement, Placement, void, "PortraitLayout.Placement") {
    TR_FIELD(target);
    TR_FIELD(anchoredPosition);
    TR_FIELD(sizeDelta);
}

TR_REGISTER_TYPE(PortraitLayout, MonoBehaviour) { TR_FIELD(placements); }

// A square window counts as landscape: 800 by 800 gives false.
bool PortraitLayout::ScreenIsPortrait() { return engine::Screen::height() > engine::Screen::width(); }

void PortraitLayout::OnEnable() { Apply(ScreenIsPortrait()); }

void PortraitLayout::Update() {
    if (ScreenIsPortrait() != _portrait) Apply(!_portrait);
}

void PortraitLayout::Apply(bool portrait) {
    // Captured only once, before any portrait value is written; a later capture would store
    // portrait values as the landscape ones.
    if (portrait && _landscape.empty()) {
        _landscape.reserve(placements.size());
        for (const Placement& p : placements) {
            const engine::RectTransform* rect = p.target.Get();
            _landscape.push_back({p.target, rect ? rect->anchoredPosition() : p.anchoredPosition,
                                  rect ? rect->sizeDelta() : p.sizeDelta});
        }
    }
    _portrait = portrait;
    // Until portrait has been applied once, _landscape is empty and the authored placement is left
    // untouched.
    const std::vector<Placement>& use = portrait ? placements : _landscape;
    for (const Placement& p : use)
        if (engine::RectTransform* rect = p.target.Get()) {
            rect->SetAnchoredPosition(p.anchoredPosition);
            rect->SetSizeDelta(p.sizeDelta);
        }
}

}  // namespace game
