/*
 * Builds a runtime on a hand-driven clock for each test, and makes plain objects and inactive
 * templates for it.
 */
#include "support/HeadlessFixture.h"

#include "engine/core/Scene.h"

namespace testsupport {

HeadlessTest::HeadlessTest() {
    auto clock = std::make_unique<engine::ManualClock>(1.0 / 60.0);
    // Taken before the move below empties the pointer; the runtime owns the clock from then on.
    _clock = clock.get();
    _runtime = std::make_unique<engine::Runtime>(std::move(clock));
    // A fixed seed makes random draws repeat from run to run.
    engine::Random::InitState(12345);
}

HeadlessTest::~HeadlessTest() { _runtime.reset(); }

engine::GameObject* HeadlessTest::Make(const std::string& name, engine::GameObject* parent) {
    engine::GameObject* go = engine::GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    return go;
}

engine::GameObject* HeadlessTest::MakeTemplate(const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name, &_runtime->Library());
    go->SetActive(false);
    return go;
}

}  // namespace testsupport
