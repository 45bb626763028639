/*
 * Records audio calls as events instead of producing sound. System sounds, players and the session
 * share one AudioState, and its mutex guards every access to the event list, the sound table and
 * the category. Successful calls that create, play or dispose of a system sound, play a player or
 * set the category each add one event; creating a player adds none. File checks run before the
 * lock is taken, so disk access does not hold up other threads.
 */
#include "platform/Audio.h"

#include "base/KbFileSystem.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace korvane::platform {

namespace {

constexpr const char* errorDomain = "korvane.platform.audio";
constexpr SystemSoundId firstSystemSound = 4096;

struct AudioState {
    std::mutex mutex;
    std::vector<AudioEvent> events;
    std::map<SystemSoundId, std::string> sounds;
    SystemSoundId nextSound = firstSystemSound;
    std::string category = AudioSession::categorySoloAmbient;
};

// Never deleted, so late calls during process exit still find a live mutex and list.
AudioState& audio() {
    static AudioState& state = *new AudioState;
    return state;
}

// The caller must already hold the state's mutex; locking here would deadlock.
void record(AudioState& state, AudioEvent event) {
    state.events.push_back(std::move(event));
}

// A directory is reported as a missing file. The error is written only on failure, and may be
// null.
bool regularFile(const std::string& path, PlatformError* error) {
    if (kbFileExists(path) && !kbIsDirectory(path))
        return true;
    if (error)
        *error = {errorDomain, -43, "The sound file " + path + " does not exist."};
    return false;
}

} // namespace

std::vector<AudioEvent> recordedAudioEvents() {
    AudioState& state = audio();
    std::lock_guard lock(state.mutex);
    // The copy is made before the lock is released, so the caller's list does not change with
    // later events.
    return state.events;
}

void resetAudioForTests() {
    AudioState& state = audio();
    std::lock_guard lock(state.mutex);
    state.events.clear();
    state.sounds.clear();
    // Ids start over, so one kept from before the reset may later name a different sound.
    state.nextSound = firstSystemSound;
    state.category = AudioSession::categorySoloAmbient;
}

SystemSoundId createSystemSound(const std::string& path, PlatformError* error) {
    // 0 marks failure and cannot clash with a created sound, as ids count up from 4096: the first
    // is 4096, the next 4097. Disposing of a sound does not free its id for reuse.
    if (!regularFile(path, error))
        return 0;
    AudioState& state = audio();
    std::lock_guard lock(state.mutex);
    const SystemSoundId id = state.nextSound++;
    state.sounds.emplace(id, path);
    record(state, {AudioEvent::Kind::systemSoundCreated, id, path});
    return id;
}

bool playSystemSound(SystemSoundId id) {
    AudioState& state = audio();
    std::lock_guard lock(state.mutex);
    const auto found = state.sounds.find(id);
    // The vibration id needs no entry in the table; its event then carries an empty path.
    if (id != vibrateSystemSound && found == state.sounds.end())
        return false;
    record(state, {AudioEvent::Kind::systemSoundPlayed, id, found == state.sounds.end() ? "" : found->second});
    return true;
}

bool disposeSystemSound(SystemSoundId id) {
    AudioState& state = audio();
    std::lock_guard lock(state.mutex);
    const auto found = state.sounds.find(id);
    if (found == state.sounds.end())
        return false;
    // Must come before the erase, which destroys the path that found points to.
    record(state, {AudioEvent::Kind::systemSoundDisposed, id, found->second});
    state.sounds.erase(found);
    return true;
}

std::shared_ptr<AudioPlayer> AudioPlayer::create(const std::string& path, PlatformError* error) {
    if (!regularFile(path, error))
        return nullptr;
    return std::shared_ptr<AudioPlayer>(new AudioPlayer(path));
}

// The file was checked by create and is not looked at again, so a player whose file has since gone
// still records a play.
bool AudioPlayer::play() {
    AudioState& state = audio();
    std::lock_guard lock(state.mutex);
    record(state, {AudioEvent::Kind::playerPlayed, 0, path_});
    return true;
}

bool AudioSession::setCategory(const std::string& category, PlatformError* error) {
    static constexpr const char* known[] = {categoryAmbient, categorySoloAmbient, categoryPlayback, "record",
                                            "playAndRecord"};
    // Names must match exactly, including case. An unknown one leaves both the current category
    // and the event list as they were.
    if (std::none_of(std::begin(known), std::end(known), [&](const char* name) { return category == name; })) {
        if (error)
            *error = {errorDomain, -50, "The audio session has no category " + category + "."};
        return false;
    }
    AudioState& state = audio();
    std::lock_guard lock(state.mutex);
    state.category = category;
    record(state, {AudioEvent::Kind::sessionCategorySet, 0, category});
    return true;
}

std::string AudioSession::category() {
    AudioState& state = audio();
    std::lock_guard lock(state.mutex);
    return state.category;
}

} // namespace korvane::platform
