/*
 * Maps names to generator functions and makes their objects lazily: registering only stores the
 * function, the first Get runs it, and later calls return the same outcome. The map owns the
 * objects, so the plain pointers handed out die when ClearCache runs or the name is registered
 * again.
 */
#include "engine/content/ArtRegistry.h"

#include <exception>
#include <map>

#include "engine/core/Log.h"

namespace engine {

namespace {

struct Entry {
    ArtRegistry::Generator generator;
    std::unique_ptr<Object> made;
    bool ran = false;
};

// Never destroyed: the objects it owns would outlive the engine's object table at exit.
std::map<std::string, Entry, std::less<>>& Entries() {
    static auto* entries = new std::map<std::string, Entry, std::less<>>();
    return *entries;
}

}  // namespace

bool ArtRegistry::Register(std::string name, Generator generator) {
    auto& entries = Entries();
    auto it = entries.find(name);
    if (it != entries.end()) {
        // Replacing the whole entry destroys the object made earlier and clears `ran`, so the next
        // Get runs the new generator.
        it->second = Entry{std::move(generator), nullptr, false};
        return false;
    }
    entries.emplace(std::move(name), Entry{std::move(generator), nullptr, false});
    return true;
}

bool ArtRegistry::Has(std::string_view name) { return Entries().count(name) > 0; }

Object* ArtRegistry::Get(std::string_view name, std::string* problem) {
    auto& entries = Entries();
    auto it = entries.find(name);
    if (it == entries.end()) {
        if (problem) *problem = "no art generator named '" + std::string(name) + "'";
        return nullptr;
    }
    Entry& e = it->second;
    if (!e.ran) {
        // Set before the call: a generator that throws or returns nothing is not retried until
        // ClearCache, and one that asks for its own name gets none instead of recursing.
        e.ran = true;
        try {
            if (e.generator) e.made = e.generator();
        } catch (const std::exception& ex) {
            Log::Error("art generator '" + it->first + "' failed: " + ex.what());
            e.made.reset();
        }
    }
    if (!e.made && problem) *problem = "the art generator '" + std::string(name) + "' made nothing";
    return e.made.get();
}

std::vector<std::string> ArtRegistry::Names() {
    std::vector<std::string> out;
    for (const auto& [name, e] : Entries()) out.push_back(name);
    return out;
}

void ArtRegistry::ClearCache() {
    for (auto& [name, e] : Entries()) {
        e.made.reset();
        // The generator stays registered, so the next Get makes a fresh object.
        e.ran = false;
    }
}

ArtRegistrar::ArtRegistrar(const char* name, ArtRegistry::Generator generator) {
    // The later registration has already won by the time this is logged.
    if (!ArtRegistry::Register(name, std::move(generator)))
        Log::Error(std::string("art generator '") + name + "' is registered twice");
}

}  // namespace engine
