#pragma once

// The notices of the open-source software the engine contains, kept for the life
// of the process.
const char* kvOpenSourceNotices();
