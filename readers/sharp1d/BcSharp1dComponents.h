#pragma once

struct BcEngineComponents;

// Plugs the sharp 1D reader and the EAN add-on filter into the engine. The reader
// takes the stacked-code reader from the installed components, when one is
// there at the time the reader is built.
void kbInstallSharp1dReading(BcEngineComponents& components);
