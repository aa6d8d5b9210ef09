/*
 * Keeps ready-made game objects by type and lends them out instead of creating one for each use.
 * FillPools builds a pool for each valid row of poolList, with inactive copies of the row's
 * templates. Requests take a free object, or grow the pool when none is left, and activate it;
 * effects are also sent a spawn message. Returns mark the object free and deactivate it. The
 * pools, entry flags, name counters and warning flags are arrays indexed by object type, so they
 * must be filled before any request.
 */
#include "game/foundation/GameMessages.h"
#include "game/foundation/ObjectsPool.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/multi/RivalCar.h"
#include "game/race/EffectActivity.h"
#include "game/race/OpponentMovement.h"

namespace game {

namespace {

// Indexed by the enumerator's value, so the order must follow ObjectType. The last text serves
// Count, which ObjectTypeName accepts as well. The Smoke text is also searched for in object names
// by NotifyDestroyingExplosion.
constexpr std::string_view TYPE_NAMES[] = {"BonusCoin",      "PickupCoins", "Smoke",          "Sparks",
                                           "SideCollision",  "Checkpoint",  "TrafficVehicle", "MultModeCar",
                                           "RoadTimerSheet", "Count"};

// Does no range check, and a negative value would become a huge index. Test IsPoolType before
// using the result.
size_t IndexOf(ObjectsPool::ObjectType type) { return static_cast<size_t>(type); }

}  // namespace

using PoolData = ObjectsPool::PoolData;
TR_REGISTER_NAMED(ObjectsPool_PoolData, PoolData, void, "ObjectsPool.PoolData") {
    TR_FIELD(objType);
    TR_FIELD(obj_Prefab);
    TR_FIELD(quantity);
}

TR_REGISTER_TYPE(ObjectsPool, MonoBehaviour) {
    ObjectsPool::DescribeSingleton(t);
    TR_FIELD(poolList);
}

// Leaves room for eight smoke children, so NotifyDestroyingExplosion allocates nothing until a
// parent carries more.
ObjectsPool::ObjectsPool() { _smokeScratch.reserve(8); }
ObjectsPool::~ObjectsPool() = default;

std::string_view ObjectsPool::ObjectTypeName(ObjectType type) {
    int32_t i = static_cast<int32_t>(type);
    if (i < 0 || i > static_cast<int32_t>(ObjectType::Count)) return "Unknown";
    return TYPE_NAMES[i];
}

// Starts from empty tables, so it can run again after poolList changes. The first row of a type
// wins, which agrees with RowOf, where the search also stops at the first match.
void ObjectsPool::FillPools() {
    for (auto& pool : _poolsByType) pool.reset();
    _hasEntry.fill(false);
    _instancesCountersByType.fill(0);
    _warnedNoPool.fill(false);
    for (const PoolData& row : poolList) {
        if (!IsPoolType(row.objType)) {
            Log::Error("ObjectsPool: a pool row names no object type (" +
                       std::to_string(static_cast<int32_t>(row.objType)) + ")");
            continue;
        }
        if (_hasEntry[IndexOf(row.objType)]) {
            Log::Error("ObjectsPool: second pool row for " + std::string(ObjectTypeName(row.objType)) + " ignored");
            continue;
        }
        InitializePool(row.quantity, row.objType);
    }
}

void ObjectsPool::InitializePool(int poolDim, ObjectType type) {
    if (!IsPoolType(type)) return;
    std::unique_ptr<Pool> pool = CreatePool(poolDim, type);
    // Reset before the objects are made, because CreatePooledObject puts the counter into their
    // names.
    _instancesCountersByType[IndexOf(type)] = 0;
    if (pool) InstantiateObjects(type, pool.get(), poolDim);
    _poolsByType[IndexOf(type)] = std::move(pool);
    // Set even when no pool was made: a row with quantity 0 has an entry but PoolByType gives null
    // for it. FillPools needs the flag to spot a second row either way.
    _hasEntry[IndexOf(type)] = true;
}

std::unique_ptr<Pool> ObjectsPool::CreatePool(int poolDim, ObjectType type) {
    if (poolDim < 1 || !IsObjectPrefabAvailable(type)) return nullptr;
    // The quantity counts copies of each template, not of the whole type: quantity 5 with 3
    // templates asks for 15 objects.
    return std::make_unique<Pool>(poolDim * ObjectTypePrefabNumber(type));
}

Pool* ObjectsPool::InstantiateObjects(ObjectType type, Pool* pool, int poolDim) {
    if (!pool) return pool;
    int templates = ObjectTypePrefabNumber(type);
    // Copies are grouped by template. With two Smoke templates and quantity 2 the names are
    // Smoke_0_0, Smoke_1_0, Smoke_2_1 and Smoke_3_1. A missing template is logged for each copy
    // and skipped, without using up a number.
    for (int i = 0; i < templates; ++i)
        for (int copy = 0; copy < poolDim; ++copy)
            if (GameObject* object = CreatePooledObject(type, i)) pool->AddObject(object);
    return pool;
}

// Makes one inactive object that outlives scene loads, for the first fill as well as for later
// growth. The caller adds it to the pool. The type must already have passed IsPoolType, since the
// counter is indexed directly.
GameObject* ObjectsPool::CreatePooledObject(ObjectType type, int templateIndex) {
    GameObject* source = ObjectTypeToPrefab(type, templateIndex);
    if (!source) {
        Log::Error("ObjectsPool: template " + std::to_string(templateIndex) + " of " +
                   std::string(ObjectTypeName(type)) + " is missing");
        return nullptr;
    }
    Runtime& runtime = Runtime::Current();
    GameObject* object = runtime.Instantiate(*source, Vector3::zero(), Quaternion::identity());
    int32_t& counter = _instancesCountersByType[IndexOf(type)];
    object->SetName(std::string(ObjectTypeName(type)) + "_" + std::to_string(counter) + "_" +
                    std::to_string(templateIndex));
    runtime.DontDestroyOnLoad(object);
    object->SetActive(false);
    // The stored type is how EffectFinshed later finds the pool to return the effect to.
    if (type == ObjectType::Smoke || type == ObjectType::Sparks)
        object->AddComponent<EffectActivity>()->effectType = type;
    if (engine::PhysicsWorld* world = engine::PhysicsWorld::Current()) world->Prepare(*object);
    ++counter;
    return object;
}

const PoolData* ObjectsPool::RowOf(ObjectType type) const {
    for (const PoolData& row : poolList)
        if (row.objType == type) return &row;
    return nullptr;
}

int ObjectsPool::ObjectTypePrefabNumber(ObjectType type) const {
    const PoolData* row = RowOf(type);
    return row ? static_cast<int>(row->obj_Prefab.size()) : 0;
}

GameObject* ObjectsPool::ObjectTypeToPrefab(ObjectType type, int index) const {
    const PoolData* row = RowOf(type);
    if (!row || index < 0 || index >= static_cast<int>(row->obj_Prefab.size())) return nullptr;
    return row->obj_Prefab[static_cast<size_t>(index)].Get();
}

Pool* ObjectsPool::PoolByType(ObjectType type) const {
    return IsPoolType(type) ? _poolsByType[IndexOf(type)].get() : nullptr;
}

bool ObjectsPool::HasPoolEntry(ObjectType type) const { return IsPoolType(type) && _hasEntry[IndexOf(type)]; }

int ObjectsPool::InstancesCount(ObjectType type) const {
    return IsPoolType(type) ? _instancesCountersByType[IndexOf(type)] : 0;
}

GameObject* ObjectsPool::GetUnusedObject(ObjectType type) {
    // A type with no pool (no row, no templates, quantity 0) never grows.
    Pool* pool = PoolByType(type);
    if (!pool) return nullptr;
    if (GameObject* object = pool->GetFreeObject()) return object;

    Log::Info("Pool limit exceeded for " + std::string(ObjectTypeName(type)) + " Increasing size of pool now!");
    // Traffic grows by a randomly picked template to keep its variety; other types grow by copies
    // of their first template.
    int templateIndex = type == ObjectType::TrafficVehicle ? Random::Range(0, ObjectTypePrefabNumber(type)) : 0;
    GameObject* object = CreatePooledObject(type, templateIndex);
    if (!object) return nullptr;
    pool->AddObject(object);
    // A new object goes straight to the caller, so it has to be marked used or a later request
    // could hand it out again.
    pool->SetUsedObject(object);
    return object;
}

// Gives an active object, or null when the type has no pool or growth failed. The warning flag is
// per type and cleared by FillPools.
GameObject* ObjectsPool::RequestObject(ObjectType type) {
    GameObject* object = GetUnusedObject(type);
    if (!object) {
        // Content is checked for a row per requested type; say it once rather than every frame.
        if (IsPoolType(type) && !_warnedNoPool[IndexOf(type)]) {
            _warnedNoPool[IndexOf(type)] = true;
            Log::Warning("ObjectsPool: no pool for " + std::string(ObjectTypeName(type)));
        }
        return nullptr;
    }
    object->SetActive(true);
    return object;
}

void ObjectsPool::RequestEffect(Transform* spawnTransform, Vector3 offset, ObjectType type, bool parentToTransform) {
    GameObject* object = GetUnusedObject(type);
    if (!object) return;
    // Smoke is raised by one unit: an offset of (0, 0.5, 2) is sent as (0, 1.5, 2).
    // RequestEffectInPoint sends its point without this lift.
    if (type == ObjectType::Smoke) offset += Vector3(0.0f, 1.0f, 0.0f);
    object->SetActive(true);
    EffectActivity::EffectSpawnParameters parameters(spawnTransform, offset, parentToTransform);
    object->SendMessage(msg::Spawn, MessageArg::Record(parameters));
}

void ObjectsPool::RequestEffectInPoint(Vector3 point, Vector3 /*offset*/, ObjectType type) {
    GameObject* object = GetUnusedObject(type);
    if (!object) return;
    object->SetActive(true);
    object->SendMessage(msg::SpawnInPoint, point);
}

void ObjectsPool::EffectFinshed(GameObject* effectObject) {
    if (!effectObject) return;
    // Without an effect component the object belongs to no pool, which the return reports.
    EffectActivity* effect = effectObject->GetComponent<EffectActivity>();
    NotifyDestroyingParent(effectObject, effect ? effect->effectType : ObjectType::Count);
}

// Resets the vehicle's own component while the object is still active, then frees and deactivates
// it. With no pool for the type, it logs an error and leaves the object active.
void ObjectsPool::NotifyDestroyingParent(GameObject* object, ObjectType type) {
    if (!object) return;
    if (type == ObjectType::MultModeCar) {
        if (RivalCar* rival = object->GetComponent<RivalCar>()) rival->OnResetVehicle();
    } else if (type == ObjectType::TrafficVehicle) {
        if (OpponentMovement* opponent = object->GetComponent<OpponentMovement>()) {
            opponent->OnReset();
            opponent->OnStartGame();
        }
    }
    Pool* pool = PoolByType(type);
    if (!pool) {
        Log::Error("ERROR - NO OBJECTS FOUND IN POOL Of Name>>> " + object->name());
        return;
    }
    pool->SetFreeObject(object);
    object->SetActive(false);
}

// Takes back all lent effects of one type at once. An entry whose object is gone is still marked
// free. Detaching keeps a pooled effect from staying under the transform it was attached to.
void ObjectsPool::ReturnUsedEffects(ObjectType type) {
    Pool* pool = PoolByType(type);
    if (!pool) return;
    std::vector<Pool::PoolObject>& entries = pool->Objects();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].isFree) continue;
        entries[i].isFree = true;
        if (GameObject* object = entries[i].Object()) {
            object->transform()->SetParent(nullptr);
            object->SetActive(false);
        }
    }
}

// Without a parent, all smoke and sparks in use are returned. With one, just its direct children
// whose names contain "Smoke" are returned, so changing the naming in CreatePooledObject would
// break this search.
void ObjectsPool::NotifyDestroyingExplosion(Transform* parent) {
    if (!parent) {
        ReturnUsedEffects(ObjectType::Smoke);
        ReturnUsedEffects(ObjectType::Sparks);
        return;
    }
    // Collected first: returning a child detaches it from the list being walked.
    _smokeScratch.clear();
    for (Transform* child : parent->Children())
        if (child->gameObject()->name().find("Smoke") != std::string::npos)
            _smokeScratch.emplace_back(child->gameObject());
    Pool* smoke = PoolByType(ObjectType::Smoke);
    for (const Handle<GameObject>& handle : _smokeScratch) {
        GameObject* object = handle.Get();
        if (!object) continue;
        if (smoke)
            smoke->SetFreeObject(object);
        else
            object->transform()->SetParent(nullptr);
        object->SetActive(false);
    }
    _smokeScratch.clear();
}

// Destroys the objects but keeps the emptied pools, entry flags and counters, so objects created
// by later growth continue the old numbering. FillPools is what starts afresh.
void ObjectsPool::DestroyPoolElements() {
    for (auto& pool : _poolsByType) {
        if (!pool) continue;
        for (const Pool::PoolObject& entry : pool->Objects())
            if (GameObject* object = entry.Object()) Object::Destroy(object);
        pool->Objects().clear();
    }
}

}  // namespace game
