#pragma once

#include <compare>
#include <cstdint>
#include <string>

// The kinds of frame collection; a graphic keeps one list of collections per
// kind. `USER` is the one value with an argument (a text).
class PxFrameCollectionType {
public:
    static const PxFrameCollectionType IMAGE;
    static const PxFrameCollectionType TILES;
    static const PxFrameCollectionType ATLAS;
    static const PxFrameCollectionType FONT;
    static const PxFrameCollectionType FILTER;
    static PxFrameCollectionType USER(std::string value);

    // 0 IMAGE, 1 TILES, 2 ATLAS, 3 FONT, 4 USER, 5 FILTER.
    std::int32_t index() const { return _index; }
    const std::string& userValue() const { return _user; }
    // "PxFrameCollectionType.IMAGE"; "PxFrameCollectionType.USER(name)".
    std::string toString() const;

    auto operator<=>(const PxFrameCollectionType&) const = default;

private:
    PxFrameCollectionType(std::int32_t index, std::string user = {})
        : _index(index), _user(std::move(user)) {}

    std::int32_t _index;
    std::string _user;
};

inline const PxFrameCollectionType PxFrameCollectionType::IMAGE{0};
inline const PxFrameCollectionType PxFrameCollectionType::TILES{1};
inline const PxFrameCollectionType PxFrameCollectionType::ATLAS{2};
inline const PxFrameCollectionType PxFrameCollectionType::FONT{3};
inline const PxFrameCollectionType PxFrameCollectionType::FILTER{5};
