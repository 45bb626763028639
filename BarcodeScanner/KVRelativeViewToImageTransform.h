#pragma once

#include "platform/Geometry.h"

// Takes relative view coordinates (0..1, origin at the view's top left) to relative
// coordinates of the camera image, whose picture the view shows turned by the video
// orientation (1 portrait, 2 upside down, 3 landscape right, 4 landscape left; any
// other value leaves points as they are). A mirrored picture (the front camera's) is
// also flipped about y = 0.5.
korvane::platform::AffineTransform KVRelativeViewToImageTransform(int orientation, bool mirrored);
