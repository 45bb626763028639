#pragma once

struct BcEngineComponents;

// Fills the engine's slot of the blurry 1D reader.
void kbInstallBlurryReading(BcEngineComponents& components);
