#pragma once
// A small synthesiser for the cues and the music: table oscillators, noise,
// a state-variable filter, envelopes, and a loop mixer that wraps every tail
// past the end of the loop back onto its start, so a loop is exactly periodic.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace assets::synth {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;

float MidiHz(int note);

// One cycle of a band-limited wave, read with linear interpolation.
enum class Wave { Sine, Square, Triangle };
constexpr int kTableSize = 2048;
const float* Table(Wave w);  // kTableSize + 1 entries, the last repeating the first
inline float Lookup(const float* table, float phase) {  // phase in cycles, any value
    float f = phase - static_cast<float>(static_cast<int>(phase));
    if (f < 0) f += 1;
    const float x = f * kTableSize;
    const int i = std::min(static_cast<int>(x), kTableSize - 1);
    return table[i] + (table[i + 1] - table[i]) * (x - static_cast<float>(i));
}

// An oscillator on one table; the phase stays within one cycle.
struct Voice {
    const float* table;
    float phase = 0;
    explicit Voice(Wave w) : table(Table(w)) {}
    float Next(float cyclesPerSample) {
        phase += cyclesPerSample;
        if (phase >= 1) phase -= 1;
        return Lookup(table, phase);
    }
};

// exp(-t / tau) stepped one sample at a time.
struct Decay {
    float value = 1, factor = 1;
    Decay(float tau, float rate) : factor(std::exp(-1.0f / (tau * rate))) {}
    float Next() {
        const float v = value;
        value *= factor;
        return v;
    }
};

struct Noise {
    std::uint32_t s = 0x1234567u;
    float Next() {  // -1..1
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
    }
};

// Zero-delay-feedback state-variable filter; cutoff may change every sample.
class Filter {
public:
    void Set(float cutoffHz, float q, int rate);
    void Run(float in);
    float low = 0, band = 0, high = 0;

private:
    float a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1, ic1_ = 0, ic2_ = 0;
};

// Attack, decay to sustain while the gate is held, then release; seconds.
struct Envelope {
    float attack = 0.005f, decay = 0.1f, sustain = 0.7f, release = 0.05f;
};

// 0 below e0, 1 above e1, a smooth S between.
inline float SmoothStep(float e0, float e1, float v) {
    const float t = std::fmin(std::fmax((v - e0) / (e1 - e0), 0.0f), 1.0f);
    return t * t * (3 - 2 * t);
}

// Shapes a cue: scales its peak to `peak` and tapers the first and last
// milliseconds so it never starts or stops with a click.
void Finish(std::vector<float>& s, int rate, float peak);

// ---------------------------------------------------------------- music

enum class Instrument { Lead, Keys, Bass, Bell };

class LoopMixer {
public:
    LoopMixer(int rate, double bpm, int beats);

    // A note of `beats` length starting at `beat`; tails wrap round the loop.
    void Note(Instrument inst, double beat, double beats, int midi, float gain);
    // Several notes struck together.
    void Chord(Instrument inst, double beat, double beats, const std::vector<int>& notes, float gain);
    // A pre-rendered sound (drum hit) at `beat`.
    void Hit(const std::vector<float>& sound, double beat, float gain);
    // Notes from text: "E5:2 r:1 C#4:3", lengths in `unit` beats; "r" rests.
    // Returns the beat after the last token.
    double Phrase(Instrument inst, double beat, const std::string& text, double unit, float gain, float legato = 0.9f,
                  double echoBeats = 0, float echoGain = 0);

    std::size_t SampleAt(double beat) const;
    std::vector<float> Take(float peak);

private:
    const std::vector<float>& Render(Instrument inst, int midi, std::size_t gateSamples);
    void AddWrapped(const std::vector<float>& s, std::size_t at, float gain);

    int rate_;
    double samplesPerBeat_;
    std::vector<float> mix_;
    std::map<std::tuple<int, int, std::size_t>, std::vector<float>> cache_;
    std::map<std::tuple<int, std::vector<int>, std::size_t>, std::vector<float>> chords_;
};

std::vector<float> Kick(int rate);
std::vector<float> Snare(int rate);
std::vector<float> HiHat(int rate);

}  // namespace assets::synth
