#pragma once

#include "source/states/DorivodozoState.h"

#include <memory>
#include <string>

class PxSprite;
template <class T>
class PxTypedGroup;

// The new-game intro: the player's creature walks right while notes pop up
// beside it, speeds up, says "hey!" and falls spinning out of the picture;
// then the play state starts a new game. A chain of three tweens, about
// 6.4 s, with no input of its own.
class GoalState : public DorivodozoState {
    LANG_CLASS(GoalState, DorivodozoState)
public:
    std::shared_ptr<PxSprite> frame;
    std::shared_ptr<PxSprite> player;
    std::shared_ptr<PxTypedGroup<PxSprite>> speech_bubble;
    double note_cooldown = 0;
    // The sheet the creature wears (from the options, through the shared
    // sheet check).
    std::string sprite_sheet;

    void create() override;
    void update(double elapsed) override;

    void notes();
    void lookDown();
    void fall();
    void playgame();
    // A bubble above (x, y) with its pointer below; a delay of -1 keeps it.
    void speechBubble(double x, double y, const std::string& text, std::int32_t width, double delay = -1);

protected:
    GoalState() = default;
    void init(std::shared_ptr<TransitionData> transIn = nullptr, std::shared_ptr<TransitionData> transOut = nullptr) {
        Super::init(std::move(transIn), std::move(transOut));
        note_cooldown = 0;
    }
};
