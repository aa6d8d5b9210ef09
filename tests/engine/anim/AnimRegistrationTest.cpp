/*
 * Checks the type registry's description of the animation types against a fixed table. For each
 * row the test looks the type up by name, compares whether it has a factory, and compares its list
 * of field names, which FieldNames gathers through ForEachField. Adding, renaming or removing a
 * registered field therefore means changing its row too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"

using namespace engine;

namespace {

std::vector<std::string> FieldNames(const TypeInfo& t) {
    std::vector<std::string> out;
    t.ForEachField([&](const FieldInfo& f) { out.push_back(f.Name()); });
    return out;
}

TEST(AnimRegistrationTest, ComponentsAndRecordsAreRegisteredWithTheirContentFields) {
    struct Case {
        const char* type;
        // Whether the type must have a factory: true for the two components in the table, false
        // for the plain records.
        bool addable;
        std::vector<std::string> fields;
    };
    // The field lists are compared as vectors, so order counts as well as content: swapping two
    // names in a row fails it.
    const Case cases[] = {
        {"ParticleSystem",
         true,
         {"enabled", "duration", "looping", "startDelay", "startLifetime", "startSpeed", "startSize", "startRotation",
          "startColor", "gravityModifier", "simulationSpace", "simulationSpeed", "useUnscaledTime", "playOnAwake",
          "maxParticles", "emissionEnabled", "rateOverTime", "bursts", "shape", "colorOverLifetime",
          "sizeOverLifetime", "material", "sortingOrder"}},
        {"Animator", true, {"enabled", "controller", "speed", "updateMode", "keepAnimatorStateOnDisable"}},
        {"ParticleSystem.Burst", false, {"time", "minCount", "maxCount", "cycleCount", "repeatInterval", "probability"}},
        {"ParticleSystem.ShapeModule", false, {"enabled", "shapeType", "radius", "angle", "boxSize", "emitFromShell"}},
        {"ParticleSystem.ColorOverLifetimeModule", false, {"enabled", "start", "end"}},
        {"ParticleSystem.SizeOverLifetimeModule", false, {"enabled", "start", "end"}},
        {"AnimationClip", false, {"name", "length", "loop", "curves", "events"}},
        {"AnimationClip.Curve", false, {"path", "property", "interpolation", "keys"}},
        {"AnimationClip.Event", false, {"time", "message", "argument"}},
        {"AnimatorController", false, {"parameters", "states", "transitions", "defaultState"}},
        {"AnimatorController.Parameter", false, {"name", "type", "defaultFloat", "defaultInt", "defaultBool"}},
        {"AnimatorController.Condition", false, {"mode", "parameter", "threshold"}},
        {"AnimatorController.Transition",
         false,
         {"from", "to", "hasExitTime", "exitTime", "canTransitionToSelf", "conditions"}},
        {"AnimatorController.State", false, {"name", "speed", "clip"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const TypeInfo* t = TypeRegistry::Find(c.type);
        // Fatal because the next lines dereference t; a missing type ends the whole test, so later
        // rows go unchecked.
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(static_cast<bool>(t->factory), c.addable);
        EXPECT_EQ(FieldNames(*t), c.fields);
    }
    // The table says nothing of base types, so inheritance gets its own check.
    EXPECT_TRUE(TypeRegistry::Find("Animator")->IsA(*TypeRegistry::Find("MonoBehaviour")));
}

}  // namespace
