// The game's audio sources on the sound device, mixed by SDL_mixer: each
// source's own clip plays on a channel of its own (looping where asked) and
// one-shots take any free channel, so cues sound over each other.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/sdl/Frontend.h"

namespace engine::frontend {
namespace {

constexpr int kRate = 44100;
// Setup gives channels 0 to 7 to the sources' own clips and the other 40 to one-shot cues.
constexpr int kChannels = 48;

// Each source that plays its own clip holds one channel from its first Play until Forget. Two
// kinds of pause meet here: held_ marks the channels their source paused, paused_ is the
// listener's pause, and a source's channel is resumed only when neither applies.
class MixerAudio : public AudioOutput {
public:
    // Channels are halted before their chunks are freed, since the mixer reads a playing chunk's
    // samples. The object must go while the mixer is still open, which is why CloseAudio drops the
    // output before Mix_CloseAudio.
    ~MixerAudio() override {
        Mix_HaltChannel(-1);
        for (auto& [clip, chunk] : chunks_) {
            Mix_FreeChunk(chunk.chunk);
        }
    }

    void Play(const AudioSource& s) override {
        if (!s.clip) return;
        const int ch = ChannelOf(s);
        Mix_Chunk* c = ChunkFor(*s.clip);
        if (ch < 0 || !c) return;
        Mix_HaltChannel(ch);
        Mix_Volume(ch, Level(s, 1));
        Mix_PlayChannel(ch, c, s.loop ? -1 : 0);
        // A fresh start cancels an earlier Pause of the source. Under a paused listener the clip
        // starts paused, and as it is not held it goes on when ListenerChanged resumes.
        held_.erase(ch);
        if (paused_) Mix_Pause(ch);
    }
    void Pause(const AudioSource& s) override {
        if (auto it = own_.find(&s); it != own_.end()) {
            Mix_Pause(it->second);
            held_.insert(it->second);
        }
    }
    void Resume(const AudioSource& s) override {
        if (auto it = own_.find(&s); it != own_.end()) {
            held_.erase(it->second);
            // While the listener is paused only the hold is lifted; the sound comes back when the
            // listener resumes.
            if (!paused_) Mix_Resume(it->second);
        }
    }
    void Stop(const AudioSource& s) override {
        if (auto it = own_.find(&s); it != own_.end()) {
            Mix_HaltChannel(it->second);
            held_.erase(it->second);
        }
    }
    // A source must be forgotten before it goes away: own_ is keyed by its address, and
    // ListenerChanged reads every source in it.
    void Forget(const AudioSource& s) override {
        Stop(s);
        if (auto it = own_.find(&s); it != own_.end()) {
            free_.push_back(it->second);  // the channel goes back for the next source
            own_.erase(it);
        }
    }
    void PlayOneShot(const AudioSource& s, const AudioClip& clip, float volumeScale) override {
        Mix_Chunk* c = ChunkFor(clip);
        if (!c) return;
        const int ch = Mix_GroupAvailable(1);
        if (ch < 0) return;  // every cue channel busy: this cue is dropped, nothing else stops
        Mix_Volume(ch, Level(s, volumeScale));
        Mix_PlayChannel(ch, c, 0);
    }
    void VolumeChanged(const AudioSource& s) override {
        if (auto it = own_.find(&s); it != own_.end()) Mix_Volume(it->second, Level(s, 1));
    }
    void ListenerChanged(float volume, bool paused) override {
        listener_ = volume;
        paused_ = paused;
        for (auto& [src, ch] : own_) Mix_Volume(ch, Level(*src, 1));
        if (paused) {
            Mix_Pause(-1);
        } else {
            // Sources the game paused itself stay paused.
            for (int ch = 0; ch < kChannels; ++ch)
                if (!held_.count(ch)) Mix_Resume(ch);
        }
    }
    // A source paused by itself or by the listener counts as not playing.
    bool IsPlaying(const AudioSource& s) const override {
        auto it = own_.find(&s);
        return it != own_.end() && Mix_Playing(it->second) && !Mix_Paused(it->second);
    }

    void Setup() {
        Mix_AllocateChannels(kChannels);
        // The first channels are kept for the sources' own clips; cues use the rest.
        Mix_ReserveChannels(8);
        // Pushed from 7 down to 0, so ChannelOf, which takes from the back, hands out channel 0
        // first.
        for (int i = 0; i < 8; ++i) free_.push_back(7 - i);
        Mix_GroupChannels(8, kChannels - 1, 1);
    }

private:
    struct Chunk {
        Mix_Chunk* chunk;
        std::vector<Sint16> pcm;
    };

    int Level(const AudioSource& s, float scale) const {
        // Volume 0.5 with scale 1 and a listener at 0.5 gives 0.25, which is 32 of the mixer's 128
        // steps.
        const float v = s.mute() ? 0 : s.volume() * scale * listener_;
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }

    int ChannelOf(const AudioSource& s) {
        if (auto it = own_.find(&s); it != own_.end()) return it->second;
        if (free_.empty()) {
            Debug::LogWarning("audio: too many sources; " + s.gameObject()->name() + " stays silent");
            return -1;
        }
        const int ch = free_.back();
        free_.pop_back();
        own_[&s] = ch;
        return ch;
    }

    Mix_Chunk* ChunkFor(const AudioClip& clip) {
        if (auto it = chunks_.find(&clip); it != chunks_.end()) return it->second.chunk;
        if (clip.samples.empty() || clip.sampleRate <= 0 || clip.channels <= 0) return nullptr;
        // To the device's format: 16-bit stereo at 44.1 kHz, resampled linearly if need be.
        const size_t frames = clip.samples.size() / static_cast<size_t>(clip.channels);
        // Source frames per output frame: a 22050 Hz clip gives 0.5, so 1000 frames become 2000.
        const double step = static_cast<double>(clip.sampleRate) / kRate;
        const size_t outFrames = static_cast<size_t>(static_cast<double>(frames) / step);
        Chunk c;
        c.pcm.resize(outFrames * 2);
        for (size_t i = 0; i < outFrames; ++i) {
            const double pos = static_cast<double>(i) * step;
            // Both neighbours stop at the last frame, so the end of a clip repeats it instead of
            // reading past the samples.
            const size_t i0 = std::min(static_cast<size_t>(pos), frames - 1), i1 = std::min(i0 + 1, frames - 1);
            const float t = static_cast<float>(pos - static_cast<double>(i0));
            for (int chn = 0; chn < 2; ++chn) {
                // A mono clip feeds both sides from its channel 0; channels after the second are
                // not heard.
                const int src = std::min(chn, clip.channels - 1);
                const float a = clip.samples[i0 * clip.channels + src], b = clip.samples[i1 * clip.channels + src];
                const float v = std::clamp(a + (b - a) * t, -1.0f, 1.0f);
                c.pcm[i * 2 + chn] = static_cast<Sint16>(std::lround(v * 32767.0f));
            }
        }
        c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.pcm.data()), static_cast<Uint32>(c.pcm.size() * sizeof(Sint16)));
        if (!c.chunk) return nullptr;
        auto& stored = chunks_[&clip] = std::move(c);
        // Mix_QuickLoad_RAW keeps the pointer it is given and copies nothing, so the samples must
        // live in the map beside the chunk. The pointer is set again after the move to name the
        // stored buffer.
        stored.chunk->abuf = reinterpret_cast<Uint8*>(stored.pcm.data());
        return stored.chunk;
    }

    std::map<const AudioClip*, Chunk> chunks_;
    std::map<const AudioSource*, int> own_;
    std::vector<int> free_;
    std::set<int> held_;  // own channels paused by their source, not by the listener
    float listener_ = 1;
    bool paused_ = false;
};

bool gOpen = false;

}  // namespace

// A second call while the device is open changes nothing and returns true.
bool OpenAudio() {
    if (gOpen) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) {
        Debug::Log(std::string("audio: no sound device (") + SDL_GetError() + "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    auto out = std::make_unique<MixerAudio>();
    out->Setup();
    Audio::SetOutput(std::move(out));
    gOpen = true;
    return true;
}

void CloseAudio() {
    if (!gOpen) return;
    Audio::SetOutput(nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gOpen = false;
}

}  // namespace engine::frontend
