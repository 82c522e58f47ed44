#include "platform/audio/backend/clip_file.h"

#include <cstring>
#include <optional>

#include "platform/base/files.h"

namespace engine {
namespace {

uint32_t U32(const unsigned char* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint64_t U64(const unsigned char* p) {
    return uint64_t{U32(p)} | uint64_t{U32(p + 4)} << 32;
}

bool Fail(std::string& error, const std::string& path, const std::string& why) {
    error = "sound file " + path + ": " + why;
    return false;
}

// BYTES is the start of the file, or all of it; FILESIZE its whole size. Nullopt when the chunks before the
// data run past what was read.
std::optional<bool> ReadWav(const std::string& path, const std::string& bytes, uint64_t fileSize,
                            ClipFileInfo& info, std::string& error) {
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    const bool whole = fileSize == n;
    if (n < 12 || std::memcmp(d + 8, "WAVE", 4) != 0) return Fail(error, path, "not a WAVE file");
    uint32_t byteRate = 0;
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= n) {
        const uint32_t size = U32(d + pos + 4);
        const unsigned char* body = d + pos + 8;
        const size_t available = n - pos - 8;
        if (std::memcmp(d + pos, "fmt ", 4) == 0) {
            if (!whole && available < 16) return std::nullopt;
            if (size < 16 || available < 16) return Fail(error, path, "truncated format chunk");
            info.channels = U16(body + 2);
            info.sampleRate = static_cast<int>(U32(body + 4));
            byteRate = U32(body + 8);
            haveFormat = true;
        } else if (std::memcmp(d + pos, "data", 4) == 0) {
            if (!haveFormat) return Fail(error, path, "data chunk before the format chunk");
            if (info.channels == 0 || info.sampleRate <= 0 || byteRate == 0)
                return Fail(error, path, "bad format (no channels, rate or byte rate)");
            // Writers that stream leave the size unset; the bytes present are what plays.
            const uint64_t present = fileSize - pos - 8;
            const uint64_t dataBytes = size <= present ? size : present;
            info.duration = static_cast<double>(dataBytes) / byteRate;
            return true;
        }
        pos += 8 + size + (size & 1);  // chunks are padded to an even length
    }
    if (!whole && pos < fileSize) return std::nullopt;
    return Fail(error, path, haveFormat ? "no data chunk" : "no format chunk");
}

// Length of an Ogg Vorbis stream: the identification header gives the rate, the granule position of
// the last page gives the sample count.
bool ReadOgg(const std::string& path, const std::string& bytes, ClipFileInfo& info, std::string& error) {
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 28) return Fail(error, path, "truncated Ogg page");
    const size_t headerEnd = 27 + d[26];
    if (n < headerEnd + 16 || std::memcmp(d + headerEnd, "\x01vorbis", 7) != 0)
        return Fail(error, path, "Ogg stream is not Vorbis");
    info.channels = d[headerEnd + 11];
    info.sampleRate = static_cast<int>(U32(d + headerEnd + 12));
    if (info.channels == 0 || info.sampleRate <= 0) return Fail(error, path, "bad Vorbis header");
    for (size_t pos = n - 27 + 1; pos-- > 0;) {
        if (std::memcmp(d + pos, "OggS", 4) == 0) {
            const uint64_t granule = U64(d + pos + 6);
            if (granule == ~uint64_t{0}) continue;  // page with no finished packet
            info.duration = static_cast<double>(granule) / info.sampleRate;
            return true;
        }
    }
    return Fail(error, path, "no final Ogg page");
}

}  // namespace

bool ReadClipFileInfo(const std::string& path, ClipFileInfo& info, std::string& error) {
    info = {};
    // A WAV file's header says its length: the samples (most of the file) need not be read. Anything
    // else, or a header longer than this, is read whole.
    constexpr size_t kHead = 4096;
    FileRead read = ReadFileHead(path, kHead);
    if (read.status != FileRead::Status::Ok) return Fail(error, path, "file not found or unreadable");
    if (read.bytes.size() >= 4 && read.bytes.compare(0, 4, "RIFF") == 0)
        if (auto ok = ReadWav(path, read.bytes, read.size, info, error)) return *ok;
    if (read.bytes.size() < read.size) read = ReadFileChecked(path);
    if (read.status != FileRead::Status::Ok) return Fail(error, path, "file not found or unreadable");
    const std::string& bytes = read.bytes;
    if (bytes.size() >= 4 && bytes.compare(0, 4, "RIFF") == 0)
        return *ReadWav(path, bytes, bytes.size(), info, error);
    if (bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0) return ReadOgg(path, bytes, info, error);
    return Fail(error, path, "neither WAV nor Ogg");
}

std::string EncodeWav16Mono(const std::vector<int16_t>& samples, int sampleRate) {
    std::string out;
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.reserve(44 + dataBytes);
    auto put32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [&out](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    put32(36 + dataBytes);
    out += "WAVEfmt ";
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(static_cast<uint32_t>(sampleRate));
    put32(static_cast<uint32_t>(sampleRate) * 2);
    put16(2);   // block align
    put16(16);  // bits per sample
    out += "data";
    put32(dataBytes);
    for (int16_t s : samples) put16(static_cast<uint16_t>(s));
    return out;
}

}  // namespace engine
