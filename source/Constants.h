#pragma once

#include "lang/Function.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The game's shared constants and four small shared operations. Static
// only; the values are fixed at compile time and the game only reads them.
class Constants {
public:
    Constants() = delete;

    // Tile size in pixels: the wall grid, every crawler step, every tile and
    // grid conversion.
    static constexpr std::int32_t TILESIZE = 8;
    // Accent colours, ARGB.
    static constexpr std::uint32_t COLOR = 0xFFC42273u;
    static constexpr std::uint32_t SECONDARY_COLOR = 0xFF0092FFu;
    // Background of the title screen and of the play state's camera.
    static constexpr std::uint32_t CLOCKWISE = 0xFF121212u;
    // Volumes of the music and of the sound effects while they are on.
    static constexpr double MUSIC_VOLUME = 1;
    static constexpr double SOUND_VOLUME = 0.55;
    // Seconds of invulnerability the player has at least after each step or
    // jump.
    static constexpr double I_FRAMES = 0.1;
    // Seconds of the map screen's highlight colour tween.
    static constexpr double HIGHLIGHT_SPEED = 0.5;
    // Where the map screen draws the exit, in the map picture's pixels.
    static constexpr std::int32_t EXIT_X = 190;
    static constexpr std::int32_t EXIT_Y = 134;
    // The tutorial topics in order; a topic's pages are found by its
    // position here.
    static const std::vector<std::string> boots;
    // Zone name -> the zone's title.
    static const std::map<std::string, std::string> short_description;

    // What a player reads for an item or tutorial topic name: the name's
    // words split where a lower-case letter meets a capital and the first
    // letter capitalised ("dungeonMap" -> "Dungeon Map", "SuperJumpyBoots"
    // -> "Super Jumpy Boots", "map" -> "Map"); names already written in
    // words stay as they are ("How To Stop"). ASCII letters only are
    // changed.
    static std::string itemName(const std::string& name);

    // Euclidean distance between (x1, y1) and (x2, y2).
    static double distance(double x1, double y1, double x2, double y2);
    // Direction from the first point to the second, in radians:
    // atan2(y2 - y1, x2 - x1).
    static double angle(double x1, double y1, double x2, double y2);
    // min(max(value, min), max): max when min exceeds max.
    static double clamp(double value, double min, double max);
    // Replaces the music by `track` (an asset id), looping: every sound of
    // the music group fades to silence and slides to the left over
    // `duration` seconds, then leaves the group and stops; the new track
    // slides in from the right and fades in over duration + 0.1 seconds,
    // after which `onComplete` runs. A faded track is destroyed, except the
    // sound front end's own `music`, which is kept for the next playMusic.
    // The fades run on the global tween manager.
    static void crossFade(const std::string& track, double duration, lang::Func<void()> onComplete = nullptr);
};
