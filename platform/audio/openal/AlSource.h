#pragma once

#include <cstdint>

namespace platform {

// One OpenAL source placed hard left or hard right of the listener, with
// no distance attenuation, so that its gain alone sets its level on that
// side. Move-only; stopped and deleted with the object while the output
// that made it is still open.
class AlSource {
public:
    enum class Side { LEFT = 0, RIGHT = 1 };

    // A new source of the current output; empty when none is open or
    // OpenAL has no source left.
    static AlSource create(Side side);

    AlSource() = default;
    AlSource(AlSource&& other) noexcept;
    AlSource& operator=(AlSource&& other) noexcept;
    AlSource(const AlSource&) = delete;
    AlSource& operator=(const AlSource&) = delete;
    ~AlSource();

    unsigned id() const { return _id; }
    explicit operator bool() const { return _id != 0; }
    void setGain(double gain);

private:
    void release();

    unsigned _id = 0;
    std::uint64_t _generation = 0;
};

}  // namespace platform
