#pragma once

#include "platform/Audio.h"

#include <memory>
#include <mutex>
#include <string>

// The overlay's sounds: the scan beep with its vibration and the tracking sound, played as
// system sounds or through one audio player. The scan beep comes on the recognition
// queue while the main queue loads and switches sounds, so every member is guarded.
class KVOverlaySounds {
public:
    static constexpr const char* kScanSound = "beep";
    static constexpr const char* kTrackingSound = "tracking_beep";
    static constexpr const char* kSoundType = "wav";

    // Loads the scan sound.
    KVOverlaySounds();
    ~KVOverlaySounds();
    KVOverlaySounds(const KVOverlaySounds&) = delete;
    KVOverlaySounds& operator=(const KVOverlaySounds&) = delete;

    // A scan: vibration and scan sound, as enabled; nothing while tracking is on.
    void beep();
    // A newly recognized tracked code: the tracking sound, never a vibration.
    void trackingBeep();

    void loadBeepSound();
    // The application's own scan sound, from its bundle only; from then on switching
    // tracking changes no sound. True also when no such file exists.
    bool setScanSoundResource(const std::string& name, const std::string& type);
    void setBeepUsingAudioPlayer(bool use);
    void setBeepEnabled(bool enabled);
    void setVibrateEnabled(bool enabled);
    // Loads the sound the mode uses, unless the application set the scan sound.
    void setPolytraceEnabled(bool enabled);
    // The kit's scan sound and both feedbacks on; loads nothing.
    void restoreDefaults();

    bool isPolytraceEnabled() const;
    bool scanSoundResourceSetFromOutside() const;
    std::string soundResourceName() const;
    korvane::platform::SystemSoundId beepSoundId() const;
    korvane::platform::SystemSoundId trackingSoundId() const;
    bool hasAudioPlayer() const;

private:
    void loadLocked(korvane::platform::SystemSoundId& id);
    void playLocked(korvane::platform::SystemSoundId id);

    mutable std::mutex mutex_;
    bool scanSoundResourceSetFromOutside_ = false;
    bool beepEnabled_ = true;
    bool vibrateEnabled_ = true;
    bool polytraceEnabled_ = false;
    bool beepUsingAudioPlayer_ = false;
    korvane::platform::SystemSoundId beepSoundId_ = 0;
    korvane::platform::SystemSoundId trackingSoundId_ = 0;
    std::string soundResourceName_ = kScanSound;
    std::string soundResourceExtension_ = kSoundType;
    std::shared_ptr<korvane::platform::AudioPlayer> audioPlayer_;
};
