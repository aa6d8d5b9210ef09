#pragma once

#include <memory>
#include <string>

#include "engine/content/LoadResult.h"

namespace engine {
class NotificationStore;
class PhysicsWorld;
class PhysicsWorld2D;
class PreferenceStore;
class Runtime;
}  // namespace engine

// What a headless command plays on: a runtime on the manual clock with sound on the timeline,
// the 3D physics world and the prize reel's 2D one, the profile (a file, or a throwaway one in memory) installed as the
// preference store with its reminders beside it and its settings read, and the content found
// under `assets`.
// Everything installed is taken out again when the session ends.
class HeadlessSession {
public:
    HeadlessSession(const std::string& assets, double frameSeconds, const std::string& profilePath);
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    // The assets folder holds a project (its settings or a scenes folder).
    bool AssetsFound() const;
    // The project settings, then the scene; the content's own lines when either is broken.
    // An empty scene name: "Game" when the build list has it, else its first scene.
    engine::LoadResult Load(const std::string& scene);
    // The scene Load loaded.
    const std::string& SceneName() const { return _scene; }

    engine::Runtime& runtime() { return *_runtime; }
    engine::PreferenceStore& profile() { return *_profile; }
    engine::NotificationStore* notifications() { return _notifications.get(); }

private:
    std::unique_ptr<engine::Runtime> _runtime;
    std::unique_ptr<engine::PhysicsWorld> _physics;
    std::unique_ptr<engine::PhysicsWorld2D> _reelPhysics;
    std::unique_ptr<engine::PreferenceStore> _profile;
    std::unique_ptr<engine::NotificationStore> _notifications;
    std::string _scene;
};

// Prints every line of broken content to standard error; returns the exit status 2.
int ReportBrokenContent(const engine::LoadResult& result);
