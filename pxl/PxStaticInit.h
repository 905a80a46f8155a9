#pragma once

// Adds the engine's start-up steps (class registration, built-in resources,
// class-wide field values) to lang::StaticInit. Called by the program entry
// and the test main before lang::StaticInit::run().
void pxlRegisterStaticInit();
