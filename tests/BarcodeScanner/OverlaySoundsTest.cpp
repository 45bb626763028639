/*
 * Compares the audio events that KVOverlaySounds causes with short expected lines such as "load
 * beep.wav". Each call of heard() returns the events recorded since the call before and so uses
 * them up, which is why tests also call it just to drop the lines of their preparation. An
 * expected list is exact: an extra load, a missing disposal or another order fails the test. The
 * last test compares no lines, as the order of its two threads isn't fixed, and checks only that
 * they can run together.
 */
#include "BarcodeScanner/KVOverlaySounds.h"
#include "BarcodeScanner/OverlayFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

using korvane::platform::AudioEvent;

// What was heard since the last call, one line per event, files by their names.
std::vector<std::string> heard() {
    static size_t seen = 0;
    const auto events = korvane::platform::recordedAudioEvents();
    // The position outlives a test, while the fixture empties the recording, so a recording
    // shorter than the position means a new one has begun.
    if (events.size() < seen)
        seen = 0;
    std::vector<std::string> lines;
    for (size_t i = seen; i < events.size(); ++i) {
        const AudioEvent& event = events[i];
        const std::string file = std::filesystem::path(event.detail).filename().string();
        switch (event.kind) {
        case AudioEvent::Kind::systemSoundCreated:
            lines.push_back("load " + file);
            break;
        case AudioEvent::Kind::systemSoundPlayed:
            // Vibration is told apart by its sound id, not by a file name.
            lines.push_back(event.soundId == korvane::platform::vibrateSystemSound ? "vibrate" : "play " + file);
            break;
        case AudioEvent::Kind::systemSoundDisposed:
            lines.push_back("dispose " + file);
            break;
        case AudioEvent::Kind::playerPlayed:
            lines.push_back("player " + file);
            break;
        case AudioEvent::Kind::sessionCategorySet:
            lines.push_back("category " + event.detail);
            break;
        }
    }
    seen = events.size();
    return lines;
}

using Lines = std::vector<std::string>;

class OverlaySoundsTest : public OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        // Takes the position to the end of the fresh recording at once. Left for later, a new
        // recording could already have grown past the old position, and its first events would be
        // skipped.
        heard();
    }
};

TEST_F(OverlaySoundsTest, ScansBeepAndVibrateAsEnabled) {
    struct Case {
        bool beep, vibrate, polytrace;
        // What beep() and trackingBeep() should each cause. With tracking on, beep() is silent,
        // vibration included, and trackingBeep() only plays its file if beeps are enabled.
        Lines scan, tracked;
    };
    const Case cases[] = {
        {true, true, false, {"vibrate", "play beep.wav"}, {}},
        {false, true, false, {"vibrate"}, {}},
        {true, false, false, {"play beep.wav"}, {}},
        {true, true, true, {}, {"play tracking_beep.wav"}},
        {false, true, true, {}, {}},
    };
    for (const Case& c : cases) {
        KVOverlaySounds sounds;
        sounds.setBeepEnabled(c.beep);
        sounds.setVibrateEnabled(c.vibrate);
        sounds.setPolytraceEnabled(c.polytrace);
        // Drops the loads of this row and the disposals of the previous row's object.
        heard();
        sounds.beep();
        EXPECT_EQ(heard(), c.scan) << c.beep << c.vibrate << c.polytrace;
        sounds.trackingBeep();
        EXPECT_EQ(heard(), c.tracked) << c.beep << c.vibrate << c.polytrace;
    }
}

TEST_F(OverlaySoundsTest, TrackingSwitchesTheLoadedSound) {
    {
        KVOverlaySounds sounds;
        EXPECT_EQ(heard(), (Lines{"load beep.wav"}));
        sounds.setPolytraceEnabled(true);
        EXPECT_EQ(sounds.soundResourceName(), "tracking_beep");
        // Repeating the same value loads nothing. Over the three calls the tracking sound is
        // loaded once and kept, while beep.wav is disposed of and loaded again, so both are held
        // when the scope ends.
        sounds.setPolytraceEnabled(true);
        sounds.setPolytraceEnabled(false);
        EXPECT_EQ(heard(), (Lines{"load tracking_beep.wav", "dispose beep.wav", "load beep.wav"}));
    }
    EXPECT_EQ(heard(), (Lines{"dispose beep.wav", "dispose tracking_beep.wav"})) << "both go with the sounds";
}

TEST_F(OverlaySoundsTest, TheApplicationsSoundComesFromItsBundleOnly) {
    KVOverlaySounds sounds;
    heard();
    // "beep.wav" lies only in the kit's bundle, not in the application's.
    EXPECT_TRUE(sounds.setScanSoundResource("beep", "wav"));
    // The setter returns true, yet the id is 0: the old sound is gone and none took its place.
    EXPECT_EQ(sounds.beepSoundId(), 0u);
    EXPECT_EQ(heard(), (Lines{"dispose beep.wav"}));
    sounds.beep();
    EXPECT_EQ(heard(), (Lines{"vibrate"})) << "silent, without a player";
    sounds.setPolytraceEnabled(true);
    sounds.setPolytraceEnabled(false);
    EXPECT_EQ(heard(), Lines{}) << "tracking no longer changes the sound";

    sounds.restoreDefaults();
    EXPECT_FALSE(sounds.scanSoundResourceSetFromOutside());
    EXPECT_EQ(sounds.beepSoundId(), 0u) << "restoring loads nothing";
}

TEST_F(OverlaySoundsTest, TheAudioPlayerHoldsTheSoundOfItsTime) {
    KVOverlaySounds sounds;
    sounds.setPolytraceEnabled(true);
    heard();
    sounds.setBeepUsingAudioPlayer(true);
    EXPECT_EQ(heard(), (Lines{"category ambient"}));
    sounds.beep();
    EXPECT_EQ(heard(), Lines{}) << "tracking suppresses the scan beep anyway";
    sounds.trackingBeep();
    EXPECT_EQ(heard(), (Lines{"player tracking_beep.wav"}));
    // The system sound was still loaded beside the player, so the next line heard is a play
    // without a new load.
    sounds.setBeepUsingAudioPlayer(false);
    EXPECT_FALSE(sounds.hasAudioPlayer());
    sounds.trackingBeep();
    EXPECT_EQ(heard(), (Lines{"play tracking_beep.wav"}));
}

// The scan beep comes on the recognition queue while the main queue switches and reloads
// the sounds; the thread sanitizer checks that they share nothing unguarded.
TEST_F(OverlaySoundsTest, BeepsAndReloadsMayMeetFromTwoThreads) {
    KVOverlaySounds sounds;
    std::atomic<bool> done{false};
    std::thread recognition([&] {
        while (!done) {
            sounds.beep();
            sounds.trackingBeep();
        }
    });
    for (int round = 0; round < 200; ++round) {
        // Tracking changes every round and the player is on in every third, so the combinations
        // repeat after six rounds. From round 150 on, the application's sound is set while the
        // switching goes on.
        sounds.setPolytraceEnabled(round % 2 == 0);
        sounds.setBeepUsingAudioPlayer(round % 3 == 0);
        if (round == 150)
            sounds.setScanSoundResource("beep", "wav");
    }
    // Must come before the join, as the other thread loops until it sees the flag.
    done = true;
    recognition.join();
    EXPECT_TRUE(sounds.scanSoundResourceSetFromOutside());
}

} // namespace
