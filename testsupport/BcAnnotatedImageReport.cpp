/*
 * Writes the image's fields as aligned label lines; facing, focus, orientation and code direction
 * appear as their numeric codes.
 */
#include "testsupport/BcAnnotatedImage.h"

#include <iomanip>
#include <iostream>

void BcAnnotatedImage::print() const {
    // The values below are texts and integers, so this format shows only in floating-point output
    // that follows.
    std::cout << std::fixed << std::setprecision(2);
    std::cout << "Test Engine Item" << std::endl;
    std::cout << "  Data:" << std::endl;
    std::cout << "\tDevice OS      : " << platform << " (version: " << platformVersion << ")" << std::endl;
    std::cout << "\tDevice Model   : " << deviceModel << std::endl;
    std::cout << "\tDevice UUID    : '" << uuid << "'" << std::endl;
    std::cout << "\tCamera Facing  : " << cameraFacing << std::endl;
    std::cout << "\tCamera Focus   : " << focusMode << std::endl;
    std::cout << "\tDevice orient. : " << orientation << std::endl;
    std::cout << "\tCode Direction : " << codeDirection << std::endl;
    std::cout << "\tImage File     : '" << imageName << "'" << std::endl;
    // A size missing from a key=value annotation prints as 18446744073709551615.
    std::cout << "\tImage Size     : " << imageWidth << " x " << imageHeight << std::endl;
    std::cout << "\tImage seqNr    : " << sequenceNumber << std::endl;
    std::cout << "\tImage Id       : " << imageId << std::endl;
}
