/*
 * Ends a run on screen: it either offers a paid continue while the race clock is paused, or shows
 * and books the results. OnEnable picks the branch from the controller's canRessurect, and a
 * declined or expired offer comes back through ShowGameOver(true). ComputeProgress then fills the
 * rows, sums their rewards, and writes coins, best score and level progress to the profile. The
 * pause belongs to the offer, so each way into the results, and disabling the page, lifts it.
 */
#include "game/foundation/GameMessages.h"
#include "game/race/GameOverPage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/TimeManager.h"
#include "game/frontend/UIManager.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/GameCore.h"
#include "game/race/GameOverItem.h"
#include "game/race/GamePlay.h"
#include "game/race/GameUtils.h"
#include "game/race/InGameUIPage.h"
#include "game/race/PlayerEffects.h"
#include "game/race/PlayerMovement.h"
#include "game/race/PlayGameCenterManager.h"
#include "game/replay/ReplayWatch.h"

namespace game {

TR_REGISTER_TYPE(GameOverPage, MonoBehaviour) {
    TR_FIELD(garage);
    TR_FIELD(MainCamera);
    TR_FIELD(inGamePage);
    TR_FIELD(saveMeBtn);
    TR_FIELD(saveMePanel);
    TR_FIELD(gameOverPanel);
    TR_FIELD(watchReplayButton);
    TR_FIELD(watchLastHitButton);
    TR_FIELD(gameOverItemsParent);
    TR_FIELD(totalCurrencyWonText);
    TR_FIELD(saveMeTimerText);
    TR_FIELD(saveMeTimerBar);
    TR_STATE(gameOverItems);
    TR_STATE(totalCurrency);
    TR_STATE(totalScore);
    t.Handler<&GameOverPage::OnClickAgainstCoins>(msg::OnClickAgainstCoins);
    t.Handler<&GameOverPage::DontContinue>(msg::DontContinue);
    t.Handler<&GameOverPage::OnClickQuitRestart>(msg::OnClickQuitRestart);
    t.Handler<&GameOverPage::OnClickWatchReplay>(msg::OnClickWatchReplay);
    t.Handler<&GameOverPage::OnClickWatchLastHit>(msg::OnClickWatchLastHit);
}

namespace {

// A handle that is unset or whose object has gone is skipped, so optional buttons and panels may
// be left out of the scene.
void Show(const Handle<GameObject>& object, bool active) {
    if (GameObject* go = object.Get()) go->SetActive(active);
}

}  // namespace

// The rows are taken whether or not they show yet, so a results panel that starts hidden
// behind the continue offer still finds all five.
void GameOverPage::Awake() {
    gameOverItems.clear();
    if (Transform* parent = gameOverItemsParent.Get()) {
        for (GameOverItem* row : parent->gameObject()->GetComponentsInChildren<GameOverItem>(true))
            gameOverItems.emplace_back(row);
    }
    // A wrong count is only logged; Row gives null for the missing rows and the rest of the
    // results still work.
    if (gameOverItems.size() != static_cast<size_t>(GameOverItem::ROW_COUNT))
        Log::Errorf("GameOverPage '{}': expected {} result rows under gameOverItemsParent, found {}",
                    gameObject()->name(), GameOverItem::ROW_COUNT, gameOverItems.size());
}

void GameOverPage::OnEnable() {
    const GamePlay* race = GamePlay::Instance();
    // FinishGame settles canRessurect before it tells the race display that the run is over.
    // Without a controller there is nothing to continue, so the results show.
    ShowGameOver(!(race && race->canRessurect));
}

void GameOverPage::OnDisable() {
    _offer = {};  // its routine stops with the page
    // The clock must not stay paused once the page that paused it has gone.
    ResumeIfPaused();
}

void GameOverPage::SetActive(bool state) { gameObject()->SetActive(state); }

void GameOverPage::ShowGameOver(bool endGame) {
    Show(saveMePanel, !endGame);
    Show(gameOverPanel, endGame);
    // A second call must not leave an older countdown running, or it would decline the new offer
    // early.
    if (_offer.Valid()) StopCoroutine(_offer);
    _offer = {};
    if (!endGame) {
        // The pause freezes a hit's blink wherever it is; the car must show behind the offer.
        if (GamePlay* race = GamePlay::Instance())
            if (PlayerMovement* car = race->player.Get())
                if (PlayerEffects* effects = car->pEffect.Get()) effects->StopBlink();
        if (TimeSource* master = TimeManager::Master()) master->Pause();
        ShowOfferTime(OFFER_SECONDS);
        // An inactive page starts no countdown, so the offer then stays until something else
        // answers it.
        if (gameObject()->activeInHierarchy()) _offer = StartCoroutine(OfferCountdown());
        return;
    }
    // The clock runs again before the results start counting up.
    ResumeIfPaused();
    const GamePlay* race = GamePlay::Instance();
    const PlayerMovement* car = race ? race->player.Get() : nullptr;
    // A value of zero or more in avoidFrequentCollisionTime is taken to mean that the car has been
    // hit, which is what makes a last-hit replay worth offering.
    const bool hit = car && car->avoidFrequentCollisionTime >= 0.0f;
    Show(watchReplayButton, ReplayWatch::Offered());
    Show(watchLastHitButton, ReplayWatch::Offered() && hit);
    CentreWatchReplay(hit);
    ComputeProgress();
}

// Alone, the replay button sits in the middle of the panel; beside the last hit's, it mirrors it.
void GameOverPage::CentreWatchReplay(bool besideLastHit) {
    GameObject* replay = watchReplayButton.Get();
    GameObject* lastHit = watchLastHitButton.Get();
    auto* rect = replay ? replay->GetComponent<engine::RectTransform>() : nullptr;
    auto* pair = lastHit ? lastHit->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect || !pair) return;
    // With the last hit's button at x = 160, the replay button goes to -160; its height is kept.
    // The mirroring relies on both buttons sharing the same anchoring.
    const float x = besideLastHit ? -pair->anchoredPosition().x : 0.0f;
    rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
}

void GameOverPage::OnClickWatchReplay() { ReplayWatch::Ask(ReplayWatch::View::Run); }

void GameOverPage::OnClickWatchLastHit() { ReplayWatch::Ask(ReplayWatch::View::LastHit); }

// Gives null for an index past the rows found, as well as for a row that has since been destroyed.
GameOverItem* GameOverPage::Row(int index) const {
    return index >= 0 && static_cast<size_t>(index) < gameOverItems.size() ? gameOverItems[static_cast<size_t>(index)].Get()
                                                                           : nullptr;
}

// Besides showing the results this pays them: each call adds the reward and the level progress to
// the profile, so it belongs once at the end of a run.
void GameOverPage::ComputeProgress() {
    const GameCore* core = GameCore::Instance();
    const GameMode mode = core ? core->gameMode : GameMode::Single;
    const GamePlay* race = GamePlay::Instance();
    InGameUIPage* page = Display();
    // A sign still showing has not handed in its seconds yet.
    if (page) page->HandInSigns();
    const int32_t distance = page ? page->interfaceDistance : 0;
    const float wrongLaneSeconds = page ? page->timeWrongLane : 0.0f;
    const float highSpeedSeconds = page ? page->timeHighSpeed : 0.0f;
    const int32_t nearMisses = race ? race->nearMissCount() : 0;
    const int32_t coins = race ? race->coinsForSession : 0;
    const bool doubleMode = mode == GameMode::Double;
    // Row and achievement use whole seconds, 29.9 counting as 29, while the score below adds the
    // unrounded time.
    const int32_t wrongLane = static_cast<int32_t>(wrongLaneSeconds);

    // The row numbers follow the order of GameOverItem's tables. Each SetValue also computes the
    // row's currency, so all of them must come before the sum.
    if (GameOverItem* row = Row(0)) row->SetValue(distance);
    if (GameOverItem* row = Row(1)) row->SetValue(nearMisses);
    if (GameOverItem* row = Row(2)) row->SetValue(static_cast<int32_t>(highSpeedSeconds));
    if (GameOverItem* row = Row(3)) row->SetValue(coins);
    if (GameOverItem* row = Row(4)) row->SetValue(doubleMode, wrongLane);

    PlayGameCenterManager& services = PlayGameCenterManager::Instance();
    if (doubleMode && static_cast<float>(wrongLane) >= WRONG_LANE_ACHIEVEMENT_SECONDS)
        services.UnlockAchievement(PlayGameCenterManager::WRONG_LANE_ACHIEVEMENT, ACHIEVEMENT_PROGRESS);
    if (mode == GameMode::TimeTrial && distance >= TIME_TRIAL_ACHIEVEMENT_METERS)
        services.UnlockAchievement(PlayGameCenterManager::TIME_TRIAL_DISTANCE_ACHIEVEMENT, ACHIEVEMENT_PROGRESS);

    totalCurrency = 0;
    for (const auto& row : gameOverItems)
        if (const GameOverItem* item = row.Get()) totalCurrency += item->currency;

    // For example, 1200 m, 10 near misses, 12.5 s at high speed and 30 coins make 1252.5, which
    // rounds up to 1253. Double mode adds the wrong-lane seconds on top.
    float score = static_cast<float>(distance + nearMisses);
    score += highSpeedSeconds;
    score += static_cast<float>(coins);
    if (doubleMode) score += wrongLaneSeconds;
    totalScore = static_cast<int32_t>(std::ceil(score));

    // Both totals are used up: the next run's results show that run's seconds only.
    if (page) {
        page->timeWrongLane = 0.0f;
        page->timeHighSpeed = 0.0f;
    }

    if (Text* text = totalCurrencyWonText.Get()) text->SetText(GameUtils::GetValueFormated(totalCurrency));
    // Ends an earlier count-up that would write to the same text. When the offer ran out, its
    // routine is stopped here too, but it has nothing left to do. The rows animate on their own
    // components and carry on.
    StopAllCoroutines();
    if (gameObject()->activeInHierarchy())
        StartCoroutine(IncrementCoroutine(totalCurrencyWonText, totalCurrency, 0));

    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    const int modeIndex = static_cast<int>(mode);
    // Only modes 0 to 2 keep a best score; FreeRide and Multi fall outside the range.
    if (modeIndex >= 0 && modeIndex <= static_cast<int>(GameMode::TimeTrial)) {
        std::vector<int32_t>& best = profile.gameModeScores;
        // A profile with a shorter list grows to three entries, the new ones starting at 0.
        if (best.size() <= static_cast<size_t>(modeIndex)) best.resize(static_cast<size_t>(GameMode::TimeTrial) + 1, 0);
        // Only a strictly better score is stored and posted, so equalling the best sends nothing.
        if (best[static_cast<size_t>(modeIndex)] < totalScore) {
            best[static_cast<size_t>(modeIndex)] = totalScore;
            services.PostToLeaderboard(totalScore, PlayGameCenterManager::LeaderboardFor(mode));
        }
    }
    // The reward the page shows is the reward paid.
    profile.SetCoins(profile.Coins() + totalCurrency);
    // 1000 m add between 1 and 5 to the level progress; a free ride adds none.
    if (mode != GameMode::FreeRide)
        profile.SetLevelProgress(profile.LevelProgress() +
                                 Random::Range(PROGRESS_PER_METER_MIN, PROGRESS_PER_METER_MAX) * static_cast<float>(distance));
}

void GameOverPage::OnClickAgainstCoins() {
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    // Too few coins open the purchase screen and leave the offer standing, with its countdown
    // still running.
    if (!profile.CanAfford(static_cast<float>(SAVE_ME_COST))) {
        if (UIManager* screens = UIManager::Instance()) screens->ShowPurchaseScreen();
        return;
    }
    // The price is taken before the car is revived.
    profile.SetCoins(profile.Coins() - SAVE_ME_COST);
    if (InGameUIPage* page = Display()) page->RessurectPlayer();
    FillHearts();
}

void GameOverPage::OnClickQuitRestart(bool quit) {
    if (quit) {
        Show(inGamePage, false);
        Show(MainCamera, true);
        Show(garage, true);
        return;
    }
    // The clock resumes and the page hides before the restart, so the new run does not begin on a
    // paused clock.
    ResumeIfPaused();
    SetActive(false);
    if (UIManager* screens = UIManager::Instance()) screens->RestartFromGame();
    FillHearts();
}

// The text is looked up again after each frame because it may be destroyed while the routine
// waits.
engine::Routine GameOverPage::IncrementCoroutine(engine::Handle<engine::Text> text, int32_t targetValue,
                                                 int32_t startingValue) {
    if (Text* shown = text.Get()) shown->SetNumber(startingValue);
    float elapsed = 0.0f;
    while (true) {
        co_await NextFrame();
        elapsed += Time::deltaTime();
        if (elapsed >= GameOverItem::COUNT_UP_TIME) {
            if (Text* shown = text.Get()) shown->SetNumber(targetValue);
            co_return;
        }
        const float t = elapsed / GameOverItem::COUNT_UP_TIME;
        const float value = static_cast<float>(startingValue) + static_cast<float>(targetValue - startingValue) * t;
        if (Text* target = text.Get()) target->SetText(GameUtils::GetValueFormated(static_cast<int>(value)));
    }
}

// Counted on real time: the race clock stands still behind the offer, and a run that ended in
// slow motion must not stretch it.
engine::Routine GameOverPage::OfferCountdown() {
    float left = OFFER_SECONDS;
    while (left > 0.0f) {
        co_await NextFrame();
        // Clamped at zero so that the last update shows an empty bar and 0 seconds.
        left = std::max(0.0f, left - Time::unscaledDeltaTime());
        ShowOfferTime(left);
    }
    // Cleared first, so that ShowGameOver does not try to stop the routine it is being called
    // from.
    _offer = {};
    DontContinue();
}

// The small deduction keeps 9.0004 s showing as 9 instead of 10, while a full 10 s still shows 10.
void GameOverPage::ShowOfferTime(float secondsLeft) {
    // Whole seconds rounded up, less what summed frame times carry in rounding.
    if (Text* text = saveMeTimerText.Get())
        text->SetNumber(static_cast<int32_t>(std::ceil(std::max(0.0f, secondsLeft - 1e-3f))));
    // With 2.5 s left of 10 the bar is a quarter full.
    if (Image* bar = saveMeTimerBar.Get()) bar->SetFillAmount(secondsLeft / OFFER_SECONDS);
}

InGameUIPage* GameOverPage::Display() {
    UIManager* screens = UIManager::Instance();
    return screens ? screens->inGamePage.Get() : nullptr;
}

// Acts only on a paused clock, so a restart followed by OnDisable resumes it once.
void GameOverPage::ResumeIfPaused() {
    TimeSource* master = TimeManager::Master();
    if (master && master->IsPaused()) master->Resume();
}

// Gives every heart its lit sprite, after a paid continue and before a new run alike.
void GameOverPage::FillHearts() {
    UIManager* screens = UIManager::Instance();
    if (!screens) return;
    for (const auto& heart : screens->lifes)
        if (Image* image = heart.Get()) image->sprite = screens->heartOn;
}

}  // namespace game
