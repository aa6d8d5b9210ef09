/*
 * Schedules ambient changes against the distance the player car has travelled. Setup draws the
 * first limits once the stage list is available, and a game start draws the stage limit afresh.
 * While the in-game page is active, each frame compares the distance with two limits: passing the
 * stage limit moves to the next stage, and passing the single-ambient limit only picks another
 * ambient within the stage. Either way the resulting ambient is sent out as a message. Both limits
 * are absolute distances pushed forward by random steps, and a value of 0 or less switches one
 * off.
 */
#include "game/foundation/GameMessages.h"
#include "game/track/TrackController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/UIManager.h"
#include "game/race/Configurations.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/InGameUIPage.h"
#include "game/race/PlayerMovement.h"
#include "game/track/EndlessTrack.h"

namespace game {

TR_REGISTER_NAMED(TrackController_StageConfiguration, TrackController::StageConfiguration, void,
                  "TrackController.StageConfiguration") {
    TR_FIELD(ambientIdList);
    TR_FIELD(minDurationInMeters);
    TR_FIELD(maxDurationInMeters);
    TR_FIELD(minSingleAmbientDurationInMeters);
    TR_FIELD(maxSingleAmbientDurationInMeters);
}

TR_REGISTER_TYPE(TrackController, MonoBehaviour) {
    TR_FIELD(playerKinematics);
    TR_STATE(currentConfigurationIndex);
    t.Handler<&TrackController::OnStartGame>(msg::OnStartGame);
    t.Handler<&TrackController::OnGameover>(msg::OnGameover);
    t.Handler<&TrackController::OnReset>(msg::OnReset);
    t.Handler<&TrackController::OnChangePlayerCar>(msg::OnChangePlayerCar);
}

namespace {

}  // namespace

EndlessTrack* TrackController::Track() {
    // The lookup is repeated on each call until it finds the streamer, so an early call that fails
    // does no lasting harm.
    if (!_track) _track = GetComponent<EndlessTrack>();
    return _track.Get();
}

const std::vector<TrackController::StageConfiguration>* TrackController::Stages() {
    EndlessTrack* track = Track();
    // An empty list counts as no stages, which lets callers use front() and divide by the size
    // without checking.
    return track && !track->stageConfiguration.empty() ? &track->stageConfiguration : nullptr;
}

const TrackController::StageConfiguration* TrackController::CurrentConfiguration() {
    const auto* stages = Stages();
    if (!stages || currentConfigurationIndex < 0 || static_cast<size_t>(currentConfigurationIndex) >= stages->size())
        return nullptr;
    return &(*stages)[static_cast<size_t>(currentConfigurationIndex)];
}

TrackController::TrackID TrackController::CurrentAmbient() {
    const StageConfiguration* stage = CurrentConfiguration();
    // Callers get a usable id even before any stage list exists.
    if (!stage || stage->ambientIdList.empty()) return TrackID::WORLD_CHUNK_1;
    // A run starts on stage 0 with the index of the last stage, which may hold more ambients.
    if (currentAmbientIndex < 0 || static_cast<size_t>(currentAmbientIndex) >= stage->ambientIdList.size())
        return stage->ambientIdList.front();
    return stage->ambientIdList[static_cast<size_t>(currentAmbientIndex)];
}

// The race controller's car when there is one, else the car tagged "Player".
void TrackController::FindPlayer() {
    if (const GamePlay* race = GamePlay::Instance(); race && race->player) {
        playerKinematics = race->player;
        return;
    }
    GameObject* player = GameObject::FindWithTag(GameCore::PLAYER);
    // Without a car the handle is left empty, and Update tries again on later frames.
    playerKinematics = player ? player->GetComponent<PlayerMovement>() : nullptr;
}

float TrackController::Distance() const {
    const PlayerMovement* car = playerKinematics.Get();
    return car ? car->distance : 0.0f;
}

void TrackController::Awake() {
    FindPlayer();
    // The result is kept so that Start repeats the setup only after a failure; a second successful
    // run would redraw the lengths.
    _configured = Configure();
}

// The streamer may come after this component on the object and copy its stages only when it
// wakes: then the setup waits for the first frame.
void TrackController::Start() {
    if (!_configured) _configured = Configure();
}

bool TrackController::Configure() {
    const auto* stages = Stages();
    if (!stages) return false;
    currentConfigurationIndex = 0;
    const StageConfiguration& stage = stages->front();
    currentAmbientLength = Random::Range(stage.minDurationInMeters, stage.maxDurationInMeters);
    // When either bound is -1 the limit is left as it was, which is -1 on a fresh component and
    // means no switch.
    if (stage.HasSingleAmbients())
        nextSingleAmbientLength =
            Random::Range(stage.minSingleAmbientDurationInMeters, stage.maxSingleAmbientDurationInMeters);
    if (SoundManager* sound = SoundManager::Instance()) {
        const GameCore* core = GameCore::Instance();
        Configurations& config = Configurations::Instance();
        sound->ingameMusic = config.WorldAt(core ? core->CurrentWorld() : 0).inGameMusic;
    }
    return true;
}

void TrackController::OnStartGame() {
    const auto* stages = Stages();
    currentConfigurationIndex = 0;
    if (stages) {
        const StageConfiguration& stage = stages->front();
        currentAmbientLength = Random::Range(stage.minDurationInMeters, stage.maxDurationInMeters);
    }
    // Nothing switches inside the first stage of a started run. UpdateAmbient sets this limit
    // again when it enters a stage that has single-ambient bounds.
    nextSingleAmbientLength = -1.0f;
}

void TrackController::OnChangePlayerCar() { FindPlayer(); }

void TrackController::Update() {
    const UIManager* screens = UIManager::Instance();
    const InGameUIPage* page = screens ? screens->inGamePage.Get() : nullptr;
    // Limits are checked only while the in-game page is showing, so the schedule stands still
    // behind other screens.
    if (!page || !page->isActiveAndEnabled()) return;
    if (!playerKinematics) FindPlayer();
    if (!playerKinematics) return;
    const float distance = Distance();
    // The stage change wins when both limits are passed in the same frame, because it picks a new
    // ambient and moves the single-ambient limit itself.
    if (currentAmbientLength > 0.0f && distance > currentAmbientLength) UpdateAmbient();
    else if (nextSingleAmbientLength > 0.0f && distance > nextSingleAmbientLength) switchAmbient();
}

void TrackController::UpdateAmbient() {
    // Update has already tested this, but the method is public, and a direct call must not end a
    // stage that has no end.
    if (currentAmbientLength <= 0.0f) return;
    const auto* stages = Stages();
    if (!stages) return;
    // The index wraps, so with three stages 2 is followed by 0. A single stage follows itself and
    // simply gets new random lengths.
    currentConfigurationIndex = (currentConfigurationIndex + 1) % static_cast<int32_t>(stages->size());
    const StageConfiguration& stage = (*stages)[static_cast<size_t>(currentConfigurationIndex)];
    currentAmbientIndex = Random::Range(0, static_cast<int>(stage.ambientIdList.size()));
    if (!stage.HasSingleAmbients()) {
        nextSingleAmbientLength = -1.0f;
    } else {
        // Counted from here when the last stage switched nothing, not from the -1 meaning "none".
        const float from = nextSingleAmbientLength > 0.0f ? nextSingleAmbientLength : Distance();
        nextSingleAmbientLength =
            from + Random::Range(stage.minSingleAmbientDurationInMeters, stage.maxSingleAmbientDurationInMeters);
    }
    const float length = Random::Range(stage.minDurationInMeters, stage.maxDurationInMeters);
    // The new end is counted from the old end, not from the car, so overshoot does not add up. A
    // limit of 720 noticed at 723 with 710 drawn gives 1430, not 1433. A draw of 0 or less makes
    // this stage last for the rest of the run.
    if (length > 0.0f) currentAmbientLength += length;
    else currentAmbientLength = -1.0f;
    SendChangeAmbient();
}

void TrackController::switchAmbient() {
    const StageConfiguration* stage = CurrentConfiguration();
    if (!stage) return;
    // The draw may land on the ambient already in use, and the message is then sent with the same
    // id.
    currentAmbientIndex = Random::Range(0, static_cast<int>(stage->ambientIdList.size()));
    // Like the stage end, this counts from the old limit. Update calls here only while that limit
    // is positive, so the -1 for none is not added to.
    nextSingleAmbientLength +=
        Random::Range(stage->minSingleAmbientDurationInMeters, stage->maxSingleAmbientDurationInMeters);
    SendChangeAmbient();
}

void TrackController::SendChangeAmbient() {
    // The id is worked out from the stage and ambient indices at this moment, so callers must
    // update both before sending.
    SendMessage(msg::ChangeAmbient, static_cast<int>(CurrentAmbient()), SendMessageOptions::RequireReceiver);
}

}  // namespace game
