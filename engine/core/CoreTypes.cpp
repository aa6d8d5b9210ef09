#include <nlohmann/json.hpp>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// "enabled" goes through SetEnabled so that switching a behaviour on or off in content, or
// copying it, takes the same path as code does.
class EnabledField final : public FieldInfo {
public:
    EnabledField() : FieldInfo("enabled", FieldRole::Authored) {}
    void Copy(void* dst, const void* src) const override {
        static_cast<Behaviour*>(static_cast<Component*>(dst))
            ->SetEnabled(static_cast<const Behaviour*>(static_cast<const Component*>(src))->enabled());
    }
    void Remap(void*, const RemapTable&) const override {}
    bool Read(void* obj, const nlohmann::json& value, FieldReadContext& ctx) const override {
        if (!value.is_boolean()) {
            ctx.Error("expected true or false");
            return false;
        }
        static_cast<Behaviour*>(static_cast<Component*>(obj))->SetEnabled(value.get<bool>());
        return true;
    }
    std::string Describe(const void* obj) const override {
        return static_cast<const Behaviour*>(static_cast<const Component*>(obj))->enabled() ? "true" : "false";
    }
    void Hash(const void* obj, StateHasher& h) const override {
        h.Bool(static_cast<const Behaviour*>(static_cast<const Component*>(obj))->enabled());
    }
};

}  // namespace

TR_REGISTER_TYPE(Component, void) {}
// Every object has exactly one Transform, made with it: content and code cannot add another.
TR_REGISTER_TYPE(Transform, Component) { TypeOf<Transform>().factory = nullptr; }
TR_REGISTER_TYPE(Behaviour, Component) { TypeOf<Behaviour>().fields.push_back(std::make_unique<EnabledField>()); }
TR_REGISTER_TYPE(MonoBehaviour, Behaviour) {}

}  // namespace engine
