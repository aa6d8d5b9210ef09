#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/Pool.h"
#include "game/foundation/Singleton.h"

namespace game {

// The one manager of the pools of everything that comes and goes during a race. Objects are made
// once from the designer's templates, kept inactive and handed out again; a pool that runs dry
// grows by one object and says so in the log. Pooled objects survive scene loads; callers
// borrow them and hand them back through NotifyDestroyingParent or EffectFinshed.
class ObjectsPool : public Singleton<ObjectsPool> {
public:
    enum class ObjectType : int32_t {
        BonusCoin = 0,
        PickupCoins = 1,
        Smoke = 2,
        Sparks = 3,
        SideCollision = 4,
        Checkpoint = 5,
        TrafficVehicle = 6,
        MultModeCar = 7,
        RoadTimerSheet = 8,
        Count = 9,  // also stands for no type
    };

    // One row of the designer's pool table.
    struct PoolData {
        ObjectType objType = ObjectType::Count;
        std::vector<engine::Handle<engine::GameObject>> obj_Prefab;  // templates, indexed from 0
        int32_t quantity = 0;                                        // copies of each template
    };

    ObjectsPool();
    ~ObjectsPool() override;

    static std::string_view ObjectTypeName(ObjectType type);
    static bool IsABonus(ObjectType type) { return type == ObjectType::BonusCoin; }

    // Builds the pools from poolList, replacing any built before.
    void FillPools();
    void AddNewItems() { FillPools(); }
    void InitializePool(int poolDim, ObjectType type);
    // None when poolDim < 1 or the type has no templates.
    std::unique_ptr<Pool> CreatePool(int poolDim, ObjectType type);
    Pool* InstantiateObjects(ObjectType type, Pool* pool, int poolDim);

    int ObjectTypePrefabNumber(ObjectType type) const;
    bool IsObjectPrefabAvailable(ObjectType type) const { return ObjectTypePrefabNumber(type) != 0; }
    // None when the row or the index does not exist.
    engine::GameObject* ObjectTypeToPrefab(ObjectType type, int index) const;

    // A free object of the type, still inactive; the pool grows when none is free. None when the
    // type has no pool.
    engine::GameObject* GetUnusedObject(ObjectType type);
    static engine::GameObject* GetUnusedObjectFromPool(Pool* pool) { return pool ? pool->GetFreeObject() : nullptr; }
    // GetUnusedObject, activated.
    engine::GameObject* RequestObject(ObjectType type);
    void RequestEffect(engine::Transform* spawnTransform, engine::Vector3 offset, ObjectType type,
                       bool parentToTransform);
    void RequestEffectInPoint(engine::Vector3 point, engine::Vector3 offset, ObjectType type);

    void EffectFinshed(engine::GameObject* effectObject);
    void NotifyDestroyingParent(engine::GameObject* object, ObjectType type);
    // Without a parent every smoke and spark effect in use goes back; with one, the smoke
    // attached directly to it does.
    void NotifyDestroyingExplosion(engine::Transform* parent);
    // Destroys every pooled object; FillPools refills.
    void DestroyPoolElements();
    // Kept for callers; the pools are rebuilt by FillPools.
    void ResetPool() {}

    // The type's pool; none when the type has no entry or maps to no pool.
    Pool* PoolByType(ObjectType type) const;
    bool HasPoolEntry(ObjectType type) const;
    int InstancesCount(ObjectType type) const;

    std::vector<PoolData> poolList;

private:
    static constexpr size_t TYPE_COUNT = static_cast<size_t>(ObjectType::Count);
    static bool IsPoolType(ObjectType type) {
        return static_cast<int32_t>(type) >= 0 && static_cast<int32_t>(type) < static_cast<int32_t>(TYPE_COUNT);
    }
    const PoolData* RowOf(ObjectType type) const;
    engine::GameObject* CreatePooledObject(ObjectType type, int templateIndex);
    void ReturnUsedEffects(ObjectType type);

    std::array<std::unique_ptr<Pool>, TYPE_COUNT> _poolsByType;
    std::array<bool, TYPE_COUNT> _hasEntry{};
    std::array<int32_t, TYPE_COUNT> _instancesCountersByType{};
    std::array<bool, TYPE_COUNT> _warnedNoPool{};
    std::vector<engine::Handle<engine::GameObject>> _smokeScratch;  // kept between calls: returns allocate nothing
};

}  // namespace game
