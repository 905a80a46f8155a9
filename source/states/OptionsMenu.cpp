/*
 * Shows a screen over the play state with a movable map of the level, the items owned and the
 * music controls. create() takes the widgets from the layout, stamps what is already known onto
 * the map picture and queues what is new; update() then empties those queues bit by bit while
 * drags, the stick or a tween move the picture. After such a move updateMap() brings the player's
 * marker and the clip rectangle back in line with it. The play state is held weakly and locked
 * anew in the methods that need it. Closing goes through closeMenu(), which stops the tweens and
 * writes the options.
 */
#include "source/states/OptionsMenu.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "platform/app/Log.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/controls/PxUISprite.h"
#include "pxl/addons/ui/controls/PxUITypedButton.h"
#include "pxl/addons/ui/layout/Anchor.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/screens/PxUICursor.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/input/PxInputStatus.h"
#include "pxl/input/actions/PxActionAnalog.h"
#include "pxl/input/actions/PxActionDigital.h"
#include "pxl/input/keyboard/PxKeyboard.h"
#include "pxl/input/mouse/PxMouse.h"
#include "pxl/input/touch/PxTouch.h"
#include "pxl/input/touch/PxTouchManager.h"
#include "pxl/math/PxRandom.h"
#include "pxl/math/PxRect.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/tweens/PxEase.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/tweens/misc/VarTween.h"
#include "pxl/util/PxSave.h"
#include "pxl/util/PxSpriteUtil.h"
#include "source/Constants.h"
#include "source/actors/Player.h"
#include "source/actors/WallGrid.h"
#include "source/play/PlayState.h"
#include "source/states/ConfirmState.h"
#include "source/states/MenuState.h"
#include "source/states/RequiredWidget.h"

#include <algorithm>
#include <cmath>

LANG_DEFINE_CLASS(OptionsMenu, "OptionsMenu", nullptr)

namespace optionsmenu {

constexpr const char* MAP_FADE_SOUND = "assets/sounds/map_fade.wav";
constexpr const char* NEW_ICON_SOUND = "assets/sounds/new_icon.wav";
// The item names with a button on this screen: all but "map" and "compass".
constexpr std::size_t ITEM_BUTTONS = 15;

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
std::int32_t nearest(double v) { return static_cast<std::int32_t>(std::floor(v + 0.5)); }

// `value` raised to `low`, then lowered to `high`.
double limit(double value, double low, double high) {
    // The order of the two tests matters when low is above high, which happens if the map picture
    // is smaller than its window. The upper limit then wins: limit(5, 10, 0) first becomes 10 and
    // ends as 0, so the picture sits at the window's left or top edge. std::clamp does not allow
    // such a range.
    if (value < low) value = low;
    if (value > high) value = high;
    return value;
}

// Lowers the letters and drops the spaces: "Front Door Key" becomes "button_frontdoorkey". The
// layout's button names must follow this rule. The cast to unsigned char is needed because
// std::tolower is undefined for negative char values.
std::string buttonName(const std::string& item) {
    std::string name = "button_";
    for (char c : item)
        if (c != ' ') name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return name;
}

std::string text(const lang::Dynamic& v) { return v.isString() ? v.asString() : v.toString(); }

}  // namespace optionsmenu

// A null highlight becomes "nothing", which matches none of the names tested later ("map",
// "compass", "music"), so no part of the screen pulses. The tween manager is the screen's own: it
// advances only when update() runs it.
void OptionsMenu::init(const lang::Dynamic& highlight_) {
    Super::init();
    highlight = highlight_.isNull() ? std::string("nothing") : optionsmenu::text(highlight_);
    tweens = lang::make<PxTweenManager>();
}

// Rounds down to a tenth of a percent, so a level that is not quite done does not read as
// complete: 1999 of 2000 gives 999 tenths, shown as 99.9%. A total of zero or less is answered
// before the division, and a count above the total is held at 100. The product is formed as a
// double, so a large count cannot overflow.
std::string OptionsMenu::exploredText(std::int32_t explored, std::int32_t total) {
    if (total <= 0) return "0%";
    const double tenths = std::floor(static_cast<double>(explored) * 1000 / total);
    return lang::Std::floatToString(std::clamp(tenths / 10, 0.0, 100.0)) + "%";
}

// Numbers start at 1 for the first song; a song that is not in the list gets 0.
std::string OptionsMenu::trackText(const std::vector<std::string>& songs, const std::string& song) {
    auto found = std::find(songs.begin(), songs.end(), song);
    const auto number = found == songs.end() ? 0 : (found - songs.begin()) + 1;
    return std::to_string(number) + ": " + song;
}

// The dots come on top of the 15 characters kept, so a name of 16 characters is shown as 18.
std::string OptionsMenu::shortName(const std::string& name) {
    if (lang::Std::charLength(name) <= 15) return name;
    return lang::Std::charSubstr(name, 0, 15) + "...";
}

// Compares the exact name, case and spaces included, with the player's list. Without a play state
// or a player nothing counts as owned.
bool OptionsMenu::owns(const std::string& name) const {
    auto play = parent.lock();
    if (!play || !play->player) return false;
    const auto& list = play->player->items;
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The order of the steps matters: the map window comes first because the icons, the exit stamp and
// the marker need its picture, its stamps and the player's tile. The reveal is started last, once
// the queues are filled.
void OptionsMenu::create() {
    _xml_id = LAYOUT;
    _makeCursor = true;
    Super::create();

    // A failed bind does not stop the screen. Later reads and writes of the options ask isBound()
    // first, so music then shows as not toggled and nothing is stored.
    options = lang::make<PxSave>();
    if (!options->bind(MenuState::OPTIONS))
        platform::Log::warn("menus: the options cannot be read (" + options->bindError + "); defaults are used");
    popup = requiredWidget<PxSprite>(_ui, LAYOUT, "container", "sprite");

    // The rest of create() and setUpMapWindow() use the play state and its player without asking
    // again, so opening over anything else ends here with an exception.
    parent = std::dynamic_pointer_cast<PlayState>(_parentState.lock());
    auto play = parent.lock();
    if (!play || !play->player) throw lang::Exception("the options screen opens only over a play state with a player");
    auto& player = *play->player;

    setUpMapWindow();

    auto levelName = requiredWidget<PxUIText>(_ui, LAYOUT, "level_name", "PxUIText");
    auto nameBar = requiredWidget<PxUISprite>(_ui, LAYOUT, "name_bar", "PxUISprite");
    // A zone without a short description gets an empty name rather than an error.
    auto area = Constants::short_description.find(play->zone);
    levelName->set_text(area == Constants::short_description.end() ? std::string() : area->second);
    add(nameBar);
    add(levelName);

    auto explored = requiredWidget<PxUIText>(_ui, LAYOUT, "explored", "PxUIText");
    auto exploredBar = requiredWidget<PxUISprite>(_ui, LAYOUT, "explored_bar", "PxUISprite");
    explored->set_text(exploredText(player.explored, play->total_solids));
    add(exploredBar);
    add(explored);

    // Ping-pong tweens have no end of their own; these pulse between white and the highlight
    // colour until closeMenu() clears the manager.
    const auto pulse = lang::Dynamic::object({{"type", PxTween::PINGPONG}});
    if (highlight == "map" || highlight == "compass") {
        auto white = requiredWidget<PxUISprite>(_ui, LAYOUT, "border_white", "PxUISprite");
        for (const std::shared_ptr<PxSprite>& s : {std::static_pointer_cast<PxSprite>(white),
                                                   std::static_pointer_cast<PxSprite>(nameBar),
                                                   std::static_pointer_cast<PxSprite>(exploredBar)})
            tweens->color(s, Constants::HIGHLIGHT_SPEED, PxColor(0xFFFFFFFFu), PxColor(Constants::COLOR), pulse);
    }

    // Known icons are stamped before the exit, so the exit lies on top where they meet. Icons
    // still queued are stamped later by reveal() and can cover it.
    do_icons();
    map->stamp(exit_block, Constants::EXIT_X + MAPOFFSETX - 10, Constants::EXIT_Y + MAPOFFSETY - 4);
    setUpMarker();

    song_name = requiredWidget<PxUIText>(_ui, LAYOUT, "song_name", "PxUIText");
    song_name->set_text(trackText(player.songs, player.song));
    // With one song both steps lead back to that song, since any index modulo 1 is 0. The two
    // buttons are only dimmed; a click still picks the same song again.
    if (player.songs.size() == 1)
        for (const char* name : {"music_next", "music_prev"})
            requiredWidget<PxUIButton>(_ui, LAYOUT, name, "PxUIButton")->set_alpha(0.25);

    boot_name = requiredWidget<PxUIText>(_ui, LAYOUT, "boot_name", "PxUIText");

    if (highlight == "music")
        tweens->color(requiredWidget<PxUISprite>(_ui, LAYOUT, "bar", "PxUISprite"), 2 * Constants::HIGHLIGHT_SPEED,
                      PxColor(0xFFFFFFFFu), PxColor(Constants::COLOR), pulse);

    // Both bounds are needed: names past the first 15 have no button here, and a shorter list must
    // not be read past its end. Buttons of owned items stay as the layout made them; the others
    // are dimmed and made inactive.
    for (std::size_t i = 0; i < optionsmenu::ITEM_BUTTONS && i < Constants::boots.size(); ++i) {
        const std::string& item = Constants::boots[i];
        if (owns(item)) continue;
        // A text or a picture button: the layout picks what an item's
        // button shows.
        auto button = requiredWidget<PxUITypedButton>(_ui, LAYOUT, optionsmenu::buttonName(item), "PxUITypedButton");
        button->set_active(false);
        button->set_alpha(0.2);
    }

    music = requiredWidget<PxUIButton>(_ui, LAYOUT, "music_pause", "PxUIButton");
    // Only a stored true shows the button as toggled. The isBound() test comes first, so an
    // unbound save is not read.
    music->set_toggled(options->isBound() && options->data.field("music") == lang::Dynamic(true));
    if (music->toggled) music->forceStateHandler("down_button");

    cancel = lang::make<PxActionDigital>("cancel");
    cancel->addKey(27, PxInputStatus::JUST_RELEASED);
    cancel->addGamepad(1, PxInputStatus::JUST_RELEASED);
    cancel->addGamepad(7, PxInputStatus::JUST_RELEASED);
    move = lang::make<PxActionAnalog>("move");
    // The stick is checked for being held, not released, so update() can move the picture again in
    // each frame while it is pushed.
    move->addGamepad(19, PxInputStatus::PRESSED);

    if (cursor) {
        // The screen holds the cursor and the cursor holds this callback. A strong pointer in it
        // would close that ring and keep the screen alive.
        std::weak_ptr<OptionsMenu> weak = std::static_pointer_cast<OptionsMenu>(lang::self(this));
        cursor->callback = [weak](const std::string& event, const PxUICursor::Widget&) {
            auto self = weak.lock();
            if (self && event == "cursor_jump" && self->hover_sound) self->hover_sound->play();
        };
        cursor->setDefaultKeys(0x10010100);
        cursor->anchor = lang::make<Anchor>(0, -10, Anchor::CENTER, Anchor::BOTTOM, Anchor::CENTER, Anchor::TOP);
        cursor->loadGraphic(lang::Dynamic("assets/images/cursor_simple.png"), true, 7, 14);
        cursor->findVisibleLocation(4, false, false);
    }

    // A first map or compass explains itself before anything else moves.
    if (play->tutorialMenu) {
        // The flag is set before the tutorial is asked for, so a null answer also counts as shown
        // and the question is not repeated at the next opening.
        if (highlight == "map" && !player.showed_map) {
            player.showed_map = true;
            if (auto tutorial = play->tutorialMenu("map")) openSubState(tutorial);
        } else if (highlight == "compass" && !player.showed_compass) {
            player.showed_compass = true;
            if (auto tutorial = play->tutorialMenu("compass")) openSubState(tutorial);
        }
    }

    startReveal();
}

// Places the map so that the player's tile is in view and sorts the level's cells into those
// stamped now and those revealed later. The caller must have set `parent` to a play state with a
// player.
void OptionsMenu::setUpMapWindow() {
    auto play = parent.lock();
    offset_x = static_cast<std::int32_t>(std::floor(play->player->x / Constants::TILESIZE));
    offset_y = static_cast<std::int32_t>(std::floor(play->player->y / Constants::TILESIZE));

    // One map pixel stands for one tile, which is why the tile stamps are 1 by 1 and tile indices
    // serve directly as picture coordinates.
    explored_block = lang::make<PxSprite>();
    explored_block->makeGraphic(1, 1, PxColor(0xFFFFFFFFu));
    unexplored_block = lang::make<PxSprite>();
    unexplored_block->makeGraphic(1, 1, PxColor(0xFFBBBBBBu));
    unexplored_block->set_alpha(0.5);
    auto icon = [](const char* image) { return lang::make<PxSprite>(0.0, 0.0, lang::Dynamic(std::string(image))); };
    checkpoint_block = icon("assets/images/checkpoint_icon.png");
    breakable_block = icon("assets/images/breakable_icon.png");
    pushable_block = icon("assets/images/pushme_icon.png");
    item_block = icon("assets/images/present_icon.png");
    key_block = icon("assets/images/key_icon.png");
    exit_block = icon("assets/images/exit_icon.png");

    requiredWidget<PxUISprite>(_ui, LAYOUT, "border_white", "PxUISprite");
    border_black = requiredWidget<PxUISprite>(_ui, LAYOUT, "border_black", "PxUISprite");
    // The window lies two pixels inside the black border on each side: a border at x 10, 104 wide,
    // gives MAPX 12 and MAPWIDTH 100. Rounding first keeps the window on whole pixels.
    MAPWIDTH = optionsmenu::nearest(border_black->get_width()) - 4;
    MAPHEIGHT = optionsmenu::nearest(border_black->get_height()) - 4;
    MAPX = optionsmenu::nearest(border_black->x) + 2;
    MAPY = optionsmenu::nearest(border_black->y) + 2;

    // Aims the player's column at the middle of the window, then keeps the picture from leaving a
    // gap at either edge. For a window 100 wide at 12 and a picture 200 wide, column 80 gives 50 +
    // 12 - 80 = -18, which is kept; column 30 gives 32, which is lowered to 12.
    const double x = optionsmenu::limit(MAPWIDTH * 0.5 + MAPX - offset_x, MAPX + MAPWIDTH - PICTURE_WIDTH, MAPX);
    const double y = optionsmenu::limit(MAPHEIGHT * 0.5 + MAPY - offset_y, MAPY + MAPHEIGHT - PICTURE_HEIGHT, MAPY);
    // A picture of its own: the stamps must not reach the cached image.
    map = lang::make<PxSprite>(x, y);
    map->loadGraphic(lang::Dynamic("assets/images/silhouette.png"), false, 0, 0, true);
    map->scrollFactor->set(0, 0);
    add(map);

    draggable = lang::make<PxSprite>(border_black->x + 2, border_black->y + 2, lang::Dynamic("assets/images/drag.png"));
    draggable->scrollFactor->set(0, 0);
    draggable->set_alpha(0.25);
    add(draggable);

    // The clip is given in the picture's own coordinates: with the picture at -18 and the window
    // at 12, it starts at 30. It must therefore be worked out again whenever the picture moves.
    map->set_clipRect(lang::make<PxRect>(MAPX - map->x, MAPY - map->y, MAPWIDTH, MAPHEIGHT));

    if (!play->solids) return;
    WallGrid& solids = *play->solids;
    // The row count asked for at min_tile_x is used for all columns; places where cell() yields
    // nothing are skipped. Without a wall grid the method has already returned, leaving the
    // picture free of tile stamps.
    const std::int32_t height = solids.rows(play->min_tile_x);
    for (std::int32_t i = 0; i < solids.columns(); ++i) {
        for (std::int32_t j = 0; j < height; ++j) {
            const auto v = solids.cell(i, j);
            if (!v) continue;
            // The tests run from the highest mark down, because each accepts its value and
            // anything above it; in another order newly mapped cells would be taken for a lower
            // mark.
            if (*v >= WallGrid::MAPPED) {
                // The grid is changed at once, while the stamp waits in the queue. If the screen
                // closes halfway through the reveal, the cells left over are simply stamped at the
                // next opening.
                solids.set(i, j, WallGrid::REVEALED);
                new_blocks.push_back({i, j, WallGrid::REVEALED});
            } else if (*v >= WallGrid::EXPLORED) {
                map->stamp(explored_block, i + MAPOFFSETX, j + MAPOFFSETY);
            } else if (*v >= WallGrid::REVEALED) {
                map->stamp(unexplored_block, i + MAPOFFSETX, j + MAPOFFSETY);
            }
        }
    }
}

void OptionsMenu::setUpMarker() {
    // Taking 6 off centres the 12 by 12 marker on the player's map pixel. The position builds on
    // map->x and map->y, so the picture must already be in place.
    current = lang::make<PxSprite>(MAPOFFSETX + map->x + offset_x - 6, MAPOFFSETY + map->y + offset_y - 6);
    current->loadGraphic(lang::Dynamic("assets/images/level.png"), true, 12, 12);
    auto animation = current->get_animation();
    animation->add("loop", {0, 1, 2, 3}, 6, true);
    // The four single-frame animations are pointers for when the player's spot is outside the
    // window; updateMap() chooses between them and "loop".
    animation->add("up", {4}, 6, true);
    animation->add("right", {5}, 6, true);
    animation->add("down", {6}, 6, true);
    animation->add("left", {7}, 6, true);
    animation->play(std::string("loop"));
    current->scrollFactor->set(0, 0);
    add(current);
}

void OptionsMenu::startReveal() {
    if (!new_blocks.empty()) {
        PxG::sound->play(lang::Dynamic(optionsmenu::MAP_FADE_SOUND));
        // reveal() takes blocks from the back of the list, so shuffling here makes the tiles
        // appear scattered instead of column by column.
        PxG::random->shuffle(new_blocks);
    }
    auto play = parent.lock();
    // The pan runs once per player: showed_exit lives in the player and outlasts this screen.
    if (highlight == "map" && play && play->player && !play->player->showed_exit) {
        startExitPan();
        play->player->showed_exit = true;
    }
}

// Splits the mapped records into icons stamped at once and icons held back for reveal(). Records
// that are not objects, or whose "mapped" is not true, stay off the map.
void OptionsMenu::do_icons() {
    auto play = parent.lock();
    if (!play || !play->item_locations) return;
    for (const auto& [id, record] : play->item_locations->entries()) {
        if (!record.isObject() || record.field("mapped") != lang::Dynamic(true)) continue;
        if (record.field("newmapped") == lang::Dynamic(true)) {
            new_icons.push_back(record);
            // Clearing the mark now means an icon counts as seen even if the screen closes before
            // its turn; the next opening stamps it directly.
            record.asObject()->set("newmapped", false);
        } else {
            do_stamp(record);
        }
    }
}

// Chooses a picture and a small shift from the record's type, then stamps it at the record's tile.
// The shift moves larger pictures up and left around that tile: a checkpoint on tile (40, 20) goes
// to (39, 18) plus the map offsets. A type without a picture, or a position that is not numeric,
// is left out silently.
void OptionsMenu::do_stamp(const lang::Dynamic& record) {
    const std::string type = optionsmenu::text(record.field("type"));
    const std::string name = optionsmenu::text(record.field("name"));
    std::shared_ptr<PxSprite> icon;
    std::int32_t dx = 0, dy = 0;
    // Items and music share the present picture; only the front door key has its own, placed two
    // pixels higher.
    if (type == "Item" || type == "Music") {
        const bool key = name == "Front Door Key";
        icon = key ? key_block : item_block;
        dx = -2;
        dy = key ? -4 : -2;
    } else if (type == "Checkpoint") {
        icon = checkpoint_block;
        dx = -1;
        dy = -2;
    } else if (type == "Breakable") {
        icon = breakable_block;
    } else if (type == "PushMe") {
        icon = pushable_block;
        dx = -1;
        dy = -1;
    }
    if (!icon) return;
    const lang::Dynamic x = record.field("x"), y = record.field("y");
    if (!x.isNumber() || !y.isNumber()) return;
    // Floor, not a plain cast, turns world units into tiles: half a tile left of zero is tile -1,
    // where a cast would give 0.
    const auto tx = static_cast<std::int32_t>(std::floor(x.asFloat() / Constants::TILESIZE));
    const auto ty = static_cast<std::int32_t>(std::floor(y.asFloat() / Constants::TILESIZE));
    map->stamp(icon, tx + MAPOFFSETX + dx, ty + MAPOFFSETY + dy);
}

void OptionsMenu::startExitPan() {
    const double tx = optionsmenu::limit(MAPX - Constants::EXIT_Y, MAPX + MAPWIDTH - 216, MAPX);
    const double ty = MAPHEIGHT * 0.5 + MAPY - Constants::EXIT_Y - 6;
    std::weak_ptr<OptionsMenu> weak = std::static_pointer_cast<OptionsMenu>(lang::self(this));
    auto options_ = lang::Dynamic::object({
        {"type", PxTween::PINGPONG},
        {"ease", PxEase::function("quadInOut")},
        {"loopDelay", 0.25},
        {"onUpdate", PxTween::callback([weak](std::shared_ptr<PxTween> tween) {
             // The tween moves only the picture, so the marker and clip must be brought along
             // after each step. Once the screen is closed or gone, the tween cancels itself
             // instead.
             auto self = weak.lock();
             if (self && self->current && !self->_closed)
                 self->updateMap();
             else if (tween)
                 tween->cancel();
         })},
        {"onComplete", PxTween::callback(+[](std::shared_ptr<PxTween> tween) {
             // A ping-pong tween would go on swinging, so it is cancelled as soon as more than one
             // run has been counted.
             if (tween && tween->executions > 1) tween->cancel();
         })},
    });
    tweens->tween(lang::Dynamic(map), lang::Dynamic::object({{"x", tx}, {"y", ty}}), 1, options_);
}

// Works out where the marker belongs, holds it inside the border, and compares the two positions
// to choose its look. For a border at x 10, 104 wide, the 12 wide marker can reach 102; a target
// of 130 leaves it at 102, and since 130 is larger it points right.
void OptionsMenu::updateMap() {
    if (!map || !current || !border_black) return;
    const double targetX = MAPOFFSETX + map->x + offset_x - 6;
    const double targetY = MAPOFFSETY + map->y + offset_y - 6;
    const double x = optionsmenu::limit(targetX, border_black->x, border_black->x + border_black->get_width() - current->get_width());
    const double y = optionsmenu::limit(targetY, border_black->y, border_black->y + border_black->get_height() - current->get_height());
    current->setPosition(x, y);
    // "loop" stays when no limit applied, as target and position are then equal. Sideways is
    // tested before up and down, so a player beyond a corner gets a left or right pointer.
    std::string name = "loop";
    if (targetX > current->x)
        name = "right";
    else if (targetX < current->x)
        name = "left";
    else if (targetY > current->y)
        name = "down";
    else if (targetY < current->y)
        name = "up";
    current->get_animation()->play(name);
    if (auto clip = map->clipRect) {
        // The clip moves against the picture, which keeps the window still on screen: five pixels
        // left for the picture is five to the right for the clip.
        clip->x = MAPX - map->x;
        clip->y = MAPY - map->y;
        map->set_clipRect(clip);
    }
}

// Keeps the picture covering the window before placing it: for a picture 200 wide and a window 100
// wide at 12, x stays between -88 and 12. Drags and the stick both come through here, so they
// share these limits.
void OptionsMenu::movePicture(double x, double y) {
    map->setPosition(optionsmenu::limit(x, MAPX - map->get_width() + MAPWIDTH, MAPX),
                     optionsmenu::limit(y, MAPY - map->get_height() + MAPHEIGHT, MAPY));
    updateMap();
}

void OptionsMenu::startDrag(double x, double y) {
    map_moving = true;
    mouse_x = x;
    mouse_y = y;
    // This fade is not started through `tweens`, so closeMenu() does not clear it there. The weak
    // pointer lets it do nothing once the hint sprite is gone.
    std::weak_ptr<PxSprite> hint = draggable;
    PxTween::num(draggable->alpha, 0, 0.5, nullptr, [hint](double value) {
        if (auto s = hint.lock()) PxSpriteUtil::alphaTween(s, value);
    });
}

// Runs the two queues side by side, each with its own pause. A frame that uses up a pause does not
// stamp yet; with 0.1 left and frames of 0.04, three frames count down and the fourth stamps.
void OptionsMenu::reveal(double elapsed) {
    if (!new_icons.empty()) {
        if (new_icon_timeout > 0) {
            new_icon_timeout -= elapsed;
        } else {
            const lang::Dynamic record = new_icons.back();
            new_icons.pop_back();
            do_stamp(record);
            // Counted after the icon is taken, so the last one makes a sound too: of seven icons,
            // the first, fourth and seventh do, with 6, 3 and 0 left.
            if (new_icons.size() % 3 == 0) PxG::sound->play(lang::Dynamic(optionsmenu::NEW_ICON_SOUND));
            new_icon_timeout = ICON_PAUSE;
        }
    }
    if (!new_blocks.empty()) {
        if (new_block_timeout > 0) {
            new_block_timeout -= elapsed;
        } else {
            // The second condition ends the last batch early when fewer than BLOCK_BATCH blocks
            // remain.
            for (std::size_t n = 0; n < BLOCK_BATCH && !new_blocks.empty(); ++n) {
                const auto entry = new_blocks.back();
                new_blocks.pop_back();
                map->stamp(unexplored_block, entry[0] + MAPOFFSETX, entry[1] + MAPOFFSETY);
            }
            new_block_timeout = BLOCK_PAUSE;
        }
    }
}

void OptionsMenu::update(double elapsed) {
    Super::update(elapsed);
    // Tweens, reveal and input are for an open screen only, so a screen closed by this point stops
    // here.
    if (_closed) return;
    tweens->update(elapsed);
    reveal(elapsed);
    // The same key is bound to `cancel`, so both branches may call closeMenu() in one frame; the
    // second call returns at once because _closed is set.
    if (PxG::keys && PxG::keys->checkStatus(27, PxInputStatus::JUST_RELEASED)) closeMenu();

    const auto& mouse = PxG::mouse;
    // Only a press on the map border starts a drag. After that the pointer may leave the border,
    // as the moves below ask just for map_moving.
    if (mouse && mouse->overlaps(border_black) && mouse->get_justPressed()) startDrag(mouse->screenX, mouse->screenY);
    if (move && move->check())
        movePicture(map->x - move->get_x() * ANALOG_SPEED, map->y - move->get_y() * ANALOG_SPEED);
    if (cancel && cancel->check()) {
        PxG::sound->play(lang::Dynamic(SELECT_SOUND));
        closeMenu();
    }

    if (mouse) {
        if (!mouse->get_justMoved()) {
            // The release is looked for both with and without movement; otherwise a button let go
            // in the wrong frame would leave the map stuck to the pointer.
            if (mouse->get_justReleased()) map_moving = false;
        } else if (map_moving) {
            movePicture(map->x + (mouse_x - mouse->screenX), map->y + (mouse_y - mouse->screenY));
            // Storing the position after each step makes the next difference cover only the
            // movement since then. Without it the whole distance would be added again in each
            // frame.
            mouse_x = mouse->screenX;
            mouse_y = mouse->screenY;
            if (mouse->get_justReleased()) map_moving = false;
        }
    }

    if (!PxG::touches) return;
    auto touch = PxG::touches->getFirst();
    // Only the first touch is followed. With no touch there is nothing left to do, so this part
    // stays last in the method.
    if (!touch) return;
    if (touch->overlaps(border_black) && touch->get_justPressed()) startDrag(touch->screenX, touch->screenY);
    if ((touch->get_pressed() || touch->get_justPressed()) && map_moving) {
        movePicture(map->x + (mouse_x - touch->screenX), map->y + (mouse_y - touch->screenY));
        mouse_x = touch->screenX;
        mouse_y = touch->screenY;
    }
    if (touch->get_justReleased()) {
        map_moving = false;
        return;
    }
    // A new touch outside the popup closes the screen; the mouse has no such shortcut above.
    if (touch->get_justPressed() && !touch->overlaps(popup)) closeMenu();
}

// The first entry of `params` names the button. A click without it is dropped before the sound and
// before the options are written.
void OptionsMenu::getEvent(const std::string& name, const std::shared_ptr<lang::Object>&, const lang::Dynamic&,
                           const std::shared_ptr<lang::Array>& params) {
    const bool named = params && !params->empty();
    const std::string id = named ? optionsmenu::text((*params)[0]) : std::string();
    if (name == "click_button") {
        if (!named) return;
        PxG::sound->play(lang::Dynamic(SELECT_SOUND));
        if (id == "exit") {
            closeMenu();
        } else if (id == "menu") {
            openSubState(lang::make<ConfirmState>(MENU_QUESTION, lang::Func<void()>([] {
                                                      PxG::switchState(lang::make<MenuState>());
                                                  })));
        } else if (id == "music_next") {
            change_track(1);
        } else if (id == "music_pause") {
            toggleMusic();
        } else if (id == "music_prev") {
            // Ids that are no menu command are looked up among the owned items. They must
            // therefore be the item names as the player holds them, not the layout's "button_"
            // names.
            change_track(-1);
        } else if (owns(id)) {
            auto play = parent.lock();
            if (play && play->tutorialMenu)
                if (auto tutorial = play->tutorialMenu(id)) openSubState(tutorial);
        }
        // Writes whatever the click changed in the options. Binding is asked again because the
        // "exit" click has already closed them through closeMenu(). A failed write is only logged.
        if (options && options->isBound() && !options->flush())
            platform::Log::warn("menus: the options could not be written; they stay in memory");
    } else if (name == "over_button" || name == "down_button") {
        if (named && owns(id) && boot_name) boot_name->set_text(shortName(Constants::itemName(id)));
        // A hover sound still playing is not started again, so sweeping over several buttons does
        // not cut it short.
        if (name == "over_button" && hover_sound && !hover_sound->get_playing()) hover_sound->play();
    } else if (name == "out_button") {
        if (named && owns(id) && boot_name) boot_name->set_text("");
    }
}

// Steps through the player's songs, wrapping at both ends, and starts the new one. An empty list
// or a missing player leaves everything as it was.
void OptionsMenu::change_track(std::int32_t step) {
    auto play = parent.lock();
    if (!play || !play->player || play->player->songs.empty()) return;
    auto& player = *play->player;
    const auto n = static_cast<std::int32_t>(player.songs.size());
    auto found = std::find(player.songs.begin(), player.songs.end(), player.song);
    // Adding n keeps the index from going negative: with three songs, one step back from index 0
    // is (0 - 1 + 3) % 3 = 2. A song not in the list counts as index -1, so one step forward gives
    // the first.
    const std::int32_t next = found == player.songs.end()
                                  ? ((step + n - 1) % n + n) % n
                                  : ((static_cast<std::int32_t>(found - player.songs.begin()) + step + n) % n + n) % n;
    player.song = player.songs[static_cast<std::size_t>(next)];
    PxG::sound->playMusic(lang::Dynamic("assets/music/" + player.song + ".ogg"), Constants::MUSIC_VOLUME, true);
    if (song_name) song_name->set_text(trackText(player.songs, player.song));
    // Choosing a track while music is switched off also switches it on. The click came from
    // another button, so the stored setting, the play state's button and this screen's pause
    // button are all updated by hand.
    if (options && options->isBound() && options->data.field("music") == lang::Dynamic(false)) {
        options->data.setField("music", true);
        followMusicButton();
        if (music) music->set_toggled(true);
    }
}

void OptionsMenu::toggleMusic() {
    auto play = parent.lock();
    if (!options || !options->isBound()) return;
    // Only a stored false turns music on. Any other value, a missing one included, counts as
    // playing and is switched off.
    const bool on = options->data.field("music") == lang::Dynamic(false);
    options->data.setField("music", on);
    followMusicButton();
    if (on) {
        if (play && play->player)
            PxG::sound->playMusic(lang::Dynamic("assets/music/" + play->player->song + ".ogg"),
                                  Constants::MUSIC_VOLUME, true);
    } else if (PxG::sound->music) {
        PxG::sound->music->stop();
    }
}

// Passes the change to the play state's own music button, if it has one, so that both buttons tell
// the same story.
void OptionsMenu::followMusicButton() {
    auto play = parent.lock();
    if (play && play->music_button) play->music_button->forceStateHandler("click_button");
}

void OptionsMenu::closeMenu() {
    if (_closed) return;
    // Set before anything else, so a second call in the same frame does not close the options or
    // the screen twice.
    _closed = true;
    // The pulses and the exit pan must stop before the screen goes. A failed write of the options
    // is logged and does not hold up the closing.
    if (tweens) tweens->clear();
    if (options && options->isBound() && !options->close())
        platform::Log::warn("menus: the options could not be written when the screen closed");
    close();
}

// The null tests matter when create() threw early: the options may then exist while the actions
// and stamps do not.
void OptionsMenu::destroy() {
    if (tweens) tweens->destroy();
    if (cancel) cancel->destroy();
    if (move) move->destroy();
    if (options) options->destroy();
    // These sprites were only stamped onto the map and not added to the screen, so they are
    // destroyed here by hand.
    for (auto& stamp : {explored_block, unexplored_block, checkpoint_block, breakable_block, pushable_block,
                        item_block, key_block, exit_block})
        if (stamp) stamp->destroy();
    Super::destroy();
}
