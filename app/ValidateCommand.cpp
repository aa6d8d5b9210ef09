/*
 * Loads a content folder into a runtime of its own and gathers what is wrong with it as problems
 * of file, pointer and text, which RunValidate prints and turns into an exit status. Validator
 * goes once through settings, scenes, templates, bets, worlds and art, adding to one shared
 * report. Within a world the blocks are numbered the way the streamer numbers them before the
 * list, eligibility and cache checks run, because those compare blocks by id. The ids are written
 * onto the loaded templates and the validator keeps plain pointers to them, so it must be gone
 * before the content library is cleared.
 */
#include "app/ValidateCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/ResultsReplay.h"
#include "engine/content/ArtRegistry.h"
#include "engine/content/AssetPaths.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/content/ProjectSettings.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "game/race/Configurations.h"
#include "game/race/RaceChoiceCheck.h"
#include "game/track/BlockEligibility.h"
#include "game/track/EndlessBlock.h"
#include "game/track/EndlessBlockLink.h"
#include "game/track/EndlessTrack.h"
#include "game/track/Mark.h"
#include "game/track/TrackID.h"

namespace {

namespace fs = std::filesystem;

using engine::ContentError;
using engine::GameObject;
using engine::LoadResult;
using engine::Vector3;
using game::Configurations;
using game::EndlessBlock;
using game::EndlessBlockLink;
using game::EndlessTrack;
using game::Mark;

// LoadConfig reads the typed configuration by Configurations::ASSET_NAME and the raw JSON by this
// name. Both must stand for the same asset, or the pointers in the report would not fit the values
// that were checked.
const std::string CONFIG_FILE = "GameConfigs.json";

// The streamer's distances once it is awake (EndlessTrack takes them over its defaults): road
// is added while its end is less than LOOK_AHEAD metres ahead, and a block goes once the runner
// is DELETION_DISTANCE past its end. FRAME_STEP is how far a car at top speed (150 m/s) moves in
// a frame at 60 frames per second, by which both decisions can come late.
constexpr float LOOK_AHEAD = 250.0f;
constexpr float DELETION_DISTANCE = 10.0f;
constexpr float FRAME_STEP = 2.5f;
// Both ends of the scale count, so loops run from 0 to 100 inclusive; CheckCaches uses 101 as its
// marker for a relax stretch.
constexpr int MAX_DIFFICULTY = 100;

// Gives "2 (NAME)" for an id with a known name and the bare number otherwise, so an id out of
// range can still be put into a message.
std::string AmbientName(int id) {
    const std::string_view name = game::track_detail::TrackIDName(static_cast<game::track_detail::TrackID>(id));
    return name.empty() ? fmt::format("{}", id) : fmt::format("{} ({})", id, name);
}

// "5", "0 to 19", "0 to 3 and 50 to 100".
std::string Ranges(const std::vector<int>& values) {
    // The values must come in ascending order without repeats, since a run grows only while the
    // next value is exactly one higher. For 0, 1, 2, 5 the first run has i = 0 and j = 2 and gives
    // "0 to 2"; the next starts at i = 3 and gives "5", so the result is "0 to 2 and 5". No values
    // give an empty string.
    std::vector<std::string> parts;
    for (size_t i = 0; i < values.size();) {
        size_t j = i;
        while (j + 1 < values.size() && values[j + 1] == values[j] + 1) ++j;
        parts.push_back(i == j ? fmt::format("{}", values[i]) : fmt::format("{} to {}", values[i], values[j]));
        i = j + 1;
    }
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        // The separator depends on whether this part is the last: three parts become "1, 3 and 5",
        // two become "1 and 3".
        if (i) out += i + 1 == parts.size() ? " and " : ", ";
        out += parts[i];
    }
    return out;
}

// One block the configuration names, with where it is named and what its road is like.
struct BlockRef {
    // Owned by the loaded content, not by the reference; null when the configuration's entry gave
    // no block. Code that walks an ambient's blocks has to test it.
    EndlessBlock* block = nullptr;
    std::string asset;    // template name, "" when the reference is not to a template
    std::string pointer;  // in GameConfigs.json
    float length = 0.0f;  // metres of its longest way through
    // Metres of its shortest way through; equal to length for a block without a fork, and 0 when
    // there is no block.
    float shortest = 0.0f;
};

// The block at place i has the id minId + i, and both bounds are included. Ambients with 3 and 2
// blocks get the ids 0 to 2 and 3 to 4. One without blocks ends with maxId one below minId, a
// range that holds no id.
struct Ambient {
    int index = 0;
    std::string pointer;
    std::vector<BlockRef> blocks;  // the streamer's ids minId.. in this order; null entries keep their slot
    BlockRef start, end;
    int minId = 0;
    int maxId = -1;
};

// What the streamer tests when it picks a block (EndlessTrackInternal::GetRandomBlockId): its id
// must lie in the ambient's range, and the block and the exit must admit it.
bool PassesLink(const EndlessBlockLink* link, int id) { return game::ExitAdmits(link, id); }

// The id comes from the caller's place in the list and not from b.id, because a template listed
// twice carries only the last id given to it. The range test comes first, so a block of another
// ambient is turned down whatever its own settings say.
bool Eligible(const EndlessBlock& b, int id, int difficulty, bool relax, const Ambient& ambient,
              const EndlessBlockLink* link) {
    if (id < ambient.minId || id > ambient.maxId) return false;
    return game::BlockMayFollow(b, id, difficulty, relax, link);
}

// How many places the block takes in the selection list: frequency 0 gives 1, 2 gives 5 and 4
// gives 9. A higher frequency therefore also raises the number of instances CheckCaches asks for.
int Entries(const EndlessBlock& b) { return 2 * static_cast<int>(b.frequency) + 1; }
// Instances made up front: cacheSize 0 gives 1 and cacheSize 2 gives 3.
int Instances(const EndlessBlock& b) { return static_cast<int>(b.cacheSize) + 1; }

// Holds the state of one validation. The report is held by reference and must outlive the
// validator; Run is meant for a fresh one, as the counts and the sets of blocks already seen are
// not reset.
class Validator {
public:
    explicit Validator(ValidationReport& report) : _report(report) {}

    void Run() {
        // The settings are loaded before CheckScenes, which reads the build list from
        // ProjectSettings::Current().
        LoadResult settings = engine::ProjectSettings::Load();
        AddAll(settings);
        CheckScenes();
        CheckTemplates();
        // Bets and worlds need both the typed configuration and its raw JSON. Without them these
        // checks are passed over, but the art is still checked and the counts are still filled in.
        if (LoadConfig()) {
            CheckBets();
            for (size_t w = 0; w < _config.worldInfo.size(); ++w) CheckWorld(static_cast<int>(w));
        }
        CheckArt();
        _report.worlds = static_cast<int>(_config.worldInfo.size());
        // Counts templates and not mentions: a block used by two worlds, or as both a listed and a
        // start block, adds one.
        _report.blocks = static_cast<int>(_distinctBlocks.size());
    }

private:
    // Files a problem once. The same exit is looked at for several ambients and often for several
    // worlds, so an identical text can come up many times; the first one keeps its place in the
    // report. The text is made before the problem is moved into the list, as it could not be read
    // from it afterwards.
    void Add(const std::string& file, const std::string& pointer, const std::string& problem) {
        ContentError e{file, pointer, problem};
        if (_seen.insert(e.Text()).second) _report.problems.push_back(std::move(e));
    }
    void AddAll(const LoadResult& result) {
        for (const ContentError& e : result.errors) Add(e.file, e.pointer, e.problem);
    }
    // True for a problem at the pointer itself or anywhere below it. The slash added before the
    // prefix test keeps neighbours apart: a problem at /blocks/10 does not count for /blocks/1,
    // while one at /blocks/1/asset does.
    bool HasProblemAt(const std::string& file, const std::string& pointer) const {
        for (const ContentError& e : _report.problems)
            if (e.file == file && (e.pointer == pointer || e.pointer.rfind(pointer + "/", 0) == 0)) return true;
        return false;
    }

    // ---- files ----

    void CheckScenes() {
        // Two directions are covered: names in the build list that have no file, and files in the
        // folder whether or not the build list names them.
        const auto& settings = engine::ProjectSettings::Current();
        const auto& build = settings.BuildScenes();
        for (size_t i = 0; i < build.size(); ++i)
            if (!engine::AssetPaths::IsFile("scenes/" + build[i] + ".json"))
                Add("ProjectSettings.json", fmt::format("/scenes/{}", i), "no scene file scenes/" + build[i] + ".json");
        for (const std::string& file : engine::AssetPaths::ListFiles("scenes")) {
            // The length test comes first because compare starts at size - 5, which would wrap
            // around for a shorter name. It also drops a file called just ".json", whose scene
            // name would be empty.
            if (file.size() < 6 || file.compare(file.size() - 5, 5, ".json") != 0) continue;
            AddAll(engine::SceneManager::ValidateScene(file.substr(0, file.size() - 5)));
            nlohmann::json scene;
            LoadResult unread;  // a file that cannot be read is reported above
            if (engine::AssetPaths::ReadJson("scenes/" + file, scene, unread) && scene.is_object())
                CheckLoaders("scenes/" + file, "/objects", Member(scene, "objects"), build);
        }
        // Found only when a player watches a replay otherwise.
        const auto listed = [&build](const char* scene) {
            // Compares whole names with case, as the build list is a plain list of strings.
            return std::find(build.begin(), build.end(), scene) != build.end();
        };
        // A build list without "Game" has no race to watch again, so the reopening scene is asked
        // for only beside it.
        if (listed("Game") && !listed(REOPENING_SCENE))
            Add("ProjectSettings.json", "/scenes",
                fmt::format("the build list has no scene '{}': the game cannot open again after a watched replay",
                            REOPENING_SCENE));
    }

    // Every loading screen's loader loads a scene of the build list. Broken shapes are the scene
    // check's to report; they are passed over here.
    void CheckLoaders(const std::string& file, const std::string& at, const nlohmann::json* objects,
                      const std::vector<std::string>& build) {
        // Also ends the recursion: an object without "children" passes null here.
        if (!objects || !objects->is_array()) return;
        for (size_t i = 0; i < objects->size(); ++i) {
            const nlohmann::json& object = (*objects)[i];
            if (!object.is_object()) continue;
            // The pointer grows with the depth, for example /objects/3/children/0, so a report
            // leads to the nested object itself.
            const std::string here = fmt::format("{}/{}", at, i);
            const nlohmann::json* components = Member(object, "components");
            for (size_t c = 0; components && components->is_array() && c < components->size(); ++c) {
                const nlohmann::json& component = (*components)[c];
                const nlohmann::json* type = Member(component, "type");
                const nlohmann::json* fields = Member(component, "fields");
                // A component that is not an object gives null for both lookups above, so only
                // "fields" needs a test before the next step down.
                const nlohmann::json* name = fields ? Member(*fields, "sceneName_s") : nullptr;
                if (!type || *type != "SceneLoader" || !name || !name->is_string()) continue;
                const std::string scene = name->get<std::string>();
                if (std::find(build.begin(), build.end(), scene) == build.end())
                    Add(file, fmt::format("{}/components/{}/fields/sceneName_s", here, c),
                        fmt::format("the loader loads the scene '{}', which is not in the build list", scene));
            }
            // Loaders can sit at any depth below a root object, so the children are searched with
            // the same file and build list.
            CheckLoaders(file, here + "/children", Member(object, "children"), build);
        }
    }
    // Returns null for a missing key and also for a value that is no object, which lets callers
    // step through JSON of any shape without an exception. The pointer leads into the given JSON
    // and is good only while that stays alive and unchanged.
    static const nlohmann::json* Member(const nlohmann::json& object, const char* key) {
        if (!object.is_object()) return nullptr;
        const auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    // Every template under templates/, sub-folders included; links are not followed out of it.
    void CheckTemplates() {
        fs::path root;
        std::string problem;
        // Without a usable templates folder there is nothing to go through, and the check ends
        // without a problem of its own.
        if (!engine::AssetPaths::Resolve("templates", root, problem)) return;
        std::error_code ec;
        if (!fs::is_directory(root, ec)) return;
        std::vector<std::string> names;
        for (fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (it->is_symlink(ec)) {
                // A linked folder must not be entered, or a link to a parent could lead the walk
                // round in circles or out of the content folder.
                it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
            // The name is the path below templates/ with forward slashes and without ".json":
            // templates/city/a.json is asked for as "city/a", the form TemplateFile turns back
            // into a path.
            std::string relative = fs::relative(it->path(), root, ec).generic_string();
            names.push_back(relative.substr(0, relative.size() - 5));
        }
        // Directory order differs between file systems; sorting gives the problems the same order
        // on every machine.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            LoadResult result;
            engine::ContentLibrary::Template(name, result);
            AddAll(result);
        }
    }

    // Fills _config and _configJson; false means the bets and worlds cannot be checked. A load
    // that failed with errors of its own does not end here: those are reported, and the checks go
    // on with what _config holds as long as the raw JSON can be read.
    bool LoadConfig() {
        LoadResult result;
        const bool loaded = Configurations::LoadFrom(Configurations::ASSET_NAME, _config, result);
        AddAll(result);
        // No success and no error together mean that the asset was not there at all, which nothing
        // has reported yet.
        if (!loaded && result.ok()) {
            Add(CONFIG_FILE, "", "the configuration asset is missing: the game would run a world without road");
            return false;
        }
        // The raw JSON is kept beside the typed configuration because that cannot tell a missing
        // key from an empty value, nor name the template behind a loaded block. The errors of this
        // second read are not added to the report.
        LoadResult raw;
        if (!engine::AssetPaths::ReadJson(CONFIG_FILE, _configJson, raw)) return false;
        return _configJson.is_object();
    }

    const nlohmann::json* ConfigAt(const std::string& pointer) const {
        const nlohmann::json::json_pointer p(pointer);
        // The pointer is tested first because at() throws when a path does not exist. Null is the
        // answer for a path that is not there.
        return _configJson.contains(p) ? &_configJson.at(p) : nullptr;
    }

    void CheckBets() {
        for (size_t i = 0; i < _config.bets.size(); ++i) {
            // The number of worlds is handed over with the bet, so what a bet says about worlds
            // can be held against the worlds that exist.
            for (const game::BetProblem& p : game::BetProblems(_config.bets[i], _config.worldInfo.size()))
                Add(CONFIG_FILE, fmt::format("/bets/{}/{}", i, p.field), p.what);
        }
    }

    // ---- one world ----

    void CheckWorld(int w) {
        const Configurations::WorldInfo& world = _config.worldInfo[static_cast<size_t>(w)];
        const std::string at = fmt::format("/worldInfo/{}", w);
        _worldLabel = fmt::format("world {} ({})", w, world.worldName);
        if (world.coinsNeededToUnlock < 0) Add(CONFIG_FILE, at + "/coinsNeededToUnlock", "a price cannot be negative");
        // A world without "trackInfo" still has a typed value with an empty list, so only the JSON
        // can tell the missing key from an empty track.
        const nlohmann::json* raw = ConfigAt(at);
        if (!raw || !raw->is_object() || !raw->contains("trackInfo")) {
            Add(CONFIG_FILE, at, "the world has no track data (\"trackInfo\")");
            return;
        }
        const Configurations::TrackData& info = world.trackInfo;
        const std::string track = at + "/trackInfo";
        if (info.trackDataList.empty()) {
            Add(CONFIG_FILE, track + "/trackDataList", "the world has no track data: no ambient, no road");
            return;
        }
        // Added up over the worlds, since ambients belong to one world each; a world that returned
        // early above adds none.
        _report.ambients += static_cast<int>(info.trackDataList.size());

        // Ids as before any world woke; the streamer gives them out again below.
        for (EndlessBlock* b : _distinctBlocks) b->id = -1;
        std::vector<Ambient> ambients;
        // Runs on through the ambients of the world and is not reset between them, so an id names
        // one place in the whole world.
        int nextId = 0;
        std::map<const EndlessBlock*, std::string> firstUse;
        for (size_t a = 0; a < info.trackDataList.size(); ++a) {
            const EndlessTrack::TrackData& data = info.trackDataList[a];
            Ambient amb;
            amb.index = static_cast<int>(a);
            amb.pointer = fmt::format("{}/trackDataList/{}", track, a);
            // Passing -1 tests only that the value is an ambient id at all, without folding it
            // onto the world's ambients.
            CheckTrackId(static_cast<int>(data.trackStartID), amb.pointer + "/trackStartID", -1);
            amb.minId = nextId;
            for (size_t i = 0; i < data.blocks.size(); ++i) {
                BlockRef ref = Describe(data.blocks[i].Get(), fmt::format("{}/blocks/{}", amb.pointer, i));
                if (ref.block) {
                    // The streamer numbers blocks by their place in the world's list, on the template.
                    ref.block->id = nextId;
                    // emplace leaves an existing entry alone, so the map keeps the first place a
                    // block was named and a third mention still points to the first.
                    auto [it, fresh] = firstUse.emplace(ref.block, ref.pointer);
                    if (!fresh)
                        Add(CONFIG_FILE, ref.pointer,
                            "the block " + ref.asset + " is listed again (first at " + it->second +
                                "): one template cannot have two ids in a world");
                }
                // A missing block still takes its slot and its id. Without that, the blocks after
                // it would move down by one and be tested with ids the streamer does not give
                // them.
                amb.blocks.push_back(ref);
                ++nextId;
            }
            amb.maxId = nextId - 1;
            if (data.blocks.empty()) Add(CONFIG_FILE, amb.pointer + "/blocks", "the ambient has no blocks");
            // Start and end blocks are optional, so an empty reference is no problem. They get no
            // id from this loop; a block only used here is open to the lists check as one that is
            // not streamed.
            if (data.startBlock) amb.start = Describe(data.startBlock.Get(), amb.pointer + "/startBlock");
            if (data.endBlock) amb.end = Describe(data.endBlock.Get(), amb.pointer + "/endBlock");
            ambients.push_back(std::move(amb));
        }
        CheckTrackId(static_cast<int>(info.worldBlockID), track + "/worldBlockID",
                     static_cast<int>(info.trackDataList.size()));
        CheckStages(info, track, static_cast<int>(info.trackDataList.size()));
        // Comes after the loop over all ambients, because an exit may list a block of a later
        // ambient, and the id tests need the ids of the whole world.
        CheckLists(ambients);
        for (const Ambient& amb : ambients) {
            CheckEligibility(amb, ambients);
            CheckCaches(amb, ambients, static_cast<int>(ambients.size()));
        }
    }

    // An id must be a TrackID; with `ambients` >= 0 it must also fold to one of the world's ambients.
    bool CheckTrackId(int id, const std::string& pointer, int ambients) {
        if (id < 0 || id > 6) {
            Add(CONFIG_FILE, pointer,
                fmt::format("{} is not an ambient id (0 to 6, WORLD_CHUNK_1 to WORLD_CHUNK_7)", id));
            return false;
        }
        // A negative count asks for the range test alone.
        if (ambients < 0) return true;
        const int folded = EndlessTrack::Fold(id);
        // Even a valid id can miss: in a world with 3 ambients only folded values 0 to 2 name one.
        if (folded < 0 || folded >= ambients) {
            Add(CONFIG_FILE, pointer,
                fmt::format("ambient {} folds to {}, which names none of the world's {} ambient{}", AmbientName(id),
                            folded, ambients, ambients == 1 ? "" : "s"));
            return false;
        }
        return true;
    }

    // Holds every stage's ambients against the world's ambient count, and its lengths against each
    // other. Equal shortest and longest lengths pass, as they only fix the length.
    void CheckStages(const Configurations::TrackData& info, const std::string& track, int ambients) {
        const std::string at = track + "/stageConfiguration";
        if (info.stageConfiguration.empty()) {
            Add(CONFIG_FILE, at,
                "the world has no stages: the ambient never changes and the schedule has nothing to start from");
            return;
        }
        for (size_t s = 0; s < info.stageConfiguration.size(); ++s) {
            const auto& stage = info.stageConfiguration[s];
            const std::string st = fmt::format("{}/{}", at, s);
            if (stage.ambientIdList.empty()) Add(CONFIG_FILE, st + "/ambientIdList", "the stage offers no ambient");
            for (size_t i = 0; i < stage.ambientIdList.size(); ++i)
                CheckTrackId(static_cast<int>(stage.ambientIdList[i]), fmt::format("{}/ambientIdList/{}", st, i),
                             ambients);
            if (stage.minDurationInMeters > stage.maxDurationInMeters)
                Add(CONFIG_FILE, st + "/minDurationInMeters", "the stage's shortest length is above its longest");
            // The single-ambient lengths mean nothing for a stage that has none, so they are
            // tested only here. Both problems can be reported for one stage.
            if (stage.HasSingleAmbients()) {
                if (stage.minSingleAmbientDurationInMeters <= 0.0f)
                    Add(CONFIG_FILE, st + "/minSingleAmbientDurationInMeters",
                        "a single ambient needs a length above 0 (or -1 for none)");
                if (stage.minSingleAmbientDurationInMeters > stage.maxSingleAmbientDurationInMeters)
                    Add(CONFIG_FILE, st + "/minSingleAmbientDurationInMeters",
                        "the shortest single-ambient length is above the longest");
            }
        }
    }

    // ---- blocks ----

    std::string AssetAt(const std::string& pointer) const {
        const nlohmann::json* ref = ConfigAt(pointer);
        if (ref && ref->is_object() && ref->contains("asset") && (*ref)["asset"].is_string())
            return (*ref)["asset"].get<std::string>();
        return {};
    }

    static std::string TemplateFile(const std::string& asset) { return "templates/" + asset + ".json"; }

    // Turns a reference in the configuration into a BlockRef. The road is measured for each
    // reference, since each carries its own lengths, while CheckBlock runs once per template
    // however many worlds use it.
    BlockRef Describe(EndlessBlock* block, const std::string& pointer) {
        BlockRef ref;
        ref.block = block;
        ref.pointer = pointer;
        ref.asset = AssetAt(pointer);
        if (!block) {
            // The loader may have reported why this reference came out empty; a second problem at
            // the same place would only repeat it.
            if (!HasProblemAt(CONFIG_FILE, pointer)) Add(CONFIG_FILE, pointer, "the block is missing");
            return ref;
        }
        if (ref.asset.empty()) ref.asset = block->gameObject()->name();
        _distinctBlocks.insert(block);
        MeasureRoad(ref);
        if (_checkedBlocks.insert(block).second) CheckBlock(ref);
        return ref;
    }

    // The ways through the block from its first token, as the streamer fills branches: one token
    // after another, and a way per next token at a fork.
    struct Way {
        float length = 0.0f;
        const Mark* last = nullptr;
        const Mark* first = nullptr;  // first token after the fork, none before one
    };
    // Adds one Way per end of the road. A token of 40 m that forks into 60 m and 30 m gives two
    // ways of 100 m and 70 m. A null token adds the way as it stands, so a road without tokens
    // gives one way of length 0. The seen set is shared by the branches: a way that meets a token
    // already walked ends before it.
    void Ways(const Mark* token, Way way, std::vector<Way>& out, std::set<const Mark*>& seen) const {
        while (token) {
            if (!seen.insert(token).second) break;  // an authored loop: the road would stop there
            way.length += token->Length();
            way.last = token;
            if (token->nextLinks.size() == 1) {
                token = token->nextLinks[0].Get();
                continue;
            }
            if (token->nextLinks.size() > 1) {
                for (const auto& next : token->nextLinks) {
                    // Each branch starts from a copy, so it keeps the length up to the fork but
                    // does not change its siblings. With a fork behind a fork, first is set again
                    // and names the token after the last one.
                    Way branch = way;
                    branch.first = next.Get();
                    Ways(next.Get(), branch, out, seen);
                }
                return;
            }
            break;
        }
        out.push_back(way);
    }

    // The longest way serves as the upper bound for the road a block covers and the shortest as
    // the lower one; CheckCaches divides by the shortest to find how many blocks fit.
    void MeasureRoad(BlockRef& ref) const {
        std::vector<Way> ways;
        std::set<const Mark*> seen;
        Ways(ref.block->firstToken.Get(), Way(), ways, seen);
        ref.length = 0.0f;
        ref.shortest = ways.empty() ? 0.0f : ways.front().length;
        for (const Way& w : ways) {
            ref.length = std::max(ref.length, w.length);
            ref.shortest = std::min(ref.shortest, w.length);
        }
    }

    // Where a straight token's road ends, in the block's own space (templates never wake, so
    // their tokens' matrices are not made yet).
    static bool EndOf(const Mark* token, const GameObject* root, Vector3& out) {
        // Only straight tokens have their end on their own z axis at lengthOrRadius; for any other
        // type the answer is false and the caller leaves the exit unmeasured.
        if (!token || token->type != game::MarkType::Rect) return false;
        Vector3 p(0.0f, 0.0f, token->lengthOrRadius);
        const engine::Transform* t = token->transform();
        // Climbs from the token to the block's root, at each step scaling, then turning, then
        // moving, the order in which a local transform applies. The root's own transform is left
        // out, which keeps the result in the block's space.
        for (; t && t->gameObject() != root; t = t->parent())
            p = t->localRotation() * Vector3::Scale(p, t->localScale()) + t->localPosition();
        out = p;
        // Running out of parents means the token does not hang below this root, so the point would
        // be in some other space.
        return t != nullptr;
    }
    // The same climb as in EndOf for the component's own position, so that links and tokens can be
    // compared in one space.
    static Vector3 LocalPosition(const engine::Component* c, const GameObject* root) {
        Vector3 p;
        for (const engine::Transform* t = c->transform(); t && t->gameObject() != root; t = t->parent())
            p = t->localRotation() * Vector3::Scale(p, t->localScale()) + t->localPosition();
        return p;
    }

    // Problems point into the template's file when its name is known, and otherwise to the place
    // in the configuration. The steps go from the numbers to the links to the road, and return
    // where a later step would have nothing to work on.
    void CheckBlock(const BlockRef& ref) {
        const EndlessBlock* b = ref.block;
        const std::string file = ref.asset.empty() ? CONFIG_FILE : TemplateFile(ref.asset);
        const std::string at = ref.asset.empty() ? ref.pointer : ComponentPointer(ref.asset, b, "EndlessBlock");
        const int f = static_cast<int>(b->frequency), c = static_cast<int>(b->cacheSize);
        if (f < 0 || f > 4)
            Add(file, at + "/fields/frequency", fmt::format("{} is not a frequency (0 Lowest to 4 Highest)", f));
        if (c < 0 || c > 2)
            Add(file, at + "/fields/cacheSize", fmt::format("{} is not a cache size (0 Small to 2 Big)", c));
        // links[0] is the entry and the rest are exits. The return matters, as the code below
        // reads links[0] and the links after it by index.
        if (b->links.size() < 2) {
            Add(file, at + "/fields/links", "a block needs its entry link and at least one exit link");
            return;
        }
        for (size_t i = 0; i < b->links.size(); ++i)
            if (!b->links[i]) Add(file, fmt::format("{}/fields/links/{}", at, i), "the link is missing");
        if (!b->firstToken) {
            Add(file, at + "/fields/firstToken", "the block has no road: its first token is missing");
            return;
        }
        std::vector<Way> ways;
        std::set<const Mark*> seen;
        Ways(b->firstToken.Get(), Way(), ways, seen);
        const int exits = b->ExitCount();
        // Below, exits are paired with ways, which makes sense only when there are as many of one
        // as of the other.
        if (static_cast<int>(ways.size()) != exits) {
            Add(file, at + "/fields/links",
                fmt::format("the road has {} way{} out but the block {} exit link{}", ways.size(),
                            ways.size() == 1 ? "" : "s", exits == 1 ? "has 1" : fmt::format("has {}", exits),
                            exits == 1 ? "" : "s"));
            return;
        }
        for (const Way& w : ways)
            if (w.length <= 0.0f) Add(file, at + "/fields/firstToken", "the block's road has no length");
        const GameObject* root = b->gameObject();
        // The entry link is where the previous block's exit attaches: the road must start there.
        if (const EndlessBlockLink* entry = b->links[0].Get()) {
            const Vector3 start = LocalPosition(b->firstToken.Get(), root);
            const Vector3 link = LocalPosition(entry, root);
            // 5 cm are allowed, so rounding in the authored positions is not reported.
            if ((start - link).magnitude() > 0.05f)
                Add(file, at + "/fields/links/0",
                    fmt::format("the entry link lies {:.2f} m from the start of the road", (start - link).magnitude()));
        }
        for (int e = 0; e < exits; ++e) {
            const EndlessBlockLink* link = b->links[static_cast<size_t>(e) + 1].Get();
            if (!link) continue;
            // With one exit there is one way and the index fits. At a fork the order of the links
            // need not be that of the branches, so the way is looked up again by its first token.
            const Way* way = &ways[static_cast<size_t>(e)];
            if (exits > 1) {
                way = nullptr;
                for (const Way& w : ways)
                    if (w.first && w.first == link->firstBranchToken.Get()) way = &w;
                if (!way) {
                    Add(file, fmt::format("{}/fields/links/{}", at, e + 1),
                        "an exit of a fork must name the first token of its way (firstBranchToken)");
                    continue;
                }
            }
            Vector3 end;
            if (EndOf(way->last, root, end)) {
                const float gap = (end - LocalPosition(link, root)).magnitude();
                // The next block attaches at the exit link, so its distance from the road's end is
                // the gap a car would meet.
                if (gap > 0.05f)
                    Add(file, fmt::format("{}/fields/links/{}", at, e + 1),
                        fmt::format("the exit link lies {:.2f} m from the end of its road: the next block would "
                                    "leave a gap or overlap",
                                    gap));
            }
        }
    }

    // The pointer of the first component of `type` on the object of `c` inside a template file,
    // found by the objects' names; "" for the template's root when the file cannot be read.
    std::string ComponentPointer(const std::string& asset, const engine::Component* c, const std::string& type) {
        // Each template file is read once and its JSON kept, since one block can be asked about
        // for its own fields and for every exit.
        auto it = _templateJson.find(asset);
        if (it == _templateJson.end()) {
            nlohmann::json json;
            LoadResult ignored;
            engine::AssetPaths::ReadJson(TemplateFile(asset), json, ignored);
            it = _templateJson.emplace(asset, std::move(json)).first;
        }
        std::vector<std::string> names;
        const GameObject* root = c->gameObject();
        // Collects names from the component's object upwards and stops before the root, which is
        // the template file's top object and needs no step in the pointer. Reversed, they give the
        // way down.
        while (root->transform()->parent()) {
            names.push_back(root->name());
            root = root->transform()->parent()->gameObject();
        }
        std::reverse(names.begin(), names.end());
        const nlohmann::json* node = &it->second;
        std::string pointer;
        for (const std::string& name : names) {
            const nlohmann::json* next = nullptr;
            if (node->is_object() && node->contains("children") && (*node)["children"].is_array()) {
                const auto& children = (*node)["children"];
                for (size_t i = 0; i < children.size() && !next; ++i)
                    if (children[i].is_object() && children[i].value("name", std::string("GameObject")) == name) {
                        next = &children[i];
                        pointer += fmt::format("/children/{}", i);
                    }
            }
            // Part of a pointer is still of use: it names the deepest object that was found.
            if (!next) return pointer;
            node = next;
        }
        if (node->is_object() && node->contains("components") && (*node)["components"].is_array()) {
            const auto& components = (*node)["components"];
            for (size_t i = 0; i < components.size(); ++i)
                if (components[i].is_object() && components[i].value("type", std::string()) == type)
                    return pointer + fmt::format("/components/{}", i);
        }
        return pointer;
    }

    // ---- what may follow what ----

    struct Context {
        const EndlessBlockLink* link = nullptr;
        std::string file, pointer, where;
    };

    // Adds the exits of one block as contexts, leaving out link 0, which is the entry. The shared
    // set lets a block be handed in more than once, as ContextsFor does, without a second context
    // for the same exit.
    void AddExits(const BlockRef& ref, std::vector<Context>& out, std::set<const EndlessBlockLink*>& seen) {
        if (!ref.block) return;
        for (size_t i = 1; i < ref.block->links.size(); ++i) {
            const EndlessBlockLink* link = ref.block->links[i].Get();
            if (!link || !seen.insert(link).second) continue;
            Context c;
            c.link = link;
            c.file = ref.asset.empty() ? CONFIG_FILE : TemplateFile(ref.asset);
            c.pointer = ref.asset.empty() ? ref.pointer : ComponentPointer(ref.asset, link, "EndlessBlockLink");
            // The pointer goes to the list that decides, the white list before the black one.
            // CheckLists chooses in the same order and appends an index to this pointer, so the
            // two must stay in step.
            if (!link->whiteList.empty())
                c.pointer += "/fields/whiteList";
            else if (!link->blackList.empty())
                c.pointer += "/fields/blackList";
            c.where = fmt::format("after exit '{}' of {}", link->gameObject()->name(), ref.asset);
            out.push_back(std::move(c));
        }
    }

    // The choices for ambient `amb` are made at a run's start (no link), after its own blocks and
    // its opening block, and, while the ambient changes, after the last block of the ambient being
    // left and after that ambient's closing block: any ambient of the world may be the one left.
    std::vector<Context> ContextsFor(const Ambient& amb, const std::vector<Ambient>& all) {
        std::vector<Context> out;
        std::set<const EndlessBlockLink*> seen;
        Context none;
        none.file = CONFIG_FILE;
        none.pointer = amb.pointer + "/blocks";
        none.where = "at the start of a run";
        // The context without a link comes first and stands for a choice that no exit restricts.
        out.push_back(none);
        for (const BlockRef& ref : amb.blocks) AddExits(ref, out, seen);
        AddExits(amb.start, out, seen);
        for (const Ambient& other : all) {
            for (const BlockRef& ref : other.blocks) AddExits(ref, out, seen);
            AddExits(other.end, out, seen);
        }
        return out;
    }

    // The lists match by id: a block the world does not stream has an id from another world (or
    // none), and could stand for whichever of this world's blocks has that id.
    void CheckLists(const std::vector<Ambient>& ambients) {
        // Blocks that are only a start or end block are not put in here, since they have no id
        // from the world's list.
        std::set<const EndlessBlock*> streamed;
        for (const Ambient& a : ambients)
            for (const BlockRef& r : a.blocks)
                if (r.block) streamed.insert(r.block);
        std::vector<Context> exits;
        std::set<const EndlessBlockLink*> seen;
        for (const Ambient& a : ambients) {
            for (const BlockRef& r : a.blocks) AddExits(r, exits, seen);
            AddExits(a.start, exits, seen);
            AddExits(a.end, exits, seen);
        }
        for (const Context& c : exits) {
            // Both lists empty leaves the loop below nothing to do, so the pointer without a list
            // name is never given an index.
            const auto& list = !c.link->whiteList.empty() ? c.link->whiteList : c.link->blackList;
            for (size_t i = 0; i < list.size(); ++i) {
                const EndlessBlock* b = list[i].Get();
                if (!b)
                    Add(c.file, fmt::format("{}/{}", c.pointer, i), "the listed block is missing");
                else if (!streamed.count(b))
                    Add(c.file, fmt::format("{}/{}", c.pointer, i),
                        fmt::format("the list names {}, which {} does not stream: lists match by id, so it would "
                                    "stand for whichever block has its id",
                                    b->gameObject()->name(), _worldLabel));
            }
        }
    }

    // One block is enough, because the streamer needs only something to pick. Missing blocks are
    // passed over but still use up their id.
    bool AnyEligible(const Ambient& amb, int difficulty, bool relax, const EndlessBlockLink* link) const {
        for (size_t i = 0; i < amb.blocks.size(); ++i) {
            const EndlessBlock* b = amb.blocks[i].block;
            if (b && Eligible(*b, amb.minId + static_cast<int>(i), difficulty, relax, amb, link)) return true;
        }
        return false;
    }

    void CheckEligibility(const Ambient& amb, const std::vector<Ambient>& all) {
        if (amb.blocks.empty()) return;
        const std::string label = fmt::format("ambient {} of {}", AmbientName(amb.index), _worldLabel);
        for (const Context& c : ContextsFor(amb, all)) {
            // Tries each difficulty from 0 to 100 and gathers the failures, so one problem such as
            // "difficulties 0 to 19" takes the place of twenty.
            std::vector<int> none;
            for (int d = 0; d <= MAX_DIFFICULTY; ++d)
                if (!AnyEligible(amb, d, false, c.link)) none.push_back(d);
            if (!none.empty())
                Add(c.file, c.pointer,
                    fmt::format("{} no block of {} may come at difficult{} {}", c.where, label,
                                none.size() == 1 ? "y" : "ies", Ranges(none)));
            // The relax stretch is tried once at difficulty 0, as CheckCaches also does.
            if (!AnyEligible(amb, 0, true, c.link))
                Add(c.file, c.pointer, fmt::format("{} no block of {} may come in a relax stretch", c.where, label));
        }
    }

    // A block's cache runs dry when the streamer can have more of its instances on the road at once
    // than it made up front. Each pick takes one of the first randomSetSize entries the tests pass
    // (one more per entry an exit's lists refuse) and moves it to the back of the selection list,
    // so an entry comes back at the earliest after (eligible entries - set size - refused + 1)
    // picks; and no more blocks of an ambient are on the road than fit into the look-ahead, the
    // distance kept behind and the longest block, counted in its shortest blocks.
    void CheckCaches(const Ambient& amb, const std::vector<Ambient>& all, int randomSetSize) {
        // Taken over the whole world with the start and end blocks, as a block of the ambient
        // being left can still lie on the road while this one's blocks come.
        float longest = 0.0f;
        for (const Ambient& a : all) {
            for (const BlockRef& r : a.blocks) longest = std::max(longest, r.length);
            longest = std::max({longest, a.start.length, a.end.length});
        }
        float shortest = 0.0f;
        // 0 means none found yet. Blocks without length are left out, because the division below
        // cannot take them and they have been reported by CheckBlock.
        for (const BlockRef& r : amb.blocks)
            if (r.block && r.shortest > 0.0f) shortest = shortest > 0.0f ? std::min(shortest, r.shortest) : r.shortest;
        if (shortest <= 0.0f) return;
        // With a longest block of 50 m and a shortest of 50 m, (250 + 10 + 2.5 + 50) / 50 is 6.25,
        // rounded down to 6, plus one for a block only partly inside: 7 on the road at once.
        const int onRoad =
            static_cast<int>(std::floor((LOOK_AHEAD + DELETION_DISTANCE + FRAME_STEP + longest) / shortest)) + 1;
        const std::vector<Context> contexts = ContextsFor(amb, all);
        std::vector<int> needed(amb.blocks.size(), 0);
        // Passes 0 to 100 are the difficulties and pass 101 is the relax stretch. The needed count
        // keeps the highest value over the passes, as a cache has to do for the worst of them.
        for (int s = 0; s <= MAX_DIFFICULTY + 1; ++s) {
            const bool relax = s > MAX_DIFFICULTY;
            const int d = relax ? 0 : s;
            int entries = 0;
            for (size_t i = 0; i < amb.blocks.size(); ++i)
                if (const EndlessBlock* b = amb.blocks[i].block;
                    b && Eligible(*b, amb.minId + static_cast<int>(i), d, relax, amb, nullptr))
                    entries += Entries(*b);
            // Finds the exit whose lists turn down the most entries that would otherwise be
            // eligible. Only one exit acts on a pick, so the worst counts and not the sum.
            int refused = 0;
            for (const Context& c : contexts) {
                int r = 0;
                for (size_t i = 0; i < amb.blocks.size(); ++i) {
                    const EndlessBlock* b = amb.blocks[i].block;
                    const int id = amb.minId + static_cast<int>(i);
                    if (b && Eligible(*b, id, d, relax, amb, nullptr) && !PassesLink(c.link, id)) r += Entries(*b);
                }
                refused = std::max(refused, r);
            }
            // Three blocks of 5 entries make 15; with a set size of 2 and 5 refused, the gap is 15
            // - 2 - 5 + 1 = 9 picks before an entry can come back.
            const int gap = entries - randomSetSize - refused + 1;
            for (size_t i = 0; i < amb.blocks.size(); ++i) {
                const EndlessBlock* b = amb.blocks[i].block;
                if (!b || !Eligible(*b, amb.minId + static_cast<int>(i), d, relax, amb, nullptr)) continue;
                // The division rounds up: with 7 on the road and a gap of 9, (7 + 9 - 1) / 9 is 1,
                // so a block with 5 entries can be there 5 times. With a gap of 3 it would be 3
                // times 5, cut to 7. A gap below 1 lets the same entry come at once again, so the
                // whole road could be this block.
                const int most = gap >= 1 ? std::min(onRoad, Entries(*b) * ((onRoad + gap - 1) / gap)) : onRoad;
                needed[i] = std::max(needed[i], most);
            }
        }
        for (size_t i = 0; i < amb.blocks.size(); ++i) {
            const BlockRef& r = amb.blocks[i];
            if (!r.block || needed[i] <= Instances(*r.block)) continue;
            Add(CONFIG_FILE, r.pointer,
                fmt::format(
                    "{} can be on the road {} times at once but its cache makes {} (cacheSize {}, frequency {}): "
                    "the streamer would make instances during the race",
                    r.asset, needed[i], Instances(*r.block), static_cast<int>(r.block->cacheSize),
                    static_cast<int>(r.block->frequency)));
        }
    }

    // ---- procedural art ----

    void CheckArt() {
        // Makes each registered piece of art by name. These have no file, so the problem gets
        // "art:" and the name in place of a path.
        for (const std::string& name : engine::ArtRegistry::Names()) {
            std::string problem;
            engine::Object* made = engine::ArtRegistry::Get(name, &problem);
            if (!made) {
                Add("art:" + name, "", problem);
                continue;
            }
            // Art of another type than a mesh is done once it could be made; only meshes have a
            // further test.
            if (const auto* mesh = dynamic_cast<const engine::Mesh*>(made); mesh && !mesh->IsValid(&problem))
                Add("art:" + name, "", "the mesh is broken: " + problem);
        }
    }

    ValidationReport& _report;
    Configurations _config;
    nlohmann::json _configJson;
    std::map<std::string, nlohmann::json> _templateJson;
    std::set<EndlessBlock*> _distinctBlocks;
    std::set<const EndlessBlock*> _checkedBlocks;
    std::set<std::string> _seen;
    std::string _worldLabel;
};

}  // namespace

ValidationReport ValidateContent(const std::string& assets) {
    ValidationReport report;
    engine::AssetPaths::SetRoot(assets);
    // Clears out what an earlier root may have left, so that the templates checked come from this
    // folder. The root itself stays set after the call.
    engine::ContentLibrary::Clear();
    const bool wasMuted = engine::Log::ConsoleMuted();
    // The problems go back to the caller in the report, so the console is kept quiet meanwhile;
    // the setting found before is put back at the end.
    engine::Log::SetConsoleMuted(true);
    {
        // The runtime is made before anything is loaded and lasts until the library has been
        // cleared. The validator is a temporary that ends with its statement, so its block
        // pointers are gone by the time of the clearing.
        engine::Runtime runtime(std::make_unique<engine::ManualClock>());
        Validator(report).Run();
        engine::ContentLibrary::Clear();
    }
    engine::Log::SetConsoleMuted(wasMuted);
    return report;
}

// Problems go to standard error, one a line with the count last, and give 2, the status
// RunHeadless also has for broken content. Clean content gives one line on standard output and 0.
int RunValidate(const ValidateOptions& options) {
    const ValidationReport report = ValidateContent(options.assets);
    if (!report.problems.empty()) {
        for (const ContentError& e : report.problems) std::fprintf(stderr, "%s\n", e.Text().c_str());
        std::fprintf(stderr, "content has %zu problem%s\n", report.problems.size(),
                     report.problems.size() == 1 ? "" : "s");
        return 2;
    }
    std::printf("content OK: %d world%s, %d ambient%s, %d block%s\n", report.worlds, report.worlds == 1 ? "" : "s",
                report.ambients, report.ambients == 1 ? "" : "s", report.blocks, report.blocks == 1 ? "" : "s");
    return 0;
}
