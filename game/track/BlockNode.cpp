/*
 * Fills and clears the node of one placed road block.
 */
#include "game/track/BlockNode.h"

#include "game/track/EndlessObject.h"

namespace game {

// The chain pointers are cleared too, so link the node after this call, not before. A null block
// leaves an empty node.
void EndlessTrackInternal::BlockNode::Assign(engine::GameObject* blockObject) {
    block = blockObject;
    prev = next = nullptr;
    transform = blockObject ? blockObject->transform() : nullptr;
    component = blockObject ? blockObject->GetComponent<EndlessBlock>() : nullptr;
    objects.clear();
    if (blockObject) blockObject->GetComponentsInChildren(objects);
}

void EndlessTrackInternal::BlockNode::Reset() {
    block.Reset();
    prev = next = nullptr;
    transform.Reset();
    component.Reset();
    objects.clear();
}

}  // namespace game
