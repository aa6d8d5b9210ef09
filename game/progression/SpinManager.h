#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/Singleton.h"
#include "game/progression/AnimationList.h"
#include "game/progression/RewardItem.h"

namespace game {

class PointCollider;
class SpinPart;

// The prize-reel page: two strips of tiles scroll past a fixed pointer and the tile under it
// pays. A spin costs a ticket; tickets are bought for spinCost coins, and one is free every 23
// hours. Reached through Instance(), which finds the page in the scene on first use; it never
// registers itself when created.
//
// The travel of a spin puts the centre of tile `delay` under the pointer, so every tile can be
// won and each curve and delay draw lands on its own tile; the odds shown on the tiles are
// computed from those same curves, travel and draw. A spin is safe against the game being killed:
// the ticket is taken in one save with a record of the prize the spin will pay, and the prize is
// paid in one save with the record's removal; a record found on opening is paid then.
class SpinManager : public Singleton<SpinManager> {
public:
    static constexpr std::string_view TIMER_KEY = "TIMER_KEY";
    static constexpr std::string_view PENDING_SPIN_KEY = "PENDING_SPIN";
    static constexpr int32_t AUDIO_CHANNELS = 5;
    static inline int64_t nextFreeTurn = 23 * 3600;  // seconds between free tickets

    // Builds the reel; it does not register (see above).
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnClickSpin();
    void OnClickBuySpin();
    void OnClickBack();
    // Closes the offer of more tickets without buying.
    void HideGetMoreSpins();
    void ActivateFreeSpin();
    // The strip has stopped: pays the tile under the pointer.
    void RewardPlayer();
    // Ends a spin: the celebration goes away and the page's buttons work again.
    void ResetSpin();
    void HitStart();
    void HitEnd();

    // How far the strip runs for a delay draw, in the tiles' units.
    float Travel(int32_t delay) const;
    // The index of the entry whose tile is under the pointer at a strip offset; -1 for none.
    int32_t TileAt(float offset) const;
    // The chance of each entry of rewarItem, from the curves, the travel and the delay draw.
    std::vector<float> ComputeOdds() const;
    // Pays a spin whose prize was recorded but not paid (the game stopped mid-spin).
    static bool PayPendingSpin();

    int32_t speed = 3;  // reel travel in strip lengths
    int32_t spinCost = 300;
    std::vector<RewardItem> rewarItem;
    std::vector<engine::Handle<engine::Sprite>> rewardSprites;  // icon per RewardType
    std::vector<engine::Handle<engine::Sprite>> pointSprite;    // [0] idle, [1] touching a tile
    engine::Handle<engine::Image> pointImage;                   // the pointer's picture
    engine::Handle<PointCollider> pointer;
    engine::Handle<engine::GameObject> getMoreSpins;
    engine::Handle<engine::Text> spinsText;
    std::vector<engine::Handle<engine::Button>> btns;  // disabled while the reel runs
    engine::Handle<engine::GameObject> particleAnim;   // celebration effect
    engine::Handle<AnimationList> listAnim;
    engine::Handle<engine::AudioClip> pointHitSound;
    engine::Handle<engine::Transform> chunksParent;
    engine::Handle<SpinPart> tileTemplate;
    float unitXSize = 7.5f;  // tile width

    // Run-time state.
    std::vector<engine::Handle<engine::AudioSource>> audSource;
    std::vector<engine::Handle<SpinPart>> chunkSlices;
    std::vector<engine::Handle<SpinPart>> copySlices;
    engine::Handle<engine::GameObject> obj2;
    engine::Handle<SpinPart> currentReward;
    int64_t remainingTime = 0;  // seconds to the next free ticket
    int64_t timeStamp = 0;      // UTC seconds of the last free ticket
    bool spinning = false;
    int32_t ticks = 0;  // ticks played

private:
    void BuildReel();
    void ShowOdds();
    void UpdateTicketsText();
    float PointerX() const;
    void Pay(RewardType type, int32_t amount);
    int32_t _pendingTile = -1;
};

}  // namespace game
