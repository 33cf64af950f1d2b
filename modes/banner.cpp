#include "modes/banner.h"

#include <string>

#include "modes/mode_helpers.h"
#include "platform/cp437.h"
#include "program/program.h"

namespace qd {

namespace {

std::string bannerText(BannerMode mode) {
    switch (mode) {
        case BannerMode::Paint:
            return "         MODE: PAINT        ";
        case BannerMode::SelectColor:
            return "  MODE: SELECT COLOR <ESC>  ";
        case BannerMode::Drag:
            return "       MODE: DRAG <ESC>     ";
        case BannerMode::LineFill:
            // The four arrows, up, left, down, right, one blank between them. Two cells shorter
            // than the other banners; the blanks of the previous banner stay after it.
            return cp437("   MODE: LINE FILL ↑ ← ↓ →");
    }
    return {};
}

}  // namespace

void showBanner(Program& p) {
    ModeState& s = p.state;
    s.bannerColumn = panelOnLeft(s) ? 8 : 51;
    p.screen.locate(2, s.bannerColumn - 2);
    p.screen.print(bannerText(s.bannerMode), true);
}

}  // namespace qd
