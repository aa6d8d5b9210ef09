/*
 * Sets up a stretch of road without a race and moves the player object along it. Open loads the
 * scene, builds the chosen world and sends it the messages that start a race, then attaches a
 * component that advances the player on each update. A step that fails returns early with the
 * reason in problems and no player. Distance and AmbientName read their values back through that
 * player object.
 */
#include "app/RoadView.h"

#include <fmt/format.h>

#include "engine/content/AssetPaths.h"
#include "engine/content/ProjectSettings.h"
#include "engine/content/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/foundation/GameMessages.h"
#include "game/frontend/UIManager.h"
#include "game/frontend/UIScreens.h"
#include "game/race/Configurations.h"
#include "game/race/GameCore.h"
#include "game/race/PlayerMovement.h"
#include "game/track/EndlessTrack.h"
#include "game/track/TrackID.h"

namespace {

// Drives the player object the way the car moves it in a race: along +z, its travelled distance
// counted for the track controller.
class RoadFlyer final : public engine::MonoBehaviour {
public:
    float speed = 40.0f;  // m/s
    game::PlayerMovement* movement = nullptr;
    // May be null when the environment has no track controller; the flyer itself does not use it,
    // AmbientName does.
    game::EndlessTrack* track = nullptr;

    void Update() override {
        // The screen manager opens its landing page when it starts, which hides the in-race
        // display; the track controller only follows the car while that display is up.
        if (!_shown) {
            _shown = true;
            if (game::UIManager* ui = game::UIManager::Instance()) ui->ShowPage(game::UIScreens::PlayModeScreen);
        }
        engine::Transform* t = transform();
        engine::Vector3 p = t->position();
        // At 40 m/s and a frame of 1/60 s the player advances about 0.67 m.
        p.z += speed * engine::Time::deltaTime();
        t->SetPosition(p);
        // The distance is the absolute z and not a sum of steps, so a player that starts at z = 10
        // has 10 counted from the outset.
        if (movement) movement->distance = p.z;
    }

private:
    bool _shown = false;
};

}  // namespace

RoadView RoadView::Open(const std::string& assets, int world, float speed) {
    RoadView view;
    // The root comes first, as the loads below read from this folder.
    engine::AssetPaths::SetRoot(assets);
    game::Configurations::Reload();
    engine::LoadResult result = engine::ProjectSettings::Load();
    // Tried just when the settings loaded, so the reported lines belong to the first load that
    // failed.
    if (result) result = engine::SceneManager::LoadScene("Road");
    if (!result) {
        for (const std::string& line : result.Lines()) view.problems += line + "\n";
        return view;
    }
    game::GameCore* core = game::GameCore::Instance();
    engine::GameObject* player = engine::GameObject::FindWithTag("Player");
    if (!core || !player) {
        view.problems = "scenes/Road.json: the road scene needs a GameCore and an object tagged \"Player\"\n";
        return view;
    }
    int worlds = game::Configurations::Instance().WorldCount();
    // With four worlds, 0 to 3 pass; 4 and -1 are refused before GameCore is asked to build
    // anything.
    if (world < 0 || world >= worlds) {
        view.problems = fmt::format("GameConfigs.json: /worldInfo: there is no world {} (the worlds are 0 to {})\n",
                                    world, worlds - 1);
        return view;
    }
    core->SetCurrentWorld(world);
    engine::GameObject* environment = core->CreateWorld(world);
    if (!environment) {
        view.problems = "scenes/Road.json: GameCore has no world environment to build\n";
        return view;
    }
    environment->SetActive(true);
    // The race's start: clear the last run, then start this one.
    environment->BroadcastMessage(game::msg::OnGameover, {}, engine::SendMessageOptions::DontRequireReceiver);
    // Sent after the game-over message: the other way round, the clearing would end the run just
    // started.
    environment->BroadcastMessage(game::msg::OnStartGame, {}, engine::SendMessageOptions::DontRequireReceiver);

    auto* flyer = player->AddComponent<RoadFlyer>();
    flyer->speed = speed;
    flyer->movement = player->GetComponent<game::PlayerMovement>();
    flyer->track = environment->GetComponent<game::EndlessTrack>();
    // Set last, so a non-null player means that the road is up.
    view.player = player;
    return view;
}

float RoadView::Distance() const { return player ? player->transform()->position().z : 0.0f; }

std::string RoadView::AmbientName() const {
    auto* flyer = player ? player->GetComponent<RoadFlyer>() : nullptr;
    // A dash stands for a road that did not open or has no track controller.
    if (!flyer || !flyer->track) return "-";
    return std::string(game::track_detail::TrackIDName(flyer->track->worldBlockID));
}
