#pragma once

#include "base/TemporaryDirectory.h"
#include "testsupport/BcAnnotatedImage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

// Annotation files written into a fresh folder, loaded into fresh images.
class AnnotationFiles : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text) const {
        const std::string path = folder_.path() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Loads the text saved under name; the image is kept for the test to read.
    bool load(const std::string& name, const std::string& text) {
        image_ = BcAnnotatedImage();
        return image_.load(write(name, text), deviceProfileTable());
    }

    bool loadJson(const std::string& text) { return load("frame.kv_prop", text); }
    bool loadProperties(const std::string& text) { return load("frame.properties", text); }

    const BcAnnotatedBarcode& onlyCode() const {
        EXPECT_EQ(image_.barcodes.size(), 1u);
        return image_.barcodes.front();
    }

    TemporaryDirectory folder_;
    BcAnnotatedImage image_;
};
