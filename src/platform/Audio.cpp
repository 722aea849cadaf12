/*
 * Passes requests from audio sources to one replaceable output and keeps the listener's volume and
 * pause. AudioSource holds the clip and settings and calls Audio::output() for each action, so it
 * never depends on which backend is in use. The default, RecordingAudio, makes no sound: it logs
 * each request and works out from real time and clip length what would be playing. SetOutput uses
 * that knowledge to hand running sources to a new output. Outputs refer to sources by address,
 * which is why a source has itself forgotten when destroyed.
 */
#include "platform/Audio.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Registry.h"
#include "platform/Time.h"

namespace engine {
namespace {
// Created on first use, so there is an output even before a backend is installed; the reference
// lets SetOutput replace it.
std::unique_ptr<AudioOutput>& out() {
    static std::unique_ptr<AudioOutput> o = std::make_unique<RecordingAudio>();
    return o;
}
// Kept outside the outputs so that the values survive a change of output.
float gListenerVolume = 1;
bool gListenerPause = false;

float effective(const AudioSource& s, float scale) {
    // Volume 0.5, scale 0.8 and listener 0.5 give 0.2. The listener's pause is not included.
    return s.mute() ? 0 : s.volume() * scale * gListenerVolume;
}
}  // namespace

namespace {
NamedLibrary<AudioClip>& clips() {
    static NamedLibrary<AudioClip> c;
    return c;
}
}  // namespace

AudioClipRef AudioLibrary::Add(AudioClip c) { return clips().Add(std::move(c)); }
AudioClipRef AudioLibrary::Fill(AudioClip c) { return clips().Fill(std::move(c)); }
AudioClipRef AudioLibrary::Get(const std::string& name) { return clips().Find(name); }
void AudioLibrary::Clear() { clips().Clear(); }

AudioOutput& Audio::output() { return *out(); }
void Audio::SetOutput(std::unique_ptr<AudioOutput> o) {
    if (!o) o = std::make_unique<RecordingAudio>();
    // What is playing now goes on playing on the new output.
    if (auto* rec = dynamic_cast<RecordingAudio*>(out().get())) {
        // Play comes first even for a paused source, so the new output knows the source before it
        // is told to pause it. Only a recording output can list its sources; replacing another
        // kind hands nothing over.
        for (const auto& p : rec->playingNow()) {
            o->Play(*p.first);
            if (p.second) o->Pause(*p.first);
        }
    }
    // Sent before the swap, so the new output has the listener's state by the time sources can
    // reach it.
    o->ListenerChanged(gListenerVolume, gListenerPause);
    out() = std::move(o);
}
RecordingAudio* Audio::recording() { return dynamic_cast<RecordingAudio*>(out().get()); }

// ---------------------------------------------------------------- recording output

namespace {
// Long headless runs play thousands of cues: keep the recent ones only.
void capRecords(std::vector<AudioRecord>& r) {
    constexpr size_t kMax = RecordingAudio::kMaxRecords;
    // Going from 20001 entries down to 10001 at once keeps this costly shift rare. Indexes and
    // references into the records do not survive it.
    if (r.size() > kMax) r.erase(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(kMax / 2));
}
}  // namespace

void RecordingAudio::Play(const AudioSource& s) {
    Forget(s);  // a source plays one clip at a time
    const double len = s.clip ? s.clip->length() : 0;
    // A 2 second clip started at 10 gets end time 12. Nothing removes the entry at that time;
    // queries compare the end with the clock instead.
    playing_.push_back({&s, s.loop ? std::numeric_limits<double>::infinity() : Time::realtimeSinceStartup() + len, false, 0});
    records.push_back({"play", s.gameObject()->name(), s.clip ? s.clip->name : "", effective(s, 1)});
}
void RecordingAudio::Pause(const AudioSource& s) {
    // An entry already paused keeps its first pause time, or a second Pause would count the time
    // between them as played.
    for (auto& p : playing_)
        if (p.source == &s && !p.paused) { p.paused = true; p.pausedAt = Time::realtimeSinceStartup(); }
    records.push_back({"pause", s.gameObject()->name(), s.clip ? s.clip->name : "", effective(s, 1)});
}
void RecordingAudio::Resume(const AudioSource& s) {
    for (auto& p : playing_)
        if (p.source == &s && p.paused) {
            p.paused = false;
            // Shifts the end by the length of the pause: end 12, paused at 11 and resumed at 15
            // gives 16, so the remaining second is still to play. A loop's infinite end stays
            // infinite.
            p.endsAt += Time::realtimeSinceStartup() - p.pausedAt;
        }
    records.push_back({"resume", s.gameObject()->name(), s.clip ? s.clip->name : "", effective(s, 1)});
}
void RecordingAudio::Stop(const AudioSource& s) {
    Forget(s);
    records.push_back({"stop", s.gameObject()->name(), s.clip ? s.clip->name : "", effective(s, 1)});
}
void RecordingAudio::PlayOneShot(const AudioSource& s, const AudioClip& clip, float volumeScale) {
    // One-shots are logged but never enter playing_, so they do not affect IsPlaying and are not
    // handed to a new output.
    records.push_back({"oneshot", s.gameObject()->name(), clip.name, effective(s, volumeScale)});
    capRecords(records);
}
void RecordingAudio::VolumeChanged(const AudioSource& s) {
    records.push_back({"volume", s.gameObject()->name(), s.clip ? s.clip->name : "", effective(s, 1)});
}
void RecordingAudio::ListenerChanged(float volume, bool paused) {
    records.push_back({paused ? "listener-paused" : "listener", "", "", volume});
}
void RecordingAudio::Forget(const AudioSource& s) {
    // Compares addresses and reads nothing from the source, so this also works from the source's
    // destructor.
    playing_.erase(std::remove_if(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.source == &s; }), playing_.end());
}

std::vector<std::pair<const AudioSource*, bool>> RecordingAudio::playingNow() const {
    std::vector<std::pair<const AudioSource*, bool>> out;
    const double now = Time::realtimeSinceStartup();
    // Finished clips can still be in the list and are left out here.
    for (auto& p : playing_)
        if (p.paused || now < p.endsAt) out.emplace_back(p.source, p.paused);
    return out;
}

bool RecordingAudio::IsPlaying(const AudioSource& s) const {
    const double now = Time::realtimeSinceStartup();
    for (auto& p : playing_)
        if (p.source == &s) return !p.paused && now < p.endsAt;
    return false;
}

// ---------------------------------------------------------------- source and listener

void AudioSource::SetVolume(float v) {
    // The finite test comes first because clamp would let NaN through; infinity becomes 0 as well,
    // while 1.5 becomes 1.
    volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    Audio::output().VolumeChanged(*this);
}
void AudioSource::SetMute(bool m) {
    // volume_ is left alone, so unmuting brings the old level back.
    mute_ = m;
    Audio::output().VolumeChanged(*this);
}
void AudioSource::Play() { if (clip) Audio::output().Play(*this); }
void AudioSource::Pause() { Audio::output().Pause(*this); }
void AudioSource::UnPause() { Audio::output().Resume(*this); }
void AudioSource::Stop() { Audio::output().Stop(*this); }
void AudioSource::PlayOneShot(const AudioClipRef& c, float volumeScale) {
    // Needs an active, enabled source, unlike Play, which asks only for a clip.
    if (c && isActiveAndEnabled()) Audio::output().PlayOneShot(*this, *c, volumeScale);
}
bool AudioSource::isPlaying() const { return Audio::output().IsPlaying(*this); }
void AudioSource::Start() { if (playOnAwake) Play(); }
// Paused, not stopped, so UnPause can continue the clip; enabling the source again does not do
// that by itself.
void AudioSource::OnDisable() { if (isPlaying()) Audio::output().Pause(*this); }
void AudioSource::OnDestroy() { Audio::output().Stop(*this); }
// Also for a source that never woke (an inactive object destroyed): nothing may point at it after.
AudioSource::~AudioSource() { Audio::output().Forget(*this); }

float AudioListener::volume() { return gListenerVolume; }
void AudioListener::SetVolume(float v) {
    gListenerVolume = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    Audio::output().ListenerChanged(gListenerVolume, gListenerPause);
}
bool AudioListener::pause() { return gListenerPause; }
void AudioListener::SetPause(bool p) {
    gListenerPause = p;
    Audio::output().ListenerChanged(gListenerVolume, gListenerPause);
}

}  // namespace engine
