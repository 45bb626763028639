#pragma once

#include <map>
#include <memory>
#include <string>

class KbIImage;

// Intermediate images of the last run, by name, for inspection.
using BcDebugImages = std::map<std::string, std::shared_ptr<KbIImage>>;
