/*
 * Runs the match screen from the search for an opponent to the payout. OnEnable goes by
 * gameOverMulti: ShowFresh before a race, ShowResults after it. A match click starts
 * SearchRoutine, which ends in PostSearch; that takes the stake and starts CountPot, which in turn
 * calls CreateMulCar to start the race. _racePending spans the time from stake to results, where
 * it blocks a second match and allows a single payout. The search and the count are coroutines, so
 * CancelSearch can stop either while it waits.
 */
#include "game/foundation/GameMessages.h"
#include "game/multi/MultiModeUI.h"

#include <algorithm>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "game/frontend/MorePanels.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/UIManager.h"
#include "game/multi/SearchPlayer.h"
#include "game/multi/UIPlayerInfoMul.h"
#include "game/progression/CarCustomizeManager.h"
#include "game/progression/CarPreview.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/progression/UIGaragePage.h"
#include "game/race/GameCore.h"
#include "game/race/GameUtils.h"

namespace game {

TR_REGISTER_TYPE(MultiModeUI, MonoBehaviour) {
    TR_FIELD(betCostText);
    TR_FIELD(player1);
    TR_FIELD(player2);
    TR_FIELD(featureUnderDev);
    TR_FIELD(myCam);
    TR_FIELD(chooseScreen);
    TR_FIELD(backBtn);
    TR_FIELD(vsIcon);
    TR_FIELD(_animP1Coins);
    TR_FIELD(_animP2Coins);
    TR_FIELD(searchScreen);
    TR_FIELD(player2Transform);
    TR_FIELD(bgWinLooseInfo);
    TR_STATE(gameOverMulti);
    TR_FIELD(randomPlayerName);
    TR_FIELD(randomCountryName);
    TR_STATE(searh_delay);
    TR_STATE(dummyPreview);
    t.Handler<&MultiModeUI::OnClickMatchRandom>(msg::OnClickMatchRandom);
    t.Handler<&MultiModeUI::OnClickBack>(msg::OnClickBack);
    t.Handler<&MultiModeUI::CancelSearch>(msg::CancelSearch);
}

namespace {

void ShowMulti(const Handle<GameObject>& object, bool shown) {
    if (GameObject* go = object.Get()) go->SetActive(shown);
}

void SetMultiText(const Handle<Text>& text, const std::string& value) {
    if (Text* t = text.Get()) t->SetText(value);
}

// Picks a random entry, or the fallback for an empty list. The result refers to one of the
// arguments, so the fallback must outlive its use; PostSearch passes static strings for that
// reason.
template <typename T>
const T& RandomEntry(const std::vector<T>& list, const T& fallback) {
    if (list.empty()) return fallback;
    // The upper bound is exclusive for integers: a list of 20 gives 0 to 19.
    return list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))];
}

}  // namespace

MultiModeUI* MultiModeUI::Current() {
    // Awake or an earlier search fills this handle and OnDestroy empties it, so the scenes are
    // walked only when no screen is known.
    if (MultiModeUI* known = _current.Get()) return known;
    if (!Runtime::Exists()) return nullptr;
    for (const auto& scene : Runtime::Current().Scenes()) {
        if (scene->isLibrary() || !scene->isLoaded()) continue;
        for (GameObject* root : scene->RootObjects()) {
            if (root->IsDestroyPending()) continue;
            // The flag takes in inactive objects; without it the screen would be missed while
            // hidden.
            if (auto* found = root->GetComponentInChildren<MultiModeUI>(true)) {
                _current = found;
                return found;
            }
        }
    }
    return nullptr;
}

void MultiModeUI::Awake() { _current = this; }

void MultiModeUI::Start() {
    const std::string region = engine::DateTimeProvider::Current().RegionName();
    if (UIPlayerInfoMul* panel = player1.Get()) SetMultiText(panel->pCountryText, region.empty() ? UNKNOWN_COUNTRY : region);
}

void MultiModeUI::OnDestroy() {
    // Another screen may have taken the handle in its own Awake by now; clearing it regardless
    // would lose that one.
    if (_current.Get() == this) _current.Reset();
}

void MultiModeUI::OnEnable() {
    if (gameOverMulti)
        ShowResults();
    else
        ShowFresh();
}

void MultiModeUI::OnDisable() {
    // A search cut off by hiding the screen does not reach the line that clears this flag, and
    // OnClickMatchRandom would then ignore later clicks.
    _searching = false;
    ShowMulti(myCam, false);
}

const Configurations::WorldBetInfo* MultiModeUI::Bet() const {
    const auto& bets = Configurations::Instance().bets;
    // The index is static and set from the bet map, so it is checked against the list on each
    // call; callers have to handle null.
    if (multGameMode < 0 || static_cast<size_t>(multGameMode) >= bets.size()) return nullptr;
    return &bets[static_cast<size_t>(multGameMode)];
}

// The animator learns the occasion from won: PostSearch sends -1 with both sides shown,
// ShowResults sends 1 with the winner's side alone. A hidden side's animator is left untouched, so
// the 0 from ShowFresh reaches none.
void MultiModeUI::ShowCoins(bool p1, bool p2, int32_t won) {
    for (auto [object, shown] : {std::pair{_animP1Coins.Get(), p1}, std::pair{_animP2Coins.Get(), p2}}) {
        if (!object) continue;
        object->SetActive(shown);
        if (engine::Animator* anim = shown ? object->GetComponent<engine::Animator>() : nullptr)
            anim->SetInteger(WON_STR, won);
    }
}

void MultiModeUI::ShowFresh() {
    // Drawn once per showing, between 2 and 4 seconds; cancelling and searching again reuses the
    // same delay.
    searh_delay = Random::Range(SEARCH_DELAY_MIN, SEARCH_DELAY_MAX);
    if (GameObject* old = dummyPreview.Get()) Object::Destroy(old);
    dummyPreview.Reset();
    // Gives up any claim to an earlier pot and frees OnClickMatchRandom, which refuses while a
    // race is pending.
    _racePending = false;
    SetMultiText(betCostText, "");
    ShowCoins(false, false, 0);
    if (SearchPlayer* search = searchScreen.Get()) search->SetActive(false);
    if (UIPlayerInfoMul* panel = player2.Get()) {
        panel->HideOutcome();
        panel->gameObject()->SetActive(false);
    }
    ShowMulti(chooseScreen, true);
    if (UIPlayerInfoMul* panel = player1.Get()) {
        panel->Refresh();
        panel->HideOutcome();
        SetMultiText(panel->multiTimeText, "");
    }
    ShowCommon();
}

void MultiModeUI::ShowCommon() {
    // PostSearch hides this button, so both ways into the screen bring it back.
    ShowMulti(backBtn, true);
    ShowMulti(vsIcon, false);
    ShowMulti(featureUnderDev, false);
    ShowMulti(myCam, true);
    if (UIPlayerInfoMul* panel = player1.Get())
        SetMultiText(panel->pLevelText, std::to_string(PlayerDataPersistant::Instance().Level()));
    // Stays empty without a valid bet and world, which clears an old name from both panels.
    std::string world;
    if (const Configurations::WorldBetInfo* bet = Bet()) {
        Configurations& config = Configurations::Instance();
        if (bet->worldId >= 0 && bet->worldId < config.WorldCount()) world = config.WorldAt(bet->worldId).worldName;
    }
    for (const Handle<UIPlayerInfoMul>& handle : {player1, player2})
        if (UIPlayerInfoMul* panel = handle.Get()) SetMultiText(panel->worldText, world);
}

void MultiModeUI::OnClickMatchRandom() {
    // A second click during the wait, or between stake and result, would start another search and
    // take a second stake.
    if (_searching || _racePending) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->Click();
    ShowMulti(chooseScreen, false);
    StartCoroutine(SearchRoutine());
}

engine::Routine MultiModeUI::SearchRoutine() {
    _searching = true;
    if (SearchPlayer* search = searchScreen.Get()) search->SetActive(true);
    co_await WaitForSeconds(searh_delay);
    _searching = false;
    PostSearch();
}

void MultiModeUI::OnClickBack() {
    if (SoundManager* sound = SoundManager::Instance()) sound->Click();
    UIManager* ui = UIManager::Instance();
    if (MorePanels* panels = ui ? ui->morePanels.Get() : nullptr) panels->MultiMap();
    CancelSearch();
}

void MultiModeUI::CancelSearch() {
    // Ends the search wait and also a running CountPot, so a cancelled count does not go on to
    // CreateMulCar.
    StopAllCoroutines();
    _searching = false;
    if (SearchPlayer* search = searchScreen.Get()) search->SetActive(false);
    if (UIPlayerInfoMul* panel = player2.Get()) panel->gameObject()->SetActive(false);
    ShowMulti(chooseScreen, true);
}

// Bet and balance are checked before anything changes, so both early exits leave the coins
// untouched and bring the choice screen back through CancelSearch. From there on the opponent is
// made up on the spot: panel, car, avatar, country, name and level.
void MultiModeUI::PostSearch() {
    const Configurations::WorldBetInfo* bet = Bet();
    if (!bet) {
        Log::Warningf("MultiModeUI: no bet {}; the search ends without an opponent", multGameMode);
        CancelSearch();
        return;
    }
    // The map let the player in only with the stake; this guards a balance spent meanwhile.
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    if (!profile.CanAfford(static_cast<float>(bet->betPrice))) {
        CancelSearch();
        if (UIManager* ui = UIManager::Instance()) ui->ShowPurchaseScreen();
        return;
    }

    if (SearchPlayer* search = searchScreen.Get()) search->SetActive(false);
    UIPlayerInfoMul* opponent = player2.Get();
    if (opponent) {
        opponent->gameObject()->SetActive(true);
        SetMultiText(opponent->multiTimeText, "");
    }
    ShowCoins(true, true, -1);
    // There is no way back from here: the stake is about to go, and OnClickBack would stop the
    // count that starts the race.
    ShowMulti(backBtn, false);
    ShowMulti(vsIcon, true);
    if (opponent) opponent->Dummy();
    MakeOpponentCar();

    if (opponent) {
        if (Image* avatar = opponent->playerImg.Get()) {
            SearchPlayer* search = searchScreen.Get();
            avatar->sprite = search ? search->RandomDummyAvatar() : nullptr;
        }
        static const std::string none = UNKNOWN_COUNTRY;
        SetMultiText(opponent->pCountryText, RandomEntry(randomCountryName, none));
        static const std::string racer = "Racer";
        SetMultiText(opponent->pNameText, RandomEntry(randomPlayerName, racer));
        // One is added because the upper bound is exclusive; the level is 1 to 99.
        SetMultiText(opponent->pLevelText, std::to_string(Random::Range(1, LEVEL_MAX + 1)));
    }

    // Only the player's stake is taken; the opponent's half exists just on the display. With a
    // betPrice of 500 the pot counts up to 1000, and a win adds 1000, a net gain of 500.
    profile.SetCoins(profile.Coins() - bet->betPrice);
    _racePending = true;
    StartCoroutine(CountPot(0, bet->betPrice * 2, true));
}

void MultiModeUI::MakeOpponentCar() {
    UIGaragePage* garage = UIManager::GaragePage();
    CarCustomizeManager* customize = garage ? garage->carCustomize.Get() : nullptr;
    const int cars = customize ? static_cast<int>(customize->carPreviews.size()) : 0;
    // The draws are made whatever the garage holds, so that a seed gives the same opponent.
    const int car = Random::Range(0, std::max(cars, 1));
    const int rim = Random::Range(0, RIM_SETS);
    const int colour = Random::Range(0, COLOURS);
    const int sticker = Random::Range(0, STICKER_SETS);
    // Without a garage or cars, both cars and car are 0, so the test fails and a null customize is
    // not dereferenced.
    CarPreview* preview = car < cars ? customize->carPreviews[static_cast<size_t>(car)].Get() : nullptr;
    GameObject* camera = myCam.Get();
    if (!preview || !camera || !Runtime::Exists()) {
        Log::Warning("MultiModeUI: no garage car preview to dress the opponent with");
        return;
    }
    if (GameObject* old = dummyPreview.Get()) Object::Destroy(old);
    GameObject* copy = Runtime::Current().Instantiate(*preview->gameObject(), camera->transform());
    copy->SetActive(true);
    if (CarPreview* dressed = copy->GetComponent<CarPreview>()) {
        dressed->UpdateColor(colour);
        dressed->SetCurrRim(rim);
        dressed->SetCurrSticker(sticker);
        dressed->RemoveUselessStuff(rim, sticker);
        // The copy is for show only, so its script goes, but not before colour, rims and sticker
        // are set through it.
        Object::Destroy(dressed);
    }
    if (Transform* spot = player2Transform.Get()) {
        // The spot's local pose is applied under the camera, so the spot has to be laid out
        // relative to that camera as well. ShowResults places the car the same way.
        copy->transform()->SetLocalPosition(spot->localPosition());
        copy->transform()->SetLocalRotation(spot->localRotation());
    }
    dummyPreview = copy;
}

// Moves the shown pot evenly from one value to the other within POT_COUNT_TIME. Going from 0 to
// 1000 it reads 250 after 0.25 s; the min holds a late last frame at 1, so the text cannot
// overshoot.
engine::Routine MultiModeUI::CountPot(int32_t from, int32_t to, bool startRace) {
    float elapsed = 0.0f;
    SetMultiText(betCostText, GameUtils::GetValueFormated(from));
    while (elapsed < POT_COUNT_TIME) {
        co_await NextFrame();
        elapsed += Time::deltaTime();
        const float t = std::min(elapsed / POT_COUNT_TIME, 1.0f);
        SetMultiText(betCostText, GameUtils::GetValueFormated(static_cast<int>(static_cast<float>(from) + static_cast<float>(to - from) * t)));
    }
    if (Text* text = betCostText.Get()) text->SetNumber(to);
    // gameOverMulti is read after the count rather than before it, so no race starts if the
    // results have come up meanwhile.
    if (startRace && !gameOverMulti) CreateMulCar();
}

void MultiModeUI::CreateMulCar() {
    const Configurations::WorldBetInfo* bet = Bet();
    if (!bet) return;
    if (GameCore* core = GameCore::Instance()) core->SetCurrentWorld(bet->worldId);
    if (UIGaragePage* garage = UIManager::GaragePage()) garage->gameObject()->SetActive(false);
    if (UIManager* ui = UIManager::Instance()) ui->SetTrafficDirection(static_cast<int>(GameMode::Multi));
}

engine::Sprite* MultiModeUI::Background(bool winner) const {
    const size_t index = winner ? 1 : 0;
    return index < bgWinLooseInfo.size() ? bgWinLooseInfo[index].Get() : nullptr;
}

void MultiModeUI::ShowResults() {
    if (GameObject* car = dummyPreview.Get()) {
        // Parent, pose and scale are all set anew, so the car stands at its spot whatever was done
        // to it since PostSearch.
        if (GameObject* camera = myCam.Get()) car->transform()->SetParent(camera->transform(), false);
        if (Transform* spot = player2Transform.Get()) {
            car->transform()->SetLocalPosition(spot->localPosition());
            car->transform()->SetLocalRotation(spot->localRotation());
        }
        car->transform()->SetLocalScale(engine::Vector3::one());
        car->SetActive(true);
    }
    UIPlayerInfoMul* me = player1.Get();
    UIPlayerInfoMul* opponent = player2.Get();
    if (opponent) opponent->gameObject()->SetActive(true);
    if (SearchPlayer* search = searchScreen.Get()) search->SetActive(false);
    // A missing panel counts as time 0. The lower time wins: 61.5 against 63.0 gives the race to
    // the player.
    const float t1 = me ? me->timeReached() : 0.0f;
    const float t2 = opponent ? opponent->timeReached() : 0.0f;
    _playerWon = t1 <= t2;  // a tie goes to the player
    if (me) me->ShowOutcome(_playerWon, Background(_playerWon));
    if (opponent) opponent->ShowOutcome(!_playerWon, Background(!_playerWon));
    ShowMulti(chooseScreen, false);
    ShowCoins(_playerWon, !_playerWon, 1);

    const Configurations::WorldBetInfo* bet = Bet();
    const int32_t pot = bet ? bet->betPrice * 2 : 0;
    // Only the display runs down to 0; a win is credited at once below, without waiting for the
    // count.
    StartCoroutine(CountPot(pot, 0, false));
    // Paid once per race, however often the results are shown again.
    if (_racePending && _playerWon) {
        PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
        profile.SetCoins(profile.Coins() + pot);
    }
    // Cleared after a loss as well, so showing the results again pays nothing and the next match
    // can be searched.
    _racePending = false;
    ShowCommon();
}

}  // namespace game
