#pragma once

struct BcEngineComponents;

// Fills the engine's tracker slot with this library's object tracker.
void kbInstallObjectTracking(BcEngineComponents& components);
