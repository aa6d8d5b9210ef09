/*
 * Holds the process-wide game services: Current gives the installed pointer, or else in-memory
 * local services opened at the first need and then kept.
 */
#include "engine/services/GameServices.h"

#include <memory>

#include "engine/services/LocalGameServices.h"

namespace engine {

namespace {

GameServices* g_installedServices = nullptr;

GameServices& Fallback() {
    static std::unique_ptr<LocalGameServices> services = LocalGameServices::OpenInMemory();
    return *services;
}

}  // namespace

GameServices& GameServices::Current() { return g_installedServices ? *g_installedServices : Fallback(); }

void GameServices::Install(GameServices* services) { g_installedServices = services; }

}  // namespace engine
