#pragma once

struct BcEngineComponents;

// Plugs the multi-scanline reader (stacked and GS1 DataBar codes) into the sharp
// 1D reader's slot. Install it before the sharp 1D reader is first built.
void kbInstallMultiScanlineReading(BcEngineComponents& components);

struct BcSharp2dComponents;

// Plugs the 4-state postal reader (RM4SCC, KIX) into the sharp 2D reader's slot.
void kbInstallPostalReading(BcSharp2dComponents& components);
