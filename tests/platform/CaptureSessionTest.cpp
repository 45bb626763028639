/*
 * Runs capture sessions end to end, from a picture source through the session and its output to a
 * delegate on a serial queue, and checks the frames that arrive. With a manual clock the test
 * moves time itself and asks for the frames that are due; with the steady clock the session
 * delivers by itself and the test has to synchronise with the queue. The remaining tests feed
 * FrameSource directly with unusable files and with raw frames whose place in a larger buffer can
 * be checked byte by byte.
 */
#include "platform/CaptureSession.h"
#include "platform/NotificationCenter.h"

#include "base/KbImageGray8U.h"
#include "base/KbPngFile.h"
#include "base/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using namespace korvane::platform;

// Plain values copied out while the buffer is locked, so a test can compare them after the
// callback has returned.
struct Seen {
    long long presentationNs;
    MediaTime duration;
    PlanarHeader header;
    uint32_t width, height;
    uint8_t centreLuma, cornerLuma, centreChroma;
};

// Keeps what each frame showed, read through the header as the front end reads it.
class RecordingDelegate : public SampleBufferDelegate {
public:
    void captureOutputDidOutputSampleBuffer(VideoDataOutput&, const SampleBuffer& sample,
                                            CaptureConnection&) override {
        PixelBuffer& buffer = *sample.pixelBuffer;
        buffer.lockBaseAddress();
        const uint8_t* base = buffer.baseAddress();
        const PlanarHeader header = readPlanarHeader(base);
        const uint32_t cx = buffer.width() / 2, cy = buffer.height() / 2;
        const uint8_t* luma = base + header.lumaOffset;
        const uint8_t* chroma = base + header.chromaOffset;
        // The header's offsets count from the buffer's base address. Chroma has half as many rows
        // as luma, so the middle row is cy / 2; the byte taken is the first one in that row.
        seen.push_back({sample.presentationTime.value(), sample.duration, header, buffer.width(), buffer.height(),
                        luma[cy * header.lumaBytesPerRow + cx], luma[0], chroma[cy / 2 * header.chromaBytesPerRow]});
        buffer.unlockBaseAddress();
        // The count goes up after the frame is stored, so a thread that has seen count reach 3
        // knows three entries exist. Just the first frame can stall.
        if (count++ == 0 && stallFirst.count() > 0)
            std::this_thread::sleep_for(stallFirst);
    }
    std::vector<Seen> seen;
    std::atomic<int> count{0};
    std::chrono::milliseconds stallFirst{0};
};

// The ASSERT in here returns from this helper alone, so a failed write is reported but the calling
// test carries on.
void writeGrayPng(const std::string& path, int width, int height, uint8_t value) {
    KbImageGray8U image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, value);
    ASSERT_TRUE(kbWriteGrayPng(image, path));
}

// Joins one camera, output, delegate and queue into a session that is ready to start, with device
// and session on the same clock.
struct Rig {
    explicit Rig(const KbClock& clock) : session(CaptureSession::create(clock)) {
        device = CaptureDevice::create(backCameraTraits(), clock);
        output->setSampleBufferDelegate(delegate, queue);
        EXPECT_TRUE(session->addInput(CaptureDeviceInput::create(device)));
        EXPECT_TRUE(session->addOutput(output));
    }
    // Shutdown finishes the queued blocks while the members are still alive, so no callback
    // reaches a destroyed delegate.
    ~Rig() { queue->shutdown(); }

    std::shared_ptr<CaptureSession> session;
    std::shared_ptr<CaptureDevice> device;
    std::shared_ptr<VideoDataOutput> output = VideoDataOutput::create();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<DispatchQueue> queue = DispatchQueue::createSerial("camera");
};

TEST(CaptureSession, DeliversTheFolderPicturesAtTheActiveFrameDuration) {
    TemporaryDirectory folder;
    writeGrayPng(folder.path() + "/a.png", 64, 48, 200);
    // A PGM with a comment and a maximum of 15: 10 of 15 is 170.
    std::ofstream(folder.path() + "/b.pgm", std::ios::binary) << "P5\n# frame\n4 4\n15\n"
                                                            << std::string(16, char(10));
    std::ofstream(folder.path() + "/notes.txt") << "ignored";
    PlatformError error;
    const auto source = FrameSource::fromFolder(folder.path(), &error);
    ASSERT_TRUE(source) << error.message;
    EXPECT_EQ(source->frameCount(), 2u);

    KbManualClock clock;
    Rig rig(clock);
    rig.session->setFrameSource(source);
    ASSERT_TRUE(rig.session->setSessionPreset(sessionPreset1280x720));
    {
        CaptureConfigurationLock lock(rig.device);
        ASSERT_TRUE(lock);
        ASSERT_TRUE(rig.device->setActiveVideoMinFrameDuration(MediaTime::make(1, 20)));
    }
    rig.session->startRunning();
    // The first frame is due one duration after the start, not at the start. At 1/20 s the
    // deadlines are 50, 100 and 150 ms, so the advances of 0.05 s and 0.1 s bring one frame and
    // then two.
    EXPECT_EQ(rig.session->deliverDueFrames(), 0u);
    clock.advanceSeconds(0.05);
    EXPECT_EQ(rig.session->deliverDueFrames(), 1u);
    // Two durations at once bring both frames, each at its own deadline.
    clock.advanceSeconds(0.1);
    EXPECT_EQ(rig.session->deliverDueFrames(), 2u);
    rig.session->stopRunning();
    // Twenty more durations pass, but a stopped session owes no frames for them.
    clock.advanceSeconds(1);
    EXPECT_EQ(rig.session->deliverDueFrames(), 0u);

    const auto& seen = rig.delegate->seen;
    ASSERT_EQ(seen.size(), 3u);
    // Two pictures serve three frames: a.png comes before b.pgm, then the source starts again from
    // the first.
    const uint8_t centres[] = {200, 170, 200};
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].presentationNs, 50000000LL * (i + 1));
        EXPECT_EQ(seen[i].duration, MediaTime::make(1, 20));
        EXPECT_EQ(seen[i].width, 1280u);
        EXPECT_EQ(seen[i].height, 720u);
        EXPECT_EQ(seen[i].header.lumaOffset, 16);
        EXPECT_EQ(seen[i].header.lumaBytesPerRow, 1280u);
        EXPECT_EQ(seen[i].header.chromaOffset, 16 + 1280 * 720);
        // The pictures are centred at their own size. The 4x4 one begins at ((1280 - 4) / 2, (720
        // - 4) / 2) = (638, 358), so it still covers the centre pixel (640, 360).
        EXPECT_EQ(seen[i].centreLuma, centres[i]);
        EXPECT_EQ(seen[i].cornerLuma, 0) << "smaller pictures are bordered, not scaled";
        EXPECT_EQ(seen[i].centreChroma, 128);
    }
}

TEST(CaptureSession, StartsOnlyWhenJoinedAndReportsItsRunningState) {
    NotificationCenter::resetDefaultForTests();
    KbManualClock clock;
    const auto lone = CaptureSession::create(clock);
    lone->startRunning();
    EXPECT_FALSE(lone->isRunning());

    Rig rig(clock);
    // The rig's camera is already joined, and the session refuses a second one.
    EXPECT_FALSE(rig.session->addInput(CaptureDeviceInput::create(CaptureDevice::create(frontCameraTraits()))));
    EXPECT_FALSE(rig.session->setSessionPreset("4032x3024"));
    EXPECT_TRUE(rig.session->canSetSessionPreset(sessionPreset1920x1080));
    std::vector<bool> states;
    rig.session->running().observe([&](bool running) { states.push_back(running); });
    std::vector<std::string> names;
    // Passing the session as the sender limits these observers to its own notifications.
    for (const char* name : {captureSessionDidStartRunningNotification, captureSessionDidStopRunningNotification,
                             captureSessionRuntimeErrorNotification, captureSessionInterruptionEndedNotification})
        NotificationCenter::defaultCenter().addObserver(
            name, [&](const Notification& n) { names.push_back(n.name + " " + n.userInfo.toStyledString()); },
            rig.session.get());
    rig.session->startRunning();
    // A second start changes nothing: the states gain a single true and one start notification
    // arrives.
    rig.session->startRunning();
    rig.session->simulateRuntimeError({"capture", 7, "lost"});
    rig.session->simulateInterruptionEnded();
    rig.session->stopRunning();
    EXPECT_EQ(states, (std::vector<bool>{false, true, false}));
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0].rfind(captureSessionDidStartRunningNotification, 0), 0u);
    EXPECT_NE(names[1].find("\"code\" : 7"), std::string::npos) << names[1];
    EXPECT_EQ(names[2].find(captureSessionErrorKey), std::string::npos) << names[2];
    EXPECT_EQ(names[3].rfind(captureSessionDidStopRunningNotification, 0), 0u);
    NotificationCenter::resetDefaultForTests();
}

TEST(CaptureSessionRealTime, DeliversOnItsOwnThreadSkippingLateFramesUntilStopped) {
    Rig rig(kbSteadyClock());
    // Longer than three frame durations of 16.7 ms, so several deadlines pass while the first
    // frame is being handled.
    rig.delegate->stallFirst = std::chrono::milliseconds(60);
    {
        CaptureConfigurationLock lock(rig.device);
        ASSERT_TRUE(rig.device->setActiveVideoMinFrameDuration(MediaTime::make(1, 60)));
    }
    rig.session->startRunning();
    while (rig.delegate->count < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    rig.session->stopRunning();
    // An empty sync waits for the blocks queued before it, so the count read next includes frames
    // handed over before the stop.
    rig.queue->sync([] {});
    const int stoppedAt = rig.delegate->count;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    rig.queue->sync([] {});
    EXPECT_EQ(rig.delegate->count, stoppedAt);
    // The list has no lock of its own, so it is read on the queue that writes it.
    rig.queue->sync([&] {
        const auto& seen = rig.delegate->seen;
        // Frames stay on the grid of the frame duration; those due while the first
        // one was handled are dropped, not delivered late in a burst.
        for (size_t i = 1; i < seen.size(); ++i) {
            const long long gap = seen[i].presentationNs - seen[i - 1].presentationNs;
            EXPECT_GT(gap, 0);
            // 1/60 s in whole nanoseconds is 16666666. Three steps are 49999998, short of the 60
            // ms stall, so the second frame lies at least four steps, 66666664 ns, after the
            // first.
            EXPECT_EQ(gap % 16666666, 0) << gap;
        }
        EXPECT_GE(seen[1].presentationNs - seen[0].presentationNs, 60000000);
    });
}

TEST(FrameSource, RefusesWhatItCannotTurnIntoFrames) {
    TemporaryDirectory folder;
    const std::string root = folder.path();
    std::filesystem::create_directory(root + "/empty");
    std::filesystem::create_directory(root + "/broken");
    std::ofstream(root + "/broken/a.png") << "not a png";
    std::filesystem::create_directory(root + "/deep");
    // A maximum of 65535 takes two bytes a sample, so 2x2 needs the 8 bytes written here. The size
    // is right and it is the sample depth that is refused.
    std::ofstream(root + "/deep/a.pgm", std::ios::binary) << "P5 2 2 65535\n" << std::string(8, 'x');
    std::ofstream(root + "/short.nv12", std::ios::binary) << std::string(11, 'x');
    for (const std::string& path : {root + "/missing", root + "/empty", root + "/broken", root + "/deep"}) {
        PlatformError error;
        EXPECT_FALSE(FrameSource::fromFolder(path, &error)) << path;
        EXPECT_FALSE(error.message.empty()) << path;
    }
    for (const std::string& path :
         {root + "/missing.png", root + "/broken/a.png", root + "/deep/a.pgm", root + "/short.nv12"}) {
        PlatformError error;
        EXPECT_FALSE(FrameSource::fromPicture(path, &error)) << path;
        EXPECT_FALSE(error.message.empty()) << path;
    }
    // 4x2 NV12 is 8 luma and 4 chroma bytes.
    EXPECT_FALSE(FrameSource::fromRawNv12(root + "/short.nv12", 4, 2));
    EXPECT_FALSE(FrameSource::fromRawNv12(root + "/missing.nv12", 4, 2));
    EXPECT_FALSE(FrameSource::fromRawNv12(root + "/short.nv12", 0, 2));
}

TEST(FrameSource, RawFramesKeepTheirChromaAndAreCentredOnEvenOffsets) {
    TemporaryDirectory folder;
    const std::string path = folder.path() + "/two.nv12";
    std::string bytes;
    // Each frame is 8 luma bytes and 4 chroma bytes, 24 in the file. The chroma is the same in
    // both frames, so the luma tells them apart.
    for (char frame : {'\x10', '\x20'})
        bytes += std::string(8, frame) + "\x01\x02\x03\x04";
    std::ofstream(path, std::ios::binary) << bytes;
    const auto source = FrameSource::fromRawNv12(path, 4, 2);
    ASSERT_TRUE(source);
    ASSERT_EQ(source->frameCount(), 2u);
    // Index 3 wraps to 3 % 2 = 1, the second frame, whose luma is 0x20. The 4x2 picture goes into
    // an 8x6 buffer.
    const auto buffer = source->frame(3, 8, 6);
    ASSERT_TRUE(buffer);
    // Offsets (2, 2): the picture's luma fills x 2..5 of rows 2..3, its chroma row 1.
    const uint8_t* luma = buffer->planeAddress(0);
    const size_t stride = buffer->planeBytesPerRow(0);
    EXPECT_EQ(luma[2 * stride + 2], 0x20);
    EXPECT_EQ(luma[3 * stride + 5], 0x20);
    EXPECT_EQ(luma[2 * stride + 1], 0);
    EXPECT_EQ(luma[4 * stride + 2], 0);
    const uint8_t* chroma = buffer->planeAddress(1) + buffer->planeBytesPerRow(1);
    // A chroma row holds four pairs. The luma offset of 2 skips one pair, so the picture's four
    // bytes sit between neutral pairs of 128.
    EXPECT_EQ(std::vector<uint8_t>(chroma, chroma + 8), (std::vector<uint8_t>{128, 128, 1, 2, 3, 4, 128, 128}));
    EXPECT_EQ(buffer->planeAddress(1)[2], 128);
}

} // namespace
