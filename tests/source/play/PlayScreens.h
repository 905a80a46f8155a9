#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Boundary;
class Item;
class PlayState;

// Brings a new game of the game's own level to the screens of play whose
// frames the benchmarks of play time (bench/PlayBench) and the frame paths
// test compares: a room to crawl in, the pick-up of the start room's
// "Helpful Info" note held at its caption (the world darkened, the note
// grown, its name below), the tutorial popup it opens, the pause screen.
// Every step runs frames of the program's loop through `frame`; a step
// that cannot be done returns false and says why in `error()`.
class PlayScreens {
public:
    PlayScreens(std::shared_ptr<PlayState> play, std::function<void()> frame);

    // Takes the current room's items out of the pick-up check (they are
    // still drawn) and keeps them, so that crawling picks nothing up.
    void holdItems();
    // Picks up the start room's note (else any held item) and stops the
    // pick-up's tweens at its caption.
    bool holdPickupCaption();
    // Lets the pick-up go on until the tutorial it opens is up.
    bool openTutorial();
    bool openPause();
    // Closes the popup on show.
    void closePopup();
    // The room of `zone` ("dungeon", "gallery", ...) with the most objects
    // in it, each room entered once to count them; then entered, the
    // player on its checkpoint nearest to its middle, crawling on. Null
    // when no room of the zone could be entered.
    std::shared_ptr<Boundary> enterBusiest(const std::string& zone);
    bool enter(const std::shared_ptr<Boundary>& region);
    // enter in two halves. reach holds the player in the region's middle
    // until the play state's own region check enters it (the frame of the
    // entry is the last one it runs); settle then puts the player on the
    // room's checkpoint nearest to its middle (when it has one), crawling
    // on, and holds the room's items.
    bool reach(const std::shared_ptr<Boundary>& region);
    void settle(const std::shared_ptr<Boundary>& region);

    const std::string& error() const { return _error; }

private:
    void frames(int n);
    std::size_t drawnObjects() const;

    std::shared_ptr<PlayState> _play;
    std::function<void()> _frame;
    std::vector<std::shared_ptr<Item>> _held;
    std::map<std::string, std::size_t> _objectCounts;
    std::string _error;
};
