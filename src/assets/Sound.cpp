// The game's sounds, synthesised at start-up: eight short cues and two music
// loops. The loops are mixed round a circle (see LoopMixer), so the end runs
// into the start exactly as any bar runs into the next.
#include "assets/Sound.h"

#include <iterator>
#include <string>
#include <vector>

#include "assets/Synth.h"
#include "platform/Audio.h"

namespace assets {
namespace {

using namespace synth;

constexpr float kRate = static_cast<float>(kCueRate);

// The length is cut down to a whole number of samples, all zero at first; Win and GameOver rely on
// that because they add their notes into the buffer.
std::vector<float> Samples(float seconds) { return std::vector<float>(static_cast<std::size_t>(seconds * kRate)); }
float TimeOf(std::size_t i) { return static_cast<float>(i) / kRate; }

engine::AudioClip Clip(const std::string& name, std::vector<float> samples, int rate) {
    engine::AudioClip c;
    c.name = name;
    c.sampleRate = rate;
    c.channels = 1;
    c.samples = std::move(samples);
    return c;
}

void AddClip(const std::string& name, std::vector<float> samples, int rate) {
    engine::AudioLibrary::Add(Clip(name, std::move(samples), rate));
}

// ---------------------------------------------------------------- cues

// Every cue below steps its oscillators, glides and decays once per sample.

// A soft, bright tick.
std::vector<float> Click() {
    auto s = Samples(0.07f);
    Voice a(Wave::Sine), b(Wave::Sine);
    Decay glide(0.012f, kRate), fade(0.018f, kRate);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float hz = 1000 + 800 * glide.Next();
        // The ramp makes the first sample zero and reaches full level after 1.5 ms, about 66
        // samples, so the tick has no hard edge.
        const float env = std::min(TimeOf(i) / 0.0015f, 1.0f) * fade.Next();
        s[i] = (0.85f * a.Next(hz / kRate) + 0.15f * b.Next(2 * hz / kRate)) * env;
    }
    // Finish rescales the whole cue to this peak, so the weights in the mix above set the balance
    // between the voices, not the loudness.
    Finish(s, kCueRate, 0.55f);
    return s;
}

// "Pew" with a thump of the cannon under it.
std::vector<float> Shoot() {
    auto s = Samples(0.2f);
    Noise noise;
    Filter puff;
    puff.Set(2500, 0.7f, kCueRate);
    Voice sq(Wave::Square), tri(Wave::Triangle), low(Wave::Sine);
    Decay glide(0.045f, kRate), glide2(0.03f, kRate), toneFade(0.055f, kRate), thumpFade(0.05f, kRate), puffFade(0.02f, kRate);
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The tone falls from 1300 Hz towards 220 Hz while the thump sinks from 180 Hz towards 60
        // Hz, each on its own decay.
        const float hz = 220 + 1080 * glide.Next();
        const float hz2 = 60 + 120 * glide2.Next();
        puff.Run(noise.Next());
        const float attack = std::min(TimeOf(i) / 0.002f, 1.0f);
        const float tone = (0.5f * sq.Next(hz / kRate) + 0.5f * tri.Next(hz / kRate)) * toneFade.Next();
        const float thump = 0.8f * low.Next(hz2 / kRate) * thumpFade.Next();
        s[i] = attack * (0.55f * tone + thump + 0.5f * puff.low * puffFade.Next());
    }
    Finish(s, kCueRate, 0.7f);
    return s;
}

// A wet splat: falling filtered noise over a wobbling squelch.
std::vector<float> Crush() {
    auto s = Samples(0.32f);
    Noise noise;
    Filter f, crack;
    crack.Set(3000, 0.7f, kCueRate);
    Voice tone(Wave::Sine), wobble(Wave::Sine);
    Decay sweep(0.06f, kRate), pitch(0.1f, kRate), splatFade(0.08f, kRate), squelchFade(0.07f, kRate), crackFade(0.004f, kRate);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float sw = sweep.Next();
        // Set computes a tangent, so the cutoff is refreshed only every 16 samples, about 0.36 ms.
        // Index 0 is included, which gives the filter its coefficients before the first Run. The
        // sweep is stepped outside the test, so its timing holds while the cutoff falls from 4000
        // Hz towards 300 Hz.
        if (i % 16 == 0) f.Set(300 + 3700 * sw, 2.0f, kCueRate);
        const float n = noise.Next();
        f.Run(n);
        crack.Run(n);
        const float hz = (260 * pitch.Next() + 70) * (1 + 0.15f * wobble.Next(28 / kRate));
        const float attack = std::min(TimeOf(i) / 0.002f, 1.0f);
        const float splat = (f.low + 0.6f * f.band) * splatFade.Next();
        const float squelch = 0.7f * tone.Next(hz / kRate) * squelchFade.Next();
        s[i] = attack * (splat + squelch + 0.5f * crack.high * crackFade.Next());
    }
    Finish(s, kCueRate, 0.95f);
    return s;
}

// A boom with a long rumbling tail.
std::vector<float> Explosion() {
    auto s = Samples(1.1f);
    Noise noise;
    Filter f;
    Voice boom(Wave::Sine);
    Decay sweep(0.18f, kRate), pitch(0.15f, kRate), rumble(0.28f, kRate), body(0.35f, kRate);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = TimeOf(i);
        const float sw = sweep.Next();
        if (i % 16 == 0) f.Set(120 + 3380 * sw, 0.8f, kCueRate);
        f.Run(noise.Next());
        const float hz = 32 + 58 * pitch.Next();
        const float attack = std::min(t / 0.002f, 1.0f);
        // The fade ends at 1.1 s, the length of the cue, so the two must change together; body
        // alone would still stand at about 4 percent there.
        const float tail = 1 - SmoothStep(0.8f, 1.1f, t);
        s[i] = attack * tail * (2.6f * f.low * rumble.Next() + 0.7f * boom.Next(hz / kRate) * body.Next());
    }
    Finish(s, kCueRate, 0.9f);
    return s;
}

// Coin "ka-ching": two bright notes, the second ringing out.
std::vector<float> Buy() {
    auto s = Samples(0.55f);
    Voice sq(Wave::Square), sine(Wave::Sine);
    Decay ring(0.12f, kRate);
    const auto split = static_cast<std::size_t>(0.075f * kRate);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = TimeOf(i);
        const bool second = i >= split;
        // The oscillators keep their phase over the change of pitch, and the first note has faded
        // out by 0.075 s, so the switch falls in silence.
        const float hz = second ? 1318.5f : 987.77f;
        const float tone = 0.6f * sq.Next(hz / kRate) + 0.4f * sine.Next(2 * hz / kRate);
        // ring is stepped only in the second branch, so its decay starts from full at the split
        // and not at the start of the cue.
        const float env = second ? std::min((t - 0.075f) / 0.001f, 1.0f) * ring.Next()
                                 : std::min(t / 0.001f, 1.0f) * (1 - SmoothStep(0.06f, 0.075f, t));
        s[i] = tone * env;
    }
    Finish(s, kCueRate, 0.6f);
    return s;
}

// A note of a cue: midi number, start and length in seconds.
struct Step {
    int midi;
    float start, length;
};

// A rising arpeggio into a ringing major chord.
std::vector<float> Win() {
    auto s = Samples(1.2f);
    // The short notes last 0.1 s but start 0.09 s apart, so neighbours overlap by 10 ms. The last
    // one ends at 0.27 + 0.93 = 1.2 s, the full length of the cue.
    const Step run[] = {{72, 0.0f, 0.1f}, {76, 0.09f, 0.1f}, {79, 0.18f, 0.1f}, {84, 0.27f, 0.93f}};
    for (const Step& n : run) {
        Voice sq(Wave::Square), tri(Wave::Triangle), vib(Wave::Sine);
        Decay ring(0.45f, kRate);
        const float hz = MidiHz(n.midi);
        // Only the 0.93 s note passes this test and rings down by decay; the short ones are closed
        // by a fade over their last 30 ms.
        const bool held = n.length > 0.5f;
        const auto from = static_cast<std::size_t>(n.start * kRate);
        const auto to = std::min(s.size(), from + static_cast<std::size_t>(n.length * kRate));
        for (std::size_t i = from; i < to; ++i) {
            const float t = TimeOf(i - from);
            // vib is stepped only after 0.25 s, so it starts near phase zero and the vibrato
            // enters without a pitch jump. The 0.1 s notes end before that.
            const float f = hz * (t > 0.25f ? 1 + 0.006f * vib.Next(6 / kRate) : 1) / kRate;
            const float env = std::min(t / 0.004f, 1.0f) * (held ? ring.Next() : 1 - SmoothStep(n.length - 0.03f, n.length, t));
            s[i] += 0.25f * (sq.Next(f) + tri.Next(f)) * env;
        }
    }
    // The sine chord enters together with the last note of the run, so this time must match the
    // 0.27 in the table above.
    const auto from = static_cast<std::size_t>(0.27f * kRate);
    for (int m : {79, 84, 88}) {
        Voice v(Wave::Sine);
        Decay ring(0.4f, kRate);
        const float inc = MidiHz(m) / kRate;
        for (std::size_t i = from; i < s.size(); ++i)
            s[i] += 0.22f * v.Next(inc) * std::min(TimeOf(i - from) / 0.01f, 1.0f) * ring.Next();
    }
    Finish(s, kCueRate, 0.7f);
    return s;
}

// Four falling notes, the last one wobbling sadly.
std::vector<float> GameOver() {
    auto s = Samples(1.2f);
    const Step run[] = {{67, 0.0f, 0.25f}, {66, 0.28f, 0.25f}, {65, 0.56f, 0.25f}, {64, 0.84f, 0.36f}};
    for (const Step& n : run) {
        Voice sq(Wave::Square), tri(Wave::Triangle), wob(Wave::Sine);
        const float hz = MidiHz(n.midi);
        // The last note is recognised by its pitch, so a change to the 64 in the table must be
        // made here too.
        const bool last = n.midi == 64;
        const auto from = static_cast<std::size_t>(n.start * kRate);
        const auto to = std::min(s.size(), from + static_cast<std::size_t>(n.length * kRate));
        for (std::size_t i = from; i < to; ++i) {
            const float t = TimeOf(i - from);
            const float bend = last ? (1 + 0.02f * wob.Next(5.5f / kRate)) * (1 - 0.03f * t) : 1;
            const float env = std::min(t / 0.01f, 1.0f) * (1 - SmoothStep(n.length - 0.04f, n.length, t));
            const float f = hz * bend / kRate;
            s[i] += 0.5f * (sq.Next(f) + tri.Next(f)) * env;
        }
    }
    Filter f;
    f.Set(1800, 0.7f, kCueRate);
    // One filter state runs through the whole mixed cue, so the samples must be taken in order.
    // This comes before Finish because filtering changes the peak that Finish measures.
    for (float& v : s) {
        f.Run(v);
        v = f.low;
    }
    Finish(s, kCueRate, 0.5f);
    return s;
}

// "Bwoop": a sinking tone with a soft thud.
std::vector<float> LoseLife() {
    auto s = Samples(0.45f);
    Filter f;
    f.Set(2000, 0.8f, kCueRate);
    Voice sq(Wave::Square), tri(Wave::Triangle), wob(Wave::Sine), thud(Wave::Sine);
    Decay glide(0.12f, kRate), fade(0.2f, kRate), thudFade(0.05f, kRate);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = TimeOf(i);
        const float inc = (180 + 340 * glide.Next()) * (1 + 0.03f * wob.Next(9 / kRate)) / kRate;
        const float attack = std::min(t / 0.003f, 1.0f);
        const float env = attack * fade.Next() * (1 - SmoothStep(0.3f, 0.45f, t));
        f.Run((0.6f * sq.Next(inc) + 0.4f * tri.Next(inc)) * env);
        // The thud bypasses both the filter and env, so it needs the attack factor of its own to
        // start from zero.
        s[i] = f.low + 0.6f * thud.Next(90 / kRate) * thudFade.Next() * attack;
    }
    Finish(s, kCueRate, 0.7f);
    return s;
}

// ---------------------------------------------------------------- music

struct Chord {
    int root;  // bass note
    // Midi numbers, voiced apart from the bass. The bell figures in both loops index entries 0 to
    // 2, so a chord needs at least three notes.
    std::vector<int> notes;
};

// The menu: a bouncy C major tune, I - vi - IV - V twice, light drums.
std::vector<float> MenuLoop() {
    // Eight bars of four beats make the 32. At 120 beats a minute a beat is 11025 samples, so the
    // loop has 352800, or 16 s.
    LoopMixer m(kMusicRate, 120, 32);
    const Chord C{48, {60, 64, 67}}, Am{45, {57, 60, 64}}, F{41, {57, 60, 65}}, G{43, {59, 62, 67}};
    const Chord bars[8] = {C, Am, F, G, C, Am, F, G};
    const auto kick = Kick(kMusicRate), snare = Snare(kMusicRate), hat = HiHat(kMusicRate);
    for (int bar = 0; bar < 8; ++bar) {
        const double b = bar * 4.0;
        const Chord& ch = bars[bar];
        // Bass: root, octave, fifth, octave.
        m.Note(Instrument::Bass, b + 0, 0.9, ch.root, 0.36f);
        m.Note(Instrument::Bass, b + 1.5, 0.4, ch.root + 12, 0.26f);
        m.Note(Instrument::Bass, b + 2, 0.9, ch.root + 7, 0.32f);
        m.Note(Instrument::Bass, b + 3, 0.4, ch.root + 12, 0.26f);
        m.Note(Instrument::Bass, b + 3.5, 0.4, ch.root, 0.3f);
        // Keys on the off-beats.
        for (int beat = 0; beat < 4; ++beat) m.Chord(Instrument::Keys, b + beat + 0.5, 0.35, ch.notes, 0.16f);
        m.Hit(kick, b + 0, 0.7f);
        m.Hit(kick, b + 2, 0.6f);
        m.Hit(kick, b + 2.5, 0.3f);
        m.Hit(snare, b + 1, 0.45f);
        m.Hit(snare, b + 3, 0.45f);
        for (int e = 0; e < 8; ++e) m.Hit(hat, b + e * 0.5, e % 2 ? 0.2f : 0.12f);
        // A twinkle of the chord over the second half.
        if (bar >= 4)
            for (int k = 0; k < 8; ++k)
                m.Note(Instrument::Bell, b + k * 0.5, 0.2, ch.notes[static_cast<std::size_t>(k % 3)] + 24, 0.07f);
    }
    // The lengths add up to 64 units of half a beat, so the tune fills the 32 beats exactly. Each
    // note is repeated 0.75 beats later at 0.3 of its gain, and the echo of the last one wraps
    // onto the start.
    m.Phrase(Instrument::Lead, 0,
             "G5:1 E5:1 G5:2 C6:2 G5:2  A5:1 G5:1 E5:2 C5:2 E5:2  F5:1 G5:1 A5:2 C6:2 A5:2  G5:3 F5:1 E5:2 D5:2 "
             "G5:1 E5:1 G5:2 C6:2 E6:2  D6:1 C6:1 A5:2 E5:2 A5:2  G5:1 F5:1 A5:1 G5:1 F5:2 E5:2  D5:2 G5:2 B4:2 D5:2",
             0.5, 0.27f, 0.85f, 0.75, 0.3f);
    return m.Take(0.75f);
}

// The game: a driving A minor tune with pumping bass and four-on-the-floor.
std::vector<float> GameLoop() {
    // At 140 beats a minute a beat is 9450 samples and the loop 302400, about 13.7 s.
    LoopMixer m(kMusicRate, 140, 32);
    const Chord Am{45, {57, 60, 64}}, F{41, {57, 60, 65}}, C{48, {55, 60, 64}}, G{43, {55, 59, 62}}, E{40, {56, 59, 64}};
    const Chord bars[8] = {Am, F, C, G, Am, F, G, E};
    const auto kick = Kick(kMusicRate), snare = Snare(kMusicRate), hat = HiHat(kMusicRate);
    for (int bar = 0; bar < 8; ++bar) {
        const double b = bar * 4.0;
        const Chord& ch = bars[bar];
        for (int e = 0; e < 8; ++e) m.Note(Instrument::Bass, b + e * 0.5, 0.38, ch.root + (e % 2 ? 12 : 0), e % 2 ? 0.26f : 0.33f);
        for (double at : {0.5, 1.5, 2.0, 3.0}) m.Chord(Instrument::Keys, b + at, 0.3, ch.notes, 0.14f);
        for (int beat = 0; beat < 4; ++beat) m.Hit(kick, b + beat, 0.75f);
        m.Hit(snare, b + 1, 0.55f);
        m.Hit(snare, b + 3, 0.55f);
        for (int s = 0; s < 16; ++s) m.Hit(hat, b + s * 0.25, s % 4 == 2 ? 0.2f : 0.07f);
        // k * 2 % 3 runs 0, 2, 1, 0, 2, 1, so the figure steps down through the chord and begins
        // again at entry 0 in each bar.
        for (int k = 0; k < 16; ++k)
            m.Note(Instrument::Bell, b + k * 0.25, 0.15, ch.notes[static_cast<std::size_t>((k * 2) % 3)] + 12, 0.05f);
    }
    // A snare fill into the top of the loop.
    for (int s = 1; s < 4; ++s) m.Hit(snare, 31 + s * 0.25, 0.25f + 0.06f * static_cast<float>(s));
    m.Phrase(Instrument::Lead, 0,
             "A4:1 C5:1 E5:1 A5:2 G5:1 E5:2  F5:1 E5:1 C5:1 A4:2 C5:1 F5:2  E5:1 G5:1 C6:2 B5:1 G5:1 E5:2  D5:1 G5:1 B5:2 A5:1 G5:1 D5:2 "
             "A5:2 E5:1 A5:1 C6:2 B5:1 A5:1  A5:2 F5:1 A5:1 C6:2 A5:2  B5:2 G5:1 B5:1 D6:2 B5:2  G#5:2 E5:1 G#5:1 B5:2 E5:2",
             0.5, 0.25f, 0.8f, 0.75, 0.25f);
    return m.Take(0.75f);
}

}  // namespace

namespace {
struct Made {
    const char* name;
    std::vector<float> (*make)();
    // Must be the rate that make works at: the samples do not carry it, and a mismatch would shift
    // pitch and speed.
    int rate;
};
// FillNextSound works through this table from top to bottom, so the short cues are ready before
// the two long loops.
const Made kClips[] = {
    {"clickS", Click, kCueRate},
    {"crushS", Crush, kCueRate},
    {"explosionS", Explosion, kCueRate},
    {"shootS", Shoot, kCueRate},
    {"buyS", Buy, kCueRate},
    {"gameoverS", GameOver, kCueRate},
    {"winS", Win, kCueRate},
    {"loselifeS", LoseLife, kCueRate},
    {"standardMusicLoop", MenuLoop, kMusicRate},
    {"gameMusicLoop", GameLoop, kMusicRate},
};
// Starting past the end makes FillNextSound return false until NameSounds has set this to 0.
std::size_t nextToFill = std::size(kClips);  // the next silent clip to make; none named yet
}  // namespace

void GenerateSounds() {
    for (const Made& m : kClips) AddClip(m.name, m.make(), m.rate);
}

// A name the library already holds is left as it is, so its samples survive this call. The fill
// position still goes back to the first entry, so a later fill synthesises every clip again.
void NameSounds() {
    for (const Made& m : kClips)
        if (!engine::AudioLibrary::Get(m.name)) AddClip(m.name, {}, m.rate);
    nextToFill = 0;
}

// True means that a clip was made by this call, not that more are left: the call that makes the
// last clip still returns true, and the one after it returns false.
bool FillNextSound() {
    if (nextToFill >= std::size(kClips)) return false;
    const Made& m = kClips[nextToFill++];
    engine::AudioLibrary::Fill(Clip(m.name, m.make(), m.rate));
    return true;
}

// Carries on from wherever earlier FillNextSound calls stopped, so the two can be combined.
void FillSounds() {
    while (FillNextSound()) {}
}

}  // namespace assets
