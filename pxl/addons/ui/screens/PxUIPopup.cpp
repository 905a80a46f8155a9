/*
 * Shows a message with buttons over another state and reports which button was clicked. quickSetup
 * only stores texts; create lets the base build the layout and then writes those texts into its
 * widgets, so quickSetup has to come first. Later, getEvent turns a numbered button click into one
 * event for the opener, or for PxUI::event when the opener is no layout screen, and closes the
 * popup.
 */
#include "pxl/addons/ui/screens/PxUIPopup.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/interfaces/ILabeled.h"
#include "pxl/math/PxPoint.h"
#include "pxl/text/PxText.h"

#include <cctype>
#include <cmath>

LANG_DEFINE_CLASS(PxUIPopup, "pxl.addons.ui.PxUIPopup", nullptr)

namespace {

const char* const DEFAULT_BODY =
    "Lorem ipsum dolor sit amet, consectetur adipiscing elit. Aliquam consectetur vehicula pellentesque. Phasellus "
    "at blandit augue. Suspendisse vel leo ut elit imperdiet eleifend ut quis purus. Quisque imperdiet turpis vitae "
    "justo hendrerit molestie. Quisque tempor ante eget posuere viverra.";

// The button number a click's first parameter carries: an integer, or a
// text holding one; none otherwise.
std::optional<std::int32_t> buttonNumber(const std::shared_ptr<lang::Array>& params) {
    if (!params || params->empty()) return std::nullopt;
    const lang::Dynamic& first = params->front();
    if (first.isInt()) return first.asInt();
    // Infinity equals its own floor, so the finite test is needed too: 2.0 gives 2, while 2.5 and
    // infinity give none.
    if (first.isFloat() && std::isfinite(first.asFloat()) && first.asFloat() == std::floor(first.asFloat()))
        return lang::Std::toInt(first.asFloat());
    if (first.isString()) {
        const std::string& text = first.asString();
        if (text.empty()) return std::nullopt;
        std::size_t i = text[0] == '-' ? 1 : 0;
        // A lone minus sign has no digits to read. The limit of nine digits keeps stoi below from
        // overflowing, as 999999999 fits in 32 bits; "-12" gives -12.
        if (i == text.size() || text.size() - i > 9) return std::nullopt;
        for (std::size_t j = i; j < text.size(); ++j)
            if (!std::isdigit(static_cast<unsigned char>(text[j]))) return std::nullopt;
        return std::stoi(text);
    }
    return std::nullopt;
}

}  // namespace

void PxUIPopup::init(const lang::Dynamic& bgColor) {
    // Goes through a signed 64-bit integer because converting a negative double straight to
    // unsigned is undefined; -16777216 becomes 0xFF000000.
    std::uint32_t color = bgColor.isNumber() ? static_cast<std::uint32_t>(static_cast<std::int64_t>(bgColor.asFloat())) : 0;
    Super::init(color);
}

void PxUIPopup::create() {
    if (_xml_id.empty()) _xml_id = DEFAULT_LAYOUT;
    scrollFactor = PxPoint::get(0, 0);
    // Set before the base create, because _createLayout copies the fallback to the new layout just
    // ahead of loading it.
    getTextFallback = PxUI::TextFallback::method(lang::self(this), &PxUIPopup::myGetTextFallback);
    Super::create();
    if (_quickSetupParams) _doQuickSetup();
    scrollFactor->set(0, 0);
    if (_ui) _ui->setScrollFactor(0, 0);
}

void PxUIPopup::quickSetup(const std::string& title, const std::string& body, std::vector<std::string> labels) {
    _quickSetupParams = QuickSetup{title, body, std::move(labels)};
}

// A title or body widget that is absent or not a PxText is passed over. The stored texts are
// dropped even without a layout, so a second call changes nothing.
void PxUIPopup::_doQuickSetup() {
    if (_ui && _quickSetupParams) {
        for (const auto& [name, text] : {std::pair{"title", _quickSetupParams->title},
                                         std::pair{"body", _quickSetupParams->body}}) {
            if (!_ui->hasAsset(name)) continue;
            if (auto widget = std::dynamic_pointer_cast<PxText>(_ui->getAsset(name))) widget->set_text(text);
        }
        _doQuickSetupButtons();
    }
    if (_quickSetupParams) _quickSetupParams->button_labels.reset();
    _quickSetupParams.reset();
}

void PxUIPopup::_doQuickSetupButtons() {
    if (!_ui || !_quickSetupParams || !_quickSetupParams->button_labels) return;
    const auto& labels = *_quickSetupParams->button_labels;
    static const char* const MODES[] = {"1btn", "2btn", "3btn"};
    // Two labels select "2btn"; with none or more than three the mode stays as it was, and the
    // loop below ignores labels past the third.
    if (labels.size() >= 1 && labels.size() <= 3) _ui->setMode(MODES[labels.size() - 1]);
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string name = "btn" + std::to_string(i);
        if (!_ui->hasAsset(name) || labels.size() <= i) continue;
        std::string label = labels[i];
        if (label == "<yes>" || label == "<no>" || label == "<cancel>") {
            // "<yes>" becomes "YES" and is looked up as "$POPUP_YES"; the bare word serves when
            // that text is empty.
            std::string word = label.substr(1, label.size() - 2);
            for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            std::string text = _ui->getText("$POPUP_" + word, "ui", false);
            label = text.empty() ? word : text;
        }
        if (auto labeled = std::dynamic_pointer_cast<ILabeled>(_ui->getAsset(name))) {
            if (auto text = labeled->getLabel()) text->set_text(label);
        }
    }
}

std::shared_ptr<IPxUIState> PxUIPopup::castParent() const {
    return std::dynamic_pointer_cast<IPxUIState>(_parentState.lock());
}

void PxUIPopup::getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender,
                         const lang::Dynamic& data, const std::shared_ptr<lang::Array>& eventParams) {
    auto merged = eventParams;
    if (params) {
        // A new array leaves the caller's parameters unchanged. The event's own come first, since
        // buttonNumber reads only the front: event [1] with params [7] gives [1, 7], so button 1.
        merged = std::make_shared<lang::Array>();
        if (eventParams) *merged = *eventParams;
        merged->insert(merged->end(), params->begin(), params->end());
    }

    if (name == "click_button" && merged) {
        // A click without a usable number leaves the popup open. Otherwise the parent's handler
        // runs before close, and the base still receives the original event afterwards.
        if (auto number = buttonNumber(merged)) {
            auto self = lang::self(this);
            if (auto parent = castParent())
                parent->getEvent(CLICK_EVENT, self, lang::Dynamic(*number), merged);
            else
                PxUI::event(CLICK_EVENT, self, lang::Dynamic(*number), merged);
            close();
        }
    }
    Super::getEvent(name, sender, data, merged);
}

std::string PxUIPopup::myGetTextFallback(const std::string& flag, const std::string&, bool) {
    if (flag == "$POPUP_BODY_DEFAULT") return DEFAULT_BODY;
    if (flag == "$POPUP_CANCEL") return "Cancel";
    if (flag == "$POPUP_NO") return "No";
    if (flag == "$POPUP_OK") return "Ok";
    if (flag == "$POPUP_TITLE_DEFAULT") return "Alert!";
    if (flag == "$POPUP_YES") return "Yes";
    return flag;
}

void PxUIPopup::reset(double newX, double newY) {
    x = newX;
    y = newY;
}

void PxUIPopup::setPosition(double newX, double newY) {
    x = newX;
    y = newY;
}
