// The player's callbacks: the stomp of spikes on landing, the turn label
// and the smash of a block under the feet on a jump, the "can't push"
// complaint; and breaking walls, which the smash and the loader share.

#include "source/play/PlayState.h"

#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/math/PxAngle.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRandom.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/text/PxText.h"
#include "pxl/tile/PxTilemap.h"
#include "pxl/tweens/PxEase.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "source/Constants.h"
#include "source/actors/Block.h"
#include "source/actors/Player.h"
#include "source/actors/WallGrid.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace playstate_callbacks {

constexpr const char* SPIKES_IMAGE = "assets/images/spikes.png";

// Halves go up, also for negatives: 2.5 gives 3 and -0.5 gives 0. It also turns the sine or cosine
// of a right angle, which can miss zero by a tiny fraction, into a plain -1, 0 or 1.
std::int32_t roundInt(double v) { return static_cast<std::int32_t>(std::floor(v + 0.5)); }

bool owns(const Player& player, const char* name) {
    return std::find(player.items.begin(), player.items.end(), name) != player.items.end();
}

// The two cell offsets a feet direction component d reaches: 0 gives -1 and
// +1, +1 gives 0 and +1, -1 gives -1 and 0.
bool reaches(std::int32_t d, std::int32_t offset) { return offset == (2 * d + 1) % 3 || offset == (2 * d - 1) % 3; }

// The angle brought into [0, 360) whatever turns it has accumulated.
double turnOf(double angle) {
    // fmod keeps the sign of its first argument, so a negative rest needs one more turn: -450
    // leaves -90, which becomes 270.
    const double m = std::fmod(angle, 360.0);
    return m < 0 ? m + 360.0 : m;
}

}  // namespace playstate_callbacks

void PlayState::onPlayerLand() {
    using namespace playstate_callbacks;
    if (!owns(*player, "StompyBoots")) return;
    const std::int32_t tx = roundInt(player->x / Constants::TILESIZE);
    const std::int32_t ty = roundInt(player->y / Constants::TILESIZE);
    // The feet point a quarter turn on from the player's angle, with y growing downwards. At angle
    // 0 this is 90 degrees, so dx is 0 and dy is 1; at angle 90 it is 180 degrees, so dx is -1 and
    // dy is 0.
    const double feet = (player->angle + 90) * std::numbers::pi / 180;
    const std::int32_t dx = roundInt(std::cos(feet)), dy = roundInt(std::sin(feet));
    std::vector<std::shared_ptr<PxSprite>> stomped;
    // Matches are only collected here, because the loop below removes them from the very group
    // being walked.
    spikes->forEach([&](const std::shared_ptr<PxBasic>& member) {
        auto spike = std::dynamic_pointer_cast<PxSprite>(member);
        if (!spike) return;
        const std::int32_t sx = roundInt(spike->x / Constants::TILESIZE);
        const std::int32_t sy = roundInt(spike->y / Constants::TILESIZE);
        // With the player upright (dx 0, dy 1) this accepts the columns left and right of the
        // player, in the player's own row or the row below. A spike in the player's own column is
        // not hit.
        if (reaches(dx, sx - tx) && reaches(dy, sy - ty)) stomped.push_back(spike);
    });
    for (const auto& spike : stomped) {
        spike->kill();
        enemies->remove(spike);
        spikes->remove(spike);
        dust(spike->x + 8, spike->y + 8);
        PxG::sound->play(lang::Dynamic(Block::GLASS_SOUND));
        player->stomped.push_back(lang::Dynamic::object({{"x", spike->x}, {"y", spike->y}}));
        // The real spike has left its groups at once, so what is seen falling is a separate
        // picture in `front` that is in neither `spikes` nor `enemies`.
        auto falling = lang::make<PxSprite>(spike->x, spike->y, lang::Dynamic(SPIKES_IMAGE));
        falling->set_angle(spike->angle);
        front->add(falling);
        ENEMY_TWEENS->angle(falling, falling->angle, falling->angle + 360, 1.0);
        // The completion callback holds weak references, so a waiting tween does not itself keep
        // the group or the picture alive. If the picture is gone by then, nothing is left to do.
        std::weak_ptr<Group> weakFront = front;
        std::weak_ptr<PxSprite> weakFalling = falling;
        ENEMY_TWEENS->tween(lang::Dynamic(falling), lang::Dynamic::object({{"y", falling->y + 240}}), 1.0,
                            lang::Dynamic::object(
                                {{"ease", PxEase::function("backIn")},
                                 {"onComplete", PxTween::callback([weakFront, weakFalling](std::shared_ptr<PxTween>) {
                                      auto gone = weakFalling.lock();
                                      if (!gone) return;
                                      if (auto g = weakFront.lock()) g->remove(gone);
                                      gone->kill();
                                  })}}));
    }
}

void PlayState::onPlayerJump() {
    using namespace playstate_callbacks;
    // A turn other than -1 or 1 leaves the label as it was. The label changes whether or not a
    // block is smashed.
    if (player->turn == -1) direction_ui->set_text("ANTICLOCKWISE");
    if (player->turn == 1) direction_ui->set_text("CLOCKWISE");
    auto weak = lang::weakSelf(this);
    PxG::overlap(player, blocks, [weak](const std::shared_ptr<PxBasic>&, const std::shared_ptr<PxBasic>& b) {
        auto self = weak.lock();
        auto block = std::dynamic_pointer_cast<Block>(b);
        if (!self || !block) return;
        // The overlap reports a pair once for each part of the world both
        // span: a block smashed already is not smashed (nor counted) again.
        const auto& members = *self->blocks->members;
        if (std::find(members.begin(), members.end(), block) == members.end()) return;
        auto& p = self->player;
        const double a = PxAngle::angleBetween(p, block);
        // Exactly one rounded component may be non-zero. A block at 45 degrees gives 1 + 1 = 2 and
        // one at 135 degrees gives -1 + 1 = 0, so both are refused.
        if (std::abs(roundInt(std::cos(a)) + roundInt(std::sin(a))) != 1) return;
        // Converts the direction to the block into the player angle whose feet point that way. A
        // block straight below is at 90 degrees: 90 + 630 = 720, which gives 0, the upright
        // player. A block to the right is at 0 and gives 270. The added 360 keeps the left side of
        // % positive.
        const std::int32_t d = roundInt(a * 180 / std::numbers::pi + 270 + 360) % 360;
        // A true modulo: the player's angle accumulates whole turns.
        if (static_cast<double>(d) != turnOf(p->angle)) return;
        if (!owns(*p, "SmashyBoots") || p->gravity) return;
        // The block must leave `blocks` before breakWalls runs, or a chained neighbour would find
        // it again one tile away and record it twice.
        self->blocks->remove(block);
        self->front->remove(block);
        p->smashed.push_back(lang::Dynamic::object({{"x", block->x}, {"y", block->y}, {"id", block->ID}}));
        self->dust(block->x + block->width / 2, block->y + block->height / 2);
        if (self->item_locations) self->item_locations->remove(block->ID);
        self->breakWalls(block->x, block->y, block->walls);
        // The sound plays once for the whole chain, while each broken block puffs its own dust.
        PxG::sound->play(lang::Dynamic(block->breakSound()));
    });
}

void PlayState::onPlayerCantPush() {
    const double cx = player->x + player->width / 2, cy = player->y + player->height / 2;
    static const std::vector<std::string> WORDS{"too heavy!", "not moving.", "stuck in place!"};
    // The text rises from the player's centre at 5 pixels a character and lasts half a second.
    splash(cx, cy, 0, 1, PxG::random->getObject(WORDS), 0.5, Constants::COLOR);
    PxG::sound->play(lang::Dynamic("assets/sounds/push.wav"), 0.5, false);
}

std::shared_ptr<PxPoint> PlayState::breakWalls(double x, double y, const std::shared_ptr<PxTilemap>& tilemap) {
    using namespace playstate_callbacks;
    const double T = Constants::TILESIZE;
    auto result = PxPoint::get(x + T / 2, y + T / 2);
    const std::int32_t gx = roundInt(x / T), gy = roundInt(y / T);
    // Only cells of the grid's columns and rows change: a position outside
    // the map neither writes past the grid nor grows a column.
    if (solids->cell(gx, gy)) solids->set(gx, gy, WallGrid::EMPTY);
    if (tilemap) {
        // The tilemap has its own origin, so its cell differs from the grid's: with the tilemap at
        // x 64, a block at x 80 is column 10 of the grid but column 2 here.
        const std::int32_t lx = roundInt((x - tilemap->x) / T), ly = roundInt((y - tilemap->y) / T);
        const auto w = static_cast<std::int32_t>(std::floor(tilemap->width / T));
        const auto h = static_cast<std::int32_t>(std::floor(tilemap->height / T));
        if (lx >= 0 && lx < w && ly >= 0 && ly < h) {
            // The old tile is read before it is overwritten. Its record keeps the tilemap too,
            // since the cell numbers mean nothing without it; a cell already empty adds no record.
            const std::int32_t old = tilemap->getTile(lx, ly);
            (void)tilemap->setTile(lx, ly, 0, true);
            if (old != 0)
                smash_cache.push_back(lang::Dynamic::object(
                    {{"x", lx}, {"y", ly}, {"tilemap", lang::Dynamic(tilemap)}, {"tile", old}}));
        }
    }
    std::vector<std::shared_ptr<Block>> chained;
    blocks->forEach([&](const std::shared_ptr<PxBasic>& member) {
        auto b = std::dynamic_pointer_cast<Block>(member);
        // The distances along both axes must add up to exactly one tile: a neighbour 8 pixels to
        // the side matches, a diagonal one at 8 + 8 = 16 does not.
        if (b && std::abs(x - b->x) + std::abs(y - b->y) == T) chained.push_back(b);
    });
    // The list can be out of date by the time a block's turn comes. In a square of four, breaking
    // the right neighbour runs on through the corner to the lower one, which is then skipped here.
    for (const auto& b : chained) {
        // Removed before its own recursion: a block is visited once.
        if (!blocks->members || std::find(blocks->members->begin(), blocks->members->end(), b) == blocks->members->end())
            continue;
        if (item_locations) item_locations->remove(b->ID);
        blocks->remove(b);
        front->remove(b);
        player->smashed.push_back(lang::Dynamic::object({{"x", b->x}, {"y", b->y}, {"id", b->ID}}));
        dust(b->x + b->width / 2, b->y + b->height / 2);
        // The chain keeps the first caller's tilemap rather than each block's own `walls`. A
        // chained block outside that tilemap still frees its grid cell, but no tile is cleared or
        // cached for it.
        auto p = breakWalls(b->x, b->y, tilemap);
        // Each chained result is averaged into the point so far: for two blocks at x 0 and 8 the
        // centres 4 and 12 give 8.
        result->x = (p->x + result->x) / 2;
        result->y = (p->y + result->y) / 2;
    }
    return result;
}
