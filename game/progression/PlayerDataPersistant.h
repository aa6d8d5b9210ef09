#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/progression/CarID.h"
#include "game/progression/CustomiztionType.h"
#include "game/progression/PlayerCustomizeData.h"

namespace game {

// The player profile: coins, level and its progress, spin tickets, world locks, best scores and
// every car's levels, ownership and customisation. Created on first use; loaded from and saved
// to the preference store under fixed keys (a car's keys start with its CarIDName).
//
// Coins, tickets, level and progress live in memory between saves; upgrade levels and bought or
// fitted items are written as they change.
class PlayerDataPersistant {
public:
    static constexpr int32_t NEXT_LEVEL = 250;  // progress points per level
    static constexpr int32_t CLR_COUNT = 15;
    static constexpr int32_t STICKER_COUNT = 17;
    static constexpr int32_t RIM_COUNT = 4;
    static constexpr int32_t MODE_SCORE_COUNT = 3;  // best scores of modes Single, Double, TimeTrial

    // One car of the race controller's car list as the profile reads it: the factory values of
    // the car's controller and the price (0: owned from the start).
    struct CatalogueCar {
        PlayerCustomizeData factory;
        int32_t cost = 0;
    };

    static PlayerDataPersistant& Instance();
    // Replaces the instance with a newly created profile (a new player, or a test).
    static void ResetInstance();

    PlayerDataPersistant();

    // The cars Load and SaveGameData walk, in the race controller's order.
    void SetCarCatalogue(std::vector<CatalogueCar> cars) { _catalogue = std::move(cars); }
    const std::vector<CatalogueCar>& CarCatalogue() const { return _catalogue; }

    // Cars already in memory stay as they are; coins, tickets, progress and level are read again.
    void Load();
    // Shows the coins, tickets, level and progress on the screens that are there now.
    void RefreshScreens();
    // Writes every car and the globals, then flushes the store.
    void SaveGameData();
    // The same writes without the flush, for a change that must land in one save with others.
    void WriteGameData();

    std::map<CarID, PlayerCustomizeData>& CarList() { return playerDataList; }

    int32_t Coins() const { return _coins; }
    void SetCoins(int32_t value);
    bool CanAfford(float cost) const { return static_cast<float>(_coins) >= cost; }
    // No check: callers ask CanAfford first. The new balance is written to the store (not
    // flushed), so that the flush that stores the bought item stores the payment with it.
    void BuyItem(int32_t cost);

    int32_t TicketSpin() const { return _spinTicket; }
    void SetTicketSpin(int32_t value);
    // The distance of the last finished run in whole metres; kept for the session only.
    int32_t BestMeters() const { return _bestMeters; }
    void SetBestMeters(int32_t value) { _bestMeters = value; }

    int32_t Level() const { return _level; }
    void SetLevel(int32_t value);
    float LevelProgress() const { return _progressNextLevel; }
    // At NEXT_LEVEL or more: progress 0 and one level up (surplus points are dropped).
    void SetLevelProgress(float value);

    // The same entry every time; callers change it in place. A car the profile does not know
    // gets an empty entry.
    PlayerCustomizeData& GetPlayerData(CarID carId);
    // Levels of ids 0 to 3 are raised to at least 1; grip is left alone.
    void InitPlayerData(CarID carId);
    // Copies the levels of ids 0 to 3 into pData's car, then buys that car.
    void UpdateValues(const PlayerCustomizeData& pData);

    int32_t GetCarUpgradeValue(CarID carId, int32_t upgradeId);
    int32_t GetMaxValue(CarID carId, int32_t upgradeId);
    // Ids 0 to 4 set the level and write it at once (without flushing); other ids do nothing.
    void SetCarUpgradeValue(CarID carId, int32_t upgradeId, int32_t value);

    bool GetCustomizationStatus(CarID carId, CustomiztionType type, int32_t index);
    // The garage's customisation button hands its kind, its index and its bought flag. Writes the
    // kind's whole array and flushes; an index outside the kind's list changes nothing.
    void SetCarCustomizationValue(CarID carId, CustomiztionType type, int32_t id, bool owned);
    // Fits item `id` of the kind, writes it and flushes.
    void SetCarCurrentCustomizationValue(CarID carId, CustomiztionType type, int32_t id);

    // A world outside the list reads as locked.
    bool IsWorldLocked(int32_t index) const;
    bool IsWorldLockedByEnv(int32_t env) const { return IsWorldLocked(env); }
    // Worlds 1 and 2 are remembered as bought under "worldLockStatus1" / "worldLockStatus2";
    // any other world is unlocked until the next load.
    void UnlockWorld(int32_t index);

    std::map<CarID, PlayerCustomizeData> playerDataList;
    std::vector<bool> worldLockStatus;    // true: the world is locked
    std::vector<int32_t> gameModeScores;  // best score of modes 0 to 2

private:
    static std::unique_ptr<PlayerDataPersistant>& Slot();
    static std::string Key(CarID carId, const char* suffix);
    static const char* FlagsSuffix(CustomiztionType type);
    static const char* CurrentSuffix(CustomiztionType type);
    static std::vector<bool> ReadFlags(const std::string& key, int32_t count);

    void LoadCar(const CatalogueCar& car);
    void SaveCar(const PlayerCustomizeData& data);

    std::vector<CatalogueCar> _catalogue;
    int32_t _coins = 0;
    int32_t _spinTicket = 0;
    float _progressNextLevel = 0.0f;
    int32_t _bestMeters = 0;
    int32_t _level = 0;
};

}  // namespace game
