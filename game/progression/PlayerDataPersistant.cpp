/*
 * Keeps the player's profile in memory and mirrors it to the preference store. The catalogue has
 * to be set before Load, because loading and saving cars both walk it. The setters for coins,
 * tickets, level and progress change memory and the screens, and their values reach the store with
 * the next full write; upgrades and customisation write their own key at once. WriteGameData
 * writes the cars and the globals, and SaveGameData adds the flush that makes earlier unflushed
 * writes last too.
 */
#include "game/progression/PlayerDataPersistant.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/PlayerPrefz.h"
#include "game/frontend/UIManager.h"
#include "game/progression/SpinManager.h"
#include "game/race/GameUtils.h"
#include "game/race/Configurations.h"

namespace game {

namespace {

// Key puts the car's name in front of these. Renaming one leaves the values of existing players
// unread, and LoadCar then falls back to its defaults.
constexpr const char* ACC = "_P_ACC";
constexpr const char* SPEED = "_MAX_SPEED";
constexpr const char* RESISTANCE = "_P_RESISTANCE";
constexpr const char* NITRO = "NITRO_SPEED";
constexpr const char* GRIP = "DAGRIP";
constexpr const char* OWNED = "CAR_OWNED";
constexpr const char* COLORS = "CAR_COLOR";
constexpr const char* STICKERS = "STICKER";
constexpr const char* RIMS = "CAR_RIM_";
constexpr const char* CURRENT_CLR = "CURRENT_CLR";
constexpr const char* CURRENT_STICKER = "CURRENT_STICKER";
constexpr const char* CURRENT_RIM = "CURRENT_RIM";

constexpr const char* COINS_KEY = "_COINS_";
constexpr const char* TICKETS_KEY = "SPIN_TICKETS";
constexpr const char* PROGRESS_KEY = "P4PROGRESS";
constexpr const char* LEVEL_KEY = "P4LEVEL";
constexpr const char* WORLDS_KEY = "WORLD_LOCKED_";
constexpr const char* SCORES_KEY = "GAME_MODE_SCORES";
constexpr const char* WORLD1_KEY = "worldLockStatus1";
constexpr const char* WORLD2_KEY = "worldLockStatus2";

constexpr int32_t DEFAULT_COINS = 10000;
// What a profile holds between its creation and Load. With an empty store the balance is 1000 at
// first and DEFAULT_COINS, 10000, once loaded.
constexpr int32_t CREATION_COINS = 1000;
constexpr int32_t DEFAULT_TICKETS = 2;
// With nothing stored the level bar starts at 15 of NEXT_LEVEL's 250 points, a fill of 0.06.
constexpr float DEFAULT_PROGRESS = 15.0f;
constexpr int32_t DEFAULT_LEVEL = 1;

// The level keys of upgrade ids 0 to 4.
constexpr const char* LEVEL_SUFFIXES[] = {ACC, SPEED, RESISTANCE, NITRO, GRIP};

// Has to agree with the counts LoadCar passes to ReadFlags, or a list would change its length
// between loading and buying.
int32_t FlagCount(CustomiztionType type) {
    if (type == CustomiztionType::Sticker) return PlayerDataPersistant::STICKER_COUNT;
    if (type == CustomiztionType::Rim) return PlayerDataPersistant::RIM_COUNT;
    return PlayerDataPersistant::CLR_COUNT;
}

}  // namespace

// The static lives inside the function, so it is built on the first call whatever the start order
// of other statics. Instance and ResetInstance share it through the reference.
std::unique_ptr<PlayerDataPersistant>& PlayerDataPersistant::Slot() {
    static std::unique_ptr<PlayerDataPersistant> instance;
    return instance;
}

PlayerDataPersistant& PlayerDataPersistant::Instance() {
    std::unique_ptr<PlayerDataPersistant>& slot = Slot();
    if (!slot) slot = std::make_unique<PlayerDataPersistant>();
    return *slot;
}

// Destroys the old profile, so references obtained from Instance or GetPlayerData must not be used
// afterwards. The new one has an empty catalogue and needs SetCarCatalogue before Load.
void PlayerDataPersistant::ResetInstance() { Slot() = std::make_unique<PlayerDataPersistant>(); }

PlayerDataPersistant::PlayerDataPersistant() : gameModeScores(MODE_SCORE_COUNT, 0), _coins(CREATION_COINS) {}

std::string PlayerDataPersistant::Key(CarID carId, const char* suffix) { return CarIDName(carId) + suffix; }

const char* PlayerDataPersistant::FlagsSuffix(CustomiztionType type) {
    if (type == CustomiztionType::Sticker) return STICKERS;
    if (type == CustomiztionType::Rim) return RIMS;
    return COLORS;
}

const char* PlayerDataPersistant::CurrentSuffix(CustomiztionType type) {
    if (type == CustomiztionType::Sticker) return CURRENT_STICKER;
    if (type == CustomiztionType::Rim) return CURRENT_RIM;
    return CURRENT_CLR;
}

// A damaged or short record would leave the garage indexing past the end: pad with "not bought".
std::vector<bool> PlayerDataPersistant::ReadFlags(const std::string& key, int32_t count) {
    std::vector<bool> flags = PlayerPrefz::GetBoolArray(key, false, count);
    flags.resize(static_cast<size_t>(count), false);
    return flags;
}

// Levels fall back to the factory values when their key is missing. The maximums come straight
// from the factory record and are not stored, so a changed maximum also applies to players with an
// existing save.
void PlayerDataPersistant::LoadCar(const CatalogueCar& car) {
    const PlayerCustomizeData& factory = car.factory;
    const CarID id = factory.carId;
    // The entry in memory may hold changes not yet written; reading the store over it would lose
    // them.
    if (playerDataList.contains(id)) return;

    const int32_t acceleration = engine::PlayerPrefs::GetInt(Key(id, ACC), factory.acceleration);
    const int32_t speed = engine::PlayerPrefs::GetInt(Key(id, SPEED), factory.speed);
    const int32_t resistance = engine::PlayerPrefs::GetInt(Key(id, RESISTANCE), factory.resistance);
    const int32_t nitroSpeed = engine::PlayerPrefs::GetInt(Key(id, NITRO), factory.nitroSpeed);
    const int32_t grip = engine::PlayerPrefs::GetInt(Key(id, GRIP), factory.grip);
    bool owned = PlayerPrefz::GetBool(Key(id, OWNED), false);
    // A car priced 0 needs no purchase to be owned. The flag reaches the store with the next full
    // save.
    if (!owned && car.cost == 0) owned = true;
    std::vector<bool> clrs = ReadFlags(Key(id, COLORS), CLR_COUNT);
    std::vector<bool> stickers = ReadFlags(Key(id, STICKERS), STICKER_COUNT);
    std::vector<bool> rims = ReadFlags(Key(id, RIMS), RIM_COUNT);
    const int32_t currClr = engine::PlayerPrefs::GetInt(Key(id, CURRENT_CLR), 0);
    const int32_t currSticker = engine::PlayerPrefs::GetInt(Key(id, CURRENT_STICKER), 0);
    const int32_t currRim = engine::PlayerPrefs::GetInt(Key(id, CURRENT_RIM), 0);

    playerDataList.emplace(
        id, PlayerCustomizeData(id, acceleration, speed, resistance, nitroSpeed, grip, owned, factory.maxAcceleration,
                                factory.maxSpeed, factory.maxResistance, factory.maxNitroSpeed, factory.maxGrip,
                                std::move(clrs), std::move(stickers), std::move(rims), currClr, currSticker, currRim));
}

// May be called again: cars are added only where missing, while the world flags and the scores are
// rebuilt.
void PlayerDataPersistant::Load() {
    for (const CatalogueCar& car : _catalogue) LoadCar(car);

    Configurations& config = Configurations::Instance();
    const int32_t worldCount = config.WorldCount();
    worldLockStatus = PlayerPrefz::GetBoolArray(WORLDS_KEY, false, worldCount);
    // One flag per configured world, whatever length was stored: the flags are replaced below.
    worldLockStatus.resize(static_cast<size_t>(worldCount), false);
    gameModeScores = PlayerPrefz::GetIntArray(SCORES_KEY, 0, MODE_SCORE_COUNT);
    gameModeScores.resize(MODE_SCORE_COUNT, 0);

    // A bought world is known through "worldLockStatus1" and "worldLockStatus2", read by the map.
    for (size_t i = 0; i < worldLockStatus.size(); ++i)
        worldLockStatus[i] = config.WorldAt(static_cast<int>(i)).coinsNeededToUnlock > 0;

    // These go through the setters so that screens already in the scene follow. Level comes after
    // progress, so the stored level has the last word even if SetLevelProgress has stepped the
    // level up.
    SetCoins(engine::PlayerPrefs::GetInt(COINS_KEY, DEFAULT_COINS));
    SetTicketSpin(engine::PlayerPrefs::GetInt(TICKETS_KEY, DEFAULT_TICKETS));
    SetLevelProgress(engine::PlayerPrefs::GetFloat(PROGRESS_KEY, DEFAULT_PROGRESS));
    SetLevel(engine::PlayerPrefs::GetInt(LEVEL_KEY, DEFAULT_LEVEL));
}

// Leaves out the maximums, which LoadCar takes from the catalogue, and the three fitted indexes,
// which SetCarCurrentCustomizationValue writes.
void PlayerDataPersistant::SaveCar(const PlayerCustomizeData& data) {
    const CarID id = data.carId;
    engine::PlayerPrefs::SetInt(Key(id, ACC), data.acceleration);
    engine::PlayerPrefs::SetInt(Key(id, SPEED), data.speed);
    engine::PlayerPrefs::SetInt(Key(id, RESISTANCE), data.resistance);
    engine::PlayerPrefs::SetInt(Key(id, NITRO), data.nitroSpeed);
    engine::PlayerPrefs::SetInt(Key(id, GRIP), data.grip);
    PlayerPrefz::SetBool(Key(id, OWNED), data.owned);
    PlayerPrefz::SetBoolArray(Key(id, COLORS), data.clrs);
    PlayerPrefz::SetBoolArray(Key(id, STICKERS), data.sticker);
    PlayerPrefz::SetBoolArray(Key(id, RIMS), data.rims);
}

void PlayerDataPersistant::SaveGameData() {
    WriteGameData();
    engine::PlayerPrefs::Save();
}

void PlayerDataPersistant::WriteGameData() {
    // Every car, the first one included: its owned flag and the levels UpdateValues copies are
    // written nowhere else. Fitted items are written when they change.
    for (const CatalogueCar& car : _catalogue) {
        // Uses find instead of GetPlayerData on purpose: GetPlayerData would create an empty entry
        // for a car not loaded yet, and SaveCar would then write zero levels and "not owned" over
        // its stored values.
        auto entry = playerDataList.find(car.factory.carId);
        if (entry != playerDataList.end()) SaveCar(entry->second);
    }
    PlayerPrefz::SetBoolArray(WORLDS_KEY, worldLockStatus);
    PlayerPrefz::SetIntArray(SCORES_KEY, gameModeScores);
    engine::PlayerPrefs::SetFloat(PROGRESS_KEY, _progressNextLevel);
    engine::PlayerPrefs::SetInt(LEVEL_KEY, _level);
    engine::PlayerPrefs::SetInt(COINS_KEY, _coins);
    engine::PlayerPrefs::SetInt(TICKETS_KEY, _spinTicket);
}

// Each setter refreshes what shows the value: every coin counter, the spin wheel's ticket label,
// the level text and the level bar. Screens that are not in the scene are skipped.
void PlayerDataPersistant::SetCoins(int32_t value) {
    // UpdateCoinsCount is given no amount, so the new balance has to be in place before the call.
    _coins = value;
    if (UIManager* ui = UIManager::Instance()) ui->UpdateCoinsCount();
}

// Hands each value back to its own setter. The kept progress is already below NEXT_LEVEL, so this
// cannot raise the level.
void PlayerDataPersistant::RefreshScreens() {
    SetCoins(_coins);
    SetTicketSpin(_spinTicket);
    SetLevel(_level);
    SetLevelProgress(_progressNextLevel);
}

// With 1000 coins and a cost of 300, both memory and the store's key hold 700 afterwards. SetCoins
// alone would leave the key at the old balance until the next full write.
void PlayerDataPersistant::BuyItem(int32_t cost) {
    SetCoins(_coins - cost);
    engine::PlayerPrefs::SetInt(COINS_KEY, _coins);
}

void PlayerDataPersistant::SetTicketSpin(int32_t value) {
    _spinTicket = value;
    if (SpinManager* spin = SpinManager::Instance())
        if (engine::Text* label = spin->spinsText.Get()) label->SetNumber(value);
}

void PlayerDataPersistant::SetLevel(int32_t value) {
    _level = value;
    if (UIManager* ui = UIManager::Instance())
        if (engine::Text* label = ui->playerLevelText.Get())
            label->SetText(fmt::format("Level {0}", GameUtils::GetValueFormated(value)));
}

// Takes the new total, not the points to add. From 240 points, a gain of 30 is passed as 270:
// progress becomes 0, the level rises by one and the bar is empty. A total of 600 also gives a
// single level.
void PlayerDataPersistant::SetLevelProgress(float value) {
    _progressNextLevel = value;
    if (_progressNextLevel >= static_cast<float>(NEXT_LEVEL)) {
        _progressNextLevel = 0.0f;
        // Goes through SetLevel so that the level text changes together with the bar.
        SetLevel(_level + 1);
    }
    if (UIManager* ui = UIManager::Instance())
        if (engine::Image* bar = ui->levelProgressBar.Get())
            bar->SetFillAmount(_progressNextLevel / static_cast<float>(NEXT_LEVEL));
}

// A std::map keeps its elements in place when others are added, so the reference stays valid while
// the entry exists. A new entry has full-length flag lists, zero levels and zero maximums. Load
// the catalogue before asking for its cars: LoadCar skips a car that already has an entry, even an
// empty one.
PlayerCustomizeData& PlayerDataPersistant::GetPlayerData(CarID carId) {
    auto entry = playerDataList.find(carId);
    if (entry != playerDataList.end()) return entry->second;
    PlayerCustomizeData empty;
    empty.carId = carId;
    empty.clrs.assign(CLR_COUNT, false);
    empty.sticker.assign(STICKER_COUNT, false);
    empty.rims.assign(RIM_COUNT, false);
    return playerDataList.emplace(carId, std::move(empty)).first->second;
}

// Changes memory only; the raised levels are written by the next full save. A level of 0 becomes
// 1, and a level of 3 stays 3.
void PlayerDataPersistant::InitPlayerData(CarID carId) {
    PlayerCustomizeData& data = GetPlayerData(carId);
    data.acceleration = std::max(data.acceleration, 1);
    data.speed = std::max(data.speed, 1);
    data.resistance = std::max(data.resistance, 1);
    data.nitroSpeed = std::max(data.nitroSpeed, 1);
}

// Grip keeps the profile's value. The levels are copied before BuyCar because its save is what
// stores them, together with the owned flag.
void PlayerDataPersistant::UpdateValues(const PlayerCustomizeData& pData) {
    PlayerCustomizeData& data = GetPlayerData(pData.carId);
    data.acceleration = pData.acceleration;
    data.speed = pData.speed;
    data.resistance = pData.resistance;
    data.nitroSpeed = pData.nitroSpeed;
    data.BuyCar();
}

int32_t PlayerDataPersistant::GetCarUpgradeValue(CarID carId, int32_t upgradeId) {
    return GetPlayerData(carId).GetStatAmountByIndex(upgradeId);
}

int32_t PlayerDataPersistant::GetMaxValue(CarID carId, int32_t upgradeId) {
    return GetPlayerData(carId).GetMaxAmountByIndex(upgradeId);
}

void PlayerDataPersistant::SetCarUpgradeValue(CarID carId, int32_t upgradeId, int32_t value) {
    // Tested before GetPlayerData, so that a bad id does not create an entry for an unknown car.
    if (upgradeId < 0 || upgradeId > 4) return;
    PlayerCustomizeData& data = GetPlayerData(carId);
    // The order has to match LEVEL_SUFFIXES, since one id indexes both: id 3 sets nitroSpeed and
    // writes the NITRO key. A mismatch would store a level under another statistic's key.
    int32_t* levels[] = {&data.acceleration, &data.speed, &data.resistance, &data.nitroSpeed, &data.grip};
    *levels[upgradeId] = value;
    engine::PlayerPrefs::SetInt(Key(carId, LEVEL_SUFFIXES[upgradeId]), value);
}

bool PlayerDataPersistant::GetCustomizationStatus(CarID carId, CustomiztionType type, int32_t index) {
    return GetPlayerData(carId).GetCustomizationValueByIndex(type, index);
}

// Changes the flag of one item but stores the list as a whole, because the kind has a single key
// per car. Fitting the item is a separate step, SetCarCurrentCustomizationValue.
void PlayerDataPersistant::SetCarCustomizationValue(CarID carId, CustomiztionType type, int32_t id, bool owned) {
    std::vector<bool>& flags = GetPlayerData(carId).Flags(type);
    if (id < 0 || id >= FlagCount(type)) return;
    // CarList and GetPlayerData hand out records that can be changed, so the list may be shorter
    // than its kind requires. Without the padding the write below could land past its end.
    if (flags.size() < static_cast<size_t>(FlagCount(type))) flags.resize(static_cast<size_t>(FlagCount(type)), false);
    flags[static_cast<size_t>(id)] = owned;
    PlayerPrefz::SetBoolArray(Key(carId, FlagsSuffix(type)), flags);
    engine::PlayerPrefs::Save();
}

// This is the sole place that writes the fitted index; the full save passes it over, so a change
// made directly through Current would not be stored.
void PlayerDataPersistant::SetCarCurrentCustomizationValue(CarID carId, CustomiztionType type, int32_t id) {
    GetPlayerData(carId).Current(type) = id;
    engine::PlayerPrefs::SetInt(Key(carId, CurrentSuffix(type)), id);
    engine::PlayerPrefs::Save();
}

bool PlayerDataPersistant::IsWorldLocked(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= worldLockStatus.size()) return true;
    return worldLockStatus[static_cast<size_t>(index)];
}

// Load sets the flags again from each world's price, so clearing one here does not last by itself;
// the two markers do. Each marker holds the world's own number, 1 or 2. Nothing is flushed here,
// so the purchase needs a save afterwards.
void PlayerDataPersistant::UnlockWorld(int32_t index) {
    if (index >= 0 && static_cast<size_t>(index) < worldLockStatus.size())
        worldLockStatus[static_cast<size_t>(index)] = false;
    if (index == 1) engine::PlayerPrefs::SetInt(WORLD1_KEY, 1);
    if (index == 2) engine::PlayerPrefs::SetInt(WORLD2_KEY, 2);
}

}  // namespace game
