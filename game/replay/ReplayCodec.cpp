/*
 * Turns a Replay into a compact byte file and back. Encode writes the body through Writer, then
 * puts a header with magic, format, body size and checksum in front. Decode checks that header
 * first and then reads the body through Reader in the same order, skipping the blocks an older
 * format lacks. The two functions must change together: the body has no field tags, so a field
 * added, dropped or moved on one side shifts everything after it. Lists ordered by frame store the
 * difference from the entry before, which keeps their numbers short.
 */
#include "game/replay/ReplayCodec.h"

#include <bit>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "engine/core/StateHasher.h"

namespace game {

namespace {

using Event = engine::InputState::Event;

// Appends values to a byte buffer. Fixed-width numbers go lowest byte first whatever the machine's
// own order, so files can move between platforms.
class Writer {
public:
    void Byte(uint8_t b) { out.push_back(b); }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Seven bits a byte, lowest group first, with the top bit set while more follow: 300 becomes
    // AC 02, and anything below 128 takes one byte.
    void Var(uint64_t v) {
        while (v >= 0x80) {
            Byte(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        Byte(static_cast<uint8_t>(v));
    }
    // Moves the sign to the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3. A plain cast would make -1 take ten bytes.
    void SVar(int64_t v) { Var((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
    // Floats go by their bit pattern, so they come back exactly as they were.
    void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
    void F64(double v) { U64(std::bit_cast<uint64_t>(v)); }
    void Text(const std::string& s) {
        Var(s.size());
        out.insert(out.end(), s.begin(), s.end());
    }
    std::vector<uint8_t> out;
};

// Every read checks the bounds; the first failure sticks and names the byte it happened at.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : _p(data), _size(size) {}
    bool ok() const { return _problem.empty(); }
    const std::string& problem() const { return _problem; }
    bool AtEnd() const { return _at == _size; }
    void Fail(const std::string& what) {
        // The body reader starts after the header, so adding HEADER_BYTES gives the position in
        // the whole file.
        if (_problem.empty()) _problem = fmt::format("{} at byte {}", what, _at + ReplayCodec::HEADER_BYTES);
    }
    uint8_t Byte() {
        if (_at >= _size) {
            // Returns 0 and does not move on, so callers may keep reading and test ok() later. A
            // zero also ends the loop in Var.
            Fail("ends early");
            return 0;
        }
        return _p[_at++];
    }
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
        return v;
    }
    uint64_t U64() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(Byte()) << (8 * i);
        return v;
    }
    uint64_t Var() {
        uint64_t v = 0;
        // Ten groups of seven bits cover 64 bits; a tenth byte that still announces another is
        // refused.
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = Byte();
            v |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        Fail("has an over-long number");
        return 0;
    }
    int64_t SVar() {
        const uint64_t v = Var();
        // Undoes the writer's folding: 3 gives 1 ^ -1, which is -2.
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }
    float F32() { return std::bit_cast<float>(U32()); }
    double F64() { return std::bit_cast<double>(U64()); }
    // A count of items of at least `minBytes` each: never more than the bytes left could hold.
    size_t Count(size_t minBytes, const char* what) {
        const uint64_t n = Var();
        if (!ok()) return 0;
        // Dividing the bytes left avoids the overflow that n * minBytes could have. With 40 bytes
        // left and 20 a item, a count of 3 is refused. This bound is what lets Decode reserve
        // memory from a count in the file.
        if (n > (_size - _at) / (minBytes ? minBytes : 1)) {
            Fail(fmt::format("claims {} {} that cannot fit", n, what));
            return 0;
        }
        return static_cast<size_t>(n);
    }
    std::string Text() {
        // Count has already made sure that n bytes are left, so the copy below stays inside the
        // buffer.
        const size_t n = Count(1, "text bytes");
        if (!ok()) return {};
        std::string s(reinterpret_cast<const char*>(_p + _at), n);
        _at += n;
        return s;
    }

private:
    const uint8_t* _p;
    size_t _size;
    size_t _at = 0;
    std::string _problem;
};

constexpr int64_t MM = 1000;

// Widened to double before scaling and rounded to the nearest, so 1.2346 m becomes 1235.
int64_t ToMillimetres(float metres) { return std::llround(static_cast<double>(metres) * MM); }

// At least 19 bytes: four single bytes for type, flags, code and device, less none, plus four
// floats.
void WriteEvent(Writer& w, const Event& e) {
    w.Byte(static_cast<uint8_t>(e.type));
    w.Byte(static_cast<uint8_t>((e.flag ? 1 : 0) | (e.fromTouch ? 2 : 0)));
    w.SVar(e.code);
    w.SVar(e.device);
    w.F32(e.vector.x), w.F32(e.vector.y), w.F32(e.vector.z);
    w.F32(e.value);
}

bool ReadEvent(Reader& r, Event& e) {
    const uint8_t type = r.Byte();
    // Checked before the cast, so that e.type holds only known kinds.
    if (type > static_cast<uint8_t>(Event::Type::Acceleration)) {
        r.Fail(fmt::format("has an input event of unknown kind {}", type));
        return false;
    }
    e.type = static_cast<Event::Type>(type);
    const uint8_t flags = r.Byte();
    e.flag = (flags & 1) != 0;
    e.fromTouch = (flags & 2) != 0;
    e.code = static_cast<int32_t>(r.SVar());
    e.device = r.SVar();
    e.vector.x = r.F32(), e.vector.y = r.F32(), e.vector.z = r.F32();
    e.value = r.F32();
    return r.ok();
}

}  // namespace

// Writes the newest format, whatever the replay was read from. The lists must be in frame order,
// since only steps forward can be stored.
std::vector<uint8_t> ReplayCodec::Encode(const Replay& replay) {
    Writer w;
    w.U64(replay.contentVersion);
    w.U32(replay.seed);
    w.SVar(static_cast<int32_t>(replay.mode));
    w.SVar(replay.world);
    w.SVar(replay.car);
    w.F64(replay.frameSeconds);
    w.F64(replay.seconds);
    w.SVar(replay.maxFrames);
    w.SVar(replay.resurrections);
    w.SVar(replay.screenWidth);
    w.SVar(replay.screenHeight);
    // From here to the quality level is the block that Decode expects from format 2 on.
    w.Byte(static_cast<uint8_t>(replay.flow));
    w.SVar(replay.bet);
    w.Byte(static_cast<uint8_t>(replay.watched));
    w.SVar(replay.quality);
    w.Var(replay.profile.size());
    for (const Replay::ProfileValue& v : replay.profile) {
        w.Text(v.key);
        w.Byte(static_cast<uint8_t>(v.type));
        // Only the value that the type names is stored; the other two come back as their defaults.
        if (v.type == Replay::ProfileValue::Type::Int) w.SVar(v.intValue);
        else if (v.type == Replay::ProfileValue::Type::Float) w.F32(v.floatValue);
        else w.Text(v.text);
    }

    w.Var(replay.frames);
    w.Var(replay.input.size());
    uint32_t frame = 0;
    for (const Replay::InputEvent& e : replay.input) {
        // Events at frames 100, 100 and 103 are stored as 100, 0 and 3. A frame lower than the one
        // before would wrap round to a huge step, which Decode refuses as beyond the run's end.
        w.Var(e.frame - frame);
        frame = e.frame;
        WriteEvent(w, e.event);
    }
    w.Var(replay.frameMicros.size());
    for (uint64_t step : replay.frameMicros) w.Var(step);
    w.Var(replay.screens.size());
    // Each list counts its steps from frame 0 again, here and in Decode.
    frame = 0;
    for (const Replay::ScreenChange& c : replay.screens) {
        w.Var(c.frame - frame);
        frame = c.frame;
        w.SVar(c.width), w.SVar(c.height), w.F32(c.dpi);
    }
    w.Var(replay.notices.size());
    frame = 0;
    for (const Replay::Notice& n : replay.notices) {
        w.Var(n.frame - frame);
        frame = n.frame;
        w.Byte(static_cast<uint8_t>((n.pause ? 1 : 0) | (n.value ? 2 : 0)));
    }
    w.Var(replay.pointers.size());
    frame = 0;
    for (const Replay::PointerEvent& p : replay.pointers) {
        w.Var(p.frame - frame);
        frame = p.frame;
        // 0xFF stands in the kind's place for a routing request, and neither pointer nor
        // coordinates follow it.
        w.Byte(p.routeNow ? 0xFF : static_cast<uint8_t>(p.kind));
        if (p.routeNow) continue;
        w.SVar(p.pointer);
        w.F32(p.x), w.F32(p.y), w.F32(p.scrollX), w.F32(p.scrollY);
    }
    w.Var(replay.raceStart);
    w.Var(replay.raceEnd);
    w.Byte(replay.opening.garage ? 1 : 0);
    w.SVar(static_cast<int32_t>(replay.opening.mode));
    w.SVar(replay.opening.world);
    w.SVar(replay.opening.car);
    w.SVar(replay.opening.bet);
    w.Var(replay.checkpoints.size());
    frame = 0;
    for (const Replay::Checkpoint& c : replay.checkpoints) {
        w.Var(c.frame - frame);
        frame = c.frame;
        w.U64(c.hash);
    }

    w.Var(replay.trackStart);
    w.Var(replay.track.size());
    // Differences are taken between rounded positions, not rounded themselves, so errors do not
    // add up along the path. x values of 1.0004 and 1.0008 m become 1000 and 1001 mm and are
    // stored as 1000 and 1.
    int64_t last[3] = {0, 0, 0};
    for (const engine::Vector3& p : replay.track) {
        const int64_t now[3] = {ToMillimetres(p.x), ToMillimetres(p.y), ToMillimetres(p.z)};
        for (int i = 0; i < 3; ++i) {
            w.SVar(now[i] - last[i]);
            last[i] = now[i];
        }
    }

    const Replay::Summary& s = replay.summary;
    w.F32(s.distance);
    w.SVar(s.score), w.SVar(s.coins), w.SVar(s.overtakes), w.SVar(s.health), w.SVar(s.checkpoints), w.SVar(s.hits);
    w.F64(s.raceSeconds);
    w.SVar(s.end);
    w.U64(replay.finalHash);

    // The checksum covers the body alone, so it can be worked out before the header that carries
    // it.
    engine::StateHasher check;
    check.Bytes(w.out.data(), w.out.size());
    std::vector<uint8_t> file(MAGIC, MAGIC + sizeof(MAGIC));
    Writer head;
    head.U32(FORMAT);
    head.U32(static_cast<uint32_t>(w.out.size()));
    head.U64(check.Value());
    file.insert(file.end(), head.out.begin(), head.out.end());
    file.insert(file.end(), w.out.begin(), w.out.end());
    return file;
}

bool ReplayCodec::Decode(const std::vector<uint8_t>& bytes, Replay& out, std::string& problem) {
    // The length is tested first, as memcmp would otherwise read past a shorter buffer.
    if (bytes.size() < sizeof(MAGIC) || std::memcmp(bytes.data(), MAGIC, sizeof(MAGIC)) != 0) {
        problem = "not a replay file";
        return false;
    }
    if (bytes.size() < HEADER_BYTES) {
        problem = fmt::format("the replay is cut short: {} bytes, not even its header", bytes.size());
        return false;
    }
    Reader head(bytes.data() + sizeof(MAGIC), HEADER_BYTES - sizeof(MAGIC));
    const uint32_t format = head.U32();
    const uint32_t size = head.U32();
    const uint64_t checksum = head.U64();
    if (format < OLDEST_FORMAT || format > FORMAT) {
        problem = fmt::format("the replay has format {}; this game reads formats {} to {}", format, OLDEST_FORMAT, FORMAT);
        return false;
    }
    // HEADER_BYTES is known to fit by now, so the subtraction cannot wrap. Together with the next
    // test it makes the body exactly `size` bytes long before the checksum reads it.
    if (bytes.size() - HEADER_BYTES < size) {
        problem = fmt::format("the replay is cut short: {} of its {} bytes", bytes.size(), size + HEADER_BYTES);
        return false;
    }
    if (bytes.size() - HEADER_BYTES > size) {
        problem = fmt::format("the replay has {} bytes after its end", bytes.size() - HEADER_BYTES - size);
        return false;
    }
    engine::StateHasher check;
    check.Bytes(bytes.data() + HEADER_BYTES, size);
    if (check.Value() != checksum) {
        problem = "the replay is damaged: its contents do not match their checksum";
        return false;
    }

    // Fills a local replay, so `out` keeps its old contents when anything fails.
    Replay r;
    Reader in(bytes.data() + HEADER_BYTES, size);
    r.contentVersion = in.U64();
    r.seed = in.U32();
    const int64_t mode = in.SVar();
    // Compared at full width, as a cast to the enum first could turn a wrong number into a valid
    // mode.
    if (mode < 0 || mode > static_cast<int64_t>(GameMode::Multi)) in.Fail(fmt::format("names mode {}", mode));
    r.mode = static_cast<GameMode>(mode);
    r.world = static_cast<int32_t>(in.SVar());
    r.car = static_cast<int32_t>(in.SVar());
    r.frameSeconds = in.F64();
    // Written as a negation so that NaN, which fails every comparison, is refused as well.
    if (in.ok() && !(r.frameSeconds > 0.0 && r.frameSeconds <= 1.0))
        in.Fail(fmt::format("has a frame time of {} s", r.frameSeconds));
    r.seconds = in.F64();
    r.maxFrames = in.SVar();
    r.resurrections = static_cast<int32_t>(in.SVar());
    r.screenWidth = static_cast<int32_t>(in.SVar());
    r.screenHeight = static_cast<int32_t>(in.SVar());
    // Format 1 has none of these, so the replay keeps its defaults: led by the runner, bet 0, no
    // results button and quality -1.
    if (format >= 2) {
        const uint8_t flow = in.Byte();
        if (flow > static_cast<uint8_t>(Replay::Flow::Menus)) in.Fail(fmt::format("names who led the run as {}", flow));
        r.flow = static_cast<Replay::Flow>(flow);
        r.bet = static_cast<int32_t>(in.SVar());
        const uint8_t watched = in.Byte();
        if (watched > static_cast<uint8_t>(ReplayWatch::View::LastHit))
            in.Fail(fmt::format("names a results button {}", watched));
        r.watched = static_cast<ReplayWatch::View>(watched);
        r.quality = static_cast<int32_t>(in.SVar());
    }
    // The smallest entry is 3 bytes: an empty key's length, the type and a one-byte value.
    const size_t values = in.Count(3, "profile values");
    for (size_t i = 0; i < values && in.ok(); ++i) {
        Replay::ProfileValue v;
        v.key = in.Text();
        const uint8_t type = in.Byte();
        if (type > 2) in.Fail(fmt::format("has a profile value of unknown type {}", type));
        v.type = static_cast<Replay::ProfileValue::Type>(type);
        if (v.type == Replay::ProfileValue::Type::Int) v.intValue = static_cast<int32_t>(in.SVar());
        else if (v.type == Replay::ProfileValue::Type::Float) v.floatValue = in.F32();
        else v.text = in.Text();
        r.profile.push_back(std::move(v));
    }

    r.frames = static_cast<uint32_t>(in.Var());
    const size_t events = in.Count(20, "input events");
    r.input.reserve(events);
    // Summed in 64 bits, so a step that passes the 32-bit range still shows up as larger than
    // r.frames.
    uint64_t frame = 0;
    for (size_t i = 0; i < events && in.ok(); ++i) {
        frame += in.Var();
        Replay::InputEvent e;
        e.frame = static_cast<uint32_t>(frame);
        if (ReadEvent(in, e.event)) r.input.push_back(e);
    }
    // The frames were stored in rising order, so testing the last sum covers those before it.
    if (in.ok() && frame > r.frames) in.Fail(fmt::format("has input for frame {} of a {}-frame run", frame, r.frames));
    if (format >= 2) {
        const size_t steps = in.Count(1, "frame steps");
        // Either no steps, for a run on the fixed clock, or exactly one for each frame.
        if (in.ok() && steps != 0 && steps != r.frames)
            in.Fail(fmt::format("has {} frame steps for a {}-frame run", steps, r.frames));
        r.frameMicros.reserve(steps);
        for (size_t i = 0; i < steps && in.ok(); ++i) r.frameMicros.push_back(in.Var());
        // One byte each for frame step, width and height, and four for the density.
        const size_t screens = in.Count(7, "screen changes");
        r.screens.reserve(screens);
        uint64_t at = 0;
        for (size_t i = 0; i < screens && in.ok(); ++i) {
            at += in.Var();
            Replay::ScreenChange c;
            c.frame = static_cast<uint32_t>(at);
            c.width = static_cast<int32_t>(in.SVar());
            c.height = static_cast<int32_t>(in.SVar());
            c.dpi = in.F32();
            r.screens.push_back(c);
        }
        if (in.ok() && at > r.frames) in.Fail(fmt::format("has a screen change at frame {} of a {}-frame run", at, r.frames));
        const size_t notices = in.Count(2, "window notices");
        r.notices.reserve(notices);
        at = 0;
        for (size_t i = 0; i < notices && in.ok(); ++i) {
            at += in.Var();
            const uint8_t bits = in.Byte();
            if (bits > 3) in.Fail(fmt::format("has a window notice of unknown kind {}", bits));
            r.notices.push_back({static_cast<uint32_t>(at), (bits & 1) != 0, (bits & 2) != 0});
        }
        if (in.ok() && at > r.frames) in.Fail(fmt::format("has a window notice at frame {} of a {}-frame run", at, r.frames));
    }
    // Older formats keep the defaults here: no pointer events, race marks at 0 and an opening that
    // is not at the garage.
    if (format >= 3) {
        // The shortest entry is a routing request: a one-byte frame step and its 0xFF mark.
        const size_t pointers = in.Count(2, "pointer events");
        r.pointers.reserve(pointers);
        uint64_t at = 0;
        for (size_t i = 0; i < pointers && in.ok(); ++i) {
            at += in.Var();
            Replay::PointerEvent p;
            p.frame = static_cast<uint32_t>(at);
            const uint8_t kind = in.Byte();
            p.routeNow = kind == 0xFF;
            if (!p.routeNow) {
                if (kind > 4) in.Fail(fmt::format("has a pointer event of unknown kind {}", kind));
                p.kind = kind;
                p.pointer = static_cast<int32_t>(in.SVar());
                p.x = in.F32(), p.y = in.F32(), p.scrollX = in.F32(), p.scrollY = in.F32();
            }
            r.pointers.push_back(p);
        }
        if (in.ok() && at > r.frames) in.Fail(fmt::format("has a pointer event at frame {} of a {}-frame run", at, r.frames));
        r.raceStart = static_cast<uint32_t>(in.Var());
        r.raceEnd = static_cast<uint32_t>(in.Var());
        if (in.ok() && (r.raceStart > r.frames || r.raceEnd > r.frames))
            in.Fail(fmt::format("marks a race at frames {} to {} of a {}-frame run", r.raceStart, r.raceEnd, r.frames));
        const uint8_t garage = in.Byte();
        if (garage > 1) in.Fail(fmt::format("opens at an unknown place {}", garage));
        r.opening.garage = garage == 1;
        const int64_t openingMode = in.SVar();
        if (openingMode < 0 || openingMode > static_cast<int64_t>(GameMode::Multi))
            in.Fail(fmt::format("opens the garage for mode {}", openingMode));
        r.opening.mode = static_cast<GameMode>(openingMode);
        r.opening.world = static_cast<int32_t>(in.SVar());
        r.opening.car = static_cast<int32_t>(in.SVar());
        r.opening.bet = static_cast<int32_t>(in.SVar());
    }
    // A one-byte frame step and the 8-byte hash.
    const size_t checkpoints = in.Count(9, "checkpoints");
    r.checkpoints.reserve(checkpoints);
    frame = 0;
    for (size_t i = 0; i < checkpoints && in.ok(); ++i) {
        frame += in.Var();
        r.checkpoints.push_back({static_cast<uint32_t>(frame), in.U64()});
    }
    if (in.ok() && frame > r.frames) in.Fail(fmt::format("has a checkpoint at frame {} of a {}-frame run", frame, r.frames));

    r.trackStart = static_cast<uint32_t>(in.Var());
    const size_t samples = in.Count(3, "track positions");
    r.track.reserve(samples);
    int64_t last[3] = {0, 0, 0};
    for (size_t i = 0; i < samples && in.ok(); ++i) {
        // Adds each axis's step to the running position in whole millimetres; dividing only
        // afterwards keeps the sum exact. Steps of 1000 and 1 give 1.000 m and then 1.001 m.
        for (int64_t& c : last) c += in.SVar();
        r.track.emplace_back(static_cast<float>(static_cast<double>(last[0]) / MM),
                             static_cast<float>(static_cast<double>(last[1]) / MM),
                             static_cast<float>(static_cast<double>(last[2]) / MM));
    }

    Replay::Summary& s = r.summary;
    s.distance = in.F32();
    s.score = static_cast<int32_t>(in.SVar());
    s.coins = static_cast<int32_t>(in.SVar());
    s.overtakes = static_cast<int32_t>(in.SVar());
    s.health = static_cast<int32_t>(in.SVar());
    s.checkpoints = static_cast<int32_t>(in.SVar());
    s.hits = static_cast<int32_t>(in.SVar());
    s.raceSeconds = in.F64();
    s.end = static_cast<int32_t>(in.SVar());
    r.finalHash = in.U64();
    // Bytes left over mean that the fields were not read as they were written, even though the
    // checksum matched.
    if (in.ok() && !in.AtEnd()) in.Fail("has bytes after its summary");
    // One test is enough for all the reads above, because the first failure sticks and its message
    // is kept.
    if (!in.ok()) {
        problem = "the replay is damaged: it " + in.problem();
        return false;
    }
    out = std::move(r);
    return true;
}

}  // namespace game
