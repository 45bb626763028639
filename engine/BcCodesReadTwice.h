#pragma once

#include "engine/BcResultList.h"

// Keeps one result of each code a frame read at more than one place: recognized results with
// the same code where the location one reports holds the centre of the other's (a located
// region and a scan area holding it, or two regions over parts of one code). Of such a pair
// the one that tells the code's place better stays, in the first one's place: one with an
// outline of its own before one reported at the region it was read in, and one read at a
// located region before a scan area's, which reports a box along its sweep. Equal codes side
// by side each keep their own result. Works on the reported locations, after their heights
// are fitted.
void bcKeepOneReadingPerCode(BcResultList& results);
