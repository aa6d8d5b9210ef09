#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"
#include "game/race/Configurations.h"

namespace game {

class SearchPlayer;
class UIPlayerInfoMul;

// The multi-mode match screen: before a race the search for an opponent, the generated
// opponent with a randomly painted garage car, the stake and the pot; after it both times, the
// winner and the payout. It is usually hidden while the race runs, so the race finds it among
// inactive objects.
class MultiModeUI : public engine::MonoBehaviour {
public:
    static constexpr const char* WON_STR = "won";
    static constexpr float POT_COUNT_TIME = 1.0f;   // s the pot counts up or down
    static constexpr float SEARCH_DELAY_MIN = 2.0f;  // s
    static constexpr float SEARCH_DELAY_MAX = 4.0f;
    static constexpr int32_t RIM_SETS = 4;
    static constexpr int32_t COLOURS = 15;
    static constexpr int32_t STICKER_SETS = 17;
    static constexpr int32_t LEVEL_MAX = 99;
    static constexpr const char* UNKNOWN_COUNTRY = "\u2014";

    // Index of the selected bet in the configuration's bets.
    static inline int32_t multGameMode = 0;

    // The screen in the loaded scenes, active or not; none when the scene has none.
    static MultiModeUI* Current();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnClickMatchRandom();
    void OnClickBack();
    void CancelSearch();
    // The opponent is shown and the stake taken; the pot counts up, then the race starts.
    void PostSearch();
    void CreateMulCar();

    // The selected bet; none when multGameMode names no bet.
    const Configurations::WorldBetInfo* Bet() const;
    // The player won the last race: t1 <= t2.
    bool PlayerWon() const { return _playerWon; }
    bool Searching() const { return _searching; }

    engine::Handle<engine::Text> betCostText;  // the pot
    engine::Handle<UIPlayerInfoMul> player1;   // the player's panel
    engine::Handle<UIPlayerInfoMul> player2;   // the opponent's panel
    engine::Handle<engine::GameObject> featureUnderDev;
    engine::Handle<engine::GameObject> myCam;  // the preview camera
    engine::Handle<engine::GameObject> chooseScreen;
    engine::Handle<engine::GameObject> backBtn;
    engine::Handle<engine::GameObject> vsIcon;
    // The coins flying on each side; an animator on them gets the "won" parameter.
    engine::Handle<engine::GameObject> _animP1Coins;
    engine::Handle<engine::GameObject> _animP2Coins;
    engine::Handle<SearchPlayer> searchScreen;
    engine::Handle<engine::Transform> player2Transform;  // where the opponent's car stands
    std::vector<engine::Handle<engine::Sprite>> bgWinLooseInfo;  // [0] loser, [1] winner
    bool gameOverMulti = false;  // shown after a race (results) rather than before one
    std::vector<std::string> randomPlayerName;
    std::vector<std::string> randomCountryName{
        "China", "Denmark", "Netherlands", "Yugoslavia", "Britain", "United States", "India",
        "Iran",  "Russia",  "Iraq",        "Pakistan",   "Saudi Arabia", "UAE", "Turkey",
        "Cambodia", "Maldives", "Morocco", "Canada", "Israel", "North Korea"};
    float searh_delay = 1.5f;                         // s the search lasts
    engine::Handle<engine::GameObject> dummyPreview;  // the opponent's car preview now shown

private:
    engine::Routine SearchRoutine();
    engine::Routine CountPot(int32_t from, int32_t to, bool startRace);
    void ShowFresh();
    void ShowResults();
    void ShowCommon();
    void ShowCoins(bool p1, bool p2, int32_t won);
    void MakeOpponentCar();
    engine::Sprite* Background(bool winner) const;

    static inline engine::Handle<MultiModeUI> _current;
    bool _searching = false;
    bool _racePending = false;  // the stake was taken for a race whose result is not paid yet
    bool _playerWon = false;
};

}  // namespace game
