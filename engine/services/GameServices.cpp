/*
 * Answers Current() with the installed services, or with in-memory local ones built on first use.
 * The installed pointer is only borrowed, so call Install(nullptr) before its target is destroyed.
 */
#include "engine/services/GameServices.h"

#include <memory>

#include "engine/services/LocalGameServices.h"

namespace engine {

namespace {

GameServices* installed = nullptr;

GameServices& Fallback() {
    static std::unique_ptr<LocalGameServices> services = LocalGameServices::OpenInMemory();
    return *services;
}

}  // namespace

GameServices& GameServices::Current() { return installed ? *installed : Fallback(); }

void GameServices::Install(GameServices* services) { installed = services; }

}  // namespace engine
