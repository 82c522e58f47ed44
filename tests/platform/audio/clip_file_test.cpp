/*
 * Checks that ReadClipFileInfo gets a clip's duration from WAV and Ogg Vorbis bytes, and that a
 * refusal names both the file and the reason. The inputs are built in memory: Le and OggPage put
 * headers together by hand, and EncodeWav16Mono supplies the good WAV from which the altered ones
 * are cut. The parameterized test writes a FileCase to a temporary file, reads it back by path and
 * compares the result.
 */
#include "platform/audio/backend/clip_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Le(uint64_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

// One Ogg page holding a single packet.
std::string OggPage(uint64_t granule, const std::string& packet) {
    // The packet's size goes into a single segment-table byte, so a packet must stay under 255
    // bytes; 255 would mean that it continues in another segment.
    return "OggS" + std::string(2, '\0') + Le(granule, 8) + Le(1, 4) + Le(0, 4) + Le(0, 4) + Le(1, 1) +
           Le(packet.size(), 1) + packet;
}

struct FileCase {
    const char* name;
    std::string bytes;
    bool ok;
    double duration;    // when ok
    const char* error;  // part of the message when not ok
};

class ClipFileInfoTest : public testing::TestWithParam<FileCase> {};

TEST_P(ClipFileInfoTest, ReadsLengthOrExplainsWhyNot) {
    const FileCase& c = GetParam();
    const fs::path path = fs::temp_directory_path() / (std::string("tm_clip_") + c.name);
    // The stream is a temporary that closes at the end of this statement, so the bytes are written
    // out before the file is read.
    std::ofstream(path, std::ios::binary) << c.bytes;
    ClipFileInfo info;
    std::string error;
    const bool ok = ReadClipFileInfo(path.string(), info, error);
    // Removed ahead of the ASSERT, which returns at once on failure and would leave the file
    // behind.
    fs::remove(path);
    ASSERT_EQ(ok, c.ok) << error;
    if (ok) {
        EXPECT_NEAR(info.duration, c.duration, 1e-9);
    } else {
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The data chunk starts at byte 36 of the 44-byte header, so the variants below insert their
// chunks there. They leave the RIFF size field at its old value.
const std::string kWav = EncodeWav16Mono(std::vector<int16_t>(11025), 22050);  // 0.5 s
// The same sound with a metadata chunk of odd length (padded) before its data.
const std::string kWavWithList = kWav.substr(0, 36) + "LIST" + Le(3, 4) + "abc" + '\0' + kWav.substr(36);
// Metadata longer than the header read at first: the data chunk is found by reading on.
const std::string kWavWithLongList =
    kWav.substr(0, 36) + "LIST" + Le(9000, 4) + std::string(9000, 'm') + kWav.substr(36);
const std::string kVorbisId = "\x01vorbis" + Le(0, 4) + Le(2, 1) + Le(44100, 4) + std::string(13, '\0');

// The cut-short file keeps 2205 samples, 2205 / 22050 = 0.1 s, although its header still announces
// 0.5 s. The Ogg length is the last granule over the sample rate, 88200 / 44100 = 2 s.
INSTANTIATE_TEST_SUITE_P(
    Files, ClipFileInfoTest,
    testing::Values(FileCase{"wav", kWav, true, 0.5, ""},
                    FileCase{"wavWithListChunk", kWavWithList, true, 0.5, ""},
                    FileCase{"wavWithLongListChunk", kWavWithLongList, true, 0.5, ""},
                    FileCase{"wavCutShort", kWav.substr(0, 44 + 2 * 2205), true, 0.1, ""},
                    FileCase{"wavWithoutData", kWav.substr(0, 36), false, 0, "no data chunk"},
                    FileCase{"notWave", "RIFF" + Le(4, 4) + "AVI ", false, 0, "not a WAVE file"},
                    FileCase{"text", "hello", false, 0, "neither WAV nor Ogg"},
                    FileCase{"ogg", OggPage(0, kVorbisId) + OggPage(88200, "audio"), true, 2.0, ""},
                    FileCase{"oggNotVorbis", OggPage(0, "OpusHead......................"), false, 0,
                             "not Vorbis"}),
    [](const testing::TestParamInfo<FileCase>& param) { return std::string(param.param.name); });

TEST(ClipFileInfo, MissingFileIsNamed) {
    ClipFileInfo info;
    std::string error;
    EXPECT_FALSE(ReadClipFileInfo("/no/such/folder/bell.wav", info, error));
    EXPECT_NE(error.find("/no/such/folder/bell.wav"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
