/*
 * Loads the scan and tracking sounds as system sounds and plays them, or plays one audio player in
 * their place. A sound id of 0 means that nothing is loaded, and the loading, playing and
 * releasing code all test for it. Public methods take the mutex and hand over to the helpers
 * ending in Locked, which expect it to be held. Names and extension are only settings: a change is
 * heard once a load or a new player has used them.
 */
#include "BarcodeScanner/KVOverlaySounds.h"

#include "BarcodeScanner/KVSystemUtils.h"

using korvane::platform::SystemSoundId;

KVOverlaySounds::KVOverlaySounds() {
    loadBeepSound();
}

KVOverlaySounds::~KVOverlaySounds() {
    for (const SystemSoundId id : {beepSoundId_, trackingSoundId_})
        if (id != 0)
            korvane::platform::disposeSystemSound(id);
}

// The single player stands for both sounds, so while it is in use the id makes no difference.
// Without a player, an id of 0 is silent.
void KVOverlaySounds::playLocked(SystemSoundId id) {
    if (id != 0 && !beepUsingAudioPlayer_)
        korvane::platform::playSystemSound(id);
    else if (audioPlayer_)
        audioPlayer_->play();
}

void KVOverlaySounds::beep() {
    std::lock_guard lock(mutex_);
    // While tracking is on, this returns before the vibration as well; trackingBeep() gives the
    // feedback then.
    if (polytraceEnabled_)
        return;
    if (vibrateEnabled_)
        korvane::platform::playSystemSound(korvane::platform::vibrateSystemSound);
    if (beepEnabled_)
        playLocked(beepSoundId_);
}

void KVOverlaySounds::trackingBeep() {
    std::lock_guard lock(mutex_);
    if (beepEnabled_)
        playLocked(trackingSoundId_);
}

// The caller holds the mutex, which is not recursive, so locking again here would deadlock. The
// old sound is released first and its id zeroed, so a file that isn't found leaves silence rather
// than a stale id.
void KVOverlaySounds::loadLocked(SystemSoundId& id) {
    if (id != 0) {
        korvane::platform::disposeSystemSound(id);
        id = 0;
    }
    if (const auto path = KVSystemUtils::soundURL(soundResourceName_, soundResourceExtension_,
                                                  scanSoundResourceSetFromOutside_))
        id = korvane::platform::createSystemSound(*path);
}

void KVOverlaySounds::loadBeepSound() {
    std::lock_guard lock(mutex_);
    loadLocked(beepSoundId_);
}

bool KVOverlaySounds::setScanSoundResource(const std::string& name, const std::string& type) {
    std::lock_guard lock(mutex_);
    scanSoundResourceSetFromOutside_ = true;
    soundResourceName_ = name;
    soundResourceExtension_ = type;
    loadLocked(beepSoundId_);
    return true;
}

// The player is made from the sound names in force at this call, so set the sound resource first.
// Switching off drops the player, and the system sounds play again.
void KVOverlaySounds::setBeepUsingAudioPlayer(bool use) {
    std::lock_guard lock(mutex_);
    beepUsingAudioPlayer_ = use;
    if (!use) {
        audioPlayer_.reset();
        return;
    }
    const auto path = KVSystemUtils::soundURL(soundResourceName_, soundResourceExtension_,
                                              scanSoundResourceSetFromOutside_);
    // Errors of the session and the player leave the scan silent, nothing more.
    korvane::platform::AudioSession::setCategory(korvane::platform::AudioSession::categoryAmbient);
    if (path)
        audioPlayer_ = korvane::platform::AudioPlayer::create(*path);
}

void KVOverlaySounds::setBeepEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    beepEnabled_ = enabled;
}

void KVOverlaySounds::setVibrateEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    vibrateEnabled_ = enabled;
}

void KVOverlaySounds::setPolytraceEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    // Setting the current mode again must not release and reload its sound.
    if (enabled == polytraceEnabled_)
        return;
    if (!scanSoundResourceSetFromOutside_) {
        soundResourceName_ = enabled ? kTrackingSound : kScanSound;
        loadLocked(enabled ? trackingSoundId_ : beepSoundId_);
        soundResourceExtension_ = kSoundType;
    }
    polytraceEnabled_ = enabled;
}

// Sounds already loaded, the tracking mode and the audio player stay as they are. After an
// application sound, loadBeepSound() has to follow for the system sound to be the kit's again.
void KVOverlaySounds::restoreDefaults() {
    std::lock_guard lock(mutex_);
    soundResourceName_ = kScanSound;
    soundResourceExtension_ = kSoundType;
    scanSoundResourceSetFromOutside_ = false;
    beepEnabled_ = true;
    vibrateEnabled_ = true;
}

bool KVOverlaySounds::isPolytraceEnabled() const {
    std::lock_guard lock(mutex_);
    return polytraceEnabled_;
}

bool KVOverlaySounds::scanSoundResourceSetFromOutside() const {
    std::lock_guard lock(mutex_);
    return scanSoundResourceSetFromOutside_;
}

// Returns a copy, since a reference would be read after the lock is gone.
std::string KVOverlaySounds::soundResourceName() const {
    std::lock_guard lock(mutex_);
    return soundResourceName_;
}

SystemSoundId KVOverlaySounds::beepSoundId() const {
    std::lock_guard lock(mutex_);
    return beepSoundId_;
}

SystemSoundId KVOverlaySounds::trackingSoundId() const {
    std::lock_guard lock(mutex_);
    return trackingSoundId_;
}

bool KVOverlaySounds::hasAudioPlayer() const {
    std::lock_guard lock(mutex_);
    return audioPlayer_ != nullptr;
}
