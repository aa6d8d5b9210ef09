/*
 * Checks the sound manager by stepping frames on a headless runtime and reading the state of its
 * audio sources. Build() creates the clock, a level root and a manager with its clips, then runs
 * one frame so that the menu music is playing. Menu music uses musicSource and race music
 * bgSource, while short sounds take a free source from the interface or game pool. The stored
 * switches mute these channels, ducking fades the race music, and pausing the master clock holds
 * music and effects. A separate test looks at the registered clips themselves.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ArtRegistry.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/foundation/GameMessages.h"
#include "game/foundation/TimeManager.h"
#include "game/frontend/CustomToggle.h"
#include "game/frontend/SoundManager.h"
#include "game/race/PlayerSounds.h"
#include "game/track/LevelManager.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::PlayerPrefs;
using game::SoundManager;

// Seconds per stepped frame, used to work out how far a fade has come.
constexpr float FRAME = 1.0f / 60.0f;

// A level root with the sound manager below it, a time manager, and a clip for every slot.
class SoundManagerTest : public testsupport::HeadlessTest {
protected:
    SoundManagerTest() {
        // The audio system is installed before a test creates its first source.
        engine::AudioSystem::Install(runtime());
        PlayerPrefs::DeleteAll();
    }
    ~SoundManagerTest() override { PlayerPrefs::DeleteAll(); }

    // At 1000 samples a second in one channel, the sample count is the length in milliseconds: 0.3
    // seconds gives 300. The fixture keeps ownership, and the returned pointer stays valid as the
    // list grows because only the owning pointers move.
    AudioClip* Clip(const std::string& name, float seconds) {
        _clips.push_back(AudioClip::Create(name, static_cast<int>(seconds * 1000.0f), 1, 1000));
        return _clips.back().get();
    }

    SoundManager* Build() {
        Make("Time")->AddComponent<game::TimeManager>();
        engine::GameObject* level = Make("Level");
        level->AddComponent<game::LevelManager>();
        engine::GameObject* go = Make("Sound", level);
        // Inactive while the clips are assigned, because the manager needs them when it starts.
        go->SetActive(false);
        auto* sm = go->AddComponent<SoundManager>();
        sm->musicMainMenu = Clip("menu", 4.0f);
        sm->ingameMusic = Clip("race", 4.0f);
        sm->click = Clip("click", 0.1f);
        sm->reachedMileStone = Clip("checkpoint", 0.5f);
        sm->backToNormal = Clip("back", 1.0f);
        sm->missionCompleted = Clip("mission", 1.0f);
        sm->pickupCoin = Clip("coin", 0.3f);
        sm->metersGood = Clip("meters", 0.5f);
        sm->timeOutClip = Clip("ticks", 5.0f);
        go->SetActive(true);
        Frames(1);  // Start: the menu music
        return sm;
    }
    game::TimeSource* Clock() { return game::TimeManager::Instance()->MasterSource(); }
    static int Playing(const std::vector<engine::Handle<AudioSource>>& list) {
        int n = 0;
        for (const auto& s : list) n += s->isPlaying() ? 1 : 0;
        return n;
    }

private:
    std::vector<std::unique_ptr<AudioClip>> _clips;
};

TEST_F(SoundManagerTest, StartUpMakesTheChannelsAndPlaysTheMenuMusic) {
    SoundManager* sm = Build();
    EXPECT_TRUE(sm->MusicOn());  // first launch: both keys absent read as on
    EXPECT_TRUE(sm->SoundsOn());
    ASSERT_EQ(sm->fxSources.size(), 2u);
    for (size_t i = 0; i < sm->fxSources.size(); ++i) {
        EXPECT_EQ(sm->fxSources[i].go->name(), "FxSoundSource_" + std::to_string(i));
        EXPECT_FLOAT_EQ(sm->fxSources[i].s->minDistance, 25.0f);
        EXPECT_FLOAT_EQ(sm->fxSources[i].s->maxDistance, 150.0f);
        EXPECT_FALSE(sm->fxSources[i].s->isPlaying());
    }
    EXPECT_EQ(sm->interfaceSources.size(), 20u);
    EXPECT_EQ(sm->gameSoundsSources.size(), 5u);
    EXPECT_EQ(Playing(sm->interfaceSources) + Playing(sm->gameSoundsSources), 0);
    ASSERT_TRUE(sm->musicSource->isPlaying());
    EXPECT_EQ(sm->musicSource->clip.Get(), sm->musicMainMenu.Get());
    EXPECT_TRUE(sm->musicSource->loop);
    EXPECT_FALSE(sm->musicSource->mute);
    // OldMusic names the music channel started last: the menu source here, the race source once
    // the race music plays.
    EXPECT_EQ(sm->OldMusic(), sm->musicSource.Get());
    // The warning clip is loaded at start-up but waits for PlayEndingTimeSound.
    EXPECT_EQ(sm->endingTimeSource->clip.Get(), sm->timeOutClip.Get());
    EXPECT_FALSE(sm->endingTimeSource->isPlaying());
}

TEST_F(SoundManagerTest, StoredSwitchesAreReadAtStartUp) {
    struct Case {
        int music, sounds;
        bool musicOn, soundsOn;
    };
    // Only a stored 1 counts as on, so the 2 in the last case reads as off.
    for (Case c :
         {Case{0, 1, false, true}, Case{1, 0, true, false}, Case{0, 0, false, false}, Case{2, 1, false, true}}) {
        // Both switches show in one number: music 2 with sounds 1 is traced as 21.
        SCOPED_TRACE(c.music * 10 + c.sounds);
        PlayerPrefs::SetInt("sm_mu", c.music);
        PlayerPrefs::SetInt("sm_sf", c.sounds);
        engine::GameObject* go = Make("Sound");
        go->SetActive(false);
        auto* sm = go->AddComponent<SoundManager>();
        sm->musicMainMenu = Clip("menu", 2.0f);
        go->SetActive(true);
        Frames(1);
        EXPECT_EQ(sm->MusicOn(), c.musicOn);
        EXPECT_EQ(sm->SoundsOn(), c.soundsOn);
        // Music that is switched off still plays, muted, so switching it on only has to lift the
        // mute.
        EXPECT_TRUE(sm->musicSource->isPlaying());
        EXPECT_EQ(sm->musicSource->mute, !c.musicOn);
        // Destroyed at once, so the next case does not start beside the previous manager.
        engine::Object::DestroyImmediate(go);
    }
}

TEST_F(SoundManagerTest, SwitchesAreStoredAndMuteTheirChannels) {
    SoundManager* sm = Build();
    sm->Click();
    // The first free source takes the sound, which is index 0 while the pool is idle.
    AudioSource* clickSource = sm->interfaceSources[0];
    ASSERT_TRUE(clickSource->isPlaying());

    sm->ToggleMusicOnOff();
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(PlayerPrefs::GetInt("sm_mu", -1), 0);
    EXPECT_TRUE(sm->musicSource->mute);
    EXPECT_FALSE(clickSource->mute);
    sm->ToggleSoundsOnOff();
    EXPECT_EQ(PlayerPrefs::GetInt("sm_sf", -1), 0);
    EXPECT_TRUE(clickSource->mute);
    sm->ToggleMusicOnOff();
    EXPECT_EQ(PlayerPrefs::GetInt("sm_mu", -1), 1);
    EXPECT_FALSE(sm->musicSource->mute);  // the sounds switch leaves music alone
    sm->ToggleSoundsOnOff();
    EXPECT_EQ(PlayerPrefs::GetInt("sm_sf", -1), 1);
    EXPECT_FALSE(clickSource->mute);
}

TEST_F(SoundManagerTest, MusicSwitchedOffStaysMutedWhenTheRaceMusicStarts) {
    SoundManager* sm = Build();
    sm->ToggleMusicOnOff();
    sm->PlayInGameMusic();
    // Starting the race music stops the menu music, so the two do not sound together.
    EXPECT_FALSE(sm->musicSource->isPlaying());
    ASSERT_TRUE(sm->IsInGameMusicPlaying());
    // The race source did not exist as the playing channel when the switch was turned, so the mute
    // has to be carried over to it.
    EXPECT_TRUE(sm->bgSource->mute);
    EXPECT_TRUE(sm->bgSource->loop);
    EXPECT_EQ(sm->MusicClip(), sm->ingameMusic.Get());
    EXPECT_EQ(sm->OldMusic(), sm->bgSource.Get());
    // Back to the menus: the race music stops, the menu music comes back muted.
    sm->ResetIngameMusic();
    sm->PlayOffGameMusic();
    EXPECT_FALSE(sm->IsInGameMusicPlaying());
    EXPECT_TRUE(sm->musicSource->isPlaying());
    EXPECT_TRUE(sm->musicSource->mute);
}

TEST_F(SoundManagerTest, BusyChannelsDropTheSound) {
    SoundManager* sm = Build();
    // Five one-second sounds fill the whole game pool within the same frame.
    for (int i = 0; i < 5; ++i) sm->PlayGeneralGameSound(SoundManager::GeneralGameSounds::BackFromBoost);
    EXPECT_EQ(Playing(sm->gameSoundsSources), 5);
    sm->PlayGeneralGameSound(SoundManager::GeneralGameSounds::MissionCompleted);
    // The sixth sound neither cuts off a running one nor replaces its clip.
    for (const auto& s : sm->gameSoundsSources) EXPECT_EQ(s->clip.Get(), sm->backToNormal.Get());
    // One frees up once its clip ends.
    Frames(61);
    sm->PlayBonusCollected(game::ObjectsPool::ObjectType::BonusCoin);
    EXPECT_EQ(sm->gameSoundsSources[0]->clip.Get(), sm->pickupCoin.Get());
    EXPECT_TRUE(sm->gameSoundsSources[0]->isPlaying());
    // Another bonus type keeps the source's last clip.
    sm->PlayBonusCollected(game::ObjectsPool::ObjectType::PickupCoins);
    // Source 0 is busy with the coin, so this sound goes to source 1, which last held the boost
    // clip.
    EXPECT_EQ(sm->gameSoundsSources[1]->clip.Get(), sm->backToNormal.Get());
    EXPECT_TRUE(sm->gameSoundsSources[1]->isPlaying());
}

TEST_F(SoundManagerTest, DuckingFadesAtSixTenthsPerSecondAndBack) {
    SoundManager* sm = Build();
    sm->PlayInGameMusic();
    sm->bgVolumeControl(true);
    EXPECT_TRUE(sm->IsMusicDownActive());
    Frames(45);
    // After 45 frames, 0.75 seconds, the volume should be 1 - 0.6 * 0.75 = 0.55. The tolerance is
    // two frames of fading, 0.02.
    EXPECT_NEAR(sm->bgSource->volume, 1.0f - 0.6f * 45 * FRAME, 0.6f * 2 * FRAME);
    // The fade from 1 to 0.1 takes 0.9 / 0.6 = 1.5 seconds, or 90 frames. At 91 the plain sum
    // would give 0.09, so this also shows that the volume stops at 0.1.
    Frames(46);
    EXPECT_FLOAT_EQ(sm->bgSource->volume, 0.1f);
    EXPECT_FALSE(sm->IsFading());
    Frames(60);
    EXPECT_FLOAT_EQ(sm->bgSource->volume, 0.1f);
    sm->PlayGeneralGameSound(SoundManager::GeneralGameSounds::BackFromBoost);
    // A game sound started while the music is ducked plays at half volume.
    EXPECT_FLOAT_EQ(sm->gameSoundsSources[0]->volume, 0.5f);

    sm->bgVolumeControl(false);
    // The way back also takes 90 frames; five more leave room for the end of the fade.
    Frames(95);
    EXPECT_FLOAT_EQ(sm->bgSource->volume, 1.0f);
    EXPECT_FALSE(sm->IsFading());
    sm->PlayGeneralGameSound(SoundManager::GeneralGameSounds::MissionCompleted);
    EXPECT_FLOAT_EQ(sm->gameSoundsSources[1]->volume, 1.0f);
}

TEST_F(SoundManagerTest, FadeHoldsWhileTheRaceClockIsPaused) {
    SoundManager* sm = Build();
    sm->PlayInGameMusic();
    sm->bgVolumeControl(true);
    // After half a second the volume is near 0.7, clearly between the two ends, so a fade that ran
    // on or jumped during the pause would show.
    Frames(30);
    float before = sm->bgSource->volume;
    Clock()->Pause();
    Frames(60);
    EXPECT_FLOAT_EQ(sm->bgSource->volume, before);
    Clock()->Resume();
    // About 60 frames of fading remain, so 120 are plenty.
    Frames(120);
    EXPECT_FLOAT_EQ(sm->bgSource->volume, 0.1f);
}

TEST_F(SoundManagerTest, ClickDuringAPausePlaysAtTheCameraOnlyWithSoundsOn) {
    SoundManager* sm = Build();
    engine::GameObject* cam = Make("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    // Away from the origin, so that the position check below can tell the camera's place from a
    // default one.
    cam->transform()->SetPosition(engine::Vector3(0.0f, 5.0f, -10.0f));
    Clock()->Pause();

    sm->Click();
    // The pool stays unused during a pause; the click gets an object of its own at the camera.
    EXPECT_EQ(Playing(sm->interfaceSources), 0);
    engine::GameObject* shot = engine::GameObject::Find("One shot audio");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetComponent<AudioSource>()->clip.Get(), sm->click.Get());
    EXPECT_TRUE(shot->GetComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(shot->transform()->position(), engine::Vector3(0.0f, 5.0f, -10.0f));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);  // restored after the call
    // The click lasts 0.1 seconds, six frames, so ten are enough for it to end and its object to
    // go.
    Frames(10);  // it ends on real time although the game clock stands still
    EXPECT_EQ(engine::GameObject::Find("One shot audio"), nullptr);

    sm->PlayCheckpointSound();  // not meant for pauses
    EXPECT_EQ(engine::GameObject::Find("One shot audio"), nullptr);
    sm->ToggleSoundsOnOff();
    // The clock is still paused, so this is the same route as the first click, now closed by the
    // sounds switch.
    sm->Click();
    EXPECT_EQ(engine::GameObject::Find("One shot audio"), nullptr);
    EXPECT_EQ(Playing(sm->interfaceSources), 0);
}

TEST_F(SoundManagerTest, PauseHoldsEffectsAndMusicAndResumeContinuesThem) {
    SoundManager* sm = Build();
    sm->PlayInGameMusic();
    sm->PlayGeneralGameSound(SoundManager::GeneralGameSounds::BackFromBoost);
    AudioSource* effect = sm->gameSoundsSources[0];
    // Some playing time has to pass first, or a restart from zero would look the same as a
    // continuation.
    Frames(12);
    float effectTime = effect->time();
    float musicTime = sm->bgSource->time();
    Clock()->Pause();
    EXPECT_FALSE(effect->isPlaying());
    EXPECT_FALSE(sm->bgSource->isPlaying());
    Frames(60);
    EXPECT_FLOAT_EQ(effect->time(), effectTime);
    EXPECT_FLOAT_EQ(sm->bgSource->time(), musicTime);
    Clock()->Resume();
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_TRUE(sm->bgSource->isPlaying());
    EXPECT_FLOAT_EQ(sm->bgSource->time(), musicTime);
    EXPECT_FALSE(sm->gameSoundsSources[1]->isPlaying());  // was not playing: stays quiet

    // With this flag off, a pause leaves the race music running and still holds the effects.
    sm->pauseMusic = false;
    Clock()->Pause();
    EXPECT_TRUE(sm->bgSource->isPlaying());
    EXPECT_FALSE(effect->isPlaying());
    Clock()->Resume();
}

TEST_F(SoundManagerTest, EndingTimeWarningPausesContinuesAndStops) {
    SoundManager* sm = Build();
    sm->PlayEndingTimeSound();
    ASSERT_TRUE(sm->endingTimeSource->isPlaying());
    Frames(30);
    sm->PauseEndingTimeSound(true);
    float kept = sm->endingTimeSource->time();
    // Stopping the source by hand shows that the position comes back from the manager's own kept
    // value and not from the paused source.
    sm->endingTimeSource->Stop();
    sm->PauseEndingTimeSound(false);
    EXPECT_TRUE(sm->endingTimeSource->isPlaying());
    EXPECT_FLOAT_EQ(sm->endingTimeSource->time(), kept);
    sm->PauseEndingTimeSound(false);  // nothing kept any more: no restart
    EXPECT_FLOAT_EQ(sm->endingTimeSource->time(), kept);

    Clock()->Pause();
    // Stopping during a pause also has to cancel the resume, or the clock would bring the warning
    // back.
    sm->StopEndingTimeSound();
    Clock()->Resume();
    EXPECT_FALSE(sm->endingTimeSource->isPlaying());
}

TEST_F(SoundManagerTest, GoingToTheBackgroundPausesEverything) {
    SoundManager* sm = Build();
    sm->PlayGeneralGameSound(SoundManager::GeneralGameSounds::BackFromBoost);
    // Five frames are well inside the one-second clip, so the silence below comes from the pause
    // and not from the clip ending.
    Frames(5);
    sm->OnApplicationPause(true);
    EXPECT_FALSE(sm->musicSource->isPlaying());
    EXPECT_FALSE(sm->gameSoundsSources[0]->isPlaying());
    sm->OnApplicationPause(false);  // the clock runs: nothing here
    EXPECT_FALSE(sm->gameSoundsSources[0]->isPlaying());
}

// Needs no manager and no fixture: the clips are fetched from the registry by name and their
// samples measured. The lengths are loose ranges, and only clips marked as loops have their ends
// compared.
TEST(GameSoundClipsTest, EveryClipIsRegisteredAndTheLoopsJoin) {
    struct Case {
        const char* name;
        float minSeconds, maxSeconds;
        bool loops;
    };
    for (Case c : {Case{"engineLoop", 0.5f, 2.0f, true}, Case{"bang", 0.3f, 2.0f, false},
                   Case{"coin", 0.1f, 1.0f, false}, Case{"nitro", 0.5f, 2.0f, false},
                   Case{"click", 0.01f, 0.2f, false}, Case{"checkpoint", 0.3f, 2.0f, false},
                   Case{"endingTime", 3.0f, 6.0f, false}, Case{"menuMusic", 3.0f, 10.0f, true},
                   Case{"raceMusic", 3.0f, 10.0f, true}}) {
        SCOPED_TRACE(c.name);
        auto* clip = engine::ArtRegistry::Get<AudioClip>(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);
        std::vector<float> data(static_cast<size_t>(clip->samples()));
        ASSERT_TRUE(clip->GetData(data.data(), data.size()));
        float peak = 0.0f;
        for (float v : data) peak = std::max(peak, std::fabs(v));
        // A clip that is silent or nearly so would pass the length checks but fail here.
        EXPECT_GT(peak, 0.3f);
        if (c.loops) {
            // The wrap is no bigger a jump than the clip makes anywhere else.
            float largestStep = 0.0f;
            for (size_t i = 1; i < data.size(); ++i)
                largestStep = std::max(largestStep, std::fabs(data[i] - data[i - 1]));
            // With steps of at most 0.1, a clip that ends at 0.05 and begins at 0 joins well,
            // while one that ends at 0.5 would be heard as a click on each round.
            EXPECT_LE(std::fabs(data.back() - data.front()), largestStep);
        }
    }
}

TEST_F(SoundManagerTest, TheOptionSwitchesShowTheSettingsAndTheirClicksToggleThem) {
    engine::GameObject* options = Make("Options");
    engine::Sprite off("off"), on("on");
    game::CustomToggle* toggles[2] = {};
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* go = Make(i == 0 ? "MusicToggle" : "SoundToggle", options);
        toggles[i] = go->AddComponent<game::CustomToggle>();
        toggles[i]->img = Make("Image", go)->AddComponent<engine::Image>();
        // The order matters: index 0 is the picture for off and index 1 the one for on.
        toggles[i]->sp = {&off, &on};
    }
    // Stored before the manager becomes active, because the switches are read at start-up.
    PlayerPrefs::SetInt(SoundManager::SOUNDS_KEY, 0);
    Make("Time")->AddComponent<game::TimeManager>();
    engine::GameObject* go = Make("Sound");
    go->SetActive(false);
    auto* sm = go->AddComponent<SoundManager>();
    sm->musicTgl = toggles[0];
    sm->soundTgl = toggles[1];
    go->SetActive(true);
    // No frame is stepped after the activation, so the toggles already have to show the settings
    // when SetActive returns.
    EXPECT_EQ(toggles[0]->img->sprite.Get(), &on) << "music on: first launch";
    EXPECT_EQ(toggles[1]->img->sprite.Get(), &off) << "sounds were stored off";

    // The message goes to the toggle's object and not to the manager, so this covers the whole way
    // from click to setting, stored value and picture.
    toggles[0]->gameObject()->SendMessage(game::msg::ToggleMusicOnOff);
    EXPECT_FALSE(sm->MusicOn());
    // The default is the opposite of the expected value, so a missing key cannot pass as a stored
    // one.
    EXPECT_EQ(PlayerPrefs::GetInt(SoundManager::MUSIC_KEY, 1), 0);
    EXPECT_EQ(toggles[0]->img->sprite.Get(), &off);
    toggles[1]->gameObject()->SendMessage(game::msg::ToggleSoundsOnOff);
    EXPECT_TRUE(sm->SoundsOn());
    EXPECT_EQ(PlayerPrefs::GetInt(SoundManager::SOUNDS_KEY, 0), 1);
    EXPECT_EQ(toggles[1]->img->sprite.Get(), &on);
}

TEST_F(SoundManagerTest, DuckingLowersTheCarsEngineWithTheRaceMusic) {
    SoundManager* sm = Build();
    engine::GameObject* car = Make("Player");
    car->SetTag("Player");
    auto* sounds = car->AddComponent<game::PlayerSounds>();
    sounds->engineSource = car->AddComponent<AudioSource>();
    sounds->engineSource->volume = 1.0f;
    sm->PlayInGameMusic();
    sm->bgVolumeControl(true);
    Frames(30);
    // The engine follows the race music's volume closely: after 30 frames both are near 0.7, which
    // the next check confirms with a margin.
    EXPECT_NEAR(sounds->engineSource->volume, sm->bgSource->volume, 1e-6f);
    EXPECT_LT(sounds->engineSource->volume, 0.8f);
    // That makes 100 frames in all, past the 90 the full fade needs; the way back gets 100 too.
    Frames(70);
    EXPECT_FLOAT_EQ(sounds->engineSource->volume, 0.1f);
    sm->bgVolumeControl(false);
    Frames(100);
    EXPECT_FLOAT_EQ(sounds->engineSource->volume, 1.0f);
}

}  // namespace
