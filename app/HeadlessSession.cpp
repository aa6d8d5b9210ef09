/*
 * Sets up what a command without a window needs to play a scene, and takes the installed parts out
 * again at the end. The constructor points the asset paths at the folder, builds the runtime and
 * the systems that hang on it, then installs the profile and its reminders globally. Load can then
 * read the project settings and the scene, and hands back the first result that failed for
 * ReportBrokenContent to print.
 */
#include "app/HeadlessSession.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/AudioSystem.h"
#include "engine/content/AssetPaths.h"
#include "engine/content/ProjectSettings.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/services/NotificationStore.h"
#include "game/frontend/GameSettings.h"

namespace {

// Needs the project settings loaded first, since it reads their build list. With an empty name, a
// list of "Splash", "Game" gives "Game", a list of "Splash", "Menu" gives "Splash", and an empty
// list still gives "Game".
std::string SceneOrDefault(const std::string& scene) {
    if (!scene.empty()) return scene;
    const auto& scenes = engine::ProjectSettings::Current().BuildScenes();
    if (std::find(scenes.begin(), scenes.end(), "Game") != scenes.end()) return "Game";
    return scenes.empty() ? std::string("Game") : scenes.front();
}

}  // namespace

HeadlessSession::HeadlessSession(const std::string& assets, double frameSeconds, const std::string& profilePath) {
    engine::AssetPaths::SetRoot(assets);
    _runtime = std::make_unique<engine::Runtime>(std::make_unique<engine::ManualClock>(frameSeconds));
    // Headless, sounds still play on the timeline: clips end and sources stop as in a window.
    engine::AudioSystem::Install(*_runtime);
    _physics = std::make_unique<engine::PhysicsWorld>(*_runtime);
    _reelPhysics = std::make_unique<engine::PhysicsWorld2D>(*_runtime);
    // Without a profile file the session plays on a throwaway profile, so it never touches the
    // player's.
    _profile = profilePath.empty() ? engine::PreferenceStore::OpenInMemory()
                                   : engine::PreferenceStore::OpenFile(profilePath);
    // The store has to be installed before the settings are reloaded below, as they are read from
    // the profile.
    engine::PlayerPrefs::SetStore(_profile.get());
    _notifications = engine::NotificationStore::OpenBeside(*_profile);
    engine::NotificationStore::Install(_notifications.get());
    game::GameSettings::Reload();
}

// The body runs before the members are destroyed, so the global pointers are cleared while the
// stores they point to still exist.
HeadlessSession::~HeadlessSession() {
    engine::NotificationStore::Install(nullptr);
    engine::PlayerPrefs::SetStore(nullptr);
}

bool HeadlessSession::AssetsFound() const {
    return engine::AssetPaths::IsFile("ProjectSettings.json") || !engine::AssetPaths::ListFiles("scenes").empty();
}

engine::LoadResult HeadlessSession::Load(const std::string& scene) {
    // The loader logs what it finds; the caller reports it once, in the content's own words.
    const bool wasMuted = engine::Log::ConsoleMuted();
    engine::Log::SetConsoleMuted(true);
    engine::LoadResult settings = engine::ProjectSettings::Load();
    engine::LoadResult loaded;
    // The scene is tried only once the settings have loaded, because the default scene comes from
    // them. On a failure here SceneName keeps its earlier value.
    if (settings) {
        _scene = SceneOrDefault(scene);
        loaded = engine::SceneManager::LoadScene(_scene);
    }
    engine::Log::SetConsoleMuted(wasMuted);
    return settings ? loaded : settings;
}

int ReportBrokenContent(const engine::LoadResult& result) {
    for (const std::string& line : result.Lines()) std::fprintf(stderr, "%s\n", line.c_str());
    return 2;
}
