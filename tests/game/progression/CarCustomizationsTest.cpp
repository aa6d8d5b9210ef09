/*
 * Checks how a race car takes on the look stored in the player's profile. Each test edits the
 * profile record of one car, applies it directly or lets the first frame do so, and then looks at
 * body colour, visible rim and sticker sets, or the timer component. The record, the preference
 * store and the game mode are shared state, so the fixture builds them anew for each test and
 * takes them down afterwards. Colours are read from each renderer's own material, while the shared
 * paint has to stay untouched.
 */
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/multi/TimeTrackMulti.h"
#include "game/progression/CarCustomizations.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/GameCore.h"
#include "game/race/PlayerMovement.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::Color;
using engine::GameObject;
using game::CarCustomizations;
using game::CarID;

// A race car: controller on the car object, its look on the model below it with a painted body,
// two rim sets and three sticker sets.
class CarCustomizationsTest : public testsupport::HeadlessTest {
protected:
    // The in-memory store is installed before the profile is reset, so the profile used by the
    // test works on that store and not on saved data. The controller carries Car3, the same id
    // that Record() edits; with different ids the start-up test would paint from another record.
    CarCustomizationsTest() : _store(engine::PreferenceStore::OpenInMemory()) {
        engine::PlayerPrefs::SetStore(_store.get());
        game::PlayerDataPersistant::ResetInstance();
        core = Make("Core")->AddComponent<game::GameCore>();
        carObject = Make("Player");
        carObject->AddComponent<game::PlayerMovement>()->customizationData.carId = CarID::Car3;
        GameObject* model = Make("Model", carObject);
        cust = model->AddComponent<CarCustomizations>();
        for (int i = 0; i < 2; ++i) {
            GameObject* part = Make("Body" + std::to_string(i), model);
            auto* renderer = part->AddComponent<engine::MeshRenderer>();
            // Both body parts share one material, so colouring it directly would show up in paint,
            // which a test below checks.
            renderer->SetSharedMaterial(&paint);
            cust->carBodyRenderers.push_back(renderer);
            cust->carBody.push_back(part);
        }
        for (int i = 0; i < 2; ++i) cust->rimSets.push_back(Make("Rims" + std::to_string(i), model));
        for (int i = 0; i < 3; ++i) cust->stickerSets.push_back(Make("Stickers" + std::to_string(i), model));
    }
    // The profile goes first and the store is detached next, both before the members are
    // destroyed. Otherwise PlayerPrefs would keep a pointer to a store that _store has already
    // freed.
    ~CarCustomizationsTest() override {
        game::PlayerDataPersistant::ResetInstance();
        engine::PlayerPrefs::SetStore(nullptr);
    }
    game::PlayerCustomizeData& Record() { return game::PlayerDataPersistant::Instance().GetPlayerData(CarID::Car3); }
    Color BodyColour(int i) { return cust->carBodyRenderers[static_cast<size_t>(i)]->material()->color(); }

    engine::Material paint{"Paint"};
    game::GameCore* core = nullptr;
    GameObject* carObject = nullptr;
    CarCustomizations* cust = nullptr;

private:
    std::unique_ptr<engine::PreferenceStore> _store;
};

TEST_F(CarCustomizationsTest, ThePaletteHoldsAColourForEveryPaintOfTheGarage) {
    EXPECT_EQ(cust->carClrs.size(), static_cast<size_t>(game::PlayerDataPersistant::CLR_COUNT));
}

TEST_F(CarCustomizationsTest, TheFittedColourRimsAndStickersAreApplied) {
    // The values are zero-based positions: colour 3 is the fourth palette entry, rim 1 the second
    // set and sticker 2 the last of three. Exactly one set of each kind may stay active.
    Record().currClr = 3;
    Record().currRim = 1;
    Record().currSticker = 2;
    cust->ApplyCustomizations(CarID::Car3);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(BodyColour(i), cust->carClrs[3]) << i;
    EXPECT_EQ(paint.color(), Color::white()) << "the shared material stays as it was";
    EXPECT_FALSE(cust->rimSets[0]->activeSelf());
    EXPECT_TRUE(cust->rimSets[1]->activeSelf());
    EXPECT_FALSE(cust->stickerSets[0]->activeSelf());
    EXPECT_FALSE(cust->stickerSets[1]->activeSelf());
    EXPECT_TRUE(cust->stickerSets[2]->activeSelf());
}

TEST_F(CarCustomizationsTest, AFittedIndexOutsideTheListsLeavesThatPartAlone) {
    // A valid colour is applied first, so that the second call has a visible state to preserve.
    Record().currClr = 5;
    cust->ApplyCustomizations(CarID::Car3);
    // The sets hold two rims and three stickers, so 7 is past the end and -1 before the start. Rim
    // 0 and sticker 0, shown by the first call, have to stay on, and the body keeps colour 5.
    Record().currClr = 40;
    Record().currRim = 7;
    Record().currSticker = -1;
    cust->ApplyCustomizations(CarID::Car3);
    EXPECT_EQ(BodyColour(0), cust->carClrs[5]);
    EXPECT_TRUE(cust->rimSets[0]->activeSelf());
    EXPECT_FALSE(cust->rimSets[1]->activeSelf());
    EXPECT_TRUE(cust->stickerSets[0]->activeSelf());
    EXPECT_FALSE(cust->stickerSets[2]->activeSelf());
}

TEST_F(CarCustomizationsTest, TheCarStartsPaintedFromItsProfileRecord) {
    // Changed after the car was built but before its first frame, which is when the controller's
    // start applies the record.
    Record().currClr = 9;
    Frames(1);  // the controller's start
    EXPECT_EQ(BodyColour(1), cust->carClrs[9]);
}

TEST_F(CarCustomizationsTest, MultiModeGivesTheCarItsLapTimerAndOtherModesTakeItAway) {
    core->gameMode = game::GameMode::Multi;
    cust->ApplyCustomizations(CarID::Car3);
    // Applied twice on purpose: the second call has to find the existing timer and not add
    // another.
    cust->ApplyCustomizations(CarID::Car3);
    EXPECT_EQ(carObject->GetComponents<game::TimeTrackMulti>().size(), 1u);
    // The timer belongs on the car object that carries the controller, not on the model below it.
    EXPECT_EQ(cust->gameObject()->GetComponent<game::TimeTrackMulti>(), nullptr);

    core->gameMode = game::GameMode::Single;
    cust->ApplyCustomizations(CarID::Car3);
    Frames(1);  // removal takes effect at the end of the frame
    EXPECT_EQ(carObject->GetComponent<game::TimeTrackMulti>(), nullptr);
}

TEST_F(CarCustomizationsTest, SetActiveShowsAndHidesTheBody) {
    cust->SetActive(false);
    // With body objects listed, hiding switches those objects off and leaves the model object
    // active.
    EXPECT_FALSE(cust->BodyVisible());
    for (const auto& part : cust->carBody) EXPECT_FALSE(part->activeSelf());
    EXPECT_TRUE(cust->gameObject()->activeSelf()) << "the car itself stays";
    cust->SetActive(true);
    for (const auto& part : cust->carBody) EXPECT_TRUE(part->activeSelf());

    // Without body objects the renderers are switched instead.
    cust->carBody.clear();
    cust->SetActive(false);
    for (const auto& r : cust->carBodyRenderers) {
        // In this fallback only the renderers' enabled flag changes; the objects that hold them
        // stay active.
        EXPECT_FALSE(r->enabled());
        EXPECT_TRUE(r->gameObject()->activeSelf());
    }
    cust->SetActive(true);
    for (const auto& r : cust->carBodyRenderers) EXPECT_TRUE(r->enabled());
}

}  // namespace
