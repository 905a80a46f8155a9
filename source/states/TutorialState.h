#pragma once

#include "source/states/DorivodozoPopup.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PxActionDigital;
class PxSprite;
class PxUIText;

// The popup that explains one pair of boots, one topic of play or one
// found object: a looping picture from the sheet of tutorials, a one-line
// caption and, for three topics, the picture of the key or pad button to
// use. Topics are the names of Constants::boots; the position of the name
// there indexes the four tables. The layout "tutorial" shows the topic in
// words (Constants::itemName) in its PxUIText "item_name" (required) and closes on its button "close";
// Escape or the pad's BACK, released, close it too. A click is taken only
// from a button at full opacity.
class TutorialState : public DorivodozoPopup {
    LANG_CLASS(TutorialState, DorivodozoPopup)
public:
    static constexpr const char* LAYOUT = "tutorial";
    static constexpr const char* ITEM_NAME = "item_name";
    static constexpr const char* SHEET = "assets/images/tutorials.png";
    static constexpr const char* CURSOR_IMAGE = "assets/images/cursor_simple.png";
    static constexpr std::int32_t FRAME_WIDTH = 64;
    static constexpr std::int32_t FRAME_HEIGHT = 48;

    std::string item;
    // Recorded only: what is shown does not depend on it.
    bool force = true;
    std::vector<std::string> tutorials;
    std::vector<std::int32_t> tutorial_frames;
    std::vector<std::optional<std::string>> tutorial_icon;
    std::vector<std::int32_t> tutorial_icon_x;
    std::shared_ptr<PxActionDigital> cancel;

    // Made by create: the looping picture, the caption and the input
    // picture (null for a topic without one). The picture is centred on the
    // screen's middle line floor(height / 2), the caption right under it;
    // the layout hangs its frame, title and button from the same line.
    std::shared_ptr<PxSprite> picture;
    std::shared_ptr<PxUIText> caption;
    std::shared_ptr<PxSprite> icon;

    void create() override;
    void update(double elapsed) override;
    void getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender, const lang::Dynamic& data,
                  const std::shared_ptr<lang::Array>& params) override;
    void destroy() override;

    // The topic's position in Constants::boots; -1 for an unknown topic.
    std::int32_t topicIndex() const;
    // The picture's frames for the topic: its count of consecutive frames
    // from the sum of the counts before it; none for an unknown topic.
    std::vector<std::int32_t> frames() const;
    // The input picture for an icon name: the pad's when a gamepad is
    // connected, else the keyboard's.
    static std::string get_tutorial_icon(const std::string& name);

protected:
    TutorialState() = default;
    void init(std::string item_, bool force_ = true);
};
