#pragma once

// Marker of the pool types (PxPool); it declares no operation.
class IPxPool {
public:
    virtual ~IPxPool() = default;
};
