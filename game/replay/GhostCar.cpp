/*
 * Builds a see-through copy of the player's car in a separate scene and moves it along a recorded
 * path. SpawnForRace picks the best stored run and hands it to Spawn, which copies the meshes and
 * places the ghost at the start of the path. From then on an end-of-frame coroutine keeps the race
 * clock, while LateUpdate moves the ghost ahead to the coming end of the frame for drawing. Both
 * go through Follow, which turns seconds into a position between two recorded samples.
 */
#include "game/replay/GhostCar.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/StateHashExcluded.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/frontend/GameSettings.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/PlayerMovement.h"
#include "game/replay/ReplayLibrary.h"
#include "game/track/EndlessPlayer.h"

namespace game {

TR_REGISTER_TYPE(GhostCar, MonoBehaviour) {}

namespace {

engine::Handle<GhostCar> g_current;

// Reuses the scene when it is already there, so repeated races do not add one each.
engine::Scene* GhostScene() {
    engine::Runtime& runtime = engine::Runtime::Current();
    for (const auto& scene : runtime.Scenes())
        if (scene->name() == GhostCar::SCENE_NAME) return scene.get();
    return runtime.CreateScene(GhostCar::SCENE_NAME);
}

// Divides per axis. An axis whose divisor is nearly zero keeps its value, so a flattened car scale
// gives no infinities: (2, 3, 4) by (2, 0, 4) gives (1, 3, 1).
engine::Vector3 Divide(const engine::Vector3& a, const engine::Vector3& b) {
    auto part = [](float x, float y) { return std::fabs(y) > 1e-6f ? x / y : x; };
    return {part(a.x, b.x), part(a.y, b.y), part(a.z, b.z)};
}

// The car's look: every drawn mesh at its pose in the car, with see-through copies of its materials.
void CopyLook(const engine::GameObject& car, engine::GameObject& ghost) {
    const engine::Transform* carT = car.transform();
    const engine::Quaternion toCar = engine::Quaternion::Inverse(carT->rotation());
    const engine::Vector3 carScale = carT->lossyScale();
    ghost.transform()->SetLocalScale(carScale);
    for (engine::MeshRenderer* source : car.GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!source->isDrawn() || !source->mesh()) continue;
        const engine::Transform* t = source->transform();
        engine::GameObject* part = engine::GameObject::Create(source->gameObject()->name(), ghost.scene());
        part->transform()->SetParent(ghost.transform(), false);
        // Each mesh becomes a direct child of the ghost, whatever its depth in the car, so its
        // pose is worked out relative to the car's root and not to its own parent. The root
        // carries the car's scale, hence the division of the part's scale.
        part->transform()->SetLocalPosition(carT->InverseTransformPoint(t->position()));
        part->transform()->SetLocalRotation(toCar * t->rotation());
        part->transform()->SetLocalScale(Divide(t->lossyScale(), carScale));
        part->AddComponent<engine::MeshFilter>()->SetSharedMesh(source->mesh());
        auto* look = part->AddComponent<engine::MeshRenderer>();
        look->shadowCastingMode = engine::ShadowCastingMode::Off;
        look->SetSharedMaterials(source->sharedMaterials());
        for (const engine::Handle<engine::Material>& slot : look->materials()) {
            engine::Material* m = slot.Get();
            if (!m) continue;
            engine::Color c = m->color();
            // Opacity multiplies the alpha that is there, so glass at 0.5 ends at 0.175 and stays
            // clearer than the body at 0.35.
            c.a *= GhostCar::OPACITY;
            m->SetColor(c);
            m->SetRenderQueue(engine::Material::QUEUE_TRANSPARENT);
        }
    }
}

engine::Text* FindReadout() {
    engine::GameObject* go = engine::GameObject::Find(GhostCar::GAP_READOUT);
    return go ? go->GetComponent<engine::Text>() : nullptr;
}

}  // namespace

GhostCar* GhostCar::Current() { return g_current.Get(); }

GhostCar* GhostCar::SpawnForRace() {
    // The old ghost and its readout go before any of the checks below, so a race that gets no
    // ghost does not show the last one's.
    if (GhostCar* old = Current()) engine::Object::Destroy(old->gameObject());
    g_current = nullptr;
    if (engine::Text* readout = FindReadout()) readout->SetText("");
    const GameCore* core = GameCore::Instance();
    if (!core || core->gameMode == GameMode::Multi || !GameSettings::Current().ghost) return nullptr;
    const engine::PreferenceStore& profile = engine::PlayerPrefs::Store();
    // The replay folder is derived from the profile's path, so a store that is not persistent gets
    // no ghost.
    if (!profile.IsPersistent()) return nullptr;
    const ReplayLibrary library(ReplayLibrary::FolderOf(profile.Path()));
    const std::optional<Replay> best = library.Best(core->gameMode, core->CurrentWorld());
    if (!best || best->track.empty()) return nullptr;
    return Spawn(*best);
}

GhostCar* GhostCar::Spawn(const Replay& run) {
    if (GhostCar* old = Current()) engine::Object::Destroy(old->gameObject());
    const GamePlay* race = GamePlay::Instance();
    const PlayerMovement* car = race ? race->player.Get() : nullptr;
    engine::GameObject* root = engine::GameObject::Create("GhostCar", GhostScene());
    root->AddComponent<engine::StateHashExcluded>();
    // Without a player car the ghost still follows its path, but has no meshes to draw.
    if (car) {
        root->transform()->SetRotation(car->transform()->rotation());
        CopyLook(*car->gameObject(), *root);
    }
    GhostCar* ghost = root->AddComponent<GhostCar>();
    ghost->_track = run.track;
    // Follow divides by this, so a run without a usable frame time falls back to 60 frames a
    // second.
    ghost->_frameSeconds = run.frameSeconds > 0.0 ? run.frameSeconds : 1.0 / 60.0;
    ghost->Follow(0.0);
    g_current = ghost;
    return ghost;
}

void GhostCar::Start() { StartCoroutine(CountLiveFrames()); }

// The race may go live anywhere in a frame, after this LateUpdate too; the recording counts the
// frames that end live, so the ghost counts them in the same place. It follows by the clock, not
// by frames, so that a window drawing fewer frames than the recording still sees it in step.
engine::Routine GhostCar::CountLiveFrames() {
    for (;;) {
        co_await engine::WaitForEndOfFrame();
        const GamePlay* race = GamePlay::Instance();
        // The race state matters only until the first live frame; after that the count runs on by
        // itself.
        if (_frame < 0 && !(race && race->GamePlayStarted)) continue;
        // The first live frame adds no time: _frame goes from -1 to 1 and _seconds stays 0, which
        // matches the first recorded position, taken after that same frame. The second live frame
        // is the first to add its step.
        if (_frame >= 0) _seconds += engine::Time::unscaledDeltaTime();
        _frame = std::max<int64_t>(_frame, 0) + 1;
        Follow(_seconds);
        ShowGap();
    }
}

void GhostCar::LateUpdate() {
    // Where the recorded car was at the end of this frame, so that it draws beside this frame's car.
    if (_frame > 0) Follow(_seconds + engine::Time::unscaledDeltaTime());
}

void GhostCar::OnDestroy() {
    // A newer ghost may already be current when this one is destroyed, and must not be cleared.
    if (g_current.Get() == this) g_current = nullptr;
}

// Maps time to a sample index with a fraction. At 1/60 s a sample, 0.025 s gives 1.5, halfway
// between _track[1] and _track[2]. Past the last sample the ghost stays at the end of the path.
void GhostCar::Follow(double seconds) {
    if (_track.empty()) return;
    const double at = std::max(0.0, seconds / _frameSeconds);
    const size_t last = _track.size() - 1;
    const size_t i = std::min(static_cast<size_t>(at), last);
    const float part = i < last ? static_cast<float>(at - static_cast<double>(i)) : 0.0f;
    const engine::Vector3 now = i < last ? engine::Vector3::Lerp(_track[i], _track[i + 1], part) : _track[last];
    engine::Transform* t = transform();
    const engine::Vector3 was = t->position();
    t->SetPosition(now);
    const float dx = now.x - was.x, dz = now.z - was.z;
    // The heading comes from the movement on the ground. Steps of 1 cm or less (1e-4 is the
    // squared length) keep the old heading, as their direction would be mostly noise. With
    // atan2(dx, dz), moving along +z gives 0 degrees and along +x gives 90.
    if (dx * dx + dz * dz > 1e-4f)
        t->SetRotation(engine::Quaternion::Euler(0.0f, std::atan2(dx, dz) * 57.2957795f, 0.0f));
}

void GhostCar::ShowGap() {
    const GamePlay* race = GamePlay::Instance();
    const PlayerMovement* car = race ? race->player.Get() : nullptr;
    if (!car) return;
    const engine::Transform* carT = car->transform();
    // Along the road where the car is, so that a lane change does not shorten the gap.
    engine::Vector3 along = carT->forward();
    if (const EndlessPlayer* runner = car->GetComponent<EndlessPlayer>()) {
        const engine::Vector3 tangent = runner->TokenTangent();
        const engine::Vector3 flat(tangent.x, 0.0f, tangent.z);
        // The tangent is flattened so that slopes do not count; if almost nothing is left of it,
        // the car's own forward direction stands.
        if (flat.sqrMagnitude() > 1e-6f) along = flat.normalized();
    }
    _gap = engine::Vector3::Dot(transform()->position() - carT->position(), along);
    engine::Text* readout = _readout.Get();
    // Looked up again whenever the handle is empty, so a readout that appears later is still
    // found.
    if (!readout) _readout = readout = FindReadout();
    const int32_t metres = static_cast<int32_t>(std::lround(_gap));
    // The text is rebuilt only when the whole metre changes. _shownGap is left alone while there
    // is no readout, so the first one found gets its text at once.
    if (!readout || metres == _shownGap) return;
    _shownGap = metres;
    char text[32];
    std::snprintf(text, sizeof text, "GHOST %+d m", metres);
    readout->SetText(text);
}

}  // namespace game
