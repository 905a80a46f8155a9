#pragma once

// Adds the game's start-up steps (registration of the game's classes) to
// lang::StaticInit. Called by the program entry before lang::StaticInit::run().
void gameRegisterStaticInit();
