/*
 * Mirrors the engine's audio voices onto a fixed pool of OpenAL sources. Once per frame LateFrame
 * places the listener, passes each playing source and one-shot to Mirror, then releases the slots
 * that no voice claimed in that frame. Mirror finds or claims a slot, gets the clip's buffer from
 * BufferFor and restarts the OpenAL source only when the voice was started anew or the buffer
 * changed. The engine's voice decides what plays and from where; nothing is read back from OpenAL
 * into its position. A null _context means there is no output, and LateFrame and the destructor
 * then return at once.
 */
#include "desktop/audio/OpenAlOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <algorithm>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace desktop {

namespace {

ALCdevice* Device(void* p) { return static_cast<ALCdevice*>(p); }

}  // namespace

OpenAlOutput& OpenAlOutput::Install(engine::Runtime& runtime) {
    engine::AudioSystem::Install(runtime);
    // The constructor is private, so std::make_unique cannot reach it. The raw pointer is taken
    // before the move empties the unique_ptr; the reference returned lives as long as the runtime
    // keeps the system.
    auto output = std::unique_ptr<OpenAlOutput>(new OpenAlOutput());
    OpenAlOutput* raw = output.get();
    runtime.AddSystem(std::move(output));
    return *raw;
}

OpenAlOutput::OpenAlOutput() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        engine::Log::Warning("Audio: no sound device; the game runs silent");
        return;
    }
    // Left to itself the library makes 256 voices, with their mixing buffers: some 7 MB that
    // the game, which plays at most MAX_VOICES sounds at once, never uses.
    const ALCint attributes[] = {ALC_MONO_SOURCES, MAX_VOICES, ALC_STEREO_SOURCES, 2, ALC_MAX_AUXILIARY_SENDS, 0, 0};
    // The attribute list is made of name and value pairs ended by a single 0: its last 0 is the
    // end, the one before it the number of auxiliary sends.
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        engine::Log::Warning("Audio: the sound device could not be used; the game runs silent");
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return;
    }
    // The members are set only once the context is current, so after an early return above
    // _context stays null and the object is merely silent.
    _device = device;
    _context = context;
    alDistanceModel(AL_NONE);
    for (Slot& slot : _slots) {
        ALuint name = 0;
        alGenSources(1, &name);
        // A device may grant fewer sources than asked for. The slots filled so far stay usable,
        // and the loops over the pool run to _slotCount, not to MAX_VOICES.
        if (alGetError() != AL_NO_ERROR) break;
        slot.source = name;
        ++_slotCount;
    }
    _buffers.reserve(128);
}

// OpenAL does not delete a buffer that a source still holds, so the sources are stopped, emptied
// and deleted before the buffers. The context goes next and the device last.
OpenAlOutput::~OpenAlOutput() {
    if (!_context) return;
    for (int i = 0; i < _slotCount; ++i) {
        alSourceStop(_slots[i].source);
        alSourcei(_slots[i].source, AL_BUFFER, 0);
        alDeleteSources(1, &_slots[i].source);
    }
    for (Buffer& buffer : _buffers) alDeleteBuffers(1, &buffer.name);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(_context));
    alcCloseDevice(Device(_device));
}

// Counts the slots held, paused voices included.
int OpenAlOutput::ActiveVoices() const {
    int n = 0;
    for (int i = 0; i < _slotCount; ++i) n += _slots[i].inUse ? 1 : 0;
    return n;
}

// Gives the OpenAL buffer for a clip, uploading when the clip is new or its version has moved.
// Buffers are looked up by instance id and kept until the output is destroyed. A new upload can
// release the slot of the very voice being mirrored, so the caller must check inUse afterwards.
uint32_t OpenAlOutput::BufferFor(engine::AudioClip& clip) {
    const int64_t id = clip.GetInstanceID();
    auto it = std::find_if(_buffers.begin(), _buffers.end(), [id](const Buffer& b) { return b.clip == id; });
    if (it != _buffers.end() && it->version == clip.version()) return it->name;
    if (it == _buffers.end()) {
        Buffer b;
        b.clip = id;
        alGenBuffers(1, &b.name);
        _buffers.push_back(b);
        // push_back may have moved the list, so the iterator is taken afresh.
        it = _buffers.end() - 1;
    } else {
        // New data for a clip in use: the sources let go of the old upload first.
        for (int i = 0; i < _slotCount; ++i)
            if (_slots[i].inUse && _slots[i].buffer == it->name) Release(_slots[i]);
    }
    ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    if (clip.format() == engine::AudioClip::Format::Pcm16) {
        const auto& data = clip.Pcm16();
        // The size is in bytes and covers all channels: 1000 stereo frames are 2000 values, or
        // 4000 bytes.
        alBufferData(it->name, format, data.data(), static_cast<ALsizei>(data.size() * sizeof(int16_t)),
                     clip.frequency());
    } else {
        // Float clips are uploaded as 16-bit. The clamp keeps the cast in range: 1.0 becomes
        // 32767, 0.5 becomes 16383, and 1.5 is held at 32767.
        std::vector<int16_t> converted(clip.Float32().size());
        for (size_t i = 0; i < converted.size(); ++i)
            converted[i] = static_cast<int16_t>(std::clamp(clip.Float32()[i], -1.0f, 1.0f) * 32767.0f);
        alBufferData(it->name, format, converted.data(),
                     static_cast<ALsizei>(converted.size() * sizeof(int16_t)), clip.frequency());
    }
    it->version = clip.version();
    return it->name;
}

// The source is stopped first because OpenAL refuses to change the buffer of a playing one. The
// voice's outputSlot is left as it was, which is why Mirror checks the slot's owner before
// trusting that index.
void OpenAlOutput::Release(Slot& slot) {
    alSourceStop(slot.source);
    alSourcei(slot.source, AL_BUFFER, 0);
    slot.inUse = false;
    slot.voice = nullptr;
    slot.buffer = 0;
}

void OpenAlOutput::Mirror(engine::AudioVoice& voice, const engine::AudioSource& owner, float gain, bool loop,
                          int64_t frame) {
    engine::AudioClip* clip = voice.clip.Get();
    // Returning before the frame is stamped lets LateFrame release a slot this voice may still
    // hold.
    if (!clip) return;
    Slot* slot = nullptr;
    // The stored index is only a hint: the slot may have passed to another voice since, so its
    // voice pointer has to match too.
    if (voice.outputSlot >= 0 && voice.outputSlot < _slotCount && _slots[voice.outputSlot].inUse &&
        _slots[voice.outputSlot].voice == &voice) {
        slot = &_slots[voice.outputSlot];
    } else {
        for (int i = 0; i < _slotCount && !slot; ++i)
            if (!_slots[i].inUse) {
                slot = &_slots[i];
                voice.outputSlot = i;
                slot->inUse = true;
                slot->voice = &voice;
                slot->startCount = voice.startCount - 1;  // forces a start below
            }
        if (!slot) return;  // more voices than the pool: the rest stay silent
    }
    // The stamp marks the slot as wanted in this frame; without it the sweep at the end of
    // LateFrame would release it.
    slot->frame = frame;
    ALuint src = slot->source;
    uint32_t buffer = BufferFor(*clip);
    if (!slot->inUse) return;  // released by a fresh upload; picked up again next frame
    // A changed start count means a new Play or a seek. Otherwise OpenAL runs on by itself and
    // only the settings below are refreshed. Starting at voice.time lets a voice that gets a slot
    // late join where the timeline is: at 2.5 s in, it starts from 2.5 s.
    if (slot->startCount != voice.startCount || slot->buffer != buffer) {
        alSourceStop(src);
        alSourcei(src, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcef(src, AL_SEC_OFFSET, static_cast<ALfloat>(voice.time));
        alSourcePlay(src);
        slot->startCount = voice.startCount;
        slot->buffer = buffer;
    }
    alSourcei(src, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(src, AL_GAIN, gain);
    // A pitch of 0 is sent as 0.01 and one of 5 as 3.
    alSourcef(src, AL_PITCH, std::clamp(owner.pitch, 0.01f, 3.0f));
    // An OpenAL source is either placed in the world or relative to the listener, so the blend is
    // cut at 0.5. Below that the source sits at the listener's own position; the partial blend
    // still shapes the distance roll-off inside the gain.
    bool positional = owner.spatialBlend >= 0.5f;
    alSourcei(src, AL_SOURCE_RELATIVE, positional ? AL_FALSE : AL_TRUE);
    engine::Vector3 p = positional && owner.transform() ? owner.transform()->position() : engine::Vector3();
    alSource3f(src, AL_POSITION, p.x, p.y, -p.z);  // OpenAL is right-handed: our +z forward is its -z
    ALint state = 0;
    // The state is read after a possible start above, so a voice that begins while held is paused
    // in the same call. Only a paused source is resumed; one that has already run to its end is
    // not started again.
    alGetSourcei(src, AL_SOURCE_STATE, &state);
    bool hold = voice.paused || engine::AudioListener::pause;
    if (hold && state == AL_PLAYING) alSourcePause(src);
    else if (!hold && state == AL_PAUSED) alSourcePlay(src);
}

void OpenAlOutput::LateFrame() {
    if (!_context) return;
    const int64_t frame = engine::Time::frameCount();
    // Without a listener the sound is heard from the origin, facing +z with +y up.
    engine::Vector3 at;
    engine::Vector3 forward(0.0f, 0.0f, 1.0f);
    engine::Vector3 up(0.0f, 1.0f, 0.0f);
    if (engine::AudioListener* listener = engine::AudioListener::Current()) {
        engine::Transform* t = listener->transform();
        at = t->position();
        forward = t->forward();
        up = t->up();
    }
    alListener3f(AL_POSITION, at.x, at.y, -at.z);
    // Forward comes first, then up, with z negated as for positions: the default forward (0, 0, 1)
    // is sent as (0, 0, -1).
    const ALfloat orientation[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, 1.0f);  // AudioListener::volume is already in each gain

    for (engine::AudioSource* s : engine::AudioRegistry::Sources()) {
        engine::AudioVoice& v = s->voice();
        // A paused voice still counts as playing here, so it keeps its slot and can resume in
        // place.
        if (v.playing) Mirror(v, *s, s->GainAt(at), s->loop, frame);
    }
    for (engine::AudioRegistry::OneShot& o : engine::AudioRegistry::OneShots()) {
        // The owner supplies position, pitch and gain anew each frame, so a one-shot follows
        // changes to its source. Its own scale is multiplied in here because GainAt leaves it out.
        if (o.voice.playing && o.owner)
            Mirror(o.voice, *o.owner, o.owner->GainAt(at) * o.voice.volumeScale, false, frame);
    }
    // This runs after both loops, when each voice still playing has stamped its slot. It frees the
    // slots of voices that ended, stopped or lost their clip, ready for the next frame.
    for (int i = 0; i < _slotCount; ++i)
        if (_slots[i].inUse && _slots[i].frame != frame) Release(_slots[i]);
}

}  // namespace desktop
