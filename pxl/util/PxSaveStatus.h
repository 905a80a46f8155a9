#pragma once

#include <string>

// How a save object's flush ended: SUCCESS (written, or nothing to write),
// PENDING (the file could not be written), ERROR (the save file layer
// raised its own error).
enum class PxSaveStatus { SUCCESS, PENDING, ERROR };

// "PxSaveStatus." and the value's name, e.g. "PxSaveStatus.PENDING".
inline std::string toString(PxSaveStatus value) {
    switch (value) {
        case PxSaveStatus::SUCCESS: return "PxSaveStatus.SUCCESS";
        case PxSaveStatus::PENDING: return "PxSaveStatus.PENDING";
        case PxSaveStatus::ERROR: return "PxSaveStatus.ERROR";
    }
    return "PxSaveStatus.ERROR";
}
