"""The game's picture generators: palettes, drawing helpers, and one module
per kind of picture (sprites, tiles and backdrops, decor, screens, the level
pictures). `tools/make_art.py` runs them all."""
