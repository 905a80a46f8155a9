// Text input fields drawn headless in blit mode and compared pixel for
// pixel with tests/data/ui/widgets/text_inputs.png (QB_UPDATE_GOLDEN=1
// rewrites it; look at it before committing it).

#include "pxl/addons/ui/text/PxInputText.h"
#include "tests/pxl/BlitGolden.h"
#include "tests/pxl/addons/ui/WidgetTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

namespace {

class PxInputTextGoldenTest : public widgettest::WidgetTest {};

}  // namespace

TEST_F(PxInputTextGoldenTest, FieldsMatchTheirPicture) {
    blitgolden::BlitScene scene(240, 135, 0xFF3A6EA5u);
    std::vector<std::shared_ptr<PxInputText>> fields;
    auto field = [&](double x, double y, double width, const std::string& text, PxColor textColor = PxColor(0xFF000000u),
                     PxColor background = PxColor(0xFFFFFFFFu)) {
        auto f = lang::make<PxInputText>(x, y, width, text, 8, textColor, background);
        fields.push_back(f);
        return f;
    };

    auto focused = field(6, 6, 100, "Hello");
    focused->set_hasFocus(true);

    auto password = field(6, 26, 100, "secret");
    password->set_passwordMode(true);
    password->set_hasFocus(true);
    password->set_caretIndex(3);

    // Focus leaves the caret at the end; the next text change (End, say)
    // scrolls it into view.
    auto scrolled = field(6, 46, 60, "The quick brown fox jumps");
    scrolled->set_hasFocus(true);
    scrolled->set_text(scrolled->text);

    auto centred = field(124, 6, 110, "centred");
    centred->set_alignment(std::string("center"));
    centred->set_text(centred->text);
    centred->fieldBorderColor = PxColor(0xFFC42273u);
    centred->fieldBorderThickness = 2;
    centred->set_hasFocus(true);

    auto outlined = field(124, 30, 110, "outlined", PxColor(0xFFFFFFFFu), PxColor(0xFF203040u));
    outlined->set_borderStyle(PxTextBorderStyle::OUTLINE);
    outlined->set_borderColor(PxColor(0xFF000000u));
    outlined->set_hasFocus(true);

    auto bare = field(124, 52, 110, "no box", PxColor(0xFFFFE060u), PxColor(0));
    bare->set_hasFocus(true);
    bare->set_caretIndex(2);

    auto empty = field(6, 66, 60, "");
    empty->set_hasFocus(true);

    auto picture = scene.draw([&] {
        for (auto& f : fields) f->draw();
    });
    blitgolden::expectMatchesGolden(*picture, "ui/widgets/text_inputs.png");
    // Independent of the reference: the centred text with its caret stands
    // in the middle of its box (124 + 110 / 2), and the empty field's caret
    // stands at the text's start, inside the 2-pixel gutter, full height.
    int lo = 240, hi = -1;
    for (int y = 8; y < 19; ++y)
        for (int x = 126; x < 233; ++x)
            if (picture->getPixel32(x, y) == 0xFF000000u) lo = std::min(lo, x), hi = std::max(hi, x);
    ASSERT_GE(hi, 0);
    EXPECT_NEAR((lo + hi) * 0.5, 124 + 110 * 0.5, 1.0);
    for (int y = 68; y < 78; ++y) {
        EXPECT_EQ(picture->getPixel32(6 + 2, y), 0xFF000000u) << y;
        EXPECT_NE(picture->getPixel32(6 + 1, y), 0xFF000000u) << y;
    }
    for (auto& f : fields) f->destroy();
}
