// The play state's rules run on the player's callbacks and by the effects:
// the stomp on landing, the smash on a jump (whatever turns the angle has
// gathered), breaking walls and their chain, floating texts, dust and the
// enemy freeze.

#include "tests/source/play/PlayHarness.h"

#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"
#include "pxl/effects/particles/PxTypedEmitter.h"
#include "pxl/text/PxText.h"
#include "pxl/tile/PxTilemap.h"
#include "pxl/tweens/PxTweenManager.h"
#include "source/Constants.h"
#include "source/actors/Block.h"
#include "source/actors/Mobile.h"
#include "source/actors/Player.h"
#include "source/actors/WallGrid.h"

#include <algorithm>

namespace {

using lang::Dynamic;
using playtest::PlayTest;

// Each test sets up positions, items and blocks by hand on a continued game, then calls the
// state's rule methods directly. Because no frame runs between the setup and the call, the player
// cannot walk away from the place a case needs.
class PlayStateRules : public PlayTest {
protected:
    // A continued game past its opening. The opening is ended before the frame runs, so a test
    // starts from ordinary play; tests that need an item add it themselves.
    std::shared_ptr<playtest::TestPlayState> playing() {
        writeSlot("player_data_1", record());
        auto play = start(true);
        play->endIntro();
        frames(1);
        return play;
    }
    // A spike on tile (tx, ty), in `spikes` and `enemies`.
    std::shared_ptr<Mobile> spikeAt(std::int32_t tx, std::int32_t ty) {
        // Tiles are 8 pixels wide, so tile (9, 5) puts the spike at pixel (72, 40).
        auto spike = lang::make<Mobile>(tx * 8.0, ty * 8.0);
        state->spikes->add(spike);
        state->enemies->add(spike);
        return spike;
    }
    // A 16 by 16 pixel block with its top left corner at (x, y). It joins both `blocks` and
    // `front`, because the rules must take a broken block out of both. `walls` is the tilemap the
    // block belongs to, and stays null where a test has no wall tiles to clear.
    std::shared_ptr<Block> blockAt(double x, double y, const std::shared_ptr<PxTilemap>& walls = nullptr) {
        auto block = lang::make<Block>(x, y, walls);
        block->makeGraphic(16, 16, PxColor(0xFFFF0000u));
        state->blocks->add(block);
        state->front->add(block);
        return block;
    }
    // Compares pointers, so an object that was killed but not removed still counts as held.
    static bool holds(const PlayState::Group& g, const std::shared_ptr<PxBasic>& member) {
        return std::find(g.members->begin(), g.members->end(), member) != g.members->end();
    }
};

TEST_F(PlayStateRules, ALandingStompsTheSpikesBesideTheFeetOnly) {
    struct Case {
        const char* label;
        double angle;
        // Tile columns and rows, as spikeAt takes them.
        std::vector<std::pair<int, int>> stomped, kept;
    };
    // The spared tiles include the one straight under the feet: (10, 6) on the floor and (11, 5)
    // on the wall. Turning the player by -90 swaps the parts that rows and columns play.
    const std::vector<Case> cases{
        // On a floor at (10, 5): left and right, own row and the floor row.
        {"floor", 0, {{9, 5}, {11, 6}}, {{10, 6}, {10, 5}, {10, 4}}},
        // On a right-hand wall: feet towards +x, the rows above and below.
        {"right wall", -90, {{10, 4}, {11, 6}}, {{11, 5}, {9, 4}}},
    };
    auto play = playing();
    play->player->items.push_back("StompyBoots");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // All cases share one state, so what the last case left must go first; the count at the
        // end of the loop would otherwise include earlier spikes.
        play->spikes->clear();
        play->enemies->clear();
        play->player->stomped.clear();
        // Pixel (80, 40) is tile (10, 5), which the cases' tiles are laid out around.
        play->player->x = 80;
        play->player->y = 40;
        play->player->set_angle(c.angle);
        std::vector<std::shared_ptr<Mobile>> stomped, kept;
        for (auto [x, y] : c.stomped) stomped.push_back(spikeAt(x, y));
        for (auto [x, y] : c.kept) kept.push_back(spikeAt(x, y));
        play->onPlayerLand();
        for (const auto& s : stomped) {
            EXPECT_FALSE(s->alive);
            EXPECT_FALSE(holds(*play->spikes, s));
            EXPECT_FALSE(holds(*play->enemies, s));
        }
        for (const auto& s : kept) EXPECT_TRUE(s->alive && holds(*play->spikes, s) && holds(*play->enemies, s));
        // Equal counts show that each stomped spike was recorded once and no spared one was.
        EXPECT_EQ(play->player->stomped.size(), stomped.size());
    }
}

TEST_F(PlayStateRules, ALandingWithoutTheStompingBootsStompsNothing) {
    auto play = playing();
    play->player->x = 80;
    play->player->y = 40;
    // The floor case above stomps a spike on this same tile when the player has the boots.
    auto spike = spikeAt(9, 5);
    play->onPlayerLand();
    EXPECT_TRUE(spike->alive);
    EXPECT_TRUE(play->player->stomped.empty());
}

// The block straight right of the player's centre, overlapping it: under
// the feet at the angles of a left... right-hand wall (-90 and its turns).
TEST_F(PlayStateRules, AJumpSmashesTheBlockUnderTheFeetAtAnyNumberOfTurns) {
    struct Case {
        const char* label;
        // The first five cases are one direction with whole turns added: -450 is -90 - 360, 270 is
        // -90 + 360, 630 is -90 + 720 and -810 is -90 - 720.
        double angle;
        // With gravity set, the jump must leave alone a block that it smashes in the "-90" case.
        bool gravity;
        double dx, dy;  // block centre from the player's centre
        bool smashed;
    };
    const std::vector<Case> cases{
        {"-450", -450, false, 8, 0, true},     {"-90", -90, false, 8, 0, true},
        {"270", 270, false, 8, 0, true},       {"630", 630, false, 8, 0, true},
        {"-810", -810, false, 8, 0, true},     {"gravity", -90, true, 8, 0, false},
        {"beside", -90, false, 0, 8, false},  {"diagonal", -90, false, 7, 7, false},
        {"floor", 0, false, 0, 8, true},
    };
    auto play = playing();
    auto& p = play->player;
    p->items.push_back("SmashyBoots");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        play->blocks->clear();
        p->smashed.clear();
        p->x = 80;
        p->y = 40;
        p->set_angle(c.angle);
        p->gravity = c.gravity;
        p->turn = 1;
        // The case's offset runs from centre to centre; taking off 8, half the block's size, gives
        // its top left corner. With dx = 8 the block's left edge falls exactly on the player's
        // centre line.
        const double cx = p->x + p->origin->x, cy = p->y + p->origin->y;
        auto block = blockAt(cx + c.dx - 8, cy + c.dy - 8);
        // The block's ID is its key in `item_locations`, so a smash must erase entry 77 along with
        // the block.
        block->ID = 77;
        play->item_locations->set(77, Dynamic::object({{"mapped", false}}));
        // Each puff of dust moves this index on, so a changed index is the sign that dust was
        // thrown.
        const auto dust = play->emitter_index;
        play->onPlayerJump();
        EXPECT_EQ(play->emitter_index != dust, c.smashed);
        EXPECT_EQ(!holds(*play->blocks, block), c.smashed);
        EXPECT_EQ(!holds(*play->front, block), c.smashed);
        EXPECT_EQ(!play->item_locations->has(77), c.smashed);
        EXPECT_EQ(play->player->smashed.size(), c.smashed ? 1u : 0u);
    }
}

// The overlap reports the player and the block once for each quarter of
// the world both span; the block is smashed, and counted, once.
TEST_F(PlayStateRules, ABlockSpanningPartsOfTheWorldIsSmashedOnce) {
    auto play = playing();
    auto& p = play->player;
    p->items.push_back("SmashyBoots");
    play->blocks->clear();
    p->x = 80;
    p->y = 40;
    p->set_angle(0);
    p->turn = 1;
    // Covers x from 76 to 92 and y from 44 to 60.
    auto block = blockAt(76, 44);
    block->ID = 77;
    // The world's middle, where the overlap first divides it, lies inside
    // both the player's box and the block.
    PxG::worldBounds->x = 0;
    PxG::worldBounds->y = 0;
    // The middle is (166 / 2, 90 / 2) = (83, 45). The block reaches past it on all four sides, so
    // it lies in every quarter and the overlap can report the same pair several times.
    PxG::worldBounds->width = 166;
    PxG::worldBounds->height = 90;
    play->onPlayerJump();
    EXPECT_FALSE(holds(*play->blocks, block));
    EXPECT_EQ(play->player->smashed.size(), 1u);
}

TEST_F(PlayStateRules, AJumpWritesTheTurnLabel) {
    auto play = playing();
    // The order matters: a turn of 0 keeps the label of the jump before it, so the two zero cases
    // expect different words.
    for (auto [turn, text] : std::vector<std::pair<int, const char*>>{{-1, "ANTICLOCKWISE"}, {0, "ANTICLOCKWISE"},
                                                                      {1, "CLOCKWISE"}, {0, "CLOCKWISE"}}) {
        play->player->turn = turn;
        play->onPlayerJump();
        EXPECT_EQ(play->direction_ui->text, text) << "turn " << turn;
    }
}

TEST_F(PlayStateRules, BreakingAWallChainsAlongARowButNotAcrossCorners) {
    auto play = playing();
    auto walls = play->all_walls->members->at(0);
    auto tilemap = std::dynamic_pointer_cast<PxTilemap>(walls);
    ASSERT_TRUE(tilemap);
    // Row 0 of the start region is ceiling: tiles at columns 0, 1, 2.
    auto second = blockAt(8, 0, tilemap);
    // Out of reach of the first tile, at column 0; it breaks because the block at column 1 passes
    // the chain on.
    auto third = blockAt(16, 0, tilemap);
    // Its tile (3, 1) meets the third block's tile (2, 0) at the point (24, 8) alone, so the chain
    // must stop short of it.
    auto corner = blockAt(24, 8, tilemap);
    const auto dust = play->emitter_index;
    auto result = play->breakWalls(0, 0, tilemap);
    // Dust at each chained block.
    EXPECT_EQ(play->emitter_index, dust + 2);
    EXPECT_EQ(result->x, 10);
    EXPECT_EQ(result->y, 4);
    // The grid and the tilemap each hold the wall, and must be cleared together or they would
    // disagree about where it stands.
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(play->solids->cell(column, 0), 0) << column;
        EXPECT_EQ(tilemap->getTile(column, 0), 0) << column;
    }
    EXPECT_FALSE(holds(*play->blocks, second) || holds(*play->front, second));
    EXPECT_FALSE(holds(*play->blocks, third) || holds(*play->front, third));
    EXPECT_TRUE(holds(*play->blocks, corner));
    EXPECT_EQ(play->solids->cell(3, 1), 0);  // untouched: it was empty
    // The chain passes from block to block, not along bare wall: no block starts at column 3, so
    // the ceiling there stays solid.
    EXPECT_EQ(play->solids->cell(3, 0), 1);
    // One entry for each cleared tile, the starting one included, while `smashed` counts the two
    // chained blocks.
    EXPECT_EQ(play->smash_cache.size(), 3u);
    EXPECT_EQ(play->player->smashed.size(), 2u);
    // A tile already clear adds no cache entry.
    play->breakWalls(0, 0, tilemap);
    EXPECT_EQ(play->smash_cache.size(), 3u);
}

TEST_F(PlayStateRules, BreakingAWallFindsItsTileInAPlacedTilemap) {
    auto play = playing();
    auto tilemap = lang::make<PxTilemap>();
    // All nine tiles are 2, so any 0 found later is a tile that was broken.
    tilemap->loadMapFromArray(std::vector<std::int32_t>(9, 2), 3, 3, Dynamic(PlayState::TILESET), 8, 8,
                              PxTilemapAutoTiling::OFF, 1, 1, 1);
    tilemap->x = 16;
    tilemap->y = 8;
    // The tilemap's own position comes off first: column (24 - 16) / 8 = 1 and row (16 - 8) / 8 =
    // 1.
    play->breakWalls(24, 16, tilemap);
    EXPECT_EQ(tilemap->getTile(1, 1), 0);
    EXPECT_EQ(std::count(tilemap->_data.begin(), tilemap->_data.end(), 0), 1);
    ASSERT_EQ(play->smash_cache.size(), 1u);
    // The entry holds the column within the tilemap; the world column would be 24 / 8 = 3. It also
    // keeps the tile's old value, 2.
    EXPECT_EQ(play->smash_cache[0].field("x"), Dynamic(1));
    EXPECT_EQ(play->smash_cache[0].field("tile"), Dynamic(2));
    // Left of and above the tilemap: the tilemap is left alone.
    play->breakWalls(8, 8, tilemap);
    // The row here is (0 - 8) / 8 = -1; in the call before, the column was (8 - 16) / 8 = -1.
    play->breakWalls(16, 0, tilemap);
    EXPECT_EQ(play->smash_cache.size(), 1u);
}

TEST_F(PlayStateRules, BreakingAWallOutsideTheMapChangesNothingInTheGrid) {
    auto play = playing();
    // A copy, not a pointer, since breaking a wall changes the state's grid in place.
    const WallGrid before = *play->solids;
    // Some points are outside in one direction alone, such as (8, -8) with column 1 but row -1, so
    // both coordinates need their own check.
    for (auto [x, y] : std::vector<std::pair<double, double>>{
             {-8, 0}, {8.0 * 5000, 0}, {8, 8.0 * 5000}, {8, -8}, {-80000, -80000}}) {
        play->breakWalls(x, y, nullptr);
        EXPECT_EQ(*play->solids, before) << x << ", " << y;
    }
    EXPECT_TRUE(play->smash_cache.empty());
}

TEST_F(PlayStateRules, AFloatingTextIsCentredAndKeptInsideTheWorld) {
    auto play = playing();
    PxG::worldBounds->x = 0;
    PxG::worldBounds->width = 400;
    play->splash(100, 50, 0, 1, "locked!", 0.5);
    ASSERT_TRUE(play->texteffect);
    EXPECT_EQ(play->texteffect->get_fieldWidth(), 35);
    // Half the width of 35 is taken off to centre the text on x = 100, giving 82.5.
    EXPECT_EQ(play->texteffect->x, 100 - 17.5);
    EXPECT_EQ(play->texteffect->y, 45);
    // Centred on 399 the text would end at 416.5, past the world's edge at 400; it is moved back
    // to end 10 pixels inside, at 390.
    play->splash(399, 50, 0, 1, "locked!", 0.5, Constants::COLOR, true);
    EXPECT_EQ(play->texteffect->x + 35, 400 - 10);
    // The earlier text went at once.
    EXPECT_EQ(playtest::bubbleTexts(*play), std::vector<std::string>{"locked!"});
    // Both tweens end the text: it leaves the group and texteffect clears.
    frames(40);
    // Forty frames at 60 a second last about 0.67 s, longer than the 0.5 passed to splash.
    EXPECT_FALSE(play->texteffect);
    EXPECT_TRUE(playtest::bubbleTexts(*play).empty());
}

TEST_F(PlayStateRules, DustUsesThePoolInTurn) {
    auto play = playing();
    while (play->emitters->members->size() > 4) play->emitters->remove(std::static_pointer_cast<PxTypedEmitter>(play->emitters->members->back()), true);
    std::vector<std::int32_t> used;
    for (int i = 0; i < 5; ++i) {
        // Read before the call, because dust moves the index on after using it.
        used.push_back(play->emitter_index);
        play->dust(10.0 * i, 20);
        auto emitter = std::dynamic_pointer_cast<PxTypedEmitter>(play->emitters->members->at(used.back()));
        EXPECT_EQ(emitter->x, 10.0 * i);
        EXPECT_TRUE(emitter->emitting);
    }
    // With four emitters left, the fifth puff wraps round and takes emitter 0 again, moving it to
    // x = 40.
    EXPECT_EQ(used, (std::vector<std::int32_t>{0, 1, 2, 3, 0}));
}

TEST_F(PlayStateRules, TwoPausesAreEndedByOneUnpause) {
    auto play = playing();
    auto enemy = lang::make<Mobile>(0.0, 0.0);
    auto shooter = lang::make<Mobile>(0.0, 0.0);
    // One object in each group, as a pause has to freeze the enemies and the spawners alike.
    play->enemies->add(enemy);
    play->spawners->add(shooter);
    // The pause takes the enemies' tween manager out of the state's members, and the unpause puts
    // it back.
    auto member = [&] {
        return std::find(play->members->begin(), play->members->end(), play->ENEMY_TWEENS) != play->members->end();
    };
    play->psuedo_pause();
    // Pauses are not counted: the second changes nothing, and a single unpause must undo both.
    play->psuedo_pause();
    EXPECT_FALSE(member());
    EXPECT_FALSE(enemy->active || shooter->active);
    play->psuedo_unpause();
    EXPECT_TRUE(member());
    EXPECT_TRUE(enemy->active && shooter->active);
    // A manager added twice would be updated twice a frame and run the enemies' tweens at double
    // speed.
    EXPECT_EQ(std::count(play->members->begin(), play->members->end(), play->ENEMY_TWEENS), 1);
}

}  // namespace
