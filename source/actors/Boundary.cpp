/*
 * Builds level regions from explicit values or from a level object's whole pixels; init replaces a
 * null tilemap list with a new one.
 */
#include "source/actors/Boundary.h"

#include "lang/ClassInfo.h"
#include "source/Constants.h"

LANG_DEFINE_CLASS(Boundary, "Boundary", nullptr)

void Boundary::init(double X, double Y, double Width, double Height, std::string name_,
                    std::shared_ptr<TilemapList> tilemaps_) {
    Super::init(X, Y, Width, Height);
    name = std::move(name_);
    tilemaps = tilemaps_ ? std::move(tilemaps_) : std::make_shared<TilemapList>();
}

std::shared_ptr<Boundary> Boundary::fromObject(const std::string& objectName, std::int32_t x, std::int32_t y,
                                               std::int32_t width, std::int32_t height) {
    // The origin moves in by half a tile and the size loses a whole one, so both far edges move in
    // by half too. With 8-pixel tiles, x 1024 and width 64 give 1028 to 1084.
    constexpr double half = Constants::TILESIZE * 0.5;
    return lang::make<Boundary>(x + half, y + half, static_cast<double>(width) - Constants::TILESIZE,
                                static_cast<double>(height) - Constants::TILESIZE,
                                objectName + "_" + std::to_string(x) + "," + std::to_string(y),
                                std::make_shared<TilemapList>());
}
