#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"

namespace coretest {

// Every lifecycle call and message lands in one shared journal, as "<object>.<event>".
std::vector<std::string>& Journal();

class Recorder : public engine::MonoBehaviour {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void OnPing() { Note("OnPing"); }
    void OnValue(float v) { Note("OnValue " + std::to_string(static_cast<int>(v))); }
    void OnText(const std::string& s) { Note("OnText " + s); }

    void Note(const std::string& what) { Journal().push_back(name() + "." + what); }

    int counter = 0;
    float speed = 1.0f;
    std::string label;
    engine::Handle<engine::GameObject> target;
    engine::Handle<Recorder> peer;
    std::vector<engine::Handle<engine::GameObject>> targets;
};

// A second receiver type, to check component order inside one object.
class Listener : public engine::MonoBehaviour {
public:
    void OnPing() { Journal().push_back(name() + ".Listener.OnPing"); }
};

// Sums what it is sent; allocates nothing.
class Counter : public engine::MonoBehaviour {
public:
    void OnCount(float v) { total += v; }
    float total = 0.0f;
};

}  // namespace coretest
