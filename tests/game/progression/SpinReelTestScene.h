#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/PrefsTestSupport.h"
#include "engine/ui/Text.h"
#include "game/frontend/UIManager.h"
#include "game/progression/AnimationList.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/progression/PointCollider.h"
#include "game/progression/SpinManager.h"
#include "game/progression/SpinPart.h"
#include "support/HeadlessFixture.h"

namespace spintest {

constexpr int64_t HOUR = 3600;
constexpr int64_t START = 1714564800;  // 2024-05-01 12:00:00 UTC

// The reel page built the way its template lays it out, on plain transforms: the mover with its
// strip, a pointer trigger on a dynamic body at the strip's origin, tiles 90% as wide as their
// slots. The profile lives in a real file, so a test can stop the game (drop unsaved changes)
// and start again.
class SpinReelTest : public testsupport::HeadlessTest {
protected:
    SpinReelTest() : clockNow(std::make_shared<engine::FixedDateTimeProvider>(START, 2 * HOUR)) {
        engine::DateTimeProvider::Install(clockNow);
        world = std::make_unique<engine::PhysicsWorld2D>(runtime());
        engine::AudioSystem::Install(runtime());
        Restart();
        ui = Make("UI")->AddComponent<game::UIManager>();
        tick = engine::AudioClip::Create("tick", 441, 1, 44100);
        Frames(1);  // the screen manager starts on the landing page before the reel is opened
    }
    ~SpinReelTest() override {
        engine::PlayerPrefs::SetStore(nullptr);
        game::PlayerDataPersistant::ResetInstance();
        engine::DateTimeProvider::Install(nullptr);
    }

    // A new process on the same profile file: what was not saved is gone.
    void Restart() {
        engine::PlayerPrefs::SetStore(nullptr);
        store = engine::PreferenceStore::OpenFile(path);
        engine::PlayerPrefs::SetStore(store.get());
        game::PlayerDataPersistant::ResetInstance();
        game::PlayerDataPersistant::Instance().Load();
    }
    game::PlayerDataPersistant& profile() { return game::PlayerDataPersistant::Instance(); }

    // The page, inactive until Open(); `items` are its tiles.
    game::SpinManager* BuildPage(const std::vector<game::RewardItem>& items) {
        engine::GameObject* page = Make("SpinUI");
        page->SetActive(false);
        spin = page->AddComponent<game::SpinManager>();
        spin->rewarItem = items;
        spin->unitXSize = UNIT;
        spin->speed = 3;
        engine::GameObject* mover = Make("Mover", page);
        spin->listAnim = mover->AddComponent<game::AnimationList>();
        spin->chunksParent = Make("Chunks", mover)->transform();

        engine::GameObject* tile = MakeTemplate("Tile");
        auto* part = tile->AddComponent<game::SpinPart>();
        part->valueText = tile->AddComponent<engine::Text>();
        part->chanceText = tile->AddComponent<engine::Text>();
        tile->AddComponent<engine::BoxCollider2D>()->SetSize({UNIT * 0.9f, 1.0f});
        spin->tileTemplate = part;

        engine::GameObject* pointerObject = Make("Pointer", page);
        spin->pointer = pointerObject->AddComponent<game::PointCollider>();
        auto* trigger = pointerObject->AddComponent<engine::BoxCollider2D>();
        trigger->SetSize({0.2f, 2.0f});
        trigger->SetIsTrigger(true);
        pointerObject->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0.0f);
        spin->pointHitSound = tick.get();
        spin->getMoreSpins = Make("GetMore", page);
        spin->getMoreSpins->SetActive(false);
        ui->spinUIMan = spin;
        return spin;
    }
    static std::vector<game::RewardItem> Tiles(game::RewardType type, int32_t amount, int count = 8) {
        std::vector<game::RewardItem> items;
        for (int i = 0; i < count; ++i) items.push_back({engine::Color::white(), amount, type});
        return items;
    }
    // Eight different prizes, so that the tile paid can be told apart.
    static std::vector<game::RewardItem> MixedTiles() {
        std::vector<game::RewardItem> items;
        for (int i = 0; i < 8; ++i) items.push_back({engine::Color::white(), 100 * (i + 1), game::RewardType::Coin});
        return items;
    }
    void Open() { spin->gameObject()->SetActive(true); }
    void Close() { spin->gameObject()->SetActive(false); }
    // Runs frames until the spin has paid and the reel is idle again (the reward display is none).
    void SpinToTheEnd() {
        for (int i = 0; i < 400 && spin->spinning; ++i) Frames(1);
    }

    static constexpr float UNIT = 7.5f;
    std::shared_ptr<engine::FixedDateTimeProvider> clockNow;
    std::unique_ptr<engine::PhysicsWorld2D> world;
    prefs_test::TempDir dir;
    std::string path = dir.File("profile.db");
    std::unique_ptr<engine::PreferenceStore> store;
    std::unique_ptr<engine::AudioClip> tick;
    game::UIManager* ui = nullptr;
    game::SpinManager* spin = nullptr;
};

}  // namespace spintest
