// The car, traffic, pickup and effect templates as shipped, loaded through the content loader and
// held asleep in the template library: what is checked is the content the race relies on (tags,
// layers, the components and the references between them, bodies and colliders that fit the art).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "content/vehicles/VehicleKit.h"
#include "engine/content/ArtRegistry.h"
#include "engine/content/AssetPaths.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ProjectSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/foundation/ObjectsPool.h"
#include "game/multi/RivalCar.h"
#include "game/progression/CarCustomizations.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/BonusActivity.h"
#include "game/race/Checkpoint.h"
#include "game/race/EffectActivity.h"
#include "game/race/OncomingCue.h"
#include "game/race/OpponentMovement.h"
#include "game/race/PlayerEffects.h"
#include "game/race/PlayerMovement.h"
#include "game/race/PlayerShadow.h"
#include "game/race/PlayerSounds.h"
#include "game/race/PlayerWheelsRotation.h"
#include "game/race/SpawnableObjectType.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/RoadSheetBehaviour.h"
#include "support/HeadlessFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::BoxCollider;
using engine::ContentLibrary;
using engine::GameObject;
using engine::LayerMask;
using engine::Mesh;
using engine::MeshFilter;
using engine::ParticleSystem;
using engine::Rigidbody;
using engine::Transform;
using engine::Vector3;
using game::ObjectsPool;
using Type = game::ObjectsPool::ObjectType;

// Two and a half lanes of 3.375 m: 2.5 * 3.375 = 8.4375. The checkpoint test holds half the gate's
// trigger width against it.
constexpr float ROAD_HALF = 8.4375f;  // outer edge of the outer lanes

class VehicleTemplates : public testsupport::HeadlessTest {
protected:
    // The old root has to be read here, in the initializer list, because the constructor body
    // overwrites it at once.
    VehicleTemplates() : _previous(engine::AssetPaths::Root()) {
        // The order matters: the root is set first, then templates cached by an earlier test are
        // dropped, and only then are the settings loaded, so that nothing from the previous root
        // is carried over.
        engine::AssetPaths::SetRoot(std::string(TR_SOURCE_DIR) + "/assets");
        ContentLibrary::Clear();
        settings = engine::ProjectSettings::Load();
    }
    // Runs before the destructor of HeadlessTest, so the templates are released while the base
    // fixture still exists.
    ~VehicleTemplates() override {
        ContentLibrary::Clear();
        engine::AssetPaths::SetRoot(_previous.string());
        // Called for its effect on the global settings; the result is dropped because no test is
        // left to look at it.
        engine::ProjectSettings::Load();
    }

    // The template, loaded without a single error.
    GameObject* Load(const std::string& name) {
        // A fresh result for each call, so the errors of one template are not blamed on the next.
        engine::LoadResult result;
        GameObject* t = ContentLibrary::Template(name, result);
        // Joined before the check, so that a failure prints the loader's whole report and not just
        // a count.
        std::string lines;
        for (const std::string& l : result.Lines()) lines += l + "\n";
        EXPECT_TRUE(result.errors.empty()) << lines;
        EXPECT_NE(t, nullptr) << name;
        // The checks above are EXPECT because gtest's ASSERT macros return without a value and
        // cannot be used here. A null pointer can therefore reach the caller, which has to assert
        // on it before using it.
        return t;
    }

    // Template names of one folder under templates/, sorted.
    static std::vector<std::string> Folder(const std::string& folder) {
        std::vector<std::string> names;
        const fs::path dir = fs::path(TR_SOURCE_DIR) / "assets" / "templates" / folder;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().extension() == ".json") names.push_back(folder + "/" + entry.path().stem().string());
        // A directory iterator gives no particular order; sorting keeps the order of checks and
        // failure messages the same on every machine.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Gives null when the path leads nowhere, so callers can report a missing child instead of
    // crashing on it. The root itself must not be null.
    static GameObject* Child(GameObject* root, std::string_view path) {
        Transform* t = root->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }

    // The vehicle art the template's body shows: "vehicle/<name>/body".
    static std::string BodyArt(GameObject* root) {
        // The player cars' painted body takes the stickers; traffic keeps a plain one.
        GameObject* body = Child(root, "BodyPaint");
        if (!body) body = Child(root, "Body");
        if (!body) return "";
        auto* filter = body->GetComponent<MeshFilter>();
        Mesh* mesh = filter ? filter->sharedMesh() : nullptr;
        return mesh ? mesh->name() : "";
    }

    // Cuts the vehicle name out of the mesh name. "vehicle/coupe/body" has 18 characters; less 8
    // for the prefix and 5 for the suffix, 5 remain from position 8: "coupe". The length test
    // comes first because the subtraction is unsigned and would wrap on a short name; it also
    // turns away "vehicle//body", whose name part is empty.
    static std::string VehicleOf(const std::string& bodyArt) {
        const std::string prefix = "vehicle/", suffix = "/body";
        if (bodyArt.rfind(prefix, 0) != 0 || bodyArt.size() <= prefix.size() + suffix.size()) return "";
        return bodyArt.substr(prefix.size(), bodyArt.size() - prefix.size() - suffix.size());
    }

    // A solid body that moves only along the road and sideways, with a box that fits the art and
    // stays clear of the ground collider (a car touching the ground would count as a hit).
    void ExpectVehicleBody(GameObject* root, const std::string& vehicle, float minMass, float maxMass) {
        // An ASSERT in this helper leaves only the helper; the test that called it carries on with
        // its next line.
        auto* rb = root->GetComponent<Rigidbody>();
        ASSERT_NE(rb, nullptr) << root->name();
        EXPECT_GE(rb->mass(), minMass) << root->name();
        EXPECT_LE(rb->mass(), maxMass) << root->name();
        EXPECT_FALSE(rb->useGravity()) << root->name();
        EXPECT_FALSE(rb->isKinematic()) << root->name();
        // With gravity off and Y frozen nothing moves the body up or down, so it keeps the height
        // it was placed at. X and Z are not asked to be frozen, as steering and driving need them.
        EXPECT_TRUE(engine::HasFlag(rb->constraints(), engine::RigidbodyConstraints::FreezePositionY));
        EXPECT_TRUE(engine::HasFlag(rb->constraints(), engine::RigidbodyConstraints::FreezeRotation));
        auto* box = root->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr) << root->name();
        EXPECT_FALSE(box->isTrigger()) << root->name();
        Mesh* body = engine::ArtRegistry::Get<Mesh>("vehicle/" + vehicle + "/body");
        ASSERT_NE(body, nullptr) << vehicle;
        const engine::Bounds art = body->bounds();
        // Lowest and highest corner of the box in the root's space. They are compared directly
        // with the bounds of the mesh, which fits as long as the Body child sits on the root
        // without offset or scale.
        const Vector3 lo = box->center() - box->size() * 0.5f, hi = box->center() + box->size() * 0.5f;
        EXPECT_NEAR(box->size().x, art.size().x, 0.05f) << root->name();
        // Length gets 0.3 m of play where width and height get 0.05 m, since the body mesh ends
        // before the bumpers do.
        EXPECT_NEAR(box->size().z, art.size().z, 0.3f) << root->name();  // bumpers included
        EXPECT_NEAR(hi.y, art.max().y, 0.05f) << root->name();
        // A fixed floor and not the underside of the art: the box may start higher than the body
        // mesh, but never lower than 0.1 m.
        EXPECT_GE(lo.y, 0.1f) << root->name();
        EXPECT_NEAR(box->center().x, 0.0f, 1e-4f) << root->name();
    }

    // The blob shadow child the shadow component keeps on the ground under `root`.
    void ExpectShadow(GameObject* root) {
        // The child is looked up by this exact name, and the player car test expects
        // PlayerEffects::shadow to point at the same object.
        GameObject* shadow = Child(root, "veh_shadow");
        ASSERT_NE(shadow, nullptr) << root->name();
        auto* s = shadow->GetComponent<game::PlayerShadow>();
        ASSERT_NE(s, nullptr) << root->name();
        // Must be this very root; a reference to some other object would leave the shadow
        // following the wrong car.
        EXPECT_EQ(s->playerRef.Get(), root) << root->name();
        // Held at ground height plus a hair, where the road cannot hide it.
        const float y = s->terrainHeight + s->shadowVerticalOffset;
        // The lower limit keeps the shadow from flickering against the road surface, the upper one
        // from visibly floating above it.
        EXPECT_GT(y, 0.005f) << root->name();
        EXPECT_LT(y, 0.1f) << root->name();
        ASSERT_NE(shadow->GetComponent<MeshFilter>(), nullptr);
        EXPECT_EQ(shadow->GetComponent<MeshFilter>()->sharedMesh()->name(), "vehicle/shadow");
    }

    // The spawner takes back only what has a rigid body; one that stays where it is put.
    static void ExpectPlacedBody(GameObject* root) {
        // Shared by the checkpoint gate and the road timer sheets. Kinematic means that forces and
        // contacts do not push the body, so it stays in place and still has the Rigidbody the
        // spawner looks for.
        auto* rb = root->GetComponent<Rigidbody>();
        ASSERT_NE(rb, nullptr) << root->name() << " would never be recycled";
        EXPECT_TRUE(rb->isKinematic()) << root->name();
        EXPECT_FALSE(rb->useGravity()) << root->name();
    }

    // Kept from the constructor, which does not check it, so that ProjectSettingsLoad can report
    // the errors as a test of its own.
    engine::LoadResult settings;

private:
    // The asset root that was in force before this fixture, for the destructor to restore.
    fs::path _previous;
};

// One player car: the template to load, the vehicle whose meshes and shape it must use, and the id
// it must carry. The vehicle name serves both as part of the mesh name and as the key for
// ShapeOf().
struct CarCase {
    const char* templateName;
    const char* vehicle;
    game::CarID id;
};

const CarCase CARS[] = {
    {"Cars/Hatchback", "hatchback", game::CarID::Car1},
    {"Cars/Coupe", "coupe", game::CarID::Car2},
    {"Cars/Muscle", "muscle", game::CarID::Car3},
    {"Cars/Supercar", "supercar", game::CarID::Car4},
};

TEST_F(VehicleTemplates, ProjectSettingsLoad) { EXPECT_TRUE(settings.errors.empty()); }

TEST_F(VehicleTemplates, PlayerCarsCarryWhatTheRaceNeeds) {
    std::set<int32_t> ids;
    for (const CarCase& c : CARS) {
        SCOPED_TRACE(c.templateName);
        GameObject* car = Load(c.templateName);
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->name(), "Player");
        EXPECT_EQ(car->tag(), "Player");
        EXPECT_EQ(car->layer(), LayerMask::NameToLayer("Player"));
        EXPECT_EQ(VehicleOf(BodyArt(car)), c.vehicle);
        ExpectVehicleBody(car, c.vehicle, 1000.0f, 1500.0f);
        EXPECT_EQ(car->GetComponent<Rigidbody>()->collisionDetectionMode(), engine::CollisionDetectionMode::Continuous);
        ExpectShadow(car);
        // A lane change rolls and pitches the car a few degrees about its pivot on the ground;
        // even then its box must not touch the road, as every contact counts as a hit.
        const auto* box = car->GetComponent<BoxCollider>();
        for (float pitch : {-4.0f, 4.0f})
            for (float roll : {-6.0f, 6.0f})
                for (int corner = 0; corner < 8; ++corner) {
                    const Vector3 half = box->size() * 0.5f;
                    const Vector3 p =
                        box->center() + Vector3(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                                                corner & 4 ? half.z : -half.z);
                    EXPECT_GT((engine::Quaternion::Euler(pitch, 0.0f, roll) * p).y, 0.02f)
                        << "pitch " << pitch << " roll " << roll;
                }

        auto* movement = car->GetComponent<game::PlayerMovement>();
        ASSERT_NE(movement, nullptr);
        EXPECT_EQ(movement->customizationData.carId, c.id);
        ids.insert(static_cast<int32_t>(c.id));
        EXPECT_EQ(movement->carCust.Get(), car->GetComponent<game::CarCustomizations>());
        EXPECT_EQ(movement->pEffect.Get(), car->GetComponent<game::PlayerEffects>());
        EXPECT_EQ(movement->rb.Get(), car->GetComponent<Rigidbody>());
        EXPECT_NE(car->GetComponent<game::EndlessPlayer>(), nullptr);
        EXPECT_NE(car->GetComponent<game::PlayerSounds>(), nullptr);
        const game::PlayerCustomizeData& data = movement->customizationData;
        EXPECT_EQ(data.clrs.size(), static_cast<size_t>(game::PlayerDataPersistant::CLR_COUNT));
        EXPECT_EQ(data.sticker.size(), static_cast<size_t>(game::PlayerDataPersistant::STICKER_COUNT));
        EXPECT_EQ(data.rims.size(), static_cast<size_t>(game::PlayerDataPersistant::RIM_COUNT));
        for (int id = 0; id < 5; ++id) {
            EXPECT_GE(data.GetStatAmountByIndex(id), 1) << "upgrade " << id;
            EXPECT_LE(data.GetStatAmountByIndex(id), data.GetMaxAmountByIndex(id)) << "upgrade " << id;
            EXPECT_LE(data.GetMaxAmountByIndex(id), 10) << "upgrade " << id;
        }

        // Paint: one colour per garage button, on the painted body that blinks after a hit.
        auto* cust = car->GetComponent<game::CarCustomizations>();
        ASSERT_NE(cust, nullptr);
        EXPECT_EQ(cust->carClrs.size(), static_cast<size_t>(game::PlayerDataPersistant::CLR_COUNT));
        ASSERT_EQ(cust->carBodyRenderers.size(), 1u);
        ASSERT_NE(cust->carBodyRenderers[0].Get(), nullptr);
        EXPECT_EQ(cust->carBodyRenderers[0]->gameObject(), Child(car, "BodyPaint"));
        ASSERT_EQ(cust->carBody.size(), 1u);
        EXPECT_EQ(cust->carBody[0].Get(), Child(car, "BodyPaint"));

        // A rim set per garage rim, each four spinning wheels where the art puts them; the first
        // is fitted.
        const content::vehicles::VehicleShape shape = content::vehicles::ShapeOf(c.vehicle);
        ASSERT_EQ(cust->rimSets.size(), static_cast<size_t>(game::PlayerDataPersistant::RIM_COUNT));
        for (size_t k = 0; k < cust->rimSets.size(); ++k) {
            GameObject* set = cust->rimSets[k].Get();
            ASSERT_NE(set, nullptr) << "rim set " << k;
            EXPECT_EQ(set->activeSelf(), k == 0) << "rim set " << k;
            std::vector<game::PlayerWheelsRotation*> wheels;
            set->GetComponentsInChildren(wheels, true);
            ASSERT_EQ(wheels.size(), shape.wheels.size()) << "rim set " << k;
            for (game::PlayerWheelsRotation* w : wheels) {
                EXPECT_FLOAT_EQ(w->wheelRadius, shape.wheelRadius);
                EXPECT_EQ(w->playerRef.Get(), movement);
                const Vector3 at = w->transform()->localPosition();
                const bool placed = std::any_of(shape.wheels.begin(), shape.wheels.end(),
                                                [&](const Vector3& p) { return (p - at).magnitude() < 1e-3f; });
                EXPECT_TRUE(placed) << w->gameObject()->name() << " is not where the art has a wheel";
            }
        }

        // Effects: flames, skids and head-lights that the car's effects switch on and off.
        auto* effects = car->GetComponent<game::PlayerEffects>();
        ASSERT_NE(effects, nullptr);
        EXPECT_EQ(effects->shadow.Get(), Child(car, "veh_shadow"));
        ASSERT_GE(effects->rearNitro.size(), 1u);
        // Flames and skids start awake, so that their particle buffers are made with the car;
        // the car's effects hide them before its first frame.
        for (const auto& flame : effects->rearNitro) {
            ASSERT_NE(flame.Get(), nullptr);
            EXPECT_TRUE(flame->looping);
            EXPECT_TRUE(flame->playOnAwake);
            EXPECT_TRUE(flame->gameObject()->activeSelf());
            EXPECT_NE(flame->material.Get(), nullptr);
            // Blowing backwards out of the tail.
            const Vector3 blow = flame->transform()->localRotation() * Vector3::forward();
            EXPECT_LT(blow.z, -0.9f);
            EXPECT_LT(flame->transform()->localPosition().z, shape.Rear());
        }
        for (GameObject* skid : {effects->leftDrift.Get(), effects->rightDrift.Get()}) {
            ASSERT_NE(skid, nullptr);
            ASSERT_NE(skid->GetComponent<ParticleSystem>(), nullptr);
            EXPECT_TRUE(skid->GetComponent<ParticleSystem>()->playOnAwake);
            EXPECT_TRUE(skid->activeSelf());
        }
        EXPECT_LT(effects->leftDrift->transform()->localPosition().x, 0.0f);
        EXPECT_GT(effects->rightDrift->transform()->localPosition().x, 0.0f);
        int headLights = 0;
        for (Transform* child : car->transform()->Children())
            if (child->gameObject()->CompareTag("HeadLights")) ++headLights;
        EXPECT_GE(headLights, 1);
    }
    EXPECT_EQ(ids.size(), std::size(CARS)) << "every car needs a car id of its own";
}

TEST_F(VehicleTemplates, TrafficVehiclesDriveInTheirLanes) {
    const std::vector<std::string> names = Folder("Traffic");
    ASSERT_GE(names.size(), 5u);
    std::set<std::string> kinds;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        GameObject* t = Load(name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->tag(), "Traffic");
        EXPECT_EQ(t->layer(), LayerMask::NameToLayer("Traffic"));
        const std::string vehicle = VehicleOf(BodyArt(t));
        ASSERT_FALSE(vehicle.empty()) << "no vehicle body";
        kinds.insert(vehicle);
        ExpectVehicleBody(t, vehicle, 1000.0f, 3000.0f);
        auto* mover = t->GetComponent<game::OpponentMovement>();
        ASSERT_NE(mover, nullptr);
        EXPECT_EQ(mover->rb.Get(), t->GetComponent<Rigidbody>());
        auto* type = t->GetComponent<game::SpawnableObjectType>();
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->type, Type::TrafficVehicle);
        ExpectShadow(t);
        // The colour-blind cue's sign rides above the roof, hidden until the vehicle is oncoming.
        auto* cue = t->GetComponent<game::OncomingCue>();
        ASSERT_NE(cue, nullptr);
        EXPECT_EQ(cue->vehicle.Get(), mover);
        GameObject* sign = cue->cue.Get();
        ASSERT_NE(sign, nullptr);
        EXPECT_EQ(sign->transform()->parent(), t->transform());
        EXPECT_FALSE(sign->activeSelf());
        const auto* signArt = sign->GetComponent<MeshFilter>();
        ASSERT_NE(signArt, nullptr);
        ASSERT_NE(signArt->sharedMesh(), nullptr);
        const auto* box = t->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        const float roof = box->center().y + box->size().y * 0.5f;
        EXPECT_GT(sign->transform()->localPosition().y + signArt->sharedMesh()->bounds().min().y, roof + 0.1f);
        // The wheels of the art, standing on the ground.
        std::vector<MeshFilter*> filters;
        t->GetComponentsInChildren(filters, true);
        const auto wheels = std::count_if(filters.begin(), filters.end(), [&](MeshFilter* f) {
            return f->sharedMesh() && f->sharedMesh()->name() == "vehicle/" + vehicle + "/wheel";
        });
        EXPECT_EQ(static_cast<size_t>(wheels), content::vehicles::ShapeOf(vehicle).wheels.size());
    }
    EXPECT_GE(kinds.size(), 4u) << "at least four kinds of traffic";
}

TEST_F(VehicleTemplates, RivalCarIsPooledAndTagged) {
    GameObject* rival = Load("Cars/Rival");
    ASSERT_NE(rival, nullptr);
    EXPECT_EQ(rival->tag(), "RivalCar");
    EXPECT_NE(rival->GetComponent<game::RivalCar>(), nullptr);
    auto* type = rival->GetComponent<game::SpawnableObjectType>();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->type, Type::MultModeCar);
    // The rival is held to the coupe's art by name and to the same mass range as the player cars.
    ExpectVehicleBody(rival, "coupe", 1000.0f, 1500.0f);
    ExpectShadow(rival);
}

TEST_F(VehicleTemplates, CoinIsACollectableBonus) {
    GameObject* coin = Load("Pickups/Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->layer(), LayerMask::NameToLayer("Bonus"));
    EXPECT_NE(coin->GetComponent<game::BonusActivity>(), nullptr);
    auto* rb = coin->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FALSE(rb->useGravity());
    auto* box = coin->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    // The trigger holds the coin the player sees.
    const engine::Bounds art = engine::ArtRegistry::Get<Mesh>("pickup/coin")->bounds();
    // Only the height is compared. The trigger may be larger than the coin but must not end inside
    // it at the top or the bottom.
    EXPECT_LE(box->center().y - box->size().y * 0.5f, art.min().y);
    EXPECT_GE(box->center().y + box->size().y * 0.5f, art.max().y);
    auto* type = coin->GetComponent<game::SpawnableObjectType>();
    ASSERT_NE(type, nullptr) << "the coin reads its pool type when it is created";
    EXPECT_EQ(type->type, Type::BonusCoin);
    // Bobbing rewrites the local position from where the coin first started, which would pin a
    // pooled coin to its first place on the road.
    EXPECT_FLOAT_EQ(coin->GetComponent<game::BonusActivity>()->verticalSpeed, 0.0f);
}

TEST_F(VehicleTemplates, LifeIsATriggerTaggedLife) {
    GameObject* life = Load("Pickups/Life");
    ASSERT_NE(life, nullptr);
    EXPECT_EQ(life->tag(), "life");
    auto* box = life->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    // False means that the pair is not ignored. A trigger on a layer the player ignores would
    // never report the player, however well it is placed.
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(life->layer(), LayerMask::NameToLayer("Player")));
}

TEST_F(VehicleTemplates, CheckpointGateCatchesEveryLane) {
    GameObject* gate = Load("Pickups/Checkpoint");
    ASSERT_NE(gate, nullptr);
    EXPECT_NE(gate->GetComponent<game::Checkpoint>(), nullptr);
    auto* box = gate->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    // Half the width is compared without the box's centre, so the check takes the gate to be
    // centred on the road. The box must be at least 2 * 8.4375 = 16.875 m wide.
    EXPECT_GE(box->size().x * 0.5f, ROAD_HALF);
    // The trigger has to reach down to the height of low cars, whose own boxes start a little
    // above the ground.
    EXPECT_LE(box->center().y - box->size().y * 0.5f, 0.5f);
    auto* type = gate->GetComponent<game::SpawnableObjectType>();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->type, Type::Checkpoint);
    ExpectPlacedBody(gate);
    // Both the player and the rival (on the traffic layer) must be able to pass through it, and
    // the near-miss probe, which ignores these layers, must not count it as a car.
    const int layer = gate->layer();
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(layer, LayerMask::NameToLayer("Player")));
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(layer, LayerMask::NameToLayer("Traffic")));
    const LayerMask probeIgnores(LayerMask::GetMask("Ignore Raycast", "Blocks", "Bonus", "Player"));
    // Puts the gate on one of the four masked layers, while the two checks above demand that this
    // layer still meets both Player and Traffic.
    EXPECT_TRUE(probeIgnores.Contains(layer));
}

TEST_F(VehicleTemplates, RoadTimerSheetsComeInBothKinds) {
    struct Case {
        const char* name;
        bool positive;
    };
    for (const Case& c : {Case{"Pickups/RoadTimerSheet", true}, Case{"Pickups/RoadTimerSheet_Minus", false}}) {
        SCOPED_TRACE(c.name);
        GameObject* sheet = Load(c.name);
        ASSERT_NE(sheet, nullptr);
        auto* behaviour = sheet->GetComponent<game::RoadSheetBehaviour>();
        ASSERT_NE(behaviour, nullptr);
        EXPECT_EQ(behaviour->isPostive, c.positive);
        auto* box = sheet->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger());
        auto* type = sheet->GetComponent<game::SpawnableObjectType>();
        ASSERT_NE(type, nullptr);
        // Both kinds share one pool type, so the flag checked above is what tells a plus sheet
        // from a minus sheet.
        EXPECT_EQ(type->type, Type::RoadTimerSheet);
        ExpectPlacedBody(sheet);
    }
}

TEST_F(VehicleTemplates, PooledEffectsPlayOnceWhenSpawned) {
    struct Case {
        const char* name;
        Type type;
        bool ownActivity;  // the pool adds the component itself for smoke and sparks
    };
    // The last column says whether the template must bring its own EffectActivity or must leave it
    // out.
    const Case cases[] = {{"Effects/Smoke", Type::Smoke, false},
                          {"Effects/Spark", Type::Sparks, false},
                          {"Effects/SideCollision", Type::SideCollision, true},
                          {"Effects/PickupCoins", Type::PickupCoins, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* effect = Load(c.name);
        ASSERT_NE(effect, nullptr);
        auto* particles = effect->GetComponent<ParticleSystem>();
        ASSERT_NE(particles, nullptr);
        EXPECT_FALSE(particles->looping) << "the effect goes back to its pool after its duration";
        EXPECT_GT(particles->duration, 0.0f);
        EXPECT_LE(particles->duration, 2.0f);
        EXPECT_NE(particles->material.Get(), nullptr);
        // Either source of particles will do, a steady rate or bursts; with neither the effect
        // would play its duration and show nothing.
        EXPECT_TRUE(particles->rateOverTime > 0.0f || !particles->bursts.empty());
        std::vector<game::EffectActivity*> activities;
        // Collects every activity on the object, since asking for a single component would not
        // reveal a second one.
        effect->GetComponents(activities);
        if (c.ownActivity) {
            ASSERT_EQ(activities.size(), 1u);
            EXPECT_EQ(activities[0]->effectType, c.type);
            EXPECT_EQ(activities[0]->pSys.Get(), particles);
        } else {
            EXPECT_TRUE(activities.empty()) << "a second EffectActivity would release the effect twice";
        }
        // The pool makes its copies awake and puts them away at once: the particle buffer is
        // filled then, while the level loads, and not at the first hit of a race.
        GameObject* copy = runtime().Instantiate(*effect);
        ASSERT_NE(copy, nullptr);
        // The copy has to be awake first and switched off second. Made asleep, it would not have
        // run its awake step, and the buffer expected below would not exist yet.
        copy->SetActive(false);
        auto* copied = copy->GetComponent<ParticleSystem>();
        // Checked on the copy after it was switched off, so the buffer must also survive being put
        // away. The template itself stays asleep in the library and could not show this.
        EXPECT_NE(copied->particles(), nullptr) << "no particle buffer made before the race";
        EXPECT_TRUE(copied->isStopped()) << "a pooled effect shows nothing";
    }
}

}  // namespace
