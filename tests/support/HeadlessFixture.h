#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace testsupport {

// A fresh engine per test: manual clock at 60 frames per second, a seeded random source, the
// log captured (and kept off the console).
class HeadlessTest : public ::testing::Test {
protected:
    HeadlessTest();
    ~HeadlessTest() override;

    engine::ManualClock& clock() { return *_clock; }
    engine::Runtime& runtime() { return *_runtime; }
    engine::LogCapture& log() { return _log; }

    engine::GameObject* Make(const std::string& name, engine::GameObject* parent = nullptr);
    // An inactive object in the template library.
    engine::GameObject* MakeTemplate(const std::string& name);
    void Frames(int count) { _runtime->RunFrames(count); }

private:
    engine::LogCapture _log;
    engine::ManualClock* _clock = nullptr;
    std::unique_ptr<engine::Runtime> _runtime;
};

}  // namespace testsupport
