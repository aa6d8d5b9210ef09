/*
 * Checks the catalogue record that ties a car's controller to a name and a price. The record takes
 * its id from the controller's customization data, and falls back to the first id when it has no
 * controller. The last test places the record in a component below and copies the whole object
 * tree, to show that the reference inside the record moves to the copied car.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "game/progression/CarData.h"
#include "game/race/PlayerMovement.h"
#include "support/HeadlessFixture.h"

namespace {

using game::CarData;
using game::CarID;

// Holds a catalogue the way the race controller does, for the copy test.
class CatalogueHolder : public engine::MonoBehaviour {
public:
    std::vector<CarData> cars;
};

// Registering the list makes it known to reflection, together with the records and the references
// inside it.
TR_REGISTER_TYPE(CatalogueHolder, engine::MonoBehaviour) { TR_FIELD(cars); }

class CarDataTest : public testsupport::HeadlessTest {};

TEST_F(CarDataTest, TheIdComesFromTheCarsController) {
    auto* controller = Make("Car")->AddComponent<game::PlayerMovement>();
    controller->customizationData.carId = CarID::Car4;
    CarData data;
    data.car = controller;
    data._name = "Stallion";
    data.cost = 2500;
    EXPECT_EQ(data.carID(), CarID::Car4);
    // The number counts from zero, so Car4 gives 3.
    EXPECT_EQ(data.intID(), 3);
}

TEST_F(CarDataTest, WithoutAControllerTheIdIsTheFirstOne) {
    CarData data;
    EXPECT_EQ(data.carID(), CarID::None);
    EXPECT_EQ(data.intID(), 0);
}

TEST_F(CarDataTest, TheRecordIsRegisteredWithItsFieldsAndCopiedWithItsHolder) {
    const engine::TypeInfo& info = engine::TypeOf<CarData>();
    EXPECT_EQ(info.name, "CarData");
    for (const char* field : {"car", "_name", "cost"}) EXPECT_NE(info.FindField(field), nullptr) << field;

    // A catalogue copied with the cars below it points at the copies.
    engine::GameObject* root = Make("Race");
    // The car has to be below root so that Instantiate copies it too; only then is there a copied
    // car for the record to point at.
    engine::GameObject* carObject = Make("Car", root);
    auto* controller = carObject->AddComponent<game::PlayerMovement>();
    controller->customizationData.carId = CarID::Car2;
    auto* holder = root->AddComponent<CatalogueHolder>();
    holder->cars.resize(1);
    holder->cars[0].car = controller;
    holder->cars[0]._name = "Hatch";
    holder->cars[0].cost = 500;

    engine::GameObject* copy = runtime().Instantiate(*root);
    auto* copied = copy->GetComponent<CatalogueHolder>();
    ASSERT_EQ(copied->cars.size(), 1u);
    EXPECT_EQ(copied->cars[0]._name, "Hatch");
    EXPECT_EQ(copied->cars[0].cost, 500);
    // ASSERT protects the lines below, which go through the pointer.
    ASSERT_NE(copied->cars[0].car.Get(), nullptr);
    EXPECT_NE(copied->cars[0].car.Get(), controller);
    // Being different from the original is not enough: the car must be the one below this very
    // copy.
    EXPECT_EQ(copied->cars[0].car->gameObject()->transform()->parent(), copy->transform());
    EXPECT_EQ(copied->cars[0].intID(), 1);
}

}  // namespace
