/*
 * Checks system sounds, players and the session category by their return values and by the list of
 * recorded events. That list is shared by the whole process, so the fixture resets the audio state
 * before and after each test. Both tests end by comparing the complete list in order, which also
 * proves that refused calls left no entry.
 */
#include "platform/Audio.h"

#include "base/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace korvane::platform;
using Kind = AudioEvent::Kind;

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetAudioForTests();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a test opens it. These four bytes are enough for a sound or a player to be created.
        std::ofstream(beep, std::ios::binary) << "RIFF";
    }
    void TearDown() override { resetAudioForTests(); }

    TemporaryDirectory folder;
    // Members are initialised in the order they are declared, so folder must stay above the two
    // paths built from it.
    const std::string beep = folder.path() + "/beep.wav";
    const std::string missing = folder.path() + "/none.wav";
};

TEST_F(AudioTest, SystemSoundsExistOnlyForFilesAndUntilDisposed) {
    PlatformError error;
    EXPECT_EQ(createSystemSound(missing, &error), 0u);
    EXPECT_FALSE(error.message.empty());
    EXPECT_EQ(createSystemSound(folder.path()), 0u) << "a folder is no sound";
    const SystemSoundId id = createSystemSound(beep);
    ASSERT_NE(id, 0u);
    EXPECT_NE(id, vibrateSystemSound);
    EXPECT_TRUE(playSystemSound(id));
    EXPECT_TRUE(playSystemSound(vibrateSystemSound));
    EXPECT_TRUE(disposeSystemSound(id));
    EXPECT_FALSE(playSystemSound(id));
    EXPECT_FALSE(disposeSystemSound(id));
    // 0 is what a failed creation returns, so it must not play anything either.
    EXPECT_FALSE(playSystemSound(0));
    EXPECT_EQ(recordedAudioEvents(), (std::vector<AudioEvent>{{Kind::systemSoundCreated, id, beep},
                                                              {Kind::systemSoundPlayed, id, beep},
                                                              {Kind::systemSoundPlayed, vibrateSystemSound, ""},
                                                              {Kind::systemSoundDisposed, id, beep}}));
}

TEST_F(AudioTest, PlayerAndSessionRecordWhatTheyDo) {
    EXPECT_FALSE(AudioPlayer::create(missing));
    const auto player = AudioPlayer::create(beep);
    ASSERT_TRUE(player);
    EXPECT_EQ(AudioSession::category(), AudioSession::categorySoloAmbient);
    PlatformError error;
    EXPECT_FALSE(AudioSession::setCategory("loud", &error));
    EXPECT_FALSE(error.message.empty());
    EXPECT_TRUE(AudioSession::setCategory(AudioSession::categoryAmbient));
    EXPECT_TRUE(player->play());
    EXPECT_EQ(AudioSession::category(), "ambient");
    // Creating a player and asking for the category "loud" add nothing. Entries that concern no
    // system sound carry the id 0.
    EXPECT_EQ(recordedAudioEvents(), (std::vector<AudioEvent>{{Kind::sessionCategorySet, 0, "ambient"},
                                                              {Kind::playerPlayed, 0, beep}}));
}

} // namespace
