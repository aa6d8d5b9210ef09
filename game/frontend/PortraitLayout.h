#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// A second placement of some rect transforms for windows taller than wide. The authored
// placement is the landscape one; it is taken back when the window turns landscape again.
class PortraitLayout : public engine::MonoBehaviour {
public:
    struct Placement {
        engine::Handle<engine::RectTransform> target;
        engine::Vector2 anchoredPosition;  // canvas units
        engine::Vector2 sizeDelta;         // canvas units
    };

    static bool ScreenIsPortrait();

    void OnEnable() override;
    void Update() override;
    bool Portrait() const { return _portrait; }

    std::vector<Placement> placements;

private:
    void Apply(bool portrait);

    std::vector<Placement> _landscape;  // as authored, kept when portrait is first applied
    bool _portrait = false;
};

}  // namespace game
