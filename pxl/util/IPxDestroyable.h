#pragma once

// Anything that releases what it holds on `destroy()`. A destroyed object
// stays safe to read and to call; it just holds nothing any more.
class IPxDestroyable {
public:
    virtual ~IPxDestroyable() = default;
    virtual void destroy() = 0;
};
