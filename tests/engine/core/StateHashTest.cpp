/*
 * Checks the state hash from the bytes up: first the hasher's byte, word, text and float encoding,
 * then the hash of a whole runtime. The scene tests build the same small scene again and again and
 * compare hashes, so they rest on a rebuild giving exactly the value it gave before. Random's
 * state is part of that value, which is why some tests save and restore it around their work.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CoreTestComponents.h"
#include "support/HeadlessFixture.h"
#include "engine/core/Random.h"
#include "engine/core/StateHash.h"
#include "engine/core/StateHashExcluded.h"
#include "engine/core/StateHasher.h"
#include "engine/core/Transform.h"

namespace {

using coretest::Recorder;

// A parent with two children, the first referencing the second; `extra` objects made (and
// destroyed) first shift every slot, so a hash that used addresses or slots would move.
struct SmallScene {
    // These point at objects the runtime owns; destroying the root leaves all three dangling until
    // the scene is built again.
    engine::GameObject* root = nullptr;
    Recorder* first = nullptr;
    Recorder* second = nullptr;
};

using MakeFn = std::function<engine::GameObject*(const std::string&, engine::GameObject*)>;

// Takes the object maker as a parameter so that the same scene can be built in the fixture's
// runtime or in another one.
SmallScene BuildScene(engine::Runtime& runtime, int extra, const MakeFn& make) {
    for (int i = 0; i < extra; ++i) runtime.DestroyImmediate(make("scratch", nullptr));
    SmallScene s;
    s.root = make("Root", nullptr);
    s.first = make("First", s.root)->AddComponent<Recorder>();
    s.second = make("Second", s.root)->AddComponent<Recorder>();
    s.first->counter = 3;
    s.first->label = "car";
    // One reference to a component and one to an object, both leading to the second child, so the
    // hash meets each kind of handle.
    s.first->peer = s.second;
    s.first->target = s.second->gameObject();
    s.second->transform()->SetLocalPosition(engine::Vector3(1.0f, 2.0f, 3.0f));
    return s;
}

class StateHashTest : public testsupport::HeadlessTest {
protected:
    SmallScene Build(int extra) {
        return BuildScene(runtime(), extra, [this](const std::string& n, engine::GameObject* p) { return Make(n, p); });
    }
};

TEST(StateHasher, IsFnv1aOverLittleEndianBytes) {
    // FNV-1a 64 of the empty input and of "a" are the published values.
    engine::StateHasher empty;
    EXPECT_EQ(empty.Value(), 0xcbf29ce484222325ull);
    engine::StateHasher a;
    a.Byte('a');
    EXPECT_EQ(a.Value(), 0xaf63dc4c8601ec8cull);
    engine::StateHasher word, bytes;
    // The lowest byte goes first, so 0x04030201 must equal the bytes 1, 2, 3, 4.
    word.U32(0x04030201u);
    for (uint8_t b : {1, 2, 3, 4}) bytes.Byte(b);
    EXPECT_EQ(word.Value(), bytes.Value());
}

TEST(StateHasher, TextsAreLengthPrefixedAndFloatsGoByBits) {
    engine::StateHasher ab_c, a_bc;
    // Without the length in front, both would feed the same bytes a, b, c.
    ab_c.Text("ab"), ab_c.Text("c");
    a_bc.Text("a"), a_bc.Text("bc");
    EXPECT_NE(ab_c.Value(), a_bc.Value());
    engine::StateHasher zero, negativeZero;
    zero.F32(0.0f);
    // The two zeros compare equal as floats and differ only in the sign bit.
    negativeZero.F32(-0.0f);
    EXPECT_NE(zero.Value(), negativeZero.Value());
}

TEST_F(StateHashTest, TheSameStateHashesTheSameWhateverTheSlots) {
    Build(0);
    const uint64_t plain = engine::StateHash::Compute(runtime());
    // A second runtime built after other objects came and went: other slots, other addresses.
    engine::Runtime other;
    auto makeOther = [](const std::string& n, engine::GameObject* p) {
        engine::GameObject* go = engine::GameObject::Create(n);
        if (p) go->transform()->SetParent(p->transform(), false);
        return go;
    };
    // Random is shared by both runtimes and hashed with each, so anything drawn while building
    // must be undone, or the hashes could differ for a reason other than slots.
    const engine::Random::State saved = engine::Random::GetState();
    BuildScene(other, 7, makeOther);
    engine::Random::SetState(saved);
    EXPECT_EQ(engine::StateHash::Compute(other), plain);
}

TEST_F(StateHashTest, EachPartOfTheStateChangesTheHash) {
    struct Case {
        const char* name;
        std::function<void(SmallScene&)> change;
    };
    // Each row changes one thing and keeps the rest. "car" becomes "cat" at the same length, so
    // the letters themselves must count, and `peer` goes from one live target to another, so it is
    // not enough to hash whether a reference is set.
    const Case cases[] = {
        {"a registered number", [](SmallScene& s) { s.first->counter = 4; }},
        {"a registered text", [](SmallScene& s) { s.first->label = "cat"; }},
        {"where a reference leads", [](SmallScene& s) { s.first->peer = s.first; }},
        {"a reference cleared", [](SmallScene& s) { s.first->target = nullptr; }},
        {"a local position", [](SmallScene& s) { s.second->transform()->SetLocalPosition(engine::Vector3(1, 2, 3.001f)); }},
        {"an object's name", [](SmallScene& s) { s.second->gameObject()->SetName("Third"); }},
        {"an active flag", [](SmallScene& s) { s.second->gameObject()->SetActive(false); }},
        {"a behaviour switched off", [](SmallScene& s) { s.first->SetEnabled(false); }},
        {"the random generator", [](SmallScene&) { engine::Random::NextUInt(); }},
    };
    SmallScene s = Build(0);
    const uint64_t before = engine::StateHash::Compute(runtime());
    for (const Case& c : cases) {
        // Taken before the change, so that the row that draws a random number can be undone as
        // well.
        const engine::Random::State rs = engine::Random::GetState();
        c.change(s);
        EXPECT_NE(engine::StateHash::Compute(runtime()), before) << c.name;
        // Back to the start for the next case.
        runtime().DestroyImmediate(s.root);
        engine::Random::SetState(rs);
        s = Build(0);
        // Fatal, because with a different baseline the remaining rows would pass without proving
        // anything.
        ASSERT_EQ(engine::StateHash::Compute(runtime()), before) << "rebuilt after " << c.name;
    }
}

TEST_F(StateHashTest, SourcesOutsideTheScenesAreHashed) {
    // Static, since the registered source stays in place after the test and reads this on later
    // hashes.
    static uint32_t outside = 1;
    static bool added = false;
    // Registered once per process, even when the test is repeated.
    if (!added) engine::StateHash::AddSource([](engine::StateHasher& h) { h.U32(outside); });
    added = true;
    Build(0);
    const uint64_t before = engine::StateHash::Compute(runtime());
    outside = 2;
    EXPECT_NE(engine::StateHash::Compute(runtime()), before);
    // Going back must give the first hash again, so the source adds its current value and no
    // history. It also leaves the value that later tests started with.
    outside = 1;
    EXPECT_EQ(engine::StateHash::Compute(runtime()), before);
}

TEST(StateHashHex, IsSixteenLowerCaseDigits) {
    // Three digits, filled up with thirteen zeros.
    EXPECT_EQ(engine::StateHash::Hex(0xABCull), "0000000000000abc");
}

}  // namespace

namespace {

TEST_F(StateHashTest, PresentationOnlyObjectsAndScenesAreLeftOut) {
    const SmallScene scene = Build(0);
    const uint64_t plain = engine::StateHash::Compute(runtime());
    // A readout under the root and a scene of its own holding a ghost, both marked as presentation.
    engine::GameObject* readout = Make("Readout", scene.root);
    // The mark sits on a child of a hashed root, so the walk has to skip one branch and still take
    // in its siblings.
    readout->AddComponent<engine::StateHashExcluded>();
    readout->transform()->SetLocalPosition(engine::Vector3(5.0f, 0.0f, 0.0f));
    engine::Scene* ghosts = runtime().CreateScene("Ghost");
    engine::GameObject* ghost = engine::GameObject::Create("Ghost", ghosts);
    ghost->AddComponent<engine::StateHashExcluded>();
    // The body carries no mark itself; it is left out because its parent is marked, so the
    // exclusion covers everything below.
    Make("Body", ghost)->AddComponent<Recorder>()->counter = 9;
    EXPECT_EQ(engine::StateHash::Compute(runtime()), plain);

    // Unmarked, the same objects are state.
    engine::GameObject* plainChild = Make("Plain", scene.root);
    EXPECT_NE(engine::StateHash::Compute(runtime()), plain);
    runtime().DestroyImmediate(plainChild);
    // A destroyed object leaves no trace in the hash, which also makes `plain` a valid baseline
    // for the next check.
    ASSERT_EQ(engine::StateHash::Compute(runtime()), plain);
    // The scene added nothing while all it held was marked; one unmarked object brings it in.
    engine::GameObject::Create("Plain", ghosts);
    EXPECT_NE(engine::StateHash::Compute(runtime()), plain) << "a scene with state in it is hashed";
}

}  // namespace
