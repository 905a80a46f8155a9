#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// One OpenAL buffer of 16-bit mono samples. Move-only; deleted with the
// object while the output that made it is still open (closing the output
// deletes every buffer it made).
class AlBuffer {
public:
    // A new buffer of the current output; empty (id 0) when none is open or
    // OpenAL refuses.
    static AlBuffer create();

    AlBuffer() = default;
    AlBuffer(AlBuffer&& other) noexcept;
    AlBuffer& operator=(AlBuffer&& other) noexcept;
    AlBuffer(const AlBuffer&) = delete;
    AlBuffer& operator=(const AlBuffer&) = delete;
    ~AlBuffer();

    unsigned id() const { return _id; }
    explicit operator bool() const { return _id != 0; }
    // Replaces the buffer's data; false when OpenAL refuses it.
    [[nodiscard]] bool upload(const std::int16_t* samples, std::size_t count, int sampleRate);

private:
    void release();

    unsigned _id = 0;
    std::uint64_t _generation = 0;
};

}  // namespace platform
