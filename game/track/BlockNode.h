#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "game/foundation/EngineTypes.h"
#include "game/track/EndlessTrackInternal.h"

namespace game {

class EndlessObject;

// One placed block of the streamed road. The streamer recycles nodes; Assign fills a node for a
// new placement as construction does, keeping the storage of `objects`.
class EndlessTrackInternal::BlockNode {
public:
    BlockNode() = default;
    explicit BlockNode(engine::GameObject* blockObject) { Assign(blockObject); }

    void Assign(engine::GameObject* blockObject);
    void Reset();

    engine::Handle<engine::GameObject> block;
    BlockNode* prev = nullptr;
    BlockNode* next = nullptr;
    engine::Handle<engine::Transform> transform;
    engine::Handle<EndlessBlock> component;
    std::vector<EndlessObject*> objects;  // on the active object and its active descendants when assigned
};

}  // namespace game
