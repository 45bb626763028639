#pragma once

#include <optional>
#include <string>
#include <vector>

// What the system utilities ask the device: its model, its cameras and its main
// screen. The capture and ui layers (or a test) describe the device here; without
// them the machine name stands for the model and there is no camera and no screen.
struct KVSystemEnvironment {
    // Positions of the cameras: 0 unspecified, 1 back, 2 front.
    enum CameraPosition { kUnspecified = 0, kBack = 1, kFront = 2 };

    struct Screen {
        double scale = 1.0;
        // The bounds' size in points.
        double width = 0;
        double height = 0;
    };

    // The "hw.machine" answer; the kernel's machine name when not set.
    std::optional<std::string> machine;
    std::vector<int> cameraPositions;
    std::optional<Screen> mainScreen;
    bool statusBarLandscape = false;
};
