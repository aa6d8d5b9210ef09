// Costs of the engine core's hot paths: message delivery (against a string-keyed baseline),
// per-behaviour Update dispatch and Instantiate of a small template.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {

// Receiver used by the broadcast and Instantiate benchmarks. The handler only adds a float, so the
// time measured is mostly delivery, and `buddy` gives a copied template references between its
// objects.
class BenchReceiver : public MonoBehaviour {
public:
    void OnTick(float v) { sum += v; }
    float sum = 0.0f;
    int level = 0;
    Handle<GameObject> buddy;
};

class BenchUpdater : public MonoBehaviour {
public:
    // Kept to one increment so that the dispatch outweighs the work.
    void Update() override { ++ticks; }
    int ticks = 0;
};

TR_REGISTER_TYPE(BenchReceiver, MonoBehaviour) {
    TR_FIELD(sum);
    TR_FIELD(level);
    TR_FIELD(buddy);
    // Binds the handler to the name that BM_BroadcastInterned sends; the two strings have to match
    // for `sum` to change.
    t.Handler<&BenchReceiver::OnTick>(engine::MessageId("OnTick"));
}
TR_REGISTER_TYPE(BenchUpdater, MonoBehaviour) {}

// root with `fanout` children, each with `fanout` children: 1 + f + f^2 receivers.
GameObject* BuildTree(int fanout) {
    GameObject* root = GameObject::Create("root");
    root->AddComponent<BenchReceiver>();
    for (int i = 0; i < fanout; ++i) {
        GameObject* c = GameObject::Create("c");
        c->transform()->SetParent(root->transform(), false);
        c->AddComponent<BenchReceiver>();
        for (int j = 0; j < fanout; ++j) {
            GameObject* g = GameObject::Create("g");
            g->transform()->SetParent(c->transform(), false);
            g->AddComponent<BenchReceiver>();
        }
    }
    return root;
}

// Times one broadcast over the whole tree through the engine's message ids. The id is built once
// outside the loop, unlike the string in the baseline.
void BM_BroadcastInterned(benchmark::State& state) {
    Runtime rt;
    int fanout = static_cast<int>(state.range(0));
    GameObject* root = BuildTree(fanout);
    const MessageId tick("OnTick");
    // One untimed send first, so that any first-delivery cost stays out of the figures.
    root->BroadcastMessage(tick, 1.0f);
    uint64_t allocs = 0;
    for (auto _ : state) {
        testsupport::AllocationScope scope;
        root->BroadcastMessage(tick, 1.0f);
        allocs += scope.Count();
    }
    int receivers = 1 + fanout + fanout * fanout;
    // Counts deliveries, not sends, so rates compare across tree sizes: fanout 4 gives 1 + 4 + 16
    // = 21 per send, fanout 10 gives 111.
    state.SetItemsProcessed(state.iterations() * receivers);
    state.counters["receivers"] = receivers;
    state.counters["allocs_per_send"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BroadcastInterned)->Arg(4)->Arg(10);

// Baseline: the same tree, each send names the message as a string and every component looks
// its handler up in a string-keyed map.
struct StringReceiver {
    std::unordered_map<std::string, std::function<void(float)>> handlers;
    float sum = 0.0f;
};

struct StringNode {
    StringReceiver receiver;
    std::vector<StringNode> children;
    bool active = true;
};

// Visits a node before its children. An inactive node cuts off its whole subtree, while a node
// without the handler is skipped but its children are still visited.
void StringBroadcast(StringNode& n, const std::string& name, float v) {
    if (!n.active) return;
    auto it = n.receiver.handlers.find(name);
    if (it != n.receiver.handlers.end()) it->second(v);
    for (auto& c : n.children) StringBroadcast(c, name, v);
}

void BM_BroadcastStringMap(benchmark::State& state) {
    int fanout = static_cast<int>(state.range(0));
    StringNode root;
    auto wire = [](StringNode& n) {
        // The handlers keep a pointer into the node, so a node must not move once it is wired.
        StringReceiver* r = &n.receiver;
        n.receiver.handlers["OnTick"] = [r](float v) { r->sum += v; };
        // Never sent; it gives the map a second key beside the one looked up.
        n.receiver.handlers["OnOther"] = [r](float v) { r->sum -= v; };
    };
    // Both levels get their final size before any wiring, since a later resize could move the
    // nodes and leave the captured pointers dangling.
    root.children.resize(fanout);
    for (auto& c : root.children) c.children.resize(fanout);
    wire(root);
    for (auto& c : root.children) {
        wire(c);
        for (auto& g : c.children) wire(g);
    }
    uint64_t allocs = 0;
    for (auto _ : state) {
        testsupport::AllocationScope scope;
        // The string is built anew for each send, so its construction is part of the measured
        // cost.
        StringBroadcast(root, std::string("OnTick"), 1.0f);
        allocs += scope.Count();
    }
    int receivers = 1 + fanout + fanout * fanout;
    state.SetItemsProcessed(state.iterations() * receivers);
    state.counters["receivers"] = receivers;
    state.counters["allocs_per_send"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BroadcastStringMap)->Arg(4)->Arg(10);

// Times a whole Runtime frame with `count` behaviours, so the result includes whatever else Frame
// does besides calling Update.
void BM_UpdateDispatch(benchmark::State& state) {
    Runtime rt;
    int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) GameObject::Create("u")->AddComponent<BenchUpdater>();
    // Runs one frame untimed, which keeps any first-frame work of the new components out of the
    // loop.
    rt.Frame();
    uint64_t allocs = 0;
    for (auto _ : state) {
        testsupport::AllocationScope scope;
        rt.Frame();
        allocs += scope.Count();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UpdateDispatch)->Arg(1000);

// Times copying a template of 20 objects, each with one component, together with destroying the
// copy.
void BM_Instantiate20(benchmark::State& state) {
    Runtime rt;
    GameObject* tpl = GameObject::Create("Template", &rt.Library());
    std::vector<GameObject*> all{tpl};
    tpl->AddComponent<BenchReceiver>();
    for (int i = 1; i < 20; ++i) {
        GameObject* g = GameObject::Create("part" + std::to_string(i), &rt.Library());
        // Gives each object up to three children: parts 1 to 3 hang under the root, 4 to 6 under
        // part 1, and part 19 under part 6.
        g->transform()->SetParent(all[(i - 1) / 3]->transform(), false);
        // i / 2 is always below i, so the buddy already exists: part 1 refers to the root, part 19
        // to part 9. The root's own buddy is left unset.
        g->AddComponent<BenchReceiver>()->buddy = all[i / 2];
        all.push_back(g);
    }
    for (auto _ : state) {
        GameObject* copy = rt.Instantiate(*tpl);
        benchmark::DoNotOptimize(copy);
        // Destroying inside the loop keeps copies from piling up in the runtime, at the price of
        // counting the teardown in the time.
        Object::DestroyImmediate(copy);
    }
    // One item is one copy of the whole template, not one object.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Instantiate20);

}  // namespace

BENCHMARK_MAIN();
