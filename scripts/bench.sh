#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them: the sprite benchmark draws
# moving sprites through the camera pipeline in tile mode, in a real window
# with OpenGL (Xvfb + Mesa when there is no display), beside the same scene
# drawn by SDL2's renderer, and prints the frame times of both, their ratio,
# uploads, allocations and memory per sprite (see bench/sprites.cpp). The
# tilemap benchmark loads a 196x208-tile level of three layers in each
# tile-data encoding and draws it panning; it prints the load times and the
# CPU time per frame. The particle benchmark prints the frame time with
# 10,000 particles alive whose alpha and colour are tweened, beside the same
# number driven by the particles' own ranges. The actor benchmark prints the
# frame time of 2,000 crawlers walking a level-sized wall grid with their
# tweens. The play benchmark prints the play state's set-up, region entry
# and frame times on a full-size level beside the player crawling alone.
# The region entry benchmark enters every region of the game's own level in
# the program's window through both renderers and prints the CPU time of
# the frames that enter a region, save at a checkpoint and restore after a
# death, beside the paths they replace; the start-up script runs the game
# and prints exec to its first title picture.
# The play-frame benchmark prints the CPU time of a frame in play on the
# real level (crawling in the start room and busy rooms, the pick-up's
# caption, a tutorial popup, the pause screen) at three window sizes
# through both renderers, beside the coarse layer on whole grids only and
# the frames drawn at the window's resolution throughout. The two time
# frames the same way (bench/PlayBench), with the same renderers ("opengl"
# the driver asked for by name, "software" the window left to choose), and
# agree on a frame in play. The save memory
# benchmark prints the peak memory and CPU time of reading one save slot,
# for hostile save files as large as the save limits allow, beside the
# game's own largest save.
# Installs what is missing first. Results also go to
# build-bench/sprites.csv, build-bench/tilemap.csv, build-bench/particles.csv,
# build-bench/actors.csv, build-bench/play.csv, build-bench/region_entry.csv,
# build-bench/play_frames.csv and build-bench/save_memory.csv.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true CCACHE_SLOPPINESS=time_macros
source scripts/usable-cpus.sh

# Xvfb for the real window and OpenGL, as scripts/test.sh does.
source scripts/xvfb.sh

echo "== build (Release)"
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQB_BUILD_TESTS=OFF -DQB_BUILD_BENCH=ON >/dev/null
cmake --build build-bench -j "$(usable_cpus)" --target sprite_bench tilemap_bench particle_bench actor_bench enemy_bench play_bench \
  region_entry_bench play_frame_bench save_memory_bench quillbramble
echo "== sprite benchmark"
cd build-bench
./bench/sprite_bench
echo "== tilemap benchmark"
./bench/tilemap_bench
echo "== particle benchmark"
./bench/particle_bench
echo "== actor benchmark"
./bench/actor_bench
echo "== enemy benchmark"
./bench/enemy_bench
echo "== play benchmark"
./bench/play_bench
echo "== region entry benchmark"
./bench/region_entry_bench
echo "== play-frame benchmark"
./bench/play_frame_bench
echo "== save memory benchmark"
./bench/save_memory_bench
echo "== start-up"
python3 "$root/bench/startup_time.py" source/quillbramble
