/*
 * Checks the sounds of the player's car: a pool of three one-shot sources and one looping engine
 * source. The fixture first wakes a sound manager that already holds its clips, then adds the
 * sounds component to the car and runs a step, so every test begins with the sources created.
 * One-shots are asked for by message, by direct call or through the car's own nitro and backwash
 * calls, while the engine's pitch, volume and start follow the body's speed, the master clock and
 * the race messages.
 */
#include <memory>

#include "PlayerCarTestScene.h"
#include "engine/audio/AudioClip.h"
#include "game/foundation/GameMessages.h"
#include "game/frontend/SoundManager.h"
#include "game/race/PlayerSounds.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using engine::Vector3;
using game::PlayerSounds;

// The car with its sounds, and a sound manager holding the car's clips.
class PlayerSoundsTest : public cartest::CarTest {
protected:
    PlayerSoundsTest() {
        GameObject* soundObject = Make("Sound", level);
        // The object stays inactive until its clips are assigned, so that the manager never
        // becomes active without them.
        soundObject->SetActive(false);
        manager = soundObject->AddComponent<game::SoundManager>();
        // 1000 samples at 1000 per second last one second, which is why Seconds(1.2f) later
        // outlasts every one-shot. The engine clip is twice as long.
        _bang = AudioClip::Create("bang", 1000, 1, 1000);
        _nitro = AudioClip::Create("nitro", 1000, 1, 1000);
        _engine = AudioClip::Create("engine", 2000, 1, 1000);
        manager->bang = _bang.get();
        manager->nitroStartClip = _nitro.get();
        manager->engineLoop = _engine.get();
        soundObject->SetActive(true);

        MakeCar(7, 100.0f, 0.0f, false);
        sounds = car->gameObject()->AddComponent<PlayerSounds>();
        Step();
    }
    // Counts the one-shot pool alone; the engine source is not part of playerSources.
    int Playing() const {
        int n = 0;
        for (const auto& s : sounds->playerSources) n += s->isPlaying() ? 1 : 0;
        return n;
    }

    game::SoundManager* manager = nullptr;
    PlayerSounds* sounds = nullptr;
    // The fixture owns the clips; the manager and the sources are given plain pointers to them.
    std::unique_ptr<AudioClip> _bang, _nitro, _engine;
};

TEST_F(PlayerSoundsTest, CreationAddsThreeOneShotsAndTheEngineLoop) {
    ASSERT_EQ(sounds->playerSources.size(), 3u);
    for (const auto& s : sounds->playerSources) {
        EXPECT_FLOAT_EQ(s->volume, 1.0f);
        EXPECT_FALSE(s->loop);
        EXPECT_EQ(s->rolloffMode, engine::AudioRolloffMode::Linear);
        EXPECT_FLOAT_EQ(s->minDistance, 10.0f);
        EXPECT_FLOAT_EQ(s->maxDistance, 150.0f);
        EXPECT_FALSE(s->isPlaying());
    }
    AudioSource* engine = sounds->engineSource.Get();
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(engine->loop);
    EXPECT_FLOAT_EQ(engine->volume, 0.0f);
    EXPECT_EQ(engine->clip.Get(), _engine.get());
    EXPECT_FLOAT_EQ(engine->pitch, 0.5f);
    EXPECT_FLOAT_EQ(engine->minDistance, 1.0f);
    EXPECT_FLOAT_EQ(engine->maxDistance, 60.0f);
    EXPECT_EQ(sounds->playerKinematics.Get(), car);
}

TEST_F(PlayerSoundsTest, OneShotsTakeTheFirstFreeSourceAndADrainedPoolDropsTheSound) {
    car->gameObject()->SendMessage(game::msg::PlayPlayerSound, engine::MessageArg(0));  // Hit
    EXPECT_EQ(Playing(), 1);
    EXPECT_EQ(sounds->playerSources[0]->clip.Get(), _bang.get());
    car->OnNitroActive(true);  // the controller plays the nitro start
    EXPECT_EQ(Playing(), 2);
    EXPECT_EQ(sounds->playerSources[1]->clip.Get(), _nitro.get());
    sounds->PlayPlayerSound(PlayerSounds::PlayerSoundsType::Hit);
    // Hit, nitro and hit have filled sources 0, 1 and 2, so this fourth request is dropped rather
    // than cutting off a playing sound: source 2 must still hold the bang clip.
    sounds->PlayPlayerSound(PlayerSounds::PlayerSoundsType::Nitro);  // none free
    EXPECT_EQ(Playing(), 3);
    EXPECT_EQ(sounds->playerSources[2]->clip.Get(), _bang.get());
    Seconds(1.2f);
    EXPECT_EQ(Playing(), 0);
    // With the pool silent again the search starts at source 0, whose clip changes from bang to
    // nitro.
    car->OnBackwashActive(true);
    EXPECT_EQ(Playing(), 1);
    EXPECT_EQ(sounds->playerSources[0]->clip.Get(), _nitro.get());
}

TEST_F(PlayerSoundsTest, TheEnginePitchFollowsTheSpeed) {
    level->BroadcastMessage(game::msg::OnStartGame);
    AudioSource* engine = sounds->engineSource.Get();
    EXPECT_FALSE(engine->isPlaying()) << "a car standing still is quiet";
    EXPECT_FLOAT_EQ(engine->volume, 1.0f);
    car->OnStartPlayerRun();
    struct Case {
        float speed;
        float pitch;
    };
    // The first two cases fit 0.5 + 0.015 x speed: 20 gives 0.8 and 60 gives 1.4. At 150 that line
    // would give 2.75, but 2.4 is expected, so the pitch does not climb along it without end.
    for (const Case c : {Case{20.0f, 0.8f}, Case{60.0f, 1.4f}, Case{150.0f, 2.4f}}) {
        body->SetVelocity(Vector3(0.0f, 0.0f, c.speed));
        Step(2);
        EXPECT_TRUE(engine->isPlaying()) << c.speed;
        EXPECT_NEAR(engine->pitch, c.pitch, 0.01f) << c.speed;
    }
    car->SetPlayerIsDead(true);
    Step();
    EXPECT_FLOAT_EQ(engine->pitch, 0.5f);
}

TEST_F(PlayerSoundsTest, ThePausedGameDoesNotStartTheEngine) {
    game::TimeManager::Instance()->MasterSource()->Pause();
    body->SetVelocity(Vector3(0.0f, 0.0f, 20.0f));
    Frames(3);  // the pause holds physics too
    EXPECT_FALSE(sounds->engineSource->isPlaying());
    game::TimeManager::Instance()->MasterSource()->Resume();
    // The speed set during the pause is still there, so the engine starts without another push.
    Step(2);
    EXPECT_TRUE(sounds->engineSource->isPlaying());
}

TEST_F(PlayerSoundsTest, ACarChangeRestartsTheEngineAfterADelay) {
    body->SetVelocity(Vector3(0.0f, 0.0f, 20.0f));
    Step(2);
    ASSERT_TRUE(sounds->engineSource->isPlaying());
    level->BroadcastMessage(game::msg::OnChangePlayerCar);
    EXPECT_FLOAT_EQ(sounds->engineSource->pitch, 0.5f);
    // The timer counts down from one second. Half a second later it is still positive; after 1.1
    // seconds in all it rests at -1, the value for no delay running, and the volume is back at 1.
    EXPECT_FLOAT_EQ(sounds->engineSourceDelayTimer, 1.0f);
    Seconds(0.5f);
    EXPECT_GT(sounds->engineSourceDelayTimer, 0.0f);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(sounds->engineSourceDelayTimer, -1.0f);
    EXPECT_FLOAT_EQ(sounds->engineSource->volume, 1.0f);
}

TEST_F(PlayerSoundsTest, TheSoundManagerSetsTheEngineVolume) {
    sounds->OnRestartPlayerEngine();
    EXPECT_FLOAT_EQ(sounds->engineSource->volume, 1.0f);
    sounds->OnPausePlayerEngine();
    EXPECT_FLOAT_EQ(sounds->engineSource->volume, 0.0f);
    sounds->UpdatePlayerEngineVolume(0.3f);
    EXPECT_FLOAT_EQ(sounds->engineSource->volume, 0.3f);
}

}  // namespace
