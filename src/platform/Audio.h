#pragma once
// Audio sources and clips. A source plays one clip (looping or not) and any
// number of one-shots over each other; the listener volume scales all sound.
// The backend behind them is swappable: the window build mixes with the audio
// device, headless runs and tests record what would be heard.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"

namespace engine {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved, -1..1
    float length() const {
        return sampleRate > 0 && channels > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate * channels) : 0;
    }
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

// Clips by name; the asset code fills it at start-up.
struct AudioLibrary {
    static AudioClipRef Add(AudioClip c);
    // The clip of that name takes these samples in place (those holding it
    // hear them); added when absent. Not while an audio device plays it.
    static AudioClipRef Fill(AudioClip c);
    static AudioClipRef Get(const std::string& name);  // null when absent
    static void Clear();
};

class AudioSource;

// What an audio backend does with the sources' requests.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void Play(const AudioSource& s) = 0;
    virtual void Pause(const AudioSource& s) = 0;
    virtual void Resume(const AudioSource& s) = 0;
    virtual void Stop(const AudioSource& s) = 0;
    virtual void PlayOneShot(const AudioSource& s, const AudioClip& clip, float volumeScale) = 0;
    virtual void VolumeChanged(const AudioSource& s) = 0;
    virtual void ListenerChanged(float volume, bool paused) = 0;
    virtual bool IsPlaying(const AudioSource& s) const = 0;
    // The source is going away: drop everything kept about it.
    virtual void Forget(const AudioSource& s) = 0;
};

// The records a recording output keeps: one per request, e.g.
// {"play", "music", "menuMusic", 1} or {"oneshot", "sfx", "click", 1}.
struct AudioRecord {
    std::string action;
    std::string source;  // the source object's name
    std::string clip;
    float volume;  // effective: source volume x scale x listener volume (0 when muted)
};

class RecordingAudio : public AudioOutput {
public:
    void Play(const AudioSource& s) override;
    void Pause(const AudioSource& s) override;
    void Resume(const AudioSource& s) override;
    void Stop(const AudioSource& s) override;
    void PlayOneShot(const AudioSource& s, const AudioClip& clip, float volumeScale) override;
    void VolumeChanged(const AudioSource& s) override;
    void ListenerChanged(float volume, bool paused) override;
    bool IsPlaying(const AudioSource& s) const override;
    void Forget(const AudioSource& s) override;
    // The sources sounding now (or paused: true), for handing over to a device.
    std::vector<std::pair<const AudioSource*, bool>> playingNow() const;

    // The oldest half goes once a long run has heard more than this.
    static constexpr std::size_t kMaxRecords = 20000;
    std::vector<AudioRecord> records;

private:
    struct Playing {
        const AudioSource* source;
        double endsAt;  // real seconds; infinite for a loop
        bool paused;
        double pausedAt;
    };
    std::vector<Playing> playing_;
};

struct Audio {
    // The output in use; a recording one until a backend installs its own.
    static AudioOutput& output();
    static void SetOutput(std::unique_ptr<AudioOutput> out);
    // The recording output, if that is the one in use.
    static RecordingAudio* recording();
};

class AudioSource : public Component {
public:
    AudioClipRef clip;
    bool loop = false;
    bool playOnAwake = false;

    float volume() const { return volume_; }
    void SetVolume(float v);
    bool mute() const { return mute_; }
    void SetMute(bool m);

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    void PlayOneShot(const AudioClipRef& c, float volumeScale = 1);
    bool isPlaying() const;

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~AudioSource() override;

private:
    float volume_ = 1;
    bool mute_ = false;
};

struct AudioListener {
    static float volume();
    static void SetVolume(float v);
    static bool pause();
    static void SetPause(bool p);
};

}  // namespace engine
