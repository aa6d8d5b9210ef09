#pragma once

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// Makes an image as wide as its parent is tall, keeping its aspect: once, in the first frame that
// has an image with a size.
class HeightAndWidthMatcher : public engine::MonoBehaviour {
public:
    void Update() override;

    engine::Handle<engine::Image> _image;

private:
    bool _matched = false;
};

}  // namespace game
