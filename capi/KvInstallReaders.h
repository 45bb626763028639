#pragma once

// Plugs the reader libraries into the engine, once per process, before the first
// context is made: the engine reaches the readers only through the constructor slots
// that their install functions fill.
void kvInstallReaders();
