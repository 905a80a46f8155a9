#pragma once

#include "source/states/DorivodozoPopup.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class MenuState;
class PxActionDigital;
class PxSave;
class PxSprite;

// The player-sprite chooser: a popup over the title menu with two previews
// of the chosen look before a mirror, left and right buttons that step
// through the eight looks and store each choice at once in the options
// (`player_sprite`), and the title's character following along.
class HatState : public DorivodozoPopup {
    LANG_CLASS(HatState, DorivodozoPopup)
public:
    static constexpr const char* LAYOUT = "hats";

    std::array<std::string, 8> characters;
    // Index of the current look; -1 when the stored name is none of them.
    std::int32_t character_index = 0;
    std::shared_ptr<PxSprite> player;
    std::shared_ptr<PxSprite> player2;
    std::shared_ptr<PxSprite> mirror;
    std::shared_ptr<PxSave> options;
    std::shared_ptr<PxActionDigital> cancel;
    std::weak_ptr<MenuState> parent;

    void create() override;
    void update(double elapsed) override;
    void getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender, const lang::Dynamic& data,
                  const std::shared_ptr<lang::Array>& params) override;
    void destroy() override;
    // Shows and stores the look at `character_index`.
    void doAccessory();

protected:
    HatState() = default;
    void init(const lang::Dynamic& bgColor = lang::Dynamic());

private:
    static void loadPreview(PxSprite& sprite, const std::string& sheet);
};
