// Array records through the preference store: encoding (pack, Base64, store) and decoding (fetch,
// Base64, unpack) on the in-memory store. Bytes per second count the stored text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/foundation/PlayerPrefz.h"

namespace {

using engine::PlayerPrefs;
using engine::PreferenceStore;
using game::PlayerPrefz;

// Times three kinds of array, integers, flags and strings, on their way into a preference record
// and back out. Each benchmark builds a StoreScope, works on the single key "k", and calls Report
// while that store is still installed. The encoders prepare their input before the timed loop and
// overwrite the record on each pass; the decoders write it once and read it repeatedly.
constexpr int INT_COUNT = 1000;
constexpr int BOOL_COUNT = 1000;
constexpr int STRING_COUNT = 100;

// Installs a fresh in-memory store for one benchmark.
struct StoreScope {
    // The member is initialised before the constructor body runs, so SetStore gets a live pointer.
    // Ownership stays here, and the destructor clears the global pointer before the store is
    // freed.
    std::unique_ptr<PreferenceStore> store = PreferenceStore::OpenInMemory();
    StoreScope() { PlayerPrefs::SetStore(store.get()); }
    ~StoreScope() { PlayerPrefs::SetStore(nullptr); }
};

std::vector<int32_t> Ints() {
    std::vector<int32_t> v(INT_COUNT);
    // Values run from -500000 at i = 0 to 7411081 at i = 999, so both signs occur and int32_t does
    // not overflow.
    for (int i = 0; i < INT_COUNT; ++i) v[i] = i * 7919 - 500000;
    return v;
}

std::vector<bool> Bools() {
    std::vector<bool> v(BOOL_COUNT);
    // 31 leaves remainder 1 when divided by 3, so the flag is true just for multiples of 3: 334 of
    // the 1000.
    for (int i = 0; i < BOOL_COUNT; ++i) v[i] = (i * 31) % 3 == 0;
    return v;
}

// Car and sticker names of 10 to 40 characters, every fourth with non-ASCII letters.
PlayerPrefz::StringArray Strings() {
    PlayerPrefz::StringArray v;
    for (int i = 0; i < STRING_COUNT; ++i) {
        std::string s = "sticker_" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 30), 'x');
        // For i = 4 the name has 9 ASCII characters, 4 of padding and these 11 bytes: 24 bytes but
        // 19 characters.
        if (i % 4 == 0) s += "_\xC3\xA9t\xC3\xA9_\xF0\x9F\x8F\x81";
        v.emplace_back(std::move(s));
    }
    return v;
}

void Report(benchmark::State& state, int items) {
    state.SetItemsProcessed(state.iterations() * items);
    // Read once, after timing has ended. Each pass handles the same values, so one size serves for
    // all iterations.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(PlayerPrefs::GetString("k").size()));
}

void BM_IntArrayEncode(benchmark::State& state) {
    StoreScope scope;
    const auto values = Ints();
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefz::SetIntArray("k", values));
    Report(state, INT_COUNT);
}
BENCHMARK(BM_IntArrayEncode);

void BM_IntArrayDecode(benchmark::State& state) {
    StoreScope scope;
    PlayerPrefz::SetIntArray("k", Ints());
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefz::GetIntArray("k"));
    Report(state, INT_COUNT);
}
BENCHMARK(BM_IntArrayDecode);

void BM_BoolArrayEncode(benchmark::State& state) {
    StoreScope scope;
    const auto values = Bools();
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefz::SetBoolArray("k", values));
    Report(state, BOOL_COUNT);
}
BENCHMARK(BM_BoolArrayEncode);

void BM_BoolArrayDecode(benchmark::State& state) {
    StoreScope scope;
    PlayerPrefz::SetBoolArray("k", Bools());
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefz::GetBoolArray("k"));
    Report(state, BOOL_COUNT);
}
BENCHMARK(BM_BoolArrayDecode);

void BM_StringArrayEncode(benchmark::State& state) {
    StoreScope scope;
    const auto values = Strings();
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefz::SetStringArray("k", values));
    Report(state, STRING_COUNT);
}
BENCHMARK(BM_StringArrayEncode);

void BM_StringArrayDecode(benchmark::State& state) {
    StoreScope scope;
    PlayerPrefz::SetStringArray("k", Strings());
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefz::GetStringArray("k"));
    Report(state, STRING_COUNT);
}
BENCHMARK(BM_StringArrayDecode);

}  // namespace

BENCHMARK_MAIN();
