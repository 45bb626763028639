// The share of Data Matrix symbols read from camera-sized frames, beside dmtxread and
// ZXingReader on the same crops. A measurement, run by hand:
//   test_readers_twod --gtest_also_run_disabled_tests --gtest_filter='*DataMatrixReadRate*'
#include "base/KbImageGray8U.h"
#include "base/KbPngFile.h"
#include "engine/BcActiveSymbologyManager.h"
#include "readers/twod/BcLocationAwareBinarizer.h"
#include "readers/twod/datamatrix/DataMatrixReader.h"
#include "readers/twod/datamatrix/DataMatrixSymbols.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <unistd.h>

namespace {

// Every frame is drawn at this size, and drawFrame clips its returned box to these limits so that
// the caller can copy the crop without reading outside the frame.
constexpr int frameWidth = 1280;
constexpr int frameHeight = 720;

// The symbol in a gray frame at `centre`, with a 2-module quiet zone on a mid-gray
// background, slightly soft and noisy; returns the symbol's bounding box.
KbRectangle<int> drawFrame(const zxing::BitMatrix& symbol, float scale, float degrees, KbVector2<float> centre,
                           std::mt19937& random, KbImageGray8U& frame) {
    std::normal_distribution<float> noise(0, 6);
    const float angle = degrees * 3.14159265f / 180;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Half extents in modules, measured from the symbol's centre: 10 modules across give 5 + 2 =
    // 7.
    const float halfW = float(symbol.getWidth()) / 2 + 2;
    const float halfH = float(symbol.getHeight()) / 2 + 2;
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < frameWidth; ++x) {
            float sum = 0;
            // 2 x 2 supersampling softens the module edges.
            for (const float oy : {0.25f, 0.75f})
                for (const float ox : {0.25f, 0.75f}) {
                    const float dx = float(x) + ox - centre.x;
                    const float dy = float(y) + oy - centre.y;
                    // The inverse rotation takes each frame sample back to module units around the
                    // centre. Going from pixel to symbol leaves no holes at any angle or scale.
                    const float u = (c * dx + s * dy) / scale;
                    const float v = (-s * dx + c * dy) / scale;
                    float value = 150;
                    if (std::fabs(u) < halfW && std::fabs(v) < halfH) {
                        value = 230;
                        // Moves the origin from the centre to the symbol's corner. The tests for
                        // >= 0 must precede the int casts, since int(-0.5) is 0 and quiet-zone
                        // samples would otherwise pick up the first row or column.
                        const float mu = u + float(symbol.getWidth()) / 2;
                        const float mv = v + float(symbol.getHeight()) / 2;
                        if (mu >= 0 && mv >= 0 && mu < float(symbol.getWidth()) && mv < float(symbol.getHeight()) &&
                            symbol.get(int(mu), int(mv)))
                            value = 35;
                    }
                    sum += value;
                }
            const float value = sum / 4 + noise(random);
            // Clamping comes before the cast because noise can push a value outside 0 to 255,
            // which would wrap in uint8_t.
            frame.setPixel(x, y, uint8_t(std::clamp(std::lround(value), 0L, 255L)));
        }
    // The forward rotation, opposite to the sampling above, places the four quiet-zone corners in
    // the frame; their extremes form the upright box.
    for (const float su : {-halfW, halfW})
        for (const float sv : {-halfH, halfH}) {
            const float x = centre.x + scale * (c * su - s * sv);
            const float y = centre.y + scale * (s * su + c * sv);
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    // What a localizer would hand on: the box, a little enlarged.
    const float marginX = 0.1f * (maxX - minX);
    const float marginY = 0.1f * (maxY - minY);
    // x1 and y1 are exclusive, so the differences below are the width and height. An extent from
    // 100 to 200 grows by 10 on either side, to 90 and 210.
    const int x0 = std::max(0, int(minX - marginX));
    const int y0 = std::max(0, int(minY - marginY));
    const int x1 = std::min(frameWidth, int(maxX + marginX));
    const int y1 = std::min(frameHeight, int(maxY + marginY));
    return {x0, y0, x1 - x0, y1 - y0};
}

// Runs the command through the shell and looks for the expected text anywhere in its standard
// output, so a trailing newline does no harm. A tool that cannot start prints nothing there and
// counts as a miss.
bool peerReads(const std::string& command, const std::string& expected) {
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    // ch is an int so that EOF stays distinct from a 0xFF byte.
    for (int ch; pipe && (ch = std::fgetc(pipe.get())) != EOF;)
        output += char(ch);
    return output.find(expected) != std::string::npos;
}

} // namespace

// No rate is asserted; the only check is that each symbol could be built.
TEST(DISABLED_DataMatrixReadRate, SharesReadFromFrames) {
    const std::string text = "DM 2026";
    // The fixed seed repeats the same frames from run to run. One generator feeds both positions
    // and noise, so adding or reordering a case changes all the frames after it.
    std::mt19937 random(7);
    // Fractions of the frame size: centres fall between 384 and 896 across and between 216 and 504
    // down.
    std::uniform_real_distribution<float> place(0.3f, 0.7f);
    BcActiveSymbologyManager manager;
    manager.setSymbologyEnabled(BcSymbology::dataMatrix, true);
    zxing::Ref<zxing::datamatrix::DataMatrixReader> reader(new zxing::datamatrix::DataMatrixReader(manager));
    zxing::BcLocationAwareBinarizer binarizer;
    // Reused for all cases, which works because drawFrame overwrites every pixel.
    KbImageGray8U frame(frameWidth, frameHeight);
    std::printf("size   angle px/module  frames  kit(L)  kit(L+det)  dmtxread  zxing\n");
    for (const char* size : {"--vers=3", "--vers=8", "--vers=27", "--vers=12"}) {
        const zxing::Ref<zxing::BitMatrix> symbol = dmtest::zintDataMatrix(std::string(size) + " -d '" + text + "'");
        ASSERT_FALSE(symbol.empty()) << size;
        for (const float angle : {0.0f, 30.0f, 90.0f})
            for (const float scale : {3.0f, 4.0f, 6.0f, 8.0f}) {
                int frames = 0, lOnly = 0, both = 0, dmtx = 0, zxing = 0;
                for (int n = 0; n < 6; ++n) {
                    // Spreads the six frames over 0 to 12.5 degrees beyond the nominal angle, so
                    // the row printed as 30 covers 30 to 42.5.
                    const float extra = float(n) * 2.5f;
                    const KbRectangle<int> box = drawFrame(
                        *symbol, scale, angle + extra, {place(random) * frameWidth, place(random) * frameHeight},
                        random, frame);
                    KbImageGray8U crop(box.width, box.height);
                    for (int y = 0; y < box.height; ++y)
                        for (int x = 0; x < box.width; ++x)
                            crop.setPixel(x, y, frame.getPixel(box.x + x, box.y + y));
                    zxing::BitMatrix bits;
                    // Counted before binarizing, so a crop that yields no bits still stays in the
                    // divisor.
                    ++frames;
                    if (!binarizer.binarize(crop, {0, 0, box.width, box.height}, bits))
                        continue;
                    // The reader is shared by all frames and still holds mode 2 from the previous
                    // one, so the mode is set before each decode.
                    reader->localizationMode = 1;
                    const bool readL = !reader->decode(bits).empty();
                    reader->localizationMode = 2;
                    const zxing::Ref<zxing::Result> result = reader->decode(bits);
                    lOnly += readL;
                    both += !result.empty() && result->getText()->getText() == text;
                    // The process id keeps simultaneous runs apart; within a run, the file is
                    // rewritten for each frame.
                    const std::string path = "/tmp/dm_readrate_crop_" + std::to_string(getpid()) + ".png";
                    // Setting the variable to any value keeps these crops. Names use only n, so
                    // later cases overwrite earlier ones and at most six files remain.
                    if (std::getenv("DM_KEEP_FAILED") && !readL)
                        kbWriteGrayPng(crop, std::string("/tmp/dm_failed_") + std::to_string(n) + ".png");
                    kbWriteGrayPng(crop, path);
                    // The crop must already be on disk here. The time limit turns a long search
                    // into a miss.
                    dmtx += peerReads("timeout 10 dmtxread -N1 " + path + " 2>/dev/null", text);
                    zxing += peerReads("ZXingReader -format DataMatrix " + path + " 2>/dev/null", text);
                }
                // With six frames a share moves in steps of one sixth: 4 reads print as 0.67.
                std::printf("%-9s %5.0f %6.0f %9d %7.2f %9.2f %9.2f %7.2f\n", size, angle, scale, frames,
                            float(lOnly) / float(frames), float(both) / float(frames), float(dmtx) / float(frames),
                            float(zxing) / float(frames));
            }
    }
}
