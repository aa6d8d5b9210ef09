/*
 * Declares components that record their lifecycle calls in a shared journal, plus a probe with a
 * member for each kind of value that content can set. Tests load content into them, then compare
 * the members and the order of the journal.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/content/JsonAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace contenttest {

// Lifecycle calls of the test components, as "<object>.<event>" ("<object>.Tracker.<event>").
std::vector<std::string>& Journal();
// How often each test art generator ran.
int& QuadGenerations();

// Has no Start, so it adds nothing to the journal on the first frame.
class ContentTracker : public engine::MonoBehaviour {
public:
    void Awake() override { Journal().push_back(name() + ".Tracker.Awake"); }
    void OnEnable() override { Journal().push_back(name() + ".Tracker.OnEnable"); }
    int id = 0;
};

// A plain struct, used by the probe both alone and in a vector, so errors and references are also
// tested one level deeper.
struct ContentRecord {
    float weight = 0.0f;
    engine::Handle<engine::GameObject> link;
    int uses = 0;  // run-time state
};

class ContentProbe : public engine::MonoBehaviour {
public:
    void Awake() override { Journal().push_back(name() + ".Awake"); }
    void OnEnable() override { Journal().push_back(name() + ".OnEnable"); }
    void Start() override { Journal().push_back(name() + ".Start"); }
    void OnDisable() override { Journal().push_back(name() + ".OnDisable"); }
    void OnDestroy() override { Journal().push_back(name() + ".OnDestroy"); }

    int count = 0;
    int frames = 0;  // run-time state
    float speed = 0.0f;
    std::string label;
    bool flag = false;
    engine::Vector3 offset;
    engine::Color tint;
    engine::Handle<engine::GameObject> target;
    // Points to the probe's own type, which lets two probes refer to each other.
    engine::Handle<ContentProbe> peer;
    engine::Handle<engine::Transform> anchor;
    engine::Handle<ContentTracker> tracker;
    std::vector<engine::Handle<engine::GameObject>> targets;
    // Same type as `target`, but used with an asset name, which leads to a template.
    engine::Handle<engine::GameObject> prefab;
    engine::Handle<engine::Mesh> mesh;
    engine::Handle<engine::JsonAsset> config;
    ContentRecord record;
    std::vector<ContentRecord> records;
};

}  // namespace contenttest
