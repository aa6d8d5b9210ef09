/*
 * Plays a whole career without a window: it goes to the garage, spends coins, races, and starts
 * over until the manual clock has passed the wanted hours. Career::Play runs that loop through
 * ToGarage, Shop and Race. Garage purchases are made by pressing the game's own buttons, and a
 * world is bought by starting a race in it. The steps share the profile's coins and _problem,
 * which a failing step fills before it returns false and which then ends the run. Start,
 * purchases, races and end are each printed to stdout as one JSON line. RunCareer sets up the
 * session and scene that a Career needs before it can play.
 */
#include "app/CareerCommand.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/Autopilot.h"
#include "app/HeadlessSession.h"
#include "app/NumberOption.h"
#include "app/ProfileSaveWatch.h"
#include "app/RaceOptions.h"
#include "app/RaceRunner.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/frontend/UIManager.h"
#include "game/frontend/UIScreens.h"
#include "game/progression/CarCustomizeManager.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/progression/UICarUpgradeItem.h"
#include "game/progression/UIGaragePage.h"
#include "game/race/Configurations.h"
#include "game/race/GamePlay.h"

namespace {

using autopilot::UiPresser;

// Makes a JSON string literal: quotes and backslashes get a backslash, and control characters,
// line breaks included, are dropped so that an event stays on one line. A name like a"b comes out
// as "a\"b". The cast to unsigned char matters where char is signed: without it UTF-8 bytes from
// 0x80 up would compare as negative and be dropped too.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out + "\"";
}

// One career on the loaded game scene. Play time is the manual clock's: everything a player
// sits through, menus and results included.
class Career {
public:
    // Runtime and options are kept by reference, so both must outlive the career. Play time counts
    // from the clock's value here, not from zero.
    Career(engine::Runtime& runtime, const CareerOptions& options, game::GameMode mode)
        : _runtime(runtime), _options(options), _mode(mode), _start(runtime.clock().Now()) {}

    int Play();

private:
    double Minutes() const { return (_runtime.clock().Now() - _start) / 60.0; }
    int32_t Coins() const { return game::PlayerDataPersistant::Instance().Coins(); }
    bool Press(const engine::UiPressResult& pressed, const std::string& what);
    void Purchase(const char* kind, int32_t index, const std::string& name, int32_t level, int32_t cost);
    int Stop(const std::string& problem);

    bool ToGarage();
    // Buys what it can afford in the garage, in the player's order; false when the flow broke.
    bool Shop();
    std::optional<int32_t> NextCarToBuy() const;
    int32_t BestOwnedCar() const;
    game::UICarUpgradeItem* NextUpgrade(int32_t car) const;
    // The world to race next: the next locked one when the coins pay for it, else the newest owned.
    int32_t WorldToRace() const;
    bool Race();

    engine::Runtime& _runtime;
    const CareerOptions& _options;
    game::GameMode _mode;
    double _start;
    // Finished races only. It also picks the next race's seed, and a purchase event carries it as
    // it stands, so a world bought on starting the third race is logged with "race":2.
    int32_t _races = 0;
    int32_t _purchases = 0;
    std::string _problem;
};

// The click has already been made when this is entered, as the caller passes its result. A good
// press is followed by one frame, so that the caller's next check sees the state after it; a
// failed one runs no frame and leaves its reason in _problem.
bool Career::Press(const engine::UiPressResult& pressed, const std::string& what) {
    if (!pressed) {
        _problem = what + ": " + pressed.problem;
        return false;
    }
    _runtime.Frame();
    return true;
}

// Call it once the sale is confirmed: the coins printed are the balance at the time of the call,
// meant to be what is left after paying. Cars and worlds have no level and pass 0.
void Career::Purchase(const char* kind, int32_t index, const std::string& name, int32_t level, int32_t cost) {
    ++_purchases;
    std::printf("%s\n", fmt::format(R"({{"event":"purchase","minute":{:.2f},"race":{},"kind":"{}","index":{},)"
                                    R"("name":{},"level":{},"cost":{},"coins":{}}})",
                                    Minutes(), _races, kind, index, Quoted(name), level, cost, Coins())
                            .c_str());
}

// The end event of a failed run: it carries "problem" where a completed run has "wall_seconds".
// The same text goes to stderr for people, and the 1 returned becomes Play's result.
int Career::Stop(const std::string& problem) {
    std::printf("%s\n", fmt::format(R"({{"event":"end","minute":{:.2f},"races":{},"purchases":{},"coins":{},)"
                                    R"("problem":{}}})",
                                    Minutes(), _races, _purchases, Coins(), Quoted(problem))
                            .c_str());
    std::fprintf(stderr, "traffic-racer: %s\n", problem.c_str());
    return 1;
}

bool Career::ToGarage() {
    game::UIManager* ui = game::UIManager::Instance();
    if (ui && ui->currPage() == game::UIScreens::GarageScreen) return true;
    return LandingToGarage(_problem, [this] { _runtime.Frame(); });
}

// The first car not owned, in list order and whatever its price. Shop therefore saves for this one
// and does not skip to a cheaper car further on.
std::optional<int32_t> Career::NextCarToBuy() const {
    game::GamePlay* gp = game::GamePlay::Instance();
    for (size_t i = 0; gp && i < gp->playerCars.size(); ++i) {
        const game::CarData& car = gp->playerCars[i];
        if (!game::PlayerDataPersistant::Instance().GetPlayerData(car.carID()).owned) return static_cast<int32_t>(i);
    }
    return std::nullopt;
}

// Best means last in the list: with cars 0 and 2 owned the answer is 2. It is 0 when none is
// marked as owned.
int32_t Career::BestOwnedCar() const {
    game::GamePlay* gp = game::GamePlay::Instance();
    int32_t best = 0;
    for (size_t i = 0; gp && i < gp->playerCars.size(); ++i)
        if (game::PlayerDataPersistant::Instance().GetPlayerData(gp->playerCars[i].carID()).owned)
            best = static_cast<int32_t>(i);
    return best;
}

// The lowest stat first, so that the car improves evenly, as the garage's rows read top down.
game::UICarUpgradeItem* Career::NextUpgrade(int32_t car) const {
    game::UIGaragePage* page = game::UIGaragePage::GaragePage();
    game::CarCustomizeManager* customize = page ? page->carCustomize.Get() : nullptr;
    // The rows belong to the car the page has selected, so a different selection gives null rather
    // than upgrades for the wrong car.
    if (!customize || page->SelectedCar().intID() != game::GamePlay::Instance()->playerCars[static_cast<size_t>(car)].intID())
        return nullptr;
    game::UICarUpgradeItem* next = nullptr;
    for (const engine::Handle<game::UICarUpgradeItem>& handle : customize->upgrades) {
        game::UICarUpgradeItem* item = handle.Get();
        if (!item || !item->Owned() || item->CurrentProgress() >= item->MaxProgress()) continue;
        // The strict comparison keeps the upper row on a tie: with progress 2, 1, 1 the second row
        // is chosen.
        if (!next || item->CurrentProgress() < next->CurrentProgress()) next = item;
    }
    return next;
}

// Needs the garage on screen. Each pass buys at most one thing and then starts again from the top,
// so a car that has become affordable goes before the next upgrade. A car that is too dear does
// not block upgrades: with 1200 coins, a 5000 car is passed over and a 1000 upgrade is bought. It
// returns true once nothing more can be bought.
bool Career::Shop() {
    game::GamePlay* gp = game::GamePlay::Instance();
    while (true) {
        if (const std::optional<int32_t> next = _options.buysCars ? NextCarToBuy() : std::nullopt) {
            const game::CarData& car = gp->playerCars[static_cast<size_t>(*next)];
            if (Coins() >= car.cost) {
                if (!Press(UiPresser::PressBoundInt("MoveLeftRightGarage", *next), "choose car " + std::to_string(*next)) ||
                    !Press(UiPresser::PressBound("OnClickBuy"), "buy car " + std::to_string(*next)))
                    return false;
                // A good press only tells that the button was clicked; the profile tells whether
                // the car was sold. Without this check an unsold car would be logged as bought and
                // tried again on every pass.
                if (!game::PlayerDataPersistant::Instance().GetPlayerData(car.carID()).owned) {
                    _problem = "the garage did not sell car " + std::to_string(*next) + " for " +
                               std::to_string(car.cost) + " coins with " + std::to_string(Coins()) + " in hand";
                    return false;
                }
                Purchase("car", *next, car._name, 0, car.cost);
                continue;
            }
        }
        if (!_options.buysUpgrades) return true;
        const int32_t driven = BestOwnedCar();
        // Chosen anew on each pass, since buying a car moves the selection. It has to come before
        // NextUpgrade, which finds nothing unless the page shows this car.
        if (!Press(UiPresser::PressBoundInt("MoveLeftRightGarage", driven), "choose car " + std::to_string(driven)) ||
            !Press(UiPresser::PressBoundInt("ShowCustomizationUI", 0), "the upgrades tab"))
            return false;
        game::UICarUpgradeItem* upgrade = NextUpgrade(driven);
        if (!upgrade || Coins() < upgrade->stepCost) return true;
        // Level and cost are read before the press, because the sale may move both on to the next
        // step.
        const int32_t level = upgrade->CurrentProgress();
        const int32_t cost = upgrade->stepCost;
        if (!Press(UiPresser::Press(UiPresser::PathOf(upgrade->addMore.Get())), "upgrade " + game::UICarUpgradeItem::Title(upgrade->id())))
            return false;
        // Exactly one level must have been gained. This also keeps the loop finite, as every pass
        // that goes on has bought something.
        if (upgrade->CurrentProgress() != level + 1) {
            _problem = "the garage did not sell " + game::UICarUpgradeItem::Title(upgrade->id()) + " level " +
                       std::to_string(level + 1);
            return false;
        }
        Purchase("upgrade", upgrade->id(),
                 gp->playerCars[static_cast<size_t>(driven)]._name + " " + game::UICarUpgradeItem::Title(upgrade->id()),
                 level + 1, cost);
    }
}

// Stops at the first locked world, so worlds are bought strictly in order. With 0 and 1 owned and
// world 2 costing 1000, 1200 coins give 2 and 800 coins give 1. A locked world returned here is
// one that Race expects to buy by starting in it.
int32_t Career::WorldToRace() const {
    game::Configurations& config = game::Configurations::Instance();
    const game::PlayerDataPersistant& profile = game::PlayerDataPersistant::Instance();
    int32_t newest = 0;
    for (int32_t w = 0; w < config.WorldCount(); ++w) {
        if (!profile.IsWorldLocked(w)) {
            newest = w;
            continue;
        }
        return _options.buysWorlds && Coins() >= config.WorldAt(w).coinsNeededToUnlock ? w : newest;
    }
    return newest;
}

bool Career::Race() {
    const int32_t world = WorldToRace();
    // Lock and coins are noted before the race is started, because starting it is what unlocks the
    // world and takes the price.
    const bool buysWorld = game::PlayerDataPersistant::Instance().IsWorldLocked(world);
    const int32_t coinsBefore = Coins();

    RaceSettings settings;
    settings.scene.clear();  // the scene stays loaded from race to race
    settings.mode = _mode;
    settings.world = world;
    settings.car = BestOwnedCar();
    settings.driver = autopilot::ParseDriveMode(_options.driver).value_or(autopilot::DriveMode::Survive);
    settings.seconds = _options.raceSeconds;
    // Each race gets its own repeatable seed: from --seed 1 the first three races use 1, 7920 and
    // 15839.
    SeedRace(_options.seed + static_cast<uint32_t>(_races) * 7919u);
    RaceRunner runner(_runtime, settings);
    const bool started = runner.Load() && runner.StartRace();
    // Logged before the drive, while the drop in coins is still the price alone: 1200 before and
    // 200 now means a cost of 1000. After the results the race's reward would be mixed in.
    if (started && buysWorld && !game::PlayerDataPersistant::Instance().IsWorldLocked(world))
        Purchase("world", world, game::Configurations::Instance().WorldAt(world).worldName, 0, coinsBefore - Coins());
    const bool finished = started && runner.DriveUntilResults() && runner.CloseResults();
    const RaceReport& r = runner.report();
    // The race counter has not moved yet, hence the + 1 in the fallback text for a runner that
    // gives no reason.
    if (!finished) {
        _problem = r.problem.empty() ? "race " + std::to_string(_races + 1) + " stopped" : r.problem;
        return false;
    }
    ++_races;
    std::printf("%s\n", fmt::format(R"({{"event":"race","minute":{:.2f},"race":{},"mode":"{}","world":{},"car":{},)"
                                    R"("ended":"{}","race_seconds":{:.1f},"distance":{:.0f},"score":{},"reward":{},)"
                                    R"("hits":{},"coins":{}}})",
                                    Minutes(), _races, GameModeName(_mode), world, settings.car, RunEndName(r.end),
                                    r.raceSeconds, r.distance, r.score, r.totalReward, r.hits, Coins())
                            .c_str());
    engine::PlayerPrefs::Save();
    return true;
}

int Career::Play() {
    const auto wallStart = std::chrono::steady_clock::now();
    _runtime.Frame();  // starts the scene's managers
    if (!game::GamePlay::Instance() || !game::UIManager::Instance())
        return Stop("the scene holds no race (GamePlay and UIManager)");
    std::printf("%s\n", fmt::format(R"({{"event":"start","hours":{},"seed":{},"mode":"{}","driver":{},"buys":"{}{}{}","coins":{}}})",
                                    _options.hours, _options.seed, GameModeName(_mode), Quoted(_options.driver),
                                    _options.buysCars ? "car," : "", _options.buysUpgrades ? "upgrade," : "",
                                    _options.buysWorlds ? "world" : "", Coins())
                            .c_str());
    // The time is checked only between rounds, so a race under way is always driven to its end and
    // the total may run past the wanted hours.
    while (Minutes() < _options.hours * 60.0) {
        // The order matters: Shop works on the garage page, and Race looks for a world to buy with
        // the coins Shop has left. The first step to fail skips the rest.
        if (!ToGarage() || !Shop() || !Race()) {
            // A broken run leaves the game the way a completed one does, so what was earned up to
            // here is still saved.
            _runtime.NotifyApplicationPause(true);
            engine::PlayerPrefs::Save();
            return Stop(_problem);
        }
    }
    // The player leaves the game: the profile is saved.
    _runtime.NotifyApplicationPause(true);
    engine::PlayerPrefs::Save();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("%s\n", fmt::format(R"({{"event":"end","minute":{:.2f},"races":{},"purchases":{},"coins":{},)"
                                    R"("wall_seconds":{:.2f}}})",
                                    Minutes(), _races, _purchases, Coins(), wall)
                            .c_str());
    return 0;
}

}  // namespace

// The options are bound by reference and filled when the command line is parsed, so the struct
// must live until then. A flag that is not given leaves its field at the default.
void AddCareerOptions(CLI::App& command, CareerOptions& options) {
    AddNumberOption(command, "--hours", options.hours, "Hours of play (races, results and menus) on the manual clock",
                    0.01, 1000.0);
    AddNumberOption(command, "--seed", options.seed, "Seed of the first race; each race after it has its own", 0u);
    command.add_option("--profile", options.profile, "Profile database file (default: a new player's, in memory)");
    // The career races the best car it owns in the newest world it owns; only the mode is chosen.
    command
        .add_option("--mode", options.mode, "Game mode of every race: Single, Double, TimeTrial or FreeRide")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                // An empty string accepts the value and any other text is the error shown. The
                // parsed mode is not kept; RunCareer parses the text again.
                const auto parsed = ParseGameMode(value);
                if (!parsed) return "unknown mode '" + value + "' (Single, Double, TimeTrial or FreeRide)";
                if (*parsed == game::GameMode::Multi)
                    return "the career races Single, Double, TimeTrial or FreeRide, not the bet race";
                return {};
            },
            "MODE"));
    command.add_option("--driver", options.driver, "Autopilot: survive (avoid traffic) or seek (drive into it)")
        ->check(DriverCheck());
    command
        .add_option_function<std::vector<std::string>>(
            "--buys",
            [&options](const std::vector<std::string>& kinds) {
                // All three are set on every use, so "--buys car" also turns upgrades and worlds
                // off. The order of the list has no effect on the order of buying.
                options.buysCars = std::find(kinds.begin(), kinds.end(), "car") != kinds.end();
                options.buysUpgrades = std::find(kinds.begin(), kinds.end(), "upgrade") != kinds.end();
                options.buysWorlds = std::find(kinds.begin(), kinds.end(), "world") != kinds.end();
            },
            "What it buys, of car, upgrade and world (default: all three, in that order of priority)")
        ->delimiter(',')
        ->check(CLI::IsMember({"car", "upgrade", "world"}));
    AddNumberOption(command, "--race-seconds", options.raceSeconds, "Most seconds of live race time in one race", 1.0,
                    36000.0);
    command.add_option("--assets", options.assets, "Assets folder")->check(CLI::ExistingDirectory);
}

// Returns 2 when there are no assets, ReportBrokenContent's code when the scene does not load, and
// otherwise what saveWatch makes of Play's 0 or 1.
int RunCareer(const CareerOptions& options) {
    const game::GameMode mode = ParseGameMode(options.mode).value_or(game::GameMode::Single);
    // Each frame is a sixtieth of a second, so an hour of play is 216000 frames however fast they
    // run.
    HeadlessSession session(options.assets, 1.0 / 60.0, options.profile);
    if (!session.AssetsFound()) {
        std::fprintf(stderr, "traffic-racer: no assets found in %s (neither ProjectSettings.json nor scenes/)\n",
                     options.assets.c_str());
        return 2;
    }
    // Set up before the scene loads and asked last, so that it covers the whole career and has the
    // final word on the exit code.
    const ProfileSaveWatch saveWatch(session.profile());
    const engine::LoadResult loaded = session.Load("Game");
    if (!loaded) return ReportBrokenContent(loaded);
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    Career career(session.runtime(), options, mode);
    return saveWatch.Finish(career.Play());
}
