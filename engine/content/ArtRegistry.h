#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// Procedural art by name: code under content/ registers a generator once, content refers to it
// with {"art": "name"}. Each generator runs at most once; the registry owns what it made, and
// the object lives until the cache is cleared or the generator is replaced.
class ArtRegistry {
public:
    using Generator = std::function<std::unique_ptr<Object>()>;

    // Returns false when a generator of that name already existed (it is replaced).
    static bool Register(std::string name, Generator generator);
    static bool Has(std::string_view name);
    // The object made by the generator; none when there is no such generator or it made nothing
    // (the reason goes to `problem` when given).
    static Object* Get(std::string_view name, std::string* problem = nullptr);
    template <typename T>
    static T* Get(std::string_view name) {
        return dynamic_cast<T*>(Get(name));
    }
    // Registered names, sorted.
    static std::vector<std::string> Names();
    static void ClearCache();
};

// Registers a generator from a static initialiser; a name registered twice is logged.
struct ArtRegistrar {
    ArtRegistrar(const char* name, ArtRegistry::Generator generator);
};

}  // namespace engine

// TR_REGISTER_ART(SedanBody, "sedan_body") { auto m = std::make_unique<engine::Mesh>(); ...; return m; }
#define TR_REGISTER_ART(Ident, Name)                                                                   \
    static std::unique_ptr<::engine::Object> TrArt_##Ident();                                          \
    [[maybe_unused]] static const ::engine::ArtRegistrar trArtRegistrar_##Ident(Name, &TrArt_##Ident); \
    static std::unique_ptr<::engine::Object> TrArt_##Ident()
