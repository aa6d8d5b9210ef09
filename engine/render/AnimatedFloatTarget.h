#pragma once

#include "engine/core/Message.h"

namespace engine {

// For components whose own values clips may animate by name (an image's "alpha", a panel's
// fade): an Animator hands each evaluated value of such a curve to the first component of the
// curve's object that implements this (found when the animator binds its curves).
class AnimatedFloatTarget {
public:
    virtual ~AnimatedFloatTarget() = default;
    // `property` is the curve's property name, interned. False when it is not one of ours.
    virtual bool SetAnimatedFloat(MessageId property, float value) = 0;
};

}  // namespace engine
