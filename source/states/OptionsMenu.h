#pragma once

#include "lang/Dynamic.h"
#include "source/states/DorivodozoPopup.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PlayState;
class PxActionAnalog;
class PxActionDigital;
class PxSave;
class PxSprite;
class PxTweenManager;
class PxUIButton;
class PxUISprite;
class PxUIText;

// The in-game pause screen, opened by the play state over itself: the
// area's name and the explored share, the level map (a picture of the whole
// level, one pixel per tile, clipped to a window, with the walls and icons
// known so far, new ones revealed a batch at a time, a marker for the
// player, moved by mouse, touch or stick), the music player over the found
// tracks, one button per collectable item (an owned one opens its
// tutorial), and buttons back to the game and, after a question, to the
// title. Its layout is "options"; a widget it needs that is missing or of
// the wrong class is a lang::DataError naming the layout and the widget.
//
// Everything it changes (the song, the music setting, the player's shown
// flags, the map state of the wall grid and the item records) stays in the
// play state's objects; the options are flushed after each click and when
// the screen closes.
class OptionsMenu : public DorivodozoPopup {
    LANG_CLASS(OptionsMenu, DorivodozoPopup)
public:
    static constexpr const char* LAYOUT = "options";
    static constexpr const char* SELECT_SOUND = "assets/sounds/select.wav";
    static constexpr const char* MENU_QUESTION = "Any unsaved data will be lost.  Continue?";
    // The picture of the level and the place of tile (0, 0) in it.
    static constexpr std::int32_t PICTURE_WIDTH = 200;
    static constexpr std::int32_t PICTURE_HEIGHT = 216;
    static constexpr std::int32_t MAPOFFSETX = 4;
    static constexpr std::int32_t MAPOFFSETY = 8;
    static constexpr double ANALOG_SPEED = 3;
    // Walls revealed per batch, and the pauses between batches and icons.
    static constexpr std::size_t BLOCK_BATCH = 100;
    static constexpr double BLOCK_PAUSE = 0.1;
    static constexpr double ICON_PAUSE = 0.04;

    // What the screen was opened for: "map", "compass", "music" or
    // "nothing".
    std::string highlight = "nothing";
    std::shared_ptr<PxSave> options;
    std::weak_ptr<PlayState> parent;
    std::shared_ptr<PxSprite> popup;
    std::shared_ptr<PxUIText> boot_name;
    std::shared_ptr<PxTweenManager> tweens;
    std::shared_ptr<PxActionDigital> cancel;
    std::shared_ptr<PxActionAnalog> move;

    // The map view.
    std::shared_ptr<PxSprite> map;
    std::shared_ptr<PxUISprite> border_black;
    std::shared_ptr<PxSprite> draggable;
    std::shared_ptr<PxSprite> current;
    std::shared_ptr<PxSprite> explored_block;
    std::shared_ptr<PxSprite> unexplored_block;
    std::shared_ptr<PxSprite> checkpoint_block;
    std::shared_ptr<PxSprite> breakable_block;
    std::shared_ptr<PxSprite> pushable_block;
    std::shared_ptr<PxSprite> item_block;
    std::shared_ptr<PxSprite> key_block;
    std::shared_ptr<PxSprite> exit_block;
    std::int32_t MAPX = 0, MAPY = 0, MAPWIDTH = 0, MAPHEIGHT = 0;
    std::int32_t offset_x = 0, offset_y = 0;
    // Walls to reveal (tile x, tile y, kind 2), taken from the end.
    std::vector<std::array<std::int32_t, 3>> new_blocks;
    double new_block_timeout = 0;
    // Item records to reveal, taken from the end.
    std::vector<lang::Dynamic> new_icons;
    double new_icon_timeout = 0;
    bool map_moving = false;
    double mouse_x = 0, mouse_y = 0;

    // The music player.
    std::shared_ptr<PxUIText> song_name;
    std::shared_ptr<PxUIButton> music;

    void create() override;
    void update(double elapsed) override;
    void getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender, const lang::Dynamic& data,
                  const std::shared_ptr<lang::Array>& params) override;
    void destroy() override;
    // Stops the tweens, closes the options save and closes the screen; a
    // second call does nothing more.
    void closeMenu();

    // The explored share as shown: tenths of a percent, rounded down, as
    // the shortest decimal text, then "%"; "0%" when the level has no walls,
    // and never above "100%".
    static std::string exploredText(std::int32_t explored, std::int32_t total);
    // "N: name" for the track `song` in `songs` (N from 1; 0 when absent).
    static std::string trackText(const std::vector<std::string>& songs, const std::string& song);
    // What an item button's name shows: the first 15 characters, then
    // "..." when there were more. The screen passes it the item's name in
    // words (Constants::itemName).
    static std::string shortName(const std::string& name);

    // Moves the marker after the picture moved and re-applies the clipping.
    void updateMap();
    // Stamps the icons of the mapped records and queues the new ones.
    void do_icons();
    // Stamps the icon of one item record (nothing for a type without one).
    void do_stamp(const lang::Dynamic& record);
    // Plays the next (+1) or previous (-1) found track; nothing when no
    // track has been found.
    void change_track(std::int32_t step);
    void toggleMusic();

protected:
    OptionsMenu() = default;
    void init(const lang::Dynamic& highlight = lang::Dynamic());

private:
    bool _closed = false;
    // Whether the player's items (read live, not copied) hold `name`.
    bool owns(const std::string& name) const;
    void setUpMapWindow();
    void setUpMarker();
    void startReveal();
    void startExitPan();
    void reveal(double elapsed);
    // Moves the picture to (x, y) kept inside its limits, then the marker.
    void movePicture(double x, double y);
    void startDrag(double x, double y);
    void followMusicButton();
};
