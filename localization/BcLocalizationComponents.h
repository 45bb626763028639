#pragma once

struct BcEngineComponents;

// Fills the localizer, height-refiner and location-variant slots of the engine's component set.
void kbInstallLocalization(BcEngineComponents& components);
