/*
 * Turns a JSON sound description into 16-bit mono samples in two steps. ParseSoundDescription
 * checks the fields through Reader, which throws at the first bad one, flattens layers and note
 * sequences into one list of tones with absolute start times, and settles the length.
 * SynthesizeSound then adds up waveform times envelope for each tone in a buffer of doubles, lays
 * the echoes over it, folds a loop's overhang back onto its start and clips the result. The
 * renderer checks no ranges itself, so it depends on the limits the parser enforces.
 */
#include "platform/audio/synth/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <numbers>

namespace engine {
namespace {

using nlohmann::json;

constexpr double kMaxLength = 60;  // seconds; anything longer is a mistake in a description
// Half the sample rate, 11025 Hz: a higher pitch cannot be represented and would fold back to a
// lower one.
constexpr double kMaxFreq = kSynthSampleRate / 2.0;

class Reader {
  public:
    explicit Reader(const std::string& source) : source_(source) {}

    // An empty `field` means the document as a whole, so the message is then just the source and
    // the reason. Being noreturn lets callers use a value straight after the check that guards it.
    [[noreturn]] void Fail(const std::string& field, const std::string& why) const {
        throw SoundDescriptionError(source_ + ": " + (field.empty() ? "" : field + ": ") + why);
    }

    // Refuses unknown keys, so a misspelt field is an error instead of silently leaving the
    // default in place. It also proves that `obj` is an object, so it runs before the fields are
    // looked up.
    void Keys(const json& obj, const std::string& path, std::initializer_list<const char*> allowed) const {
        if (!obj.is_object()) Fail(path, "must be an object");
        for (const auto& item : obj.items()) {
            const std::string& key = item.key();
            if (std::none_of(allowed.begin(), allowed.end(), [&key](const char* a) { return key == a; }))
                Fail(Join(path, key), "unknown field");
        }
    }

    // The fallback is returned without a range check, so it may lie outside lo..hi and mark a
    // field as not given: tempo uses 0 against a range of 20 to 2000.
    double Number(const json& obj, const std::string& path, const char* key, double fallback, double lo,
                  double hi) const {
        const auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        return Range(*it, Join(path, key), lo, hi);
    }

    double Range(const json& v, const std::string& field, double lo, double hi) const {
        if (!v.is_number()) Fail(field, "must be a number");
        const double d = v.get<double>();
        // Both ends are allowed. Testing for "not inside" also refuses a NaN, which `d < lo || d >
        // hi` would let through.
        if (!(d >= lo && d <= hi)) Fail(field, Text(d) + " is outside " + Text(lo) + " to " + Text(hi));
        return d;
    }

    static std::string Join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }
    static std::string Text(double d) {
        std::string s = std::to_string(d);
        // to_string writes six decimals: 0.950000 becomes 0.95, and 60.000000 stops at the point
        // as "60.", which the next line trims to 60.
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    }

  private:
    // Held by reference, so a Reader must not outlive the string it was built from.
    const std::string& source_;
};

Waveform ParseWave(const Reader& r, const json& layer, const std::string& path) {
    const auto it = layer.find("wave");
    if (it == layer.end()) r.Fail(path + ".wave", "missing (sine, square, triangle, saw or noise)");
    if (!it->is_string()) r.Fail(path + ".wave", "must be a text");
    const std::string w = it->get<std::string>();
    if (w == "sine") return Waveform::Sine;
    if (w == "square") return Waveform::Square;
    if (w == "triangle") return Waveform::Triangle;
    if (w == "saw") return Waveform::Saw;
    if (w == "noise") return Waveform::Noise;
    // No return is needed after this, because Fail does not come back.
    r.Fail(path + ".wave", "unknown waveform \"" + w + "\" (sine, square, triangle, saw or noise)");
}

SynthEnvelope ParseEnvelope(const Reader& r, const json& layer, const std::string& path) {
    // The defaults of SynthEnvelope double as the fallbacks below, so a missing envelope and an
    // empty one give the same result.
    SynthEnvelope e;
    const auto it = layer.find("envelope");
    if (it == layer.end()) return e;
    const std::string p = path + ".envelope";
    r.Keys(*it, p, {"attack", "decay", "sustain", "release"});
    e.attack = r.Number(*it, p, "attack", e.attack, 0, 10);
    e.decay = r.Number(*it, p, "decay", e.decay, 0, 10);
    e.sustain = r.Number(*it, p, "sustain", e.sustain, 0, 1);
    e.release = r.Number(*it, p, "release", e.release, 0, 10);
    return e;
}

// "C4", "F#3", "Bb5" -> Hz; false when the text is not a note.
bool NoteFrequency(std::string_view name, double& hz) {
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    // At least two characters are needed, which makes reading name[1] below valid.
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
    // Counted from C. An accidental may push it to -1 or 12, which the sum below carries into the
    // neighbouring octave: Cb4 comes out as B3.
    int semitone = kSemitone[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#')
        ++semitone, ++i;
    else if (name[i] == 'b')
        --semitone, ++i;
    // The length test comes first: for "C#" i is already 2, the size of the text, and name[i]
    // would read past its end.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return false;
    // C4 gives 12 * 5 + 0 = 60 and A4 gives 69, the 440 Hz reference. The highest note that can be
    // written, B#8, is 120 or about 8372 Hz, so notes stay below kMaxFreq without a check.
    const int midi = 12 * (name[i] - '0' + 1) + semitone;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

// Appends the layer's notes as tones; returns the sequence's length in seconds (with repeats).
double ParseNotes(const Reader& r, const json& layer, const std::string& path, const SynthTone& base,
                  double tempo, std::vector<SynthTone>& out) {
    const std::string field = path + ".notes";
    const json& notes = layer.at("notes");
    if (!notes.is_string()) r.Fail(field, "must be a text of notes such as \"C4:1 E4:0.5 R:0.5\"");
    // The parser lets through 0 for a missing tempo or a value from 20 up, so this catches the
    // missing one before the division below.
    if (tempo <= 0) r.Fail("tempo", "needed by the notes of " + path);
    const double gateShare = r.Number(layer, path, "gate", 0.9, 0.05, 1);
    const int repeat = static_cast<int>(r.Number(layer, path, "repeat", 1, 1, 64));
    // The cast dropped any fraction, so 2.5 became 2 and no longer equals the value in the
    // description.
    if (layer.contains("repeat") && layer["repeat"].get<double>() != repeat)
        r.Fail(path + ".repeat", "must be whole");
    // Seconds per beat: 0.5 at tempo 120.
    const double beat = 60.0 / tempo;
    const std::string text = notes.get<std::string>();

    struct Step {
        std::vector<double> freqs;  // empty for a rest
        double beats;
    };
    std::vector<Step> steps;
    size_t pos = 0;
    // The bar sign counts as a separator like a space, so it can be used to mark bars without
    // changing the timing.
    while ((pos = text.find_first_not_of(" \t\n|", pos)) != std::string::npos) {
        // The last token has no separator after it; min turns npos into the end of the text.
        const size_t end = std::min(text.find_first_of(" \t\n|", pos), text.size());
        const std::string token = text.substr(pos, end - pos);
        pos = end;
        // A token without a colon lasts one beat.
        Step step{{}, 1};
        const size_t colon = token.find(':');
        const std::string pitch = token.substr(0, colon);
        if (colon != std::string::npos) {
            const std::string len = token.substr(colon + 1);
            char* stop = nullptr;
            step.beats = std::strtod(len.c_str(), &stop);
            // strtod stops at the first character it cannot use, so anything left over, as in
            // "0.5x", is an error. The negated range test also refuses "nan", which strtod
            // accepts.
            if (len.empty() || *stop != '\0' || !(step.beats > 0 && step.beats <= 64))
                r.Fail(field, "bad length in \"" + token + "\" (beats, e.g. C4:0.5)");
        }
        // A rest keeps `freqs` empty: it makes no tone but still moves the time on.
        if (pitch != "R") {
            size_t from = 0;
            while (true) {
                const size_t plus = pitch.find('+', from);
                double hz = 0;
                // For the last note `plus` is npos and the oversized count is cut to the end of
                // the text. A trailing plus, as in "C4+", yields an empty name, which
                // NoteFrequency refuses.
                if (!NoteFrequency(std::string_view(pitch).substr(from, plus - from), hz))
                    r.Fail(field, "bad note \"" + token + "\" (C4, F#3, Bb5, chords C4+E4, rest R)");
                step.freqs.push_back(hz);
                if (plus == std::string::npos) break;
                from = plus + 1;
            }
        }
        steps.push_back(std::move(step));
    }
    if (steps.empty()) r.Fail(field, "has no notes");

    double t = base.start;
    for (int k = 0; k < repeat; ++k) {
        for (const Step& s : steps) {
            for (double hz : s.freqs) {
                SynthTone tone = base;
                tone.start = t;
                // The gate share leaves a gap before the next step: one beat at tempo 120 with 0.9
                // is held for 0.45 of its 0.5 seconds, and the release rings on after that.
                tone.gate = s.beats * beat * gateShare;
                tone.freqStart = tone.freqEnd = hz;
                // The tone count so far shifts the seed, so the hits of a noise sequence differ
                // from each other yet come out the same on every run.
                tone.seed = base.seed + static_cast<uint32_t>(out.size());
                out.push_back(tone);
            }
            // Advances once per step, after the whole chord, so the notes of a chord start
            // together.
            t += s.beats * beat;
        }
    }
    // Counted from the start of the sound, so the layer's own start is included.
    return t;
}

// Expects `phase` in 0..1, which SynthesizeSound keeps by wrapping it; the result lies in -1..1.
double Wave(Waveform w, double phase, double duty, double noise) {
    switch (w) {
        case Waveform::Sine:
            return std::sin(2 * std::numbers::pi * phase);
        case Waveform::Square:
            return phase < duty ? 1.0 : -1.0;
        case Waveform::Triangle:
            // Phase 0 gives -1, 0.25 gives 0, 0.5 gives the peak of 1, and then it falls again.
            return 1.0 - 4.0 * std::abs(phase - 0.5);
        case Waveform::Saw:
            return 2.0 * phase - 1.0;
        case Waveform::Noise:
            return noise;
    }
    return 0;
}

double Envelope(const SynthEnvelope& e, double gate, double t) {
    auto held = [&e](double x) {
        // With a zero attack this test fails for every x from 0 up, so the division by zero is not
        // reached; the same holds for decay below.
        if (x < e.attack) return x / e.attack;
        x -= e.attack;
        // Falls in a straight line from 1 to the sustain level: with sustain 0.4, halfway through
        // the decay gives 1 - 0.6 * 0.5 = 0.7.
        if (x < e.decay) return 1.0 - (1.0 - e.sustain) * x / e.decay;
        return e.sustain;
    };
    if (t < gate) return held(t);
    if (e.release <= 0) return 0;
    // The release fades from the level reached when the gate ended, not from sustain. A tone let
    // go halfway through its attack fades from 0.5, without a jump.
    return held(gate) * std::max(0.0, 1.0 - (t - gate) / e.release);
}

}  // namespace

SoundDescription ParseSoundDescription(std::string_view text, const std::string& source) {
    const Reader r(source);
    json doc;
    try {
        // The arguments after the text mean no callback, exceptions on, and comments ignored.
        doc = json::parse(text, nullptr, true, true);
    } catch (const json::parse_error& e) {
        r.Fail("", std::string("not valid JSON: ") + e.what());
    }
    r.Keys(doc, "", {"volume", "loop", "length", "tempo", "echo", "layers"});
    SoundDescription sound;
    sound.volume = r.Number(doc, "", "volume", 1, 0, 1);
    if (const auto it = doc.find("loop"); it != doc.end()) {
        if (!it->is_boolean()) r.Fail("loop", "must be true or false");
        sound.loop = it->get<bool>();
    }
    // 0 stands for not given, so writing "length": 0 has the same effect as leaving it out.
    const double length = r.Number(doc, "", "length", 0, 0, kMaxLength);
    const double tempo = r.Number(doc, "", "tempo", 0, 20, 2000);
    if (const auto it = doc.find("echo"); it != doc.end()) {
        r.Keys(*it, "echo", {"delay", "feedback", "repeats"});
        // These defaults apply only inside an echo object: "echo": {} gives two repeats, while no
        // echo at all leaves echoRepeats at 0, which switches the echo off.
        sound.echoDelay = r.Number(*it, "echo", "delay", 0.15, 0.01, 2);
        sound.echoFeedback = r.Number(*it, "echo", "feedback", 0.35, 0, 0.95);
        sound.echoRepeats = static_cast<int>(r.Number(*it, "echo", "repeats", 2, 1, 8));
    }

    const auto layers = doc.find("layers");
    if (layers == doc.end() || !layers->is_array() || layers->empty())
        r.Fail("layers", "needs at least one layer");
    double sequenceEnd = 0;  // end of the longest note sequence
    double ringEnd = 0;      // end of the last release
    for (size_t i = 0; i < layers->size(); ++i) {
        const json& layer = (*layers)[i];
        const std::string path = "layers[" + std::to_string(i) + "]";
        r.Keys(
            layer, path,
            {"wave", "freq", "duration", "start", "volume", "duty", "envelope", "notes", "repeat", "gate"});
        SynthTone base;
        base.wave = ParseWave(r, layer, path);
        base.start = r.Number(layer, path, "start", 0, 0, kMaxLength);
        base.volume = r.Number(layer, path, "volume", 1, 0, 1);
        base.duty = r.Number(layer, path, "duty", 0.5, 0.01, 0.99);
        base.envelope = ParseEnvelope(r, layer, path);
        base.seed = static_cast<uint32_t>(i * 7919 + 1);
        const size_t first = sound.tones.size();
        if (layer.contains("notes")) {
            // Notes bring their own pitch and timing, so these fields would have no effect and are
            // refused.
            for (const char* k : {"freq", "duration"}) {
                if (layer.contains(k)) r.Fail(Reader::Join(path, k), "not allowed beside notes");
            }
            sequenceEnd = std::max(sequenceEnd, ParseNotes(r, layer, path, base, tempo, sound.tones));
        } else {
            for (const char* k : {"repeat", "gate"}) {
                if (layer.contains(k)) r.Fail(Reader::Join(path, k), "only for layers with notes");
            }
            // Number does not check its fallback, so a missing duration would otherwise pass as 0
            // despite the 0.001 minimum.
            if (!layer.contains("duration")) r.Fail(path + ".duration", "missing (seconds, or give notes)");
            base.gate = r.Number(layer, path, "duration", 0, 0.001, kMaxLength);
            const auto freq = layer.find("freq");
            if (freq == layer.end()) {
                if (base.wave != Waveform::Noise) r.Fail(path + ".freq", "missing (Hz, or [start, end])");
                // The phase then moves by exactly one cycle per sample, and each completed cycle
                // draws a new random value. This is above kMaxFreq on purpose; a lower freq holds
                // each value for several samples.
                base.freqStart = base.freqEnd = kSynthSampleRate;  // fresh noise every sample
            } else if (freq->is_array()) {
                if (freq->size() != 2) r.Fail(path + ".freq", "must be one number or [start, end]");
                // The lower limit also keeps freqStart away from zero, by which the renderer
                // divides when it glides.
                base.freqStart = r.Range((*freq)[0], path + ".freq[0]", 20, kMaxFreq);
                base.freqEnd = r.Range((*freq)[1], path + ".freq[1]", 20, kMaxFreq);
            } else {
                base.freqStart = base.freqEnd = r.Range(*freq, path + ".freq", 20, kMaxFreq);
            }
            sound.tones.push_back(base);
        }
        for (size_t t = first; t < sound.tones.size(); ++t) {
            const SynthTone& tone = sound.tones[t];
            ringEnd = std::max(ringEnd, tone.start + tone.gate + tone.envelope.release);
        }
    }

    // A given length wins, even if it cuts tones off. Otherwise a loop ends with its longest
    // sequence, leaving the ringing to wrap, and a one-shot lasts until its final echo: ringing to
    // 0.15 s with two repeats of 0.2 s makes 0.55 s.
    if (length > 0) {
        sound.length = length;
    } else if (sound.loop) {
        if (sequenceEnd <= 0) r.Fail("length", "a loop needs a length or note sequences");
        sound.length = sequenceEnd;
    } else {
        sound.length = ringEnd + sound.echoDelay * sound.echoRepeats;
    }
    // Number limited only a given length, so a derived one is checked here, before the renderer
    // sizes its buffer by it.
    if (sound.length > kMaxLength) r.Fail("length", Reader::Text(sound.length) + " s is longer than 60 s");
    return sound;
}

std::vector<int16_t> SynthesizeSound(const SoundDescription& sound) {
    const auto frames = static_cast<size_t>(std::lround(sound.length * kSynthSampleRate));
    // Also keeps the modulo by `frames` further down from dividing by zero.
    if (frames == 0) return {};
    // A loop renders its ringing tail past the end and then folds it onto the start.
    std::vector<double> mix(frames);
    std::vector<double> tail;
    // Every write goes through here: inside the length it lands in `mix`, past it a loop collects
    // it in `tail`, which grows as needed, and a one-shot drops it.
    auto add = [&](size_t i, double v) {
        if (i < frames)
            mix[i] += v;
        else if (sound.loop) {
            if (tail.size() <= i - frames) tail.resize(i - frames + 1);
            tail[i - frames] += v;
        }
    };

    for (const SynthTone& tone : sound.tones) {
        const auto begin = static_cast<size_t>(std::lround(tone.start * kSynthSampleRate));
        const double ring = tone.gate + tone.envelope.release;
        const auto count = static_cast<size_t>(std::ceil(ring * kSynthSampleRate));
        double phase = 0;
        // Unsigned arithmetic wraps, so the same seed repeats the same noise.
        uint32_t rng = tone.seed * 2654435761u + 12345u;
        double noise = 0;
        for (size_t n = 0; n < count; ++n) {
            const double t = static_cast<double>(n) / kSynthSampleRate;
            // Exponential glide over the held part; the release keeps the end pitch.
            const double sweep = tone.gate > 0 ? std::min(1.0, t / tone.gate) : 1.0;
            // The glide is even in pitch, not in Hz: from 880 to 440, halfway is 880 * 0.5^0.5,
            // about 622 Hz. A steady tone skips the power.
            const double hz = tone.freqStart == tone.freqEnd
                                  ? tone.freqStart
                                  : tone.freqStart * std::pow(tone.freqEnd / tone.freqStart, sweep);
            // Phase is summed step by step, not computed from t, so the wave stays continuous
            // while the pitch changes.
            phase += hz / kSynthSampleRate;
            // The first sample draws a noise value too, as `noise` would otherwise stay 0 until
            // the first cycle ended.
            if (phase >= 1.0 || n == 0) {
                phase -= std::floor(phase);
                rng = rng * 1664525u + 1013904223u;
                // The upper 24 bits divided by 2^23 give 0 up to just under 2, shifted to -1 up to
                // just under 1.
                noise = static_cast<double>(rng >> 8) / double(1u << 23) - 1.0;
            }
            const double v = Wave(tone.wave, phase, tone.duty, noise) * Envelope(tone.envelope, tone.gate, t);
            add(begin + n, v * tone.volume);
        }
    }

    if (sound.echoRepeats > 0) {
        // Each repeat is a delayed, quieter copy of the dry mix (its loop tail included).
        std::vector<double> dry = mix;
        // `dry` runs on from mix into tail, so its index is still the time since the start. It is
        // a copy because add() changes both buffers, and reading from them would echo the echoes.
        dry.insert(dry.end(), tail.begin(), tail.end());
        const auto delay = static_cast<size_t>(std::lround(sound.echoDelay * kSynthSampleRate));
        double gain = 1;
        for (int k = 1; k <= sound.echoRepeats; ++k) {
            // With feedback 0.35 the repeats play at 0.35, then 0.1225, and so on.
            gain *= sound.echoFeedback;
            for (size_t i = 0; i < dry.size(); ++i) add(i + k * delay, dry[i] * gain);
        }
    }
    // The modulo lets a tail longer than the loop wrap several times: with 100 frames, tail index
    // 250 lands on 50.
    for (size_t i = 0; i < tail.size(); ++i) mix[i % frames] += tail[i];

    std::vector<int16_t> out(frames);
    for (size_t i = 0; i < frames; ++i) {
        // Layers and echoes can add up beyond 1; without the clamp the conversion to 16 bits would
        // overflow.
        const double v = std::clamp(mix[i] * sound.volume, -1.0, 1.0);
        out[i] = static_cast<int16_t>(std::lround(v * 32767));
    }
    return out;
}

}  // namespace engine
