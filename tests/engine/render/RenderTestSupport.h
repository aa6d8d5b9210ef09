#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Mesh.h"

namespace rendertest {

// An axis-aligned box mesh from `min` to `max` (eight corners, twelve triangles).
std::unique_ptr<engine::Mesh> MakeBox(const engine::Vector3& min, const engine::Vector3& max);

// Stands in for the content loader: collects errors with their JSON pointers and resolves
// {"asset": name} references against a table once reading is done.
class ReadContext final : public engine::FieldReadContext {
public:
    std::map<std::string, engine::Object*> assets;
    std::vector<std::string> errors;

    void Error(std::string_view what) override;
    void PushPointer(std::string_view token) override { _pointer.emplace_back(token); }
    void PopPointer() override { _pointer.pop_back(); }
    void DeferReference(const nlohmann::json& value, std::function<std::string(engine::Object*)> assign) override;
    // Runs the deferred assignments; an unknown asset or a wrong type becomes an error.
    void Resolve();
    std::string Pointer() const;

    // Adds a registered component by type name and reads its fields from a JSON object.
    engine::Component* AddComponent(engine::GameObject* go, std::string_view type, const nlohmann::json& fields);

private:
    struct Deferred {
        nlohmann::json value;
        std::string pointer;
        std::function<std::string(engine::Object*)> assign;
    };
    std::vector<std::string> _pointer;
    std::vector<Deferred> _deferred;
};

}  // namespace rendertest
