// Enemies of the level objects.

#include "source/play/PlayState.h"

#include "pxl/addons/editors/tiled/TiledObject.h"

void PlayState::spawnEnemy(const TiledObject&, const std::shared_ptr<PxTilemap>&) {}
