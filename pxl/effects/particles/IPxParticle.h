#pragma once

// What an emitter asks of its particle class beyond the sprite and the
// particle fields (PxParticle holds those): a hook called as the last step
// of every launch.
class IPxParticle {
public:
    virtual ~IPxParticle() = default;
    virtual void onEmit() = 0;
};
