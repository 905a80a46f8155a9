/*
 * Holds the shared tables and the operations on names, points and music. The name and geometry
 * functions only compute from their arguments, while crossFade works on the sound front end's
 * music group. For each sound already playing there it starts a volume tween and a pan tween, and
 * the end of the volume tween hands the sound to endFadedTrack. The new track joins the group only
 * after that loop, so it is not faded out with the old ones.
 */
#include "source/Constants.h"

#include "lang/Dynamic.h"
#include "pxl/PxG.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/system/sound/PxSoundGroup.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/misc/NumTween.h"
#include "pxl/tweens/misc/VarTween.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

const std::vector<std::string> Constants::boots = {
    "JumpyBoots",
    "SmashyBoots",
    "PushyBoots",
    "StompyBoots",
    "GravityBoots",
    "SpeedyBoots",
    "SuperJumpyBoots",
    "SturdyBoots",
    "How To Stop",
    "How To Change Direction (Part 1)",
    "How To Cancel",
    "How To Change Direction (Part 2)",
    "Helpful Info",
    "How To Change Direction (Part 3)",
    "Pushable Types",
    "map",
    "compass",
};

const std::map<std::string, std::string> Constants::short_description = {
    {"dungeon", "Dungeon"}, {"courtyard", "Courtyard"}, {"entryway", "Entryway"},
    {"archive", "Archive"}, {"gallery", "Gallery"},     {"tribunal", "Tribunal"},
};

std::string Constants::itemName(const std::string& name) {
    // The program keeps the "C" locale: these test and change ASCII letters
    // only.
    auto lower = [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; };
    // The cast matters: a negative char passed to isupper is undefined behaviour.
    auto upper = [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; };
    // Guards the read of name[0] below.
    if (name.empty()) return name;
    std::string words(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
    for (std::size_t i = 1; i < name.size(); ++i) {
        // Tests the original name, so a capitalised first letter still counts as lower case: "aB"
        // becomes "A B". Runs of capitals stay together, and a space before a capital adds no
        // second one.
        if (upper(name[i]) && lower(name[i - 1])) words.push_back(' ');
        words.push_back(name[i]);
    }
    return words;
}

double Constants::distance(double x1, double y1, double x2, double y2) {
    const double dx = x1 - x2, dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}

double Constants::angle(double x1, double y1, double x2, double y2) { return std::atan2(y2 - y1, x2 - x1); }

// With the limits reversed, clamp(5, 10, 2) takes the maximum 10 first and then the minimum 2.
double Constants::clamp(double value, double min, double max) { return std::min(std::max(value, min), max); }

namespace {

// The end of a faded track's fade: out of the music group, stopped, and
// destroyed unless it is the front end's own music, which playMusic reuses.
void endFadedTrack(const std::weak_ptr<PxSound>& faded) {
    // The sound may be gone by the time its fade ends; then nothing is left to do.
    auto sound = faded.lock();
    if (!sound) return;
    if (PxG::sound && PxG::sound->defaultMusicGroup) PxG::sound->defaultMusicGroup->remove(sound);
    sound->fadeTween = nullptr;
    sound->stop();
    if (!PxG::sound || sound != PxG::sound->music) sound->destroy();
}

lang::Dynamic onCompleteOption(PxTween::Callback callback) {
    return lang::Dynamic::object({{"onComplete", PxTween::callback(std::move(callback))}});
}

}  // namespace

void Constants::crossFade(const std::string& track, double duration, lang::Func<void()> onComplete) {
    // Without a music group nothing starts, and onComplete is not called.
    if (!PxG::sound || !PxG::sound->defaultMusicGroup) return;
    auto group = PxG::sound->defaultMusicGroup;

    // A copy: a fade that ends at once takes its sound out of the group.
    const auto playing = group->sounds;
    for (const auto& sound : playing) {
        // A sound still fading from an earlier call is in the group too; two tweens must not drive
        // its volume at once.
        if (sound->fadeTween) sound->fadeTween->cancel();
        // Weak because the sound holds the tween and the tween holds the callback; a strong
        // capture there would close a cycle.
        std::weak_ptr<PxSound> faded = sound;
        // Starts from the current volume, so a track caught at 0.4 fades from 0.4 without a jump.
        sound->fadeTween = PxTween::num(sound->get_volume(), 0, duration,
                                        onCompleteOption([faded](std::shared_ptr<PxTween>) { endFadedTrack(faded); }),
                                        lang::Func<void(double)>::method(sound, &PxSound::volumeTween));
        PxTween::tween(lang::Dynamic(sound), lang::Dynamic::object({{"pan", -1}}), duration);
    }

    auto next = lang::make<PxSound>();
    next->loadEmbedded(lang::Dynamic(track), true, false);
    group->add(next);
    next->play();
    next->set_pan(1);
    PxTween::tween(lang::Dynamic(next), lang::Dynamic::object({{"pan", 0}}), duration);
    if (!next->get_playing()) next->play();

    if (next->fadeTween) next->fadeTween->cancel();
    // With a duration of 1 the old tracks are due to end at 1 second and this fade at 1.1, so
    // onComplete follows their removal.
    next->fadeTween = PxTween::num(0, 1, duration + 0.1,
                                   onCompleteOption([onComplete](std::shared_ptr<PxTween>) {
                                       if (onComplete) onComplete();
                                   }),
                                   lang::Func<void(double)>::method(next, &PxSound::volumeTween));
}
