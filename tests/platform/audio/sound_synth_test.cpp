/*
 * Tests the path from a JSON sound description to finished audio: ParseSoundDescription checks the
 * text and works out the length, SynthesizeSound renders 16-bit samples, and EncodeWav16Mono wraps
 * them in a WAV that ReadClipFileInfo must accept. Rendered sound is judged by sample counts, peak
 * levels and zero crossings rather than by stored reference audio. Rejected descriptions must
 * throw SoundDescriptionError with a message that starts with the file name and, past JSON syntax,
 * the field. The last test runs the parser over the JSON files in the content folder.
 */
#include "platform/audio/synth/sound_synth.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/audio/backend/clip_file.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::vector<int16_t> Render(const std::string& json) {
    return SynthesizeSound(ParseSoundDescription(json, "test.json"));
}

uint32_t U32At(const std::string& b, size_t at) {
    // Copied with memcpy because a field's offset in the string need not be aligned for a 32-bit
    // read.
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);  // the build machines are little-endian, as WAV is
    return v;
}
uint16_t U16At(const std::string& b, size_t at) {
    uint16_t v = 0;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

// Rising zero crossings per second: the pitch of a plain tone.
double Pitch(const std::vector<int16_t>& s, size_t from, size_t to) {
    // One crossing more or less shifts the result by the sample rate over the window: about 1 Hz
    // over a second, but 10 Hz over 2205 samples. Short windows therefore need loose bounds.
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) crossings += s[i - 1] < 0 && s[i] >= 0;
    return crossings * double(kSynthSampleRate) / double(to - from);
}

TEST(SoundSynth, WritesA16BitMonoWavOfTheDescribedLength) {
    // 0.2 s held + 0.05 s release + two echoes 0.1 s apart = 0.45 s.
    const SoundDescription sound = ParseSoundDescription(R"({
        // comments are allowed
        "volume": 0.5, "echo": {"delay": 0.1, "feedback": 0.5, "repeats": 2},
        "layers": [{"wave": "square", "freq": [880, 440], "duration": 0.2,
                    "envelope": {"attack": 0.01, "release": 0.05}}]})",
                                                         "blip.json");
    EXPECT_DOUBLE_EQ(sound.length, 0.45);
    const std::vector<int16_t> samples = SynthesizeSound(sound);
    // The exact product is 9922.5, so this also pins down that half a sample rounds up.
    ASSERT_EQ(samples.size(), 9923u);  // round(0.45 * 22050)

    const std::string wav = EncodeWav16Mono(samples, kSynthSampleRate);
    ASSERT_EQ(wav.size(), 44 + 2 * samples.size());
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // The RIFF size leaves out the first 8 bytes, the tag and the size field itself.
    EXPECT_EQ(U32At(wav, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(U16At(wav, 20), 1);  // PCM
    EXPECT_EQ(U16At(wav, 22), 1);  // mono
    EXPECT_EQ(U32At(wav, 24), 22050u);
    // Bytes per second: 22050 samples of one channel at 2 bytes each.
    EXPECT_EQ(U32At(wav, 28), 44100u);
    EXPECT_EQ(U16At(wav, 34), 16);  // bits
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(U32At(wav, 40), 2 * samples.size());

    const fs::path file = fs::temp_directory_path() / "tm_synth_blip.wav";
    std::ofstream(file, std::ios::binary) << wav;
    ClipFileInfo info;
    std::string error;
    ASSERT_TRUE(ReadClipFileInfo(file.string(), info, error)) << error;
    EXPECT_EQ(info.sampleRate, 22050);
    EXPECT_EQ(info.channels, 1);
    // The rounded-up half sample makes the file 9923 / 22050 = 0.450023 s long, hence a looser
    // tolerance than for the parsed length.
    EXPECT_NEAR(info.duration, 0.45, 1e-4);
    fs::remove(file);

    // A full-scale square at half volume, echoes stacking on it up to 1 + 0.5 + 0.25 of that.
    int16_t peak = 0;
    for (int16_t s : samples) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
    // The dry sound alone cannot pass half scale, so a higher peak proves that the echoes are
    // added to it. They overlap because they start at 0.1 s and 0.2 s while the dry sound lasts
    // until 0.25 s.
    EXPECT_GT(peak, 0.5 * 32767);
    EXPECT_LE(peak, 0.875 * 32767 + 1);
    // Only the second echo sounds in the last 0.05 s: a quarter of the dry level, fading out.
    int16_t lastPeak = 0;
    // Sample 8820 is 0.4 s, where the second echo, started at 0.2 s, ends its held part and begins
    // its release. The 110 samples span just over two periods at 440 Hz, enough to meet a positive
    // half-wave before the 0.05 s fade has taken much off.
    for (size_t i = 8820; i < 8930; ++i) lastPeak = std::max(lastPeak, samples[i]);
    EXPECT_NEAR(lastPeak, 0.25 * 0.5 * 32767, 0.05 * 32767);
}

TEST(SoundSynth, PlaysTheRightPitches) {
    const std::vector<int16_t> tone = Render(R"({"layers": [{"wave": "sine", "freq": 440, "duration": 1}]})");
    EXPECT_NEAR(Pitch(tone, 0, 22050), 440, 2);
    // Notes at 60 bpm last a second each: A4 then A5 then a rest.
    const std::vector<int16_t> notes =
        Render(R"({"tempo": 60, "layers": [{"wave": "triangle", "gate": 1, "notes": "A4:1 A5 R:1"}]})");
    // Both windows start 500 samples, about 23 ms, into their note, which keeps the onset and the
    // change of note out of the count.
    EXPECT_NEAR(Pitch(notes, 500, 22050), 440, 2);
    EXPECT_NEAR(Pitch(notes, 22550, 44100), 880, 2);
    const std::vector<int16_t> sweep =
        Render(R"({"layers": [{"wave": "saw", "freq": [200, 800], "duration": 1}]})");
    // The first and last tenths of a second are measured. A linear sweep averages 230 Hz in the
    // first and 770 Hz in the last, so the bounds leave room for the 10 Hz step of so short a
    // window.
    EXPECT_LT(Pitch(sweep, 0, 2205), 250);
    EXPECT_GT(Pitch(sweep, 19845, 22050), 700);
}

TEST(SoundSynth, LoopIsExactlyItsSequenceAndWrapsItsTail) {
    // Two beats at 120 bpm = 1 s; the second note's release rings past the end.
    const char* loop = R"({"tempo": 120, "loop": true, "layers": [{"wave": "sine", "gate": 1,
        "envelope": {"release": 0.3}, "notes": "R:1 C5:1"}]})";
    const std::vector<int16_t> samples = Render(loop);
    // The 0.3 s release adds nothing to the loop's size; it has to be mixed into the start
    // instead.
    ASSERT_EQ(samples.size(), 22050u);
    int16_t startPeak = 0;
    // These samples lie within the opening half-second rest, so whatever sounds here can only be
    // the wrapped release of C5.
    for (size_t i = 0; i < 2000; ++i) startPeak = std::max(startPeak, samples[i]);
    EXPECT_GT(startPeak, 10000) << "the release should wrap round to the start";

    std::string oneShot = loop;
    // The 12 characters replaced are exactly the text of the flag, so the two renders differ in
    // nothing but looping.
    oneShot.replace(oneShot.find("\"loop\": true"), 12, "\"loop\": false");
    const std::vector<int16_t> plain = Render(oneShot);
    // One second of beats plus the release: 22050 + 0.3 * 22050 = 28665.
    EXPECT_EQ(plain.size(), 28665u);  // 1.3 s: the release is kept, nothing wraps
    EXPECT_EQ(plain[100], 0);
}

TEST(SoundSynth, BadDescriptionsNameTheFileAndField) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each message is the expected beginning of the exception text, so it may stop early, as "must
    // be" does. In the last case 20 + 50 gives only 70 s; the other 0.02 s comes from a default,
    // since the description sets no envelope.
    const Case cases[] = {
        {R"({"layers": [)", "bad.json: not valid JSON"},
        {R"({"volum": 1, "layers": []})", "bad.json: volum: unknown field"},
        {R"({"layers": []})", "bad.json: layers: needs at least one layer"},
        {R"({"layers": [{"wave": "sqare", "freq": 440, "duration": 1}]})",
         "bad.json: layers[0].wave: unknown waveform \"sqare\""},
        {R"({"layers": [{"freq": 440, "duration": 1}]})", "bad.json: layers[0].wave: missing"},
        {R"({"layers": [{"wave": "sine", "freq": 20000, "duration": 1}]})",
         "bad.json: layers[0].freq: 20000 is outside 20 to 11025"},
        {R"({"layers": [{"wave": "sine", "freq": [440], "duration": 1}]})",
         "bad.json: layers[0].freq: must be"},
        {R"({"layers": [{"wave": "sine", "freq": 440}]})", "bad.json: layers[0].duration: missing"},
        {R"({"layers": [{"wave": "sine", "freq": "440", "duration": 1}]})",
         "bad.json: layers[0].freq: must be a number"},
        {R"({"layers": [{"wave": "sine", "freq": 440, "duration": 1, "envelope": {"sustain": 2}}]})",
         "bad.json: layers[0].envelope.sustain: 2 is outside 0 to 1"},
        {R"({"layers": [{"wave": "sine", "freq": 440, "duration": 1, "envelope": {"hold": 1}}]})",
         "bad.json: layers[0].envelope.hold: unknown field"},
        {R"({"layers": [{"wave": "sine", "notes": "C4"}]})",
         "bad.json: tempo: needed by the notes of layers[0]"},
        {R"({"tempo": 90, "layers": [{"wave": "sine", "notes": "C4 H2:1"}]})",
         "bad.json: layers[0].notes: bad note \"H2:1\""},
        {R"({"tempo": 90, "layers": [{"wave": "sine", "notes": "C4:x"}]})",
         "bad.json: layers[0].notes: bad length in \"C4:x\""},
        {R"({"tempo": 90, "layers": [{"wave": "sine", "notes": "C4", "freq": 440}]})",
         "bad.json: layers[0].freq: not allowed beside notes"},
        {R"({"tempo": 90, "layers": [{"wave": "sine", "notes": "  "}]})",
         "bad.json: layers[0].notes: has no notes"},
        {R"({"loop": true, "layers": [{"wave": "sine", "freq": 440, "duration": 1}]})",
         "bad.json: length: a loop needs a length or note sequences"},
        {R"({"layers": [{"wave": "sine", "freq": 440, "duration": 50, "start": 20}]})",
         "bad.json: length: 70.02 s is longer than 60 s"},
    };
    for (const Case& c : cases) {
        try {
            ParseSoundDescription(c.json, "bad.json");
            // A non-fatal failure, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const SoundDescriptionError& e) {
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a prefix test.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

// The shipped descriptions are checked here too, so a broken one fails with its own message.
TEST(SoundSynth, EveryShippedDescriptionIsValid) {
    const fs::path dir = fs::path(TM_TEST_DIR) / ".." / "content" / "sounds";
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A description that throws is recorded against its path and the loop goes on, so one run
        // reports all the broken files.
        EXPECT_NO_THROW({
            const SoundDescription sound = ParseSoundDescription(text, entry.path().string());
            EXPECT_GT(sound.length, 0) << entry.path();
        }) << entry.path();
        ++count;
    }
    // Without this, a folder holding no descriptions would pass unnoticed.
    EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace engine
