#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/Singleton.h"
#include "game/frontend/UIScreens.h"
#include "game/race/GameMode.h"

namespace game {

class GameInitializer;
class GameServicesPage;
class InGameUIPage;
class MorePanels;
class PopupsMan;
class SpinManager;
class UIDailyBonusPage;
class SettingsPage;
class UIGaragePage;

// The one screen manager: switches the front end's pages, shows the pop-ups, keeps the coin
// counters and the steering mode, and relays checkpoints to the race.
class UIManager : public Singleton<UIManager> {
public:
    static constexpr std::string_view INPUT_MODE = "INPUT_MODE";
    static constexpr int32_t INPUT_MODE_DEFAULT = 3;  // read default; the property clamps it to 2

    // Class-wide page timing, seconds.
    static inline float changePageDelay = 0.1f;
    static inline float delayFactor = 0.0f;

    // Its own creation step, without the singleton registration: found by the scene search.
    void Awake() override;
    void Start() override;
    // Opens the page of the game services' screen that was asked for.
    void Update() override;

    void ShowPage(UIScreens screen);
    // For buttons, which pass the page as an integer.
    void ShowPage(int screen) { ShowPage(static_cast<UIScreens>(screen)); }
    void ShowPopup(int index, bool fromGamePlay);
    void ShowPurchaseScreen() { ShowPopup(1, false); }
    void ShowPauseInGame() { ShowPopup(0, true); }
    // The settings screen over whatever is shown (the landing menu or the pause pop-up).
    void ShowSettings();
    void UpdateCoinsCount();

    int32_t InputMode() const { return _inputMode; }
    // Clamped to 0..2; shows only that mode's steering controls, stores and flushes the value.
    void SetInputMode(int32_t value);
    UIScreens currPage() const { return _currPage; }
    // The scene's garage page; none without a screen manager.
    static UIGaragePage* GaragePage();

    void SetTrafficDirection(GameMode mode);
    void SetTrafficDirection(int mode) { SetTrafficDirection(static_cast<GameMode>(mode)); }
    void SetGameWorld(int world);
    void OnCheckpointEnter();
    void OnCheckpointEnded();
    void QuitGame();
    void QuitFromGame();
    void RestartFromGame();
    void ShowGameOverMulti();

    engine::Handle<engine::GameObject> nitroParticles;
    engine::Handle<engine::ParticleSystem> LifeParticles;
    std::vector<engine::Handle<engine::Image>> lifes;  // the three health hearts
    engine::Handle<engine::Sprite> heartOff;
    engine::Handle<engine::Sprite> heartOn;
    engine::Handle<engine::GameObject> topBar;
    engine::Handle<engine::GameObject> landingPage;
    engine::Handle<engine::GameObject> gameModeMult;
    engine::Handle<MorePanels> morePanels;  // world maps and the mode screen
    engine::Handle<UIGaragePage> garagePage;
    engine::Handle<InGameUIPage> inGamePage;
    engine::Handle<SpinManager> spinUIMan;
    engine::Handle<GameInitializer> gameInitializer;
    engine::Handle<PopupsMan> popupsMan;
    engine::Handle<UIDailyBonusPage> dailyBonusPage;
    engine::Handle<SettingsPage> settingsPage;
    std::vector<engine::Handle<engine::Text>> coinCountText;  // every coin counter on screen
    engine::Handle<engine::Text> playerNameText;
    engine::Handle<engine::Text> playerLevelText;
    engine::Handle<engine::Image> levelProgressBar;
    // The game services' own screens.
    engine::Handle<GameServicesPage> achievementsPage;
    engine::Handle<GameServicesPage> leaderboardsPage;
    UIScreens _currPage = UIScreens::FirstLand;
    int32_t _inputMode = 2;

private:
    static void SetObjectActive(const engine::Handle<engine::GameObject>& object, bool active);
    void SetInGamePageActive(bool active);
    void HideMorePanels();
    void ShowGarage(bool shown, bool ui);
};

}  // namespace game
