// The SDL2 baseline of the sprite benchmark: the scene of sprite_scene.h
// drawn with SDL2's own 2D renderer (its OpenGL driver, draw calls
// batched), in the same kind of window and with the same measuring rules as
// the engine's run. This file links SDL2 directly on purpose: it is the
// yardstick the engine is measured against, not engine code.

#include "bench/sprites_sdl_baseline.h"

#include "bench/sprite_scene.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace spritebench {

namespace {

// Position in game pixels and velocity in game pixels per second, advanced in place every frame;
// conversion to window pixels happens only when drawing.
struct Sprite {
    double x, y, vx, vy;
};

}  // namespace

bool runSdlBaseline(int count, int size, BaselineResult& result) {
    // The hints come before the window and renderer because SDL reads them when it creates the
    // renderer and, for scale quality, the texture. Quality "0" is nearest-neighbour sampling.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sprite_bench: SDL2 baseline: %s\n", SDL_GetError());
        return false;
    }
    SDL_Window* window = SDL_CreateWindow("sprite bench (SDL2 baseline)", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, WINDOW_WIDTH, WINDOW_HEIGHT, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info{};
    // The driver hint is only a preference, so the name of the renderer actually obtained is
    // checked; figures from another driver would not be comparable.
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name) != "opengl") {
        std::fprintf(stderr, "sprite_bench: SDL2 baseline: no OpenGL renderer (%s)\n",
                     renderer ? info.name : SDL_GetError());
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }

    std::vector<std::uint32_t> pixels(TEXTURE_SIZE * TEXTURE_SIZE);
    for (int y = 0; y < TEXTURE_SIZE; ++y)
        for (int x = 0; x < TEXTURE_SIZE; ++x) pixels[y * TEXTURE_SIZE + x] = texel(x, y);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, TEXTURE_SIZE, TEXTURE_SIZE);
    // The pitch is in bytes: 16 texels of 4 bytes make 64 per row.
    SDL_UpdateTexture(texture, nullptr, pixels.data(), TEXTURE_SIZE * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);

    std::vector<Sprite> sprites;
    sprites.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        SpriteStart s = spriteStart(i);
        sprites.push_back({s.x, s.y, s.vx, s.vy});
    }

    // Already in window pixels, so unlike the positions it is not multiplied by SCALE.
    const float drawn = static_cast<float>(size);
    auto frame = [&] {
        for (auto& s : sprites) {
            s.x += s.vx * STEP;
            s.y += s.vy * STEP;
            // Only the velocity turns, so a sprite may overshoot an edge by up to one game pixel
            // (60 / 60): at x = -0.5 with vx = -60, vx becomes 60 and the next frame puts it at
            // 0.5.
            bounce(s.x, s.y, s.vx, s.vy);
        }
        SDL_SetRenderDrawColor(renderer, (BACKGROUND >> 16) & 0xFF, (BACKGROUND >> 8) & 0xFF, BACKGROUND & 0xFF,
                               0xFF);
        SDL_RenderClear(renderer);
        for (const auto& s : sprites) {
            const SDL_FRect dst{static_cast<float>(s.x * SCALE), static_cast<float>(s.y * SCALE), drawn, drawn};
            SDL_RenderCopyF(renderer, texture, nullptr, &dst);
        }
        // Batched copies still queued are submitted here, so their cost falls inside the measured
        // frame.
        SDL_RenderPresent(renderer);
    };
    // Sprites keep moving from warm-up through all runs; nothing resets them.
    result.cpuMs = bestFrameMs(frame, [] {}, [](int, double) {});
    result.peakKiB = peakMemoryKiB();

    // The texture belongs to the renderer, so it goes first.
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

}  // namespace spritebench
