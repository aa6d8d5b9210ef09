/*
 * Runs the prize reel: lays out the tiles twice for an endless strip, draws a spin, pays its prize
 * and hands out a free ticket after a wait. OnClickSpin works out the prize before anything moves
 * and stores it as pending in the same save that takes the ticket. RewardPlayer pays it, and
 * ResetSpin makes the buttons usable again. If the game stops in between, PayPendingSpin pays from
 * the stored record at the next Awake or OnEnable. Travel, TileAt and the mover's OffsetAt serve
 * both the real spin and the displayed odds, so a change to one affects both.
 */
#include "game/foundation/GameMessages.h"
#include "game/progression/SpinManager.h"

#include <cmath>
#include <exception>

#include <fmt/format.h>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "game/frontend/UIManager.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/progression/PointCollider.h"
#include "game/progression/SpinPart.h"
#include "game/progression/SpinTimeStamp.h"

namespace game {

TR_REGISTER_TYPE(SpinManager, MonoBehaviour) {
    SpinManager::DescribeSingleton(t);
    TR_FIELD(speed);
    TR_FIELD(spinCost);
    TR_FIELD(rewarItem);
    TR_FIELD(rewardSprites);
    TR_FIELD(pointSprite);
    TR_FIELD(pointImage);
    TR_FIELD(pointer);
    TR_FIELD(getMoreSpins);
    TR_FIELD(spinsText);
    TR_FIELD(btns);
    TR_FIELD(particleAnim);
    TR_FIELD(listAnim);
    TR_FIELD(pointHitSound);
    TR_FIELD(chunksParent);
    TR_FIELD(tileTemplate);
    TR_FIELD(unitXSize);
    TR_STATE(audSource);
    TR_STATE(chunkSlices);
    TR_STATE(copySlices);
    TR_STATE(obj2);
    TR_STATE(currentReward);
    TR_STATE(remainingTime);
    TR_STATE(timeStamp);
    TR_STATE(spinning);
    TR_STATE(ticks);
    t.Handler<&SpinManager::OnClickSpin>(msg::OnClickSpin);
    t.Handler<&SpinManager::OnClickBuySpin>(msg::OnClickBuySpin);
    t.Handler<&SpinManager::OnClickBack>(msg::OnClickBack);
    t.Handler<&SpinManager::HideGetMoreSpins>(msg::HideGetMoreSpins);
}

namespace {

int64_t NowUtc() { return engine::DateTimeProvider::Current().NowUtc().epochSeconds; }
// Seconds by which local time is ahead of UTC, 7200 at UTC+2. SpinTimeStamp::Parse needs it to
// read the stored text.
int64_t UtcOffset() {
    auto& clock = engine::DateTimeProvider::Current();
    return clock.NowLocal().epochSeconds - clock.NowUtc().epochSeconds;
}

// Handles UI objects and plain ones alike; in both cases the other coordinates become 0.
void SetAnchoredX(Component& c, float x) {
    if (auto* rt = c.GetComponent<engine::RectTransform>())
        rt->SetAnchoredPosition({x, 0.0f});
    else
        c.transform()->SetLocalPosition(Vector3(x, 0.0f, 0.0f));
}

}  // namespace

// The current time is a starting value for the free-ticket clock; OnEnable replaces it when a
// stored time can be read.
void SpinManager::Awake() {
    timeStamp = NowUtc();
    BuildReel();
    PayPendingSpin();
}

// Centres n tiles on the strip and puts a clone one strip length to the right, so that tiles
// follow on when the first strip has moved out. With 8 tiles of width 100 the first strip has
// tiles at -400 to 300, and the clone, shifted by 800, at 400 to 1100. The audio channels come
// before the early return, so HitStart has its sources even on a page without a reel.
void SpinManager::BuildReel() {
    for (int i = 0; i < AUDIO_CHANNELS; ++i) {
        auto* source = gameObject()->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->loop = false;
        audSource.emplace_back(source);
    }
    Transform* parent = chunksParent.Get();
    SpinPart* tile = tileTemplate.Get();
    AnimationList* mover = listAnim.Get();
    if (!parent || !tile || !mover) return;  // a page without its reel: nothing to build
    const auto n = static_cast<int32_t>(rewarItem.size());
    for (int32_t i = 0; i < n; ++i) {
        GameObject* copy = engine::Runtime::Current().Instantiate(*tile->gameObject(), parent);
        copy->SetName(fmt::format("Cunk Value {}", i));
        copy->SetActive(true);
        auto* part = copy->GetComponent<SpinPart>();
        const RewardItem& item = rewarItem[static_cast<size_t>(i)];
        auto type = static_cast<size_t>(item.rewardType);
        // The prize kind is the sprite's index; a kind without a sprite gets a null icon.
        Sprite* icon = type < rewardSprites.size() ? rewardSprites[type].Get() : nullptr;
        part->SetValues(unitXSize * static_cast<float>(i) - unitXSize * static_cast<float>(n) * 0.5f, item, icon);
        chunkSlices.emplace_back(part);
    }
    // Set before the clone is placed and the odds are computed, as both use this length.
    mover->tileSizeX = unitXSize * static_cast<float>(n);
    // Cloned after the loop, so that it already contains the named tiles.
    GameObject* strip2 = engine::Runtime::Current().Instantiate(*parent->gameObject(), mover->transform());
    SetAnchoredX(*strip2->transform(), mover->tileSizeX);
    obj2 = strip2;
    for (int32_t i = 0; i < n; ++i) {
        // Finds each cloned tile by the name given above, so the two format strings must stay the
        // same.
        Transform* t = strip2->transform()->Find(fmt::format("Cunk Value {}", i));
        SpinPart* part = t ? t->GetComponent<SpinPart>() : nullptr;
        if (!part) continue;
        const RewardItem& item = rewarItem[static_cast<size_t>(i)];
        part->SetType_Count(item.rewardType, item.amountOrID);
        copySlices.emplace_back(part);
    }
    if (GameObject* particles = particleAnim.Get()) particles->SetActive(false);
    ShowOdds();
}

// The pointer's x in the strip's own units, with the mover's current offset added; TileAt takes
// that offset off again. Between UI objects the distance is divided by the strip's scale: 150 at a
// scale of 1.5 is 100 units, and a scale of 0 or less counts as 1. Gives 0 when the pointer, strip
// or mover is not set.
float SpinManager::PointerX() const {
    const PointCollider* p = pointer.Get();
    const Transform* strip = chunksParent.Get();
    const AnimationList* mover = listAnim.Get();
    if (!p || !strip || !mover) return 0.0f;
    const auto* pr = p->GetComponent<engine::RectTransform>();
    const auto* sr = strip->GetComponent<engine::RectTransform>();
    float x;
    if (pr && sr) {
        float scale = sr->screenScale().x;
        x = (pr->position().x - sr->position().x) / (scale > 0.0f ? scale : 1.0f);
    } else {
        x = strip->InverseTransformPoint(p->transform()->position()).x;
    }
    return x + mover->CurrentOffset();
}

// Distance of a spin: `speed` whole strips, `delay` tiles and the rest that lines the strip up
// with the pointer. With 8 tiles of 100, PointerX 0, speed 5 and delay 3 it is 4000 + 300 + 400 =
// 4700. From a current offset of 0, TileAt(4700) puts tile 3 at 300 - 400 - 4700 = -4800, six
// whole strips away, so tile 3 is under the pointer.
float SpinManager::Travel(int32_t delay) const {
    const AnimationList* mover = listAnim.Get();
    const float strip = mover ? mover->tileSizeX : unitXSize * static_cast<float>(rewarItem.size());
    float landing = std::fmod(strip * 0.5f - PointerX(), strip);
    // fmod keeps the sign of its first argument. On a strip of 800 with PointerX 500, -100 becomes
    // 700, so the reel still travels forward.
    if (landing < 0.0f) landing += strip;
    return strip * static_cast<float>(speed) + unitXSize * static_cast<float>(delay) + landing;
}

// Finds the tile under the pointer after the strip has moved by `offset`. Gives -1 without a
// usable strip, or when no centre is closer than half a tile; exactly on the border between two
// tiles both are half a tile away and neither counts.
int32_t SpinManager::TileAt(float offset) const {
    const AnimationList* mover = listAnim.Get();
    if (!mover || mover->tileSizeX <= 0.0f) return -1;
    const float strip = mover->tileSizeX;
    const float p = PointerX() - mover->CurrentOffset();
    const auto n = static_cast<int32_t>(rewarItem.size());
    for (int32_t j = 0; j < n; ++j) {
        float centre = unitXSize * static_cast<float>(j) - strip * 0.5f - offset;
        // Wraps the distance to the nearest repeat of the tile, so the clone needs no search of
        // its own: on a strip of 800, a distance of 750 becomes -50.
        float d = std::fmod(centre - p, strip);
        if (d < -strip * 0.5f) d += strip;
        if (d >= strip * 0.5f) d -= strip;
        if (std::fabs(d) < unitXSize * 0.5f) return j;
    }
    return -1;
}

// Runs each pair of curve and delay through the calculation OnClickSpin uses and counts where it
// ends. With 2 curves and 8 tiles each pair weighs 1/16, so a tile reached by three pairs shows
// 0.1875. Like the spin, it uses animCurve when animCurves is empty.
std::vector<float> SpinManager::ComputeOdds() const {
    std::vector<float> odds(rewarItem.size(), 0.0f);
    const AnimationList* mover = listAnim.Get();
    if (!mover || rewarItem.empty()) return odds;
    std::vector<AnimationList::Curve> curves = mover->animCurves;
    if (curves.empty()) curves.push_back(mover->animCurve);
    const auto n = static_cast<int32_t>(rewarItem.size());
    const float each = 1.0f / static_cast<float>(curves.size() * rewarItem.size());
    for (AnimationList::Curve curve : curves)
        for (int32_t delay = 0; delay < n; ++delay) {
            int32_t tile = TileAt(mover->OffsetAt(curve, Travel(delay), 1.0f));
            if (tile >= 0) odds[static_cast<size_t>(tile)] += each;
        }
    return odds;
}

// A tile and its clone show the same chance, since either may be the one in view.
void SpinManager::ShowOdds() {
    std::vector<float> odds = ComputeOdds();
    for (size_t i = 0; i < odds.size(); ++i) {
        if (i < chunkSlices.size())
            if (SpinPart* p = chunkSlices[i].Get()) p->ShowChance(odds[i]);
        if (i < copySlices.size())
            if (SpinPart* p = copySlices[i].Get()) p->ShowChance(odds[i]);
    }
}

void SpinManager::UpdateTicketsText() {
    if (Text* t = spinsText.Get()) t->SetText(fmt::format("{}", PlayerDataPersistant::Instance().TicketSpin()));
}

// An unpaid prize is credited first, so that the ticket count shown below includes it. The wait is
// counted in seconds: 20 hours into a wait of 23 leaves 10800.
void SpinManager::OnEnable() {
    PayPendingSpin();
    try {
        const int64_t now = NowUtc();
        // With nothing stored the default is the current time, so a new player starts with the
        // full wait.
        const std::string text = engine::PlayerPrefs::GetString(TIMER_KEY, SpinTimeStamp::Format(now));
        // A text that does not parse leaves timeStamp as it was.
        if (auto parsed = SpinTimeStamp::Parse(text, UtcOffset())) timeStamp = *parsed;
        const int64_t elapsed = now - timeStamp;
        if (elapsed < 0) {
            // The clock was set back: no ticket, and the 23 hours start again from now.
            timeStamp = now;
            remainingTime = nextFreeTurn;
        } else {
            remainingTime = nextFreeTurn - elapsed;
            if (remainingTime <= 0) ActivateFreeSpin();
        }
    } catch (const std::exception& e) {
        engine::Log::Info(e.what());
        ActivateFreeSpin();
    }
    UpdateTicketsText();
    ShowOdds();
}

// Stores the moment the wait began, not the time left, so the wait goes on while the page is
// closed or the game is not running.
void SpinManager::OnDisable() {
    engine::PlayerPrefs::SetString(TIMER_KEY, SpinTimeStamp::Format(timeStamp));
    engine::PlayerPrefs::Save();
}

// Gives one ticket however far the wait has run over, starts the next wait now and closes the
// page. OnEnable still finishes its own last steps after this returns.
void SpinManager::ActivateFreeSpin() {
    timeStamp = NowUtc();
    remainingTime = nextFreeTurn;
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    profile.SetTicketSpin(profile.TicketSpin() + 1);
    // The ticket and its clock in one save: a stop in between gives neither.
    engine::PlayerPrefs::SetString(TIMER_KEY, SpinTimeStamp::Format(timeStamp));
    profile.SaveGameData();
    UpdateTicketsText();
    gameObject()->SetActive(false);
}

void SpinManager::OnClickSpin() {
    if (spinning) return;
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    AnimationList* mover = listAnim.Get();
    if (profile.TicketSpin() < 1 || !mover || rewarItem.empty()) {
        if (GameObject* more = getMoreSpins.Get()) more->SetActive(true);
        return;
    }
    const auto curves = static_cast<int32_t>(mover->animCurves.size());
    // -1 stands for the single animCurve, used when the list of curves is empty.
    const int32_t curveIndex = curves > 0 ? engine::Random::Range(0, curves) : -1;
    const int32_t delay = engine::Random::Range(0, static_cast<int32_t>(rewarItem.size()));
    const float travel = Travel(delay);
    const AnimationList::Curve curve =
        curveIndex >= 0 ? mover->animCurves[static_cast<size_t>(curveIndex)] : mover->animCurve;
    // Progress 1.0 is the end of the spin, so this is the tile the strip will stop on. If the
    // pointer would rest on a border and no tile is found, the prize comes from the drawn `delay`
    // tile.
    _pendingTile = TileAt(mover->OffsetAt(curve, travel, 1.0f));
    const RewardItem& prize = rewarItem[static_cast<size_t>(_pendingTile >= 0 ? _pendingTile : delay)];

    profile.SetTicketSpin(profile.TicketSpin() - 1);
    // Written before the save so that the ticket's loss and the prize owed are stored together. A
    // coin tile of 500 gives "0:500", and a tile of 2 tickets gives "1:2".
    engine::PlayerPrefs::SetString(PENDING_SPIN_KEY,
                                   fmt::format("{}:{}", static_cast<int32_t>(prize.rewardType), prize.amountOrID));
    profile.SaveGameData();
    UpdateTicketsText();

    spinning = true;
    for (const auto& button : btns)
        if (Button* b = button.Get()) b->SetInteractable(false);
    // Forgets the previous spin's tile, which RewardPlayer would otherwise prefer to the pending
    // one.
    currentReward.Reset();
    // Must get the same curve and travel as the calculation above, or the reel would stop on a
    // tile other than the prize stored.
    mover->StartSpin(curveIndex, travel);
}

// The credit and the removal of the pending record share one save, so a stop cannot leave a prize
// both paid and still owed. Kinds other than Ticket pay coins.
void SpinManager::Pay(RewardType type, int32_t amount) {
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    if (type == RewardType::Ticket)
        profile.SetTicketSpin(profile.TicketSpin() + amount);
    else
        profile.SetCoins(profile.Coins() + amount);
    engine::PlayerPrefs::DeleteKey(PENDING_SPIN_KEY);
    profile.SaveGameData();
}

// Credits the prize recorded by OnClickSpin: "0:500" adds 500 coins, "1:2" adds 2 tickets. Returns
// true whenever a record was there, even one that was dropped.
bool SpinManager::PayPendingSpin() {
    if (!engine::PlayerPrefs::HasKey(PENDING_SPIN_KEY)) return false;
    const std::string record = engine::PlayerPrefs::GetString(PENDING_SPIN_KEY);
    int type = 0;
    int amount = 0;
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    if (std::sscanf(record.c_str(), "%d:%d", &type, &amount) == 2 && amount >= 0) {
        if (static_cast<RewardType>(type) == RewardType::Ticket)
            profile.SetTicketSpin(profile.TicketSpin() + amount);
        else
            profile.SetCoins(profile.Coins() + amount);
    } else {
        engine::Log::Errorf("SpinManager: an unreadable unpaid spin \"{}\" was dropped", record);
    }
    // Removed in the unreadable case too, or the same record would be met and logged at each
    // opening of the page.
    engine::PlayerPrefs::DeleteKey(PENDING_SPIN_KEY);
    profile.SaveGameData();
    return true;
}

// Takes the tile in currentReward, else the one worked out at the start of the spin, else just the
// stored record. In the last case there is no tile to show, so the page is made ready at once.
void SpinManager::RewardPlayer() {
    SpinPart* prize = currentReward.Get();
    if (!prize && _pendingTile >= 0 && static_cast<size_t>(_pendingTile) < chunkSlices.size())
        prize = chunkSlices[static_cast<size_t>(_pendingTile)].Get();
    if (!prize) {
        PayPendingSpin();
        ResetSpin();
        return;
    }
    Pay(prize->rewardType, prize->rewardC());
    UpdateTicketsText();
    if (GameObject* particles = particleAnim.Get()) particles->SetActive(true);
    // With a prize display, the buttons stay off when this returns and ResetSpin has to be called
    // later. Without one it is called here, or the page would accept no further spin.
    if (EndRewardObject* display = prize->endRewardObj.Get())
        display->PlayAnim(prize->rewardType == RewardType::Coin ? "coinReward" : "prizeReward");
    else
        ResetSpin();
}

void SpinManager::ResetSpin() {
    if (GameObject* particles = particleAnim.Get()) particles->SetActive(false);
    for (const auto& button : btns)
        if (Button* b = button.Get()) b->SetInteractable(true);
    spinning = false;
}

// Coins and ticket change before the one save, so neither is stored without the other. The offer
// is hidden first, whether or not the player can pay.
void SpinManager::OnClickBuySpin() {
    if (GameObject* more = getMoreSpins.Get()) more->SetActive(false);
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    if (profile.CanAfford(static_cast<float>(spinCost))) {
        profile.BuyItem(spinCost);
        profile.SetTicketSpin(profile.TicketSpin() + 1);
        profile.SaveGameData();
        UpdateTicketsText();
    } else if (UIManager* ui = UIManager::Instance()) {
        ui->ShowPopup(1, false);
    }
}

void SpinManager::HideGetMoreSpins() {
    if (GameObject* more = getMoreSpins.Get()) more->SetActive(false);
}

void SpinManager::OnClickBack() {
    gameObject()->SetActive(false);
    if (UIManager* ui = UIManager::Instance()) ui->ShowPage(UIScreens::FirstLand);
}

// Plays the tick on the first idle channel, so quick ticks can overlap. When all channels are
// busy, the tick is silent and not counted, but the pointer still changes to its touching sprite.
void SpinManager::HitStart() {
    for (const auto& channel : audSource) {
        engine::AudioSource* source = channel.Get();
        if (!source || source->isPlaying()) continue;
        source->clip = pointHitSound;
        source->Play();
        ++ticks;
        break;
    }
    if (Image* image = pointImage.Get(); image && pointSprite.size() > 1) image->sprite = pointSprite[1];
}

// Sprite 0 is the pointer at rest. It needs one sprite where HitStart needs two, so a single
// sprite simply stays in place.
void SpinManager::HitEnd() {
    if (Image* image = pointImage.Get(); image && !pointSprite.empty()) image->sprite = pointSprite[0];
}

}  // namespace game
