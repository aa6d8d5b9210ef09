#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// The opponent search of the match screen: a turning globe and pictures that keep changing to
// random avatars while it shows.
class SearchPlayer : public engine::MonoBehaviour {
public:
    static constexpr const char* AVATAR_FOLDER = "dummyAvatar";
    static constexpr float AVATAR_CHANGE_INTERVAL = 0.15f;  // s of engine time

    // Loads the avatars of the resource folder "dummyAvatar".
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Every picture of dummyImg gets a random avatar.
    void ChangeAvatar();
    // Shows or hides the search with its globe.
    void SetActive(bool v);
    // A uniformly random avatar; none when the folder has none.
    engine::Sprite* RandomDummyAvatar() const;

    std::vector<engine::Handle<engine::Image>> dummyImg;
    engine::Handle<engine::GameObject> globe;
    std::vector<engine::Handle<engine::Sprite>> dummyAvatar;

private:
    float _untilChange = 0.0f;
};

}  // namespace game
