/*
 * Checks how a layer tree is drawn and how it is kept. The drawing tests build layers, render the
 * root into an image through a canvas and read single pixels back, so frames, borders, opacity and
 * transforms are judged by their result. The last test moves layers about and checks parents and
 * order.
 */
#include "platform/Layer.h"

#include <gtest/gtest.h>

namespace {

using namespace korvane::platform;

const Color red{1, 0, 0, 1};
const Color blue{0, 0, 1, 1};

TEST(Layer, RendersBackgroundSublayersAndBorderInTheirFrames) {
    const auto root = Layer::create();
    root->setFrame(makeRect(0, 0, 20, 20));
    root->setBackgroundColor(Color::white());
    const auto child = Layer::create();
    child->setFrame(makeRect(10, 0, 10, 10));
    child->setBackgroundColor(red);
    // The child spans columns 10 to 19, so a border of 2 drawn inward covers columns 10 and 11,
    // and 12 is the first to show the background.
    child->setBorderWidth(2);
    child->setBorderColor(blue);
    root->addSublayer(child);
    // Shares its frame with the drawn layer below, so if it were rendered the pixel at (7, 15)
    // would turn blue.
    const auto hidden = Layer::create();
    hidden->setFrame(makeRect(0, 10, 10, 10));
    hidden->setBackgroundColor(blue);
    hidden->setHidden(true);
    root->addSublayer(hidden);
    // Drawn content lands in the layer's own coordinates.
    const auto drawn = Layer::create();
    drawn->setFrame(makeRect(0, 10, 10, 10));
    drawn->setOpacity(0.5);
    drawn->setDrawer([](Canvas& canvas, const Rect& bounds) {
        canvas.setFillColor(Color::black());
        // Fills columns 0 to 4 of the layer only, so column 7 keeps the root's white.
        canvas.fillRect(makeRect(0, 0, bounds.size.width / 2, bounds.size.height));
    });
    root->addSublayer(drawn);

    const auto image = Image::create(20, 20);
    auto canvas = Canvas::create(image);
    root->render(*canvas);
    EXPECT_EQ(image->colorAt(15, 5), red);
    EXPECT_EQ(image->colorAt(10, 5), blue) << "the border lies inside the frame";
    EXPECT_EQ(image->colorAt(11, 5), blue);
    EXPECT_EQ(image->colorAt(12, 5), red);
    EXPECT_EQ(image->colorAt(5, 5), Color::white());
    // Black at opacity 0.5 leaves half of 255, which is 127.5 and rounds to 128.
    EXPECT_EQ(image->pixel(2, 15)[0], 128) << "half-opaque black on white";
    EXPECT_EQ(image->colorAt(7, 15), Color::white());
}

TEST(Layer, TransformsTurnAboutTheCentre) {
    // Mirrored upside down: the top row of the layer is drawn at its bottom.
    const auto layer = Layer::create();
    layer->setFrame(makeRect(2, 2, 6, 6));
    // The frame spans 2 to 8, so the centre is at 5. The filled row, 2 to 3 before the flip, lands
    // at 7 to 8.
    layer->setTransform(AffineTransform::scale(1, -1));
    layer->setDrawer([](Canvas& canvas, const Rect&) {
        canvas.setFillColor(red);
        canvas.fillRect(makeRect(0, 0, 6, 1));
    });
    const auto image = Image::create(10, 10, Color::white());
    auto canvas = Canvas::create(image);
    layer->render(*canvas);
    EXPECT_EQ(image->colorAt(4, 7), red);
    EXPECT_EQ(image->colorAt(4, 2), Color::white());
}

TEST(Layer, TreeKeepsOneParentAndRefusesCycles) {
    const auto a = Layer::create(), b = Layer::create(), c = Layer::create();
    EXPECT_TRUE(a->addSublayer(b));
    EXPECT_TRUE(b->addSublayer(c));
    // a already holds b, which holds c, so this would close a loop.
    EXPECT_FALSE(c->addSublayer(a));
    EXPECT_FALSE(c->addSublayer(c));
    EXPECT_FALSE(a->addSublayer(nullptr));
    // Moving c takes it from b; inserting at 0 puts it below b.
    EXPECT_TRUE(a->insertSublayer(c, 0));
    EXPECT_TRUE(b->sublayers().empty());
    EXPECT_EQ(a->sublayers(), (std::vector<std::shared_ptr<Layer>>{c, b}));
    EXPECT_EQ(c->superlayer(), a);
    // Moving within the same layer lands where asked among the others.
    const auto d = Layer::create();
    a->addSublayer(d);
    // The index counts with c still in its old place: in c, b, d the entry at 2 is d, so c lands
    // just before d. Counted after taking c out, 2 would put it last.
    EXPECT_TRUE(a->insertSublayer(c, 2));
    EXPECT_EQ(a->sublayers(), (std::vector<std::shared_ptr<Layer>>{b, c, d}));
    // Adding a layer that is already a child moves it to the end instead of listing it twice.
    a->addSublayer(c);
    EXPECT_EQ(a->sublayers(), (std::vector<std::shared_ptr<Layer>>{b, d, c}));
    d->removeFromSuperlayer();
    c->removeFromSuperlayer();
    EXPECT_EQ(c->superlayer(), nullptr);
    EXPECT_EQ(a->sublayers(), (std::vector<std::shared_ptr<Layer>>{b}));
}

} // namespace
