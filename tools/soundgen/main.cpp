// soundgen: turns sound descriptions (content/sounds/*.json) into 16-bit mono WAV files.
//   soundgen OUT_DIR FILE.json...   writes OUT_DIR/<file name>.wav for each description
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/audio/backend/clip_file.h"
#include "platform/audio/synth/sound_synth.h"
#include "platform/base/files.h"

namespace {

bool Generate(const std::string& input, const std::string& outDir) {
    const std::optional<std::string> text = engine::ReadFile(input);
    if (!text) {
        std::fprintf(stderr, "soundgen: %s: cannot read the file\n", input.c_str());
        return false;
    }
    try {
        const engine::SoundDescription sound = engine::ParseSoundDescription(*text, input);
        const std::string wav =
            engine::EncodeWav16Mono(engine::SynthesizeSound(sound), engine::kSynthSampleRate);
        const std::string name = std::filesystem::path(input).stem().string() + ".wav";
        std::string error;
        // Atomic, so an interrupted build never leaves half a sound that looks up to date.
        if (!engine::WriteFileAtomic(engine::JoinPath(outDir, name), wav, &error)) {
            std::fprintf(stderr, "soundgen: %s\n", error.c_str());
            return false;
        }
    } catch (const engine::SoundDescriptionError& e) {
        std::fprintf(stderr, "soundgen: %s\n", e.what());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: soundgen OUT_DIR FILE.json...\n");
        return 2;
    }
    const std::string outDir = argv[1];
    if (!engine::CreateDirectories(outDir)) {
        std::fprintf(stderr, "soundgen: cannot create the folder %s\n", outDir.c_str());
        return 1;
    }
    bool ok = true;
    for (int i = 2; i < argc; ++i) ok = Generate(argv[i], outDir) && ok;
    return ok ? 0 : 1;
}
