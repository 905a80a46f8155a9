/*
 * Opens encoded sound through libsndfile and hands it out as interleaved 16-bit frames. Data in
 * memory reaches the library through five callbacks that walk a MemoryFile; a file on disk goes in
 * as a descriptor. The three open functions build a State, let the library fill in its SF_INFO and
 * pass it to the one constructor, where check() refuses unusable headers before a decoder comes
 * out. From then on read() and seek() share the library's position in the stream, so a read
 * continues where the last read or seek left off.
 */
#include "platform/audio/SoundDecoder.h"

#include "lang/Exception.h"

#include <sndfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// The bytes a memory decoder reads, with its read position.
struct MemoryFile {
    std::shared_ptr<const lang::Bytes> holder;
    std::span<const std::uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t memLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }

// The result is clamped to the data, which keeps position between 0 and size, as memRead relies
// on. With 100 bytes and position 90, a SEEK_CUR of 20 lands on 100, not 110.
sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    sf_count_t size = static_cast<sf_count_t>(m->bytes.size());
    sf_count_t base = whence == SEEK_CUR ? m->position : whence == SEEK_END ? size : 0;
    m->position = std::clamp<sf_count_t>(base + offset, 0, size);
    return m->position;
}

sf_count_t memRead(void* ptr, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    sf_count_t left = static_cast<sf_count_t>(m->bytes.size()) - m->position;
    // Near the end this gives a short count, and 0 once nothing is left, which is how the library
    // learns of the end.
    sf_count_t n = std::clamp<sf_count_t>(count, 0, left);
    if (n > 0) std::memcpy(ptr, m->bytes.data() + m->position, static_cast<std::size_t>(n));
    m->position += n;
    return n;
}

sf_count_t memWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t memTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

}  // namespace

// Lives on the heap because the library keeps the address of `memory` for its callbacks; moving a
// SoundDecoder moves just the pointer. The destructor's body runs before the members are
// destroyed, so sf_close can still use the bytes.
struct SoundDecoder::State {
    SNDFILE* file = nullptr;
    MemoryFile memory;
    SF_INFO info{};

    ~State() {
        if (file) sf_close(file);
    }
};

namespace {

std::string libraryError(SNDFILE* file) {
    const char* text = sf_strerror(file);
    return text && *text ? text : "unknown error";
}

}  // namespace

SoundDecoder SoundDecoder::openBytes(std::shared_ptr<const lang::Bytes> bytes, const std::string& name) {
    auto state = std::make_unique<State>();
    // The span has to be taken before `bytes` is moved into the holder. A null pointer leaves it
    // empty and ends in the same error as zero bytes.
    if (bytes) state->memory.bytes = std::span<const std::uint8_t>(bytes->data(), bytes->size());
    state->memory.holder = std::move(bytes);
    SF_VIRTUAL_IO io{&memLength, &memSeek, &memRead, &memWrite, &memTell};
    if (state->memory.bytes.empty())
        throw lang::DataError(name, "", "no audio data (0 bytes), expected a WAV or OGG file");
    state->file = sf_open_virtual(&io, SFM_READ, &state->info, &state->memory);
    // A failed open yields no handle to ask, so the reason is fetched with a null one, for which
    // libsndfile reports the last failed open.
    if (!state->file)
        throw lang::DataError(name, "header", "not a sound file that can be read (" + libraryError(nullptr) + ")");
    return SoundDecoder(std::move(state), name);
}

SoundDecoder SoundDecoder::openStatic(std::span<const std::uint8_t> bytes, const std::string& name) {
    auto state = std::make_unique<State>();
    state->memory.bytes = bytes;
    SF_VIRTUAL_IO io{&memLength, &memSeek, &memRead, &memWrite, &memTell};
    if (bytes.empty()) throw lang::DataError(name, "", "no audio data (0 bytes), expected a WAV or OGG file");
    state->file = sf_open_virtual(&io, SFM_READ, &state->info, &state->memory);
    if (!state->file)
        throw lang::DataError(name, "header", "not a sound file that can be read (" + libraryError(nullptr) + ")");
    return SoundDecoder(std::move(state), name);
}

SoundDecoder SoundDecoder::openFile(const std::string& path) {
    // Opened without blocking and refused unless a regular file, so a FIFO
    // or a device at the path is an error at once rather than a hang.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw lang::DataError(path, "", std::string("cannot open it: ") + std::strerror(errno));
    struct stat st {};
    // Tested on the open descriptor rather than the path, so the answer is about the very file
    // that will be read. A directory opens without error for reading and is turned away here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw lang::DataError(path, "", "is not a regular file");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto state = std::make_unique<State>();
    // The library owns the descriptor from here, and closes it on failure too.
    state->file = sf_open_fd(fd, SFM_READ, &state->info, SF_TRUE);
    if (!state->file) {
        throw lang::DataError(path, "", "cannot open it as a sound file (" + libraryError(nullptr) + ")");
    }
    return SoundDecoder(std::move(state), path);
}

SoundDecoder::SoundDecoder(std::unique_ptr<State> state, std::string name)
    : _state(std::move(state)), _name(std::move(name)) {
    // If this throws, _state is already a complete member and its destructor closes the file.
    check();
    // Float data (Vorbis among them) that overshoots full scale is clipped
    // rather than wrapped round.
    sf_command(_state->file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

// A decoder that was moved from has a null _state, which title(), artist(), read() and seek() each
// test before use.
SoundDecoder::SoundDecoder(SoundDecoder&& other) noexcept = default;
SoundDecoder& SoundDecoder::operator=(SoundDecoder&& other) noexcept = default;
SoundDecoder::~SoundDecoder() = default;

void SoundDecoder::check() {
    const SF_INFO& info = _state->info;
    if (info.channels < 1 || info.channels > 2)
        throw lang::DataError(_name, "header",
                              "has " + std::to_string(info.channels) + " channels, expected 1 (mono) or 2 (stereo)");
    if (info.samplerate < 1 || info.samplerate > MAX_SAMPLE_RATE)
        throw lang::DataError(_name, "header",
                              "sample rate " + std::to_string(info.samplerate) + " Hz, expected 1 to " +
                                  std::to_string(MAX_SAMPLE_RATE));
    if (info.frames < 0) throw lang::DataError(_name, "header", "negative length of " + std::to_string(info.frames) + " frames");
    // Copied once all the tests have passed; read() depends on _channels being 1 or 2 to size its
    // output.
    _channels = info.channels;
    _sampleRate = info.samplerate;
    _frames = info.frames;
}

std::optional<std::string> SoundDecoder::title() const {
    const char* s = _state ? sf_get_string(_state->file, SF_STR_TITLE) : nullptr;
    if (!s) return std::nullopt;
    return std::string(s);
}

std::optional<std::string> SoundDecoder::artist() const {
    const char* s = _state ? sf_get_string(_state->file, SF_STR_ARTIST) : nullptr;
    if (!s) return std::nullopt;
    return std::string(s);
}

std::int64_t SoundDecoder::read(std::vector<std::int16_t>& out, std::int64_t frames) {
    if (!_state || frames <= 0) return 0;
    std::size_t old = out.size();
    // Grown for the full request, then cut back to what came. With 10 values in a stereo `out` and
    // 100 frames wanted, it grows to 210; if 40 frames arrive it shrinks to 90.
    out.resize(old + static_cast<std::size_t>(frames * _channels));
    sf_count_t got = sf_readf_short(_state->file, out.data() + old, frames);
    if (got < 0) got = 0;
    out.resize(old + static_cast<std::size_t>(got * _channels));
    // Zero frames can mean the end or a failure, and the library's error state tells them apart.
    // Frames that did arrive are returned without looking at it.
    if (got == 0 && sf_error(_state->file) != SF_ERR_NO_ERROR)
        throw lang::DataError(_name, "audio data", "cannot be decoded (" + libraryError(_state->file) + ")");
    return got;
}

bool SoundDecoder::seek(std::int64_t frame) {
    if (!_state) return false;
    // _frames itself is allowed: it is the position just past the last frame.
    frame = std::clamp<std::int64_t>(frame, 0, _frames);
    return sf_seek(_state->file, frame, SEEK_SET) >= 0;
}

}  // namespace platform
