#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/LoadResult.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace animtest {

// Builds one object from template JSON through the content loader; none (and the errors in
// `result`) when the content is refused.
inline engine::GameObject* BuildFromJson(const std::string& json, engine::LoadResult& result) {
    engine::ObjectBuilder builder("test.json", engine::Runtime::Current().ActiveScene(),
                                  engine::ObjectBuilder::PathMode::Template, result);
    engine::GameObject* root = builder.BuildRoot(nlohmann::json::parse(json), {}, "Root");
    if (root) builder.ResolveReferences();
    if (!root || builder.ErrorCount() > 0) {
        builder.DestroyBuilt();
        return nullptr;
    }
    builder.ReleaseRoots();
    return root;
}

}  // namespace animtest
