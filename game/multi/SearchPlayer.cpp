/*
 * Cycles random pictures through a set of UI images while the component is enabled. Awake fills
 * dummyAvatar from the resources, enabling shows the globe and draws at once, and Update draws
 * again whenever the countdown in _untilChange runs out.
 */
#include "game/foundation/GameMessages.h"
#include "game/multi/SearchPlayer.h"

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"

namespace game {

TR_REGISTER_TYPE(SearchPlayer, MonoBehaviour) {
    TR_FIELD(dummyImg);
    TR_FIELD(globe);
    TR_STATE(dummyAvatar);
}

void SearchPlayer::Awake() {
    dummyAvatar.clear();
    for (engine::Sprite* sprite : engine::Resources::LoadAll<engine::Sprite>(AVATAR_FOLDER)) dummyAvatar.emplace_back(sprite);
    if (dummyAvatar.empty()) Log::Warningf("SearchPlayer: the resource folder '{}' has no avatars", AVATAR_FOLDER);
}

void SearchPlayer::OnEnable() {
    if (GameObject* spinning = globe.Get()) spinning->SetActive(true);
    // At zero, the first Update after enabling draws once more and starts the regular interval.
    _untilChange = 0.0f;
    ChangeAvatar();
}

void SearchPlayer::OnDisable() {
    if (GameObject* spinning = globe.Get()) spinning->SetActive(false);
}

void SearchPlayer::Update() {
    _untilChange -= Time::deltaTime();
    if (_untilChange > 0.0f) return;
    // Set afresh rather than topped up, so a long frame causes one change and not several.
    _untilChange = AVATAR_CHANGE_INTERVAL;
    ChangeAvatar();
}

void SearchPlayer::ChangeAvatar() {
    for (const auto& picture : dummyImg)
        if (engine::Image* image = picture.Get()) image->sprite = RandomDummyAvatar();
}

void SearchPlayer::SetActive(bool v) {
    gameObject()->SetActive(v);
    if (GameObject* spinning = globe.Get()) spinning->SetActive(v);
}

engine::Sprite* SearchPlayer::RandomDummyAvatar() const {
    if (dummyAvatar.empty()) return nullptr;
    // The upper bound is exclusive: five avatars give 0 to 4. The empty check above keeps the
    // range valid.
    return dummyAvatar[static_cast<size_t>(Random::Range(0, static_cast<int>(dummyAvatar.size())))].Get();
}

}  // namespace game
