#pragma once

#include "platform/Geometry.h"

#include <optional>
#include <string>

namespace korvane::platform {

enum class UserInterfaceIdiom { phone = 0, pad = 1 };
// The platform's numbers: the interface's landscape right is the device's landscape
// left, so both enumerations share 3 and 4 with the video orientations.
enum class InterfaceOrientation { unknown = 0, portrait = 1, portraitUpsideDown = 2, landscapeRight = 3, landscapeLeft = 4 };
enum class DeviceOrientation { unknown = 0, portrait = 1, portraitUpsideDown = 2, landscapeLeft = 3, landscapeRight = 4,
                               faceUp = 5, faceDown = 6 };
enum class ApplicationState { active = 0, inactive = 1, background = 2 };

// Posted by the default notification centre; the sender is applicationSender().
inline constexpr const char* applicationDidBecomeActiveNotification = "ApplicationDidBecomeActiveNotification";
inline constexpr const char* applicationWillResignActiveNotification = "ApplicationWillResignActiveNotification";
inline constexpr const char* applicationDidEnterBackgroundNotification = "ApplicationDidEnterBackgroundNotification";
inline constexpr const char* applicationWillEnterForegroundNotification = "ApplicationWillEnterForegroundNotification";
inline constexpr const char* applicationWillTerminateNotification = "ApplicationWillTerminateNotification";
inline constexpr const char* deviceOrientationDidChangeNotification = "DeviceOrientationDidChangeNotification";

// The screen, the device and the application as the process sees them; a phone in
// portrait, active, until tests say otherwise. Process-wide, safe from any thread.
class Application {
public:
    static const void* applicationSender();

    static Size screenBounds();
    static double screenScale();
    // Nothing when the device does not answer (older systems).
    static std::optional<UserInterfaceIdiom> userInterfaceIdiom();
    static DeviceOrientation deviceOrientation();
    static InterfaceOrientation statusBarOrientation();
    static ApplicationState state();

    // Moves to the state, posting what the platform posts on the way: resigning
    // active, entering the background, entering the foreground, becoming active.
    static void setStateForTests(ApplicationState state);
    // Posts the termination notification.
    static void terminateForTests();
    // Also turns the status bar for the four upright orientations, and posts the
    // device orientation change.
    static void setDeviceOrientationForTests(DeviceOrientation orientation);
    static void setDeviceForTests(Size screenBounds, double screenScale, std::optional<UserInterfaceIdiom> idiom);
    static void resetForTests();
};

} // namespace korvane::platform
