#pragma once

#include "platform/PlatformError.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvane::platform {

// Nothing is heard here: every sound the front end makes is recorded as an event,
// so that tests can check what would have been played, in order.
struct AudioEvent {
    enum class Kind { systemSoundCreated, systemSoundPlayed, systemSoundDisposed, playerPlayed, sessionCategorySet };
    Kind kind;
    // The system sound, 0 for the others.
    uint32_t soundId = 0;
    // The sound file, or the category.
    std::string detail;

    bool operator==(const AudioEvent&) const = default;
};

std::vector<AudioEvent> recordedAudioEvents();
// Forgets the events, the system sounds and the session's category.
void resetAudioForTests();

using SystemSoundId = uint32_t;
// Plays as the phone's vibration.
inline constexpr SystemSoundId vibrateSystemSound = 4095;

// A system sound made from a file; 0, with the reason, when the file does not exist.
SystemSoundId createSystemSound(const std::string& path, PlatformError* error = nullptr);
// Plays a created sound or the vibration; false (nothing recorded) for any other id.
bool playSystemSound(SystemSoundId id);
// False for an id that is not a created sound.
bool disposeSystemSound(SystemSoundId id);

// Plays one sound file.
class AudioPlayer {
public:
    // Null, with the reason, when the file does not exist.
    static std::shared_ptr<AudioPlayer> create(const std::string& path, PlatformError* error = nullptr);
    const std::string& path() const { return path_; }
    bool play();

private:
    explicit AudioPlayer(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

// The process's audio session: how its sounds mix with others.
class AudioSession {
public:
    static constexpr const char* categoryAmbient = "ambient";
    static constexpr const char* categorySoloAmbient = "soloAmbient";
    static constexpr const char* categoryPlayback = "playback";

    // A known category becomes current; an unknown one is refused with the reason.
    static bool setCategory(const std::string& category, PlatformError* error = nullptr);
    // soloAmbient until set.
    static std::string category();
};

} // namespace korvane::platform
