/*
 * Runs the drawing functions one after another and pairs the bytes each returns with the
 * resource's file name.
 */
#include "resources/resource_images.h"

#include "resources/draw_pictures.h"

namespace qd {

std::vector<ResourceImage> drawResourceImages() {
    art::OpeningPictures opening = art::drawOpening();
    std::vector<ResourceImage> images;
    images.push_back({"P0.QD", art::drawCursors()});
    images.push_back({"C1.QD", art::drawPalettePanel()});
    images.push_back({"C2.QD", art::drawCutMark()});
    images.push_back({"C3.QD", art::drawMenuBar()});
    images.push_back({"C4.QD", art::drawEnlargingNotice()});
    images.push_back({"C5.QD", art::drawStartNotice()});
    // One drawing of the opening yields both this image and the next, so its vectors are moved out
    // here rather than copied.
    images.push_back({"C6.QD", std::move(opening.picture)});
    images.push_back({"C7.QD", std::move(opening.blinkTitle)});
    images.push_back({"EYES.QD1", art::drawEyesPainting()});
    return images;
}

}  // namespace qd
