/*
 * Puts finished runs on disk and reads them back. Keep encodes a run once, writes the bytes as the
 * next numbered recent file, writes them again as the best file when the run beats the stored one,
 * and only then deletes old recents. Recent rebuilds its list from the folder at each call, so the
 * file names themselves carry the numbering and the age. Both writes go through WriteAtomically,
 * whose temporary names fail RecentNumber's suffix test and so don't show up among the recents.
 */
#include "game/replay/ReplayLibrary.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/prefs/ProfilePath.h"
#include "game/replay/ReplayCodec.h"

namespace game {

namespace fs = std::filesystem;

namespace {

constexpr const char* RECENT_PREFIX = "run-";
constexpr const char* SUFFIX = ".replay";
// Where every profile of a folder kept its replays before each had its own.
constexpr const char* SHARED_FOLDER = "replays";

// The number of "run-000042.replay"; -1 for any other name.
int64_t RecentNumber(const std::string& name) {
    const size_t prefix = std::strlen(RECENT_PREFIX);
    const size_t suffix = std::strlen(SUFFIX);
    // A name must be longer than prefix and suffix together: "run-.replay" has 11 characters,
    // exactly 4 + 7, and is turned away for having no number.
    if (name.size() <= prefix + suffix || name.rfind(RECENT_PREFIX, 0) != 0 ||
        name.compare(name.size() - suffix, suffix, SUFFIX) != 0)
        return -1;
    const std::string digits = name.substr(prefix, name.size() - prefix - suffix);
    // At most twelve digits keeps stoll from throwing on overflow. The digit test stops signs and
    // spaces, which stoll would accept: "run--5.replay" gives -1 here, not -5.
    if (digits.empty() || digits.size() > 12 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoll(digits);
}

// Strict: a run that equals the best in both score and distance is not better, so the earlier one
// keeps its place.
bool Better(const Replay::Summary& a, const Replay::Summary& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.distance > b.distance;
}

}  // namespace

// These words become part of the best files' names through BestPath, so changing one leaves the
// files already kept under the old name unfound.
const char* ReplayModeName(GameMode mode) {
    switch (mode) {
        case GameMode::Single:
            return "Single";
        case GameMode::Double:
            return "Double";
        case GameMode::TimeTrial:
            return "TimeTrial";
        case GameMode::FreeRide:
            return "FreeRide";
        case GameMode::Multi:
            return "Multi";
    }
    return "Unknown";
}

std::string ReplayLibrary::FolderNameOf(const std::string& profilePath) {
    if (profilePath.empty()) return {};
    const fs::path profile(profilePath);
    // stem drops only the last extension: "a/my.save.db" gives "a/my.save.replays".
    return (profile.parent_path() / (profile.stem().string() + ".replays")).string();
}

std::string ReplayLibrary::FolderOf(const std::string& profilePath) {
    const std::string folder = FolderNameOf(profilePath);
    if (folder.empty()) return folder;
    const std::string defaultProfile = engine::ProfilePath::DefaultPath();
    // Both paths are compared as normalised text, so "a/./profile.db" equals "a/profile.db";
    // symbolic links are not followed.
    if (defaultProfile.empty() ||
        fs::path(profilePath).lexically_normal() != fs::path(defaultProfile).lexically_normal())
        return folder;
    const fs::path shared = fs::path(profilePath).parent_path() / SHARED_FOLDER;
    std::error_code ec;
    // The move is made only while the profile has no folder of its own, so later calls find that
    // folder and return here.
    if (fs::exists(folder, ec) || !fs::is_directory(shared, ec)) return folder;
    fs::rename(shared, folder, ec);
    if (ec) engine::Log::Warningf("The replays in {} stay there: {}", shared.string(), ec.message());
    return folder;
}

bool ReplayLibrary::Load(const std::string& path, Replay& out, std::string& problem) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        problem = fmt::format("{}: {}", path, std::strerror(errno));
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[1 << 16];
    // fread gives 0 both at the end and on an error, so ferror has to tell them apart, and before
    // fclose ends the stream. A file of 70,000 bytes comes in as 65,536, then 4,464, then 0.
    for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), f)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        problem = fmt::format("{}: could not be read", path);
        return false;
    }
    if (!ReplayCodec::Decode(bytes, out, problem)) {
        problem = path + ": " + problem;
        return false;
    }
    return true;
}

bool ReplayLibrary::WriteAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& problem) {
    // The process id keeps two running games from writing the same temporary file. It lies beside
    // the target because a rename replaces a file in one step only within one file system.
    const std::string temporary = fmt::format("{}.tmp-{}", path, static_cast<long>(::getpid()));
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        problem = fmt::format("{}: {}", temporary, std::strerror(errno));
        return false;
    }
    // Each call stands before "&& ok", so a failed step doesn't skip the later ones and the file
    // is closed in every case.
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    // fflush hands the C library's buffer to the system and fsync hands that to the disk, so they
    // must run in this order. Both come before the rename, or a power cut could leave the final
    // name on a file without its data.
    ok = ::fsync(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) fs::rename(temporary, path, ec);
    if (!ok || ec) {
        // ec is set only when the rename failed. Its message is taken before remove uses ec again.
        problem = fmt::format("{}: {}", path, ec ? ec.message() : std::string("could not be written"));
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

std::vector<std::string> ReplayLibrary::Recent() const {
    std::vector<std::pair<int64_t, std::string>> found;
    std::error_code ec;
    // The error_code forms end the loop instead of throwing, so a folder that doesn't exist yet
    // gives an empty list.
    for (fs::directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec)) {
        const int64_t n = RecentNumber(it->path().filename().string());
        if (n >= 0) found.emplace_back(n, it->path().string());
    }
    // Sorts by number, not by name: as text "run-1000000" would come before "run-999999".
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& [n, path] : found) out.push_back(std::move(path));
    return out;
}

std::string ReplayLibrary::BestPath(GameMode mode, int32_t world) const {
    return (fs::path(_folder) / fmt::format("best-{}-{}{}", ReplayModeName(mode), world, SUFFIX)).string();
}

std::optional<Replay> ReplayLibrary::Best(GameMode mode, int32_t world) const {
    Replay best;
    std::string problem;
    // A missing file and one that doesn't decode look the same to the caller. Keep then takes the
    // new run as the best and writes over it.
    if (!fs::exists(BestPath(mode, world)) || !Load(BestPath(mode, world), best, problem)) return std::nullopt;
    return best;
}

std::string ReplayLibrary::Keep(const Replay& replay, std::string& problem) {
    std::error_code ec;
    fs::create_directories(_folder, ec);
    if (ec) {
        problem = fmt::format("{}: {}", _folder, ec.message());
        return {};
    }
    const std::vector<std::string> recent = Recent();
    // Counts on from the highest number, not from how many files there are: with runs 5 to 24
    // kept, the next is 25.
    const int64_t next = recent.empty() ? 1 : RecentNumber(fs::path(recent.back()).filename().string()) + 1;
    const std::string path = (fs::path(_folder) / fmt::format("{}{:06}{}", RECENT_PREFIX, next, SUFFIX)).string();
    const std::vector<uint8_t> bytes = ReplayCodec::Encode(replay);
    if (!WriteAtomically(path, bytes, problem)) return {};

    const std::optional<Replay> best = Best(replay.mode, replay.world);
    if (!best || Better(replay.summary, best->summary)) {
        if (!WriteAtomically(BestPath(replay.mode, replay.world), bytes, problem)) return {};
    }
    // The oldest go once the new one is safely written.
    const std::vector<std::string> now = Recent();
    // Adding on the left avoids size() - KEEP_RECENT, which would wrap round with fewer than 20
    // files. With 21 only the first, the oldest, goes.
    for (size_t i = 0; i + KEEP_RECENT < now.size(); ++i) fs::remove(now[i], ec);
    return path;
}

}  // namespace game
