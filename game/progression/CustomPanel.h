#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// One tab of the garage's customisation part: its tab icon and the panel of buttons it opens.
class CustomPanel : public engine::MonoBehaviour {
public:
    // The tab icon shows sp[1] when open, sp[0] when closed; the panel is shown exactly when open.
    void SetActive(bool v);
    bool IsOpen() const;

    engine::Handle<engine::Image> selectIcon;
    std::vector<engine::Handle<engine::Sprite>> sp;  // [0] closed, [1] open
    engine::Handle<engine::GameObject> panel;        // the buttons; none: the tab's own object
};

}  // namespace game
