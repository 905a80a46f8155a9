#pragma once

#include "lang/Dynamic.h"
#include "source/states/DorivodozoState.h"

#include <memory>
#include <string>
#include <vector>

class PxActionDigital;
class PxSprite;
class PxText;

// The end screen of a won game: the player's creature walks right over a
// long floor inside the goal frame while notes pop up beside it, "Escaped!"
// fades in, and ten lines (eight statistics of the slot's record, an empty
// line, a thank-you) rise into place one a second from about 2 s on, the
// explored share first. Its "mainmenu" button (a required PxUIButton of the
// layout "win"), Escape or the pad's START, released, ask "Return to main
// menu?" before the title menu comes back. It only reads saves.
//
// The record is read through the shared record check (SlotRecords): a slot
// that is empty or whose record is refused shows zeros. Shares are floored
// percentages of the level's walls (grid values above 0): 0 when there are
// none, and at most 100 (a record keeps counting smashed walls as explored
// after they left the grid).
class WinState : public DorivodozoState {
    LANG_CLASS(WinState, DorivodozoState)
public:
    static constexpr const char* LAYOUT = "win";
    static constexpr const char* MAIN_MENU = "mainmenu";
    static constexpr const char* QUESTION = "Return to main menu?";

    std::string save_slot;
    std::shared_ptr<PxSprite> p;
    std::shared_ptr<PxSprite> frame;
    // Lines not yet shown; the last is shown next.
    std::vector<std::string> messages;
    double message_cooldown = 2.0;
    double note_cooldown = 0;
    std::shared_ptr<PxActionDigital> menu;
    // The lines shown so far, in the order they appeared.
    std::vector<std::shared_ptr<PxText>> shown;

    // The ten lines of a record (null: no record), in list order: the
    // thank-you first, the explored share last.
    static std::vector<std::string> statistics(const lang::Dynamic& record);
    // "" for a count of 1, else `word` ("s" when none).
    static std::string plural(long long count, const char* word = nullptr);
    // floor(100 x part / total), within 0..100; 0 when total is 0.
    static long long share(double part, long long total);

    void create() override;
    void update(double elapsed) override;
    void do_messages(double elapsed);
    void do_notes(double elapsed);
    void getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender, const lang::Dynamic& data,
                  const std::shared_ptr<lang::Array>& params) override;
    void destroy() override;
    // The question, with a return to a new title menu as its answer.
    void askMainMenu();

protected:
    WinState() = default;
    void init(std::string slot) {
        Super::init();
        save_slot = std::move(slot);
        messages.clear();
        note_cooldown = 0;
        message_cooldown = 2.0;
    }
};
