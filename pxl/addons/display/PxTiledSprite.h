#pragma once

#include "pxl/PxStrip.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Fills a rectangle of a chosen size with one graphic, repeated along x, y
// or both and shifted by a scroll offset (backgrounds). In tile mode it is
// one textured quad whose texture coordinates run past 0..1 and wrap; in
// blit mode it paints the tiling into a private render sprite and draws
// that. The geometry is rebuilt only when something marks it `regen`.
class PxTiledSprite : public PxStrip {
    LANG_CLASS(PxTiledSprite, PxStrip)

public:
    // Offset of the tiling in pixels; positive moves the image right/down.
    // Plain fields: a caller that changes them also sets `regen`.
    double scrollX = 0;
    double scrollY = 0;
    // Repeat along x / y; false shows one tile only. Write through the setters.
    bool repeatX = true;
    bool repeatY = true;
    // Blit mode: holds the painted tiling; made by the first blit rebuild.
    std::shared_ptr<PxSprite> renderSprite;
    // The geometry must be rebuilt before the next draw.
    bool regen = true;
    // False when the last rebuild found nothing of the graphic to show.
    bool graphicVisible = true;

    // Uses only `source`: the cached graphic for it becomes the sprite's
    // graphic; no frames, hit box or animation.
    PxSprite& loadGraphic(const lang::Dynamic& source, bool animated = false, std::int32_t frameWidth = 0,
                          std::int32_t frameHeight = 0, bool unique = false,
                          const std::optional<std::string>& key = std::nullopt) override;
    std::shared_ptr<PxGraphic> set_graphic(const std::shared_ptr<PxGraphic>& value) override;
    // Values of 0 or less are ignored.
    double set_width(double value) override;
    double set_height(double value) override;
    bool set_repeatX(bool value);
    bool set_repeatY(bool value);

    // Rebuilds when regen is set and there is a graphic.
    void regenGraphic();
    // Tile mode: the quad's corners and texture coordinates.
    void updateVerticesData();
    // Blit mode: paints the tiling into the render sprite's bitmap.
    void updateRenderSprite();
    void draw() override;
    void destroy() override;

protected:
    PxTiledSprite() = default;
    void init(const lang::Dynamic& graphic = nullptr, double width = 0, double height = 0, bool repeatX = true,
              bool repeatY = true);
};
