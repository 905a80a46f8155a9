"""Frame sizes of the game's sheets (file under assets/: frame width, height),
as the game cuts them; files not listed are drawn whole."""

FRAMES = {}
for _sheet in ("small", "small_baseball", "small_bowler", "small_ears", "small_glasses",
               "small_ribbon", "small_tophat", "small_wizard"):
    FRAMES["assets/images/%s.png" % _sheet] = (16, 16)
for _name in ("present", "pushme", "spikes_small", "facer", "slime", "bird", "projectile", "surprise",
              "spawner", "aimer", "light", "light_white", "notes"):
    FRAMES["assets/images/%s.png" % _name] = (8, 8)
FRAMES.update({
    "assets/images/indicator.png": (40, 8),
    "assets/images/beam.png": (8, 40),
    "assets/images/plant_bg.png": (32, 40), "assets/images/plant_fg.png": (32, 40),
    "assets/images/plant_large_bg.png": (40, 48), "assets/images/plant_large_fg.png": (40, 48),
    "assets/images/tutorial_overlay.png": (56, 56),
    "assets/images/tutorials.png": (64, 48),
    "assets/images/cancel.png": (24, 32),
    "assets/images/level.png": (12, 12),
    "assets/images/cursor_simple.png": (7, 14),
    "assets/images/tileset3.png": (8, 8),
    "assets/gfx/ui/cursor_muted.png": (4, 11), "assets/gfx/ui/cursor_bright.png": (4, 11),
    "assets/gfx/ui/cursor_dark.png": (4, 11),
})
