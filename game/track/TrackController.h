#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"
#include "game/track/TrackID.h"

namespace game {

class EndlessTrack;
class PlayerMovement;

// Decides which ambient the streamed road uses and when it changes: stages of a random length
// in metres cycle through the world's stage list, and inside a stage the ambient may switch
// after a random single-ambient length. Progress is the player car's travelled distance.
class TrackController : public engine::MonoBehaviour {
public:
    using TrackID = track_detail::TrackID;

    // One stage of the ambient schedule; -1 single-ambient bounds switch nothing inside the stage.
    struct StageConfiguration {
        std::vector<TrackID> ambientIdList;
        float minDurationInMeters = 700.0f;
        float maxDurationInMeters = 750.0f;
        float minSingleAmbientDurationInMeters = -1.0f;
        float maxSingleAmbientDurationInMeters = -1.0f;

        bool HasSingleAmbients() const {
            return minSingleAmbientDurationInMeters != -1.0f && maxSingleAmbientDurationInMeters != -1.0f;
        }
    };

    // The streamer on the same object, looked up once.
    EndlessTrack* Track();
    // The ambient in use: the current stage's entry currentAmbientIndex (its first entry when the
    // index lies outside a shorter stage).
    TrackID CurrentAmbient();

    void Awake() override;
    void Start() override;
    void Update() override;

    void OnStartGame();
    void OnGameover() {}
    void OnReset() {}
    void OnChangePlayerCar();
    void UpdateAmbient();
    void switchAmbient();

    // Stage currentConfigurationIndex of the streamer's stage list; none without stages.
    const StageConfiguration* CurrentConfiguration();

    engine::Handle<PlayerMovement> playerKinematics;
    int32_t currentConfigurationIndex = 0;
    int32_t currentAmbientIndex = 0;         // into currentConfiguration->ambientIdList
    float currentAmbientLength = 0.0f;       // travelled distance (m) at which the stage ends; <= 0 never
    float nextSingleAmbientLength = -1.0f;   // travelled distance (m) of the next switch; <= 0 none

private:
    const std::vector<StageConfiguration>* Stages();
    bool Configure();
    void FindPlayer();
    float Distance() const;
    void SendChangeAmbient();

    engine::Handle<EndlessTrack> _track;
    bool _configured = false;
};

}  // namespace game
