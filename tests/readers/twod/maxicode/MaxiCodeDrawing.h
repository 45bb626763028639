#pragma once

#include "base/KbImageGray8U.h"
#include "base/KbPngFile.h"
#include "base/KbVector2.h"
#include "readers/twod/BitMatrix.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

// MaxiCode symbols drawn by zint, the independent encoder the tests check against, and
// set into frames at any size and turn.
namespace maxicodetest {

// zint's drawing, as grey values: at its scale 2 about 20 pixels a hexagon; at scales below
// 1 zint puts hexagons and rows on whole pixels, a few pixels each.
inline std::unique_ptr<KbImageGray8U> zintDrawing(const std::string& arguments, const std::string& scale = "2") {
    const std::string path = "/tmp/maxicode_test_" + std::to_string(getpid()) + ".png";
    const std::string command =
        "zint -b 57 --scale=" + scale + " " + arguments + " -o " + path + " > /dev/null 2>&1";
    // Below its scale 1 zint warns that the symbol is smaller than the standard allows and
    // exits with a warning's status: the file it wrote tells whether it drew.
    if (std::system(command.c_str()) == -1)
        return {};
    auto image = kbReadGrayPng(path);
    std::remove(path.c_str());
    return image;
}

// How a drawing is set into a frame: a module (one hexagon's pitch) of pixelsPerModule
// pixels, turned by degrees about the symbol's centre, which lands on centre.
struct Placement {
    float pixelsPerModule;
    float degrees;
    KbVector2<float> centre;
    bool mirrored = false;
    // Seen obliquely from the left: the symbol's right edge this share of its left edge's
    // height, the far side narrower as well (1: face on).
    float farSide = 1;
};

// A light frame holding the drawing; each pixel averages 4 x 4 samples of it, as a
// camera's pixel gathers the light of its area.
inline KbImageGray8U frameWith(const KbImageGray8U& drawing, KbVector2<int> size, const Placement& p) {
    constexpr int samples = 4;
    // zint draws thirty hexagons side by side across the symbol's width.
    const float zoom = float(drawing.width()) / 30 / p.pixelsPerModule;
    const float c = std::cos(p.degrees * float(M_PI) / 180), s = std::sin(p.degrees * float(M_PI) / 180);
    const float cx = float(drawing.width()) / 2, cy = float(drawing.height()) / 2;
    // The perspective divides by 1 - g x: frame heights shrink from 1 + g w / 2 at the left
    // edge to 1 - g w / 2 at the right one (w the symbol's width in the frame).
    const float g = (1 - p.farSide) / (1 + p.farSide) * 2 / (30 * p.pixelsPerModule);
    KbImageGray8U frame(size.x, size.y);
    // Where in the drawing a point of the frame lies.
    const auto inDrawing = [&](float x, float y) {
        const float w = 1 - g * (x - p.centre.x);
        const float dx = (x - p.centre.x) * zoom / w, dy = (y - p.centre.y) * zoom / w;
        const float sx = c * dx + s * dy + cx;
        return KbVector2<float>{p.mirrored ? float(drawing.width()) - sx : sx, -s * dx + c * dy + cy};
    };
    const float margin = 2 * zoom;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const KbVector2<float> middle = inDrawing(float(x) + 0.5f, float(y) + 0.5f);
            if (middle.x < -margin || middle.y < -margin || middle.x > float(drawing.width()) + margin ||
                middle.y > float(drawing.height()) + margin) {
                frame.setPixel(x, y, 255);
                continue;
            }
            int sum = 0;
            for (int sub = 0; sub < samples * samples; ++sub) {
                const KbVector2<float> q = inDrawing(float(x) + (float(sub % samples) + 0.5f) / samples,
                                                     float(y) + (float(sub / samples) + 0.5f) / samples);
                const int ix = int(std::floor(q.x)), iy = int(std::floor(q.y));
                const bool inside = ix >= 0 && iy >= 0 && ix < drawing.width() && iy < drawing.height();
                sum += inside ? drawing.getPixel(ix, iy) : 255;
            }
            frame.setPixel(x, y, uint8_t(sum / (samples * samples)));
        }
    return frame;
}

// The frame thresholded at the middle grey, as a 2D reader is handed it.
inline zxing::Ref<zxing::BitMatrix> binarized(const KbImageGray8U& frame) {
    zxing::Ref<zxing::BitMatrix> bits(new zxing::BitMatrix(frame.width(), frame.height()));
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (frame.getPixel(x, y) < 128)
                bits->set(x, y);
    return bits;
}

} // namespace maxicodetest
