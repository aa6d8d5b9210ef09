#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// The run starter: the front end enables its object to start a run; it takes the race
// controller through loading the world, creating the car and the ready-go sequence, then
// switches itself off so that the next enable starts the next run.
class GameInitializer : public engine::MonoBehaviour {
public:
    void OnEnable() override;

    void OnClickedPlay();
    // The world is in place: show the race display, reset the world, create the car, go.
    void LevelLoaded();
    void GoNow();
    // Prepares a car (or its template) for play, or parks it.
    static void ActivatePlayer(engine::GameObject* car, bool activate);
};

}  // namespace game
