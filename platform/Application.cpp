/*
 * Keeps one process-wide record of the screen, the device and the application's state, which tests
 * can change. Getters copy a single field out under environmentMutex; setters write under the same
 * lock. Notifications are posted only after the lock is released, because the mutex is not
 * recursive and an observer that reads the state during a post would otherwise deadlock.
 */
#include "platform/Application.h"

#include "platform/NotificationCenter.h"

#include <mutex>
#include <vector>

namespace korvane::platform {

namespace {

// The defaults serve twice: as the state at start and as what resetForTests restores.
struct Environment {
    Size screen{375, 667};
    double scale = 2;
    std::optional<UserInterfaceIdiom> idiom = UserInterfaceIdiom::phone;
    DeviceOrientation device = DeviceOrientation::portrait;
    InterfaceOrientation statusBar = InterfaceOrientation::portrait;
    ApplicationState state = ApplicationState::active;
};

std::mutex environmentMutex;

// The object is never deleted, so it remains usable while static objects are destroyed at exit.
// Callers that touch its fields must hold environmentMutex.
Environment& environment() {
    static Environment& instance = *new Environment;
    return instance;
}

// Returns a copy, so nothing refers into the record once the lock is gone.
template <typename T>
T read(T Environment::*field) {
    std::lock_guard lock(environmentMutex);
    return environment().*field;
}

void post(const char* name) {
    NotificationCenter::defaultCenter().post({name, Application::applicationSender(), Json::Value()});
}

} // namespace

// Only the address is used, so no lock is taken; it stays the same for the life of the process,
// resets included.
const void* Application::applicationSender() {
    return &environment();
}

Size Application::screenBounds() {
    return read(&Environment::screen);
}

double Application::screenScale() {
    return read(&Environment::scale);
}

std::optional<UserInterfaceIdiom> Application::userInterfaceIdiom() {
    return read(&Environment::idiom);
}

DeviceOrientation Application::deviceOrientation() {
    return read(&Environment::device);
}

InterfaceOrientation Application::statusBarOrientation() {
    return read(&Environment::statusBar);
}

ApplicationState Application::state() {
    return read(&Environment::state);
}

void Application::setStateForTests(ApplicationState state) {
    ApplicationState from;
    {
        // Reading the old state and writing the new one under one lock gives concurrent calls a
        // consistent predecessor each.
        std::lock_guard lock(environmentMutex);
        from = environment().state;
        environment().state = state;
    }
    // The order of the tests is the order of the posts. Active to background posts resigning
    // active, then entering the background; background to active posts entering the foreground,
    // then becoming active. Setting the same state again posts nothing.
    std::vector<const char*> posts;
    if (from == ApplicationState::active && state != ApplicationState::active)
        posts.push_back(applicationWillResignActiveNotification);
    if (from != ApplicationState::background && state == ApplicationState::background)
        posts.push_back(applicationDidEnterBackgroundNotification);
    if (from == ApplicationState::background && state != ApplicationState::background)
        posts.push_back(applicationWillEnterForegroundNotification);
    if (from != ApplicationState::active && state == ApplicationState::active)
        posts.push_back(applicationDidBecomeActiveNotification);
    for (const char* name : posts)
        post(name);
}

void Application::terminateForTests() {
    post(applicationWillTerminateNotification);
}

void Application::setDeviceOrientationForTests(DeviceOrientation orientation) {
    {
        std::lock_guard lock(environmentMutex);
        Environment& e = environment();
        e.device = orientation;
        // The device turned left shows the interface turned right, and back.
        switch (orientation) {
        case DeviceOrientation::portrait:
            e.statusBar = InterfaceOrientation::portrait;
            break;
        case DeviceOrientation::portraitUpsideDown:
            e.statusBar = InterfaceOrientation::portraitUpsideDown;
            break;
        case DeviceOrientation::landscapeLeft:
            e.statusBar = InterfaceOrientation::landscapeRight;
            break;
        case DeviceOrientation::landscapeRight:
            e.statusBar = InterfaceOrientation::landscapeLeft;
            break;
        // Face up, face down and unknown keep the last status bar orientation: after
        // landscapeLeft, faceUp still leaves it at landscapeRight.
        default:
            break;
        }
    }
    // Posted even when the orientation is the one already set.
    post(deviceOrientationDidChangeNotification);
}

void Application::setDeviceForTests(Size screenBounds, double screenScale, std::optional<UserInterfaceIdiom> idiom) {
    std::lock_guard lock(environmentMutex);
    Environment& e = environment();
    e.screen = screenBounds;
    e.scale = screenScale;
    e.idiom = idiom;
}

// Assigns into the existing object, so the sender's address survives; no notification is posted.
void Application::resetForTests() {
    std::lock_guard lock(environmentMutex);
    environment() = Environment{};
}

} // namespace korvane::platform
