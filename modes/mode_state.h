// The shared state of the painting modes, menus and dialogs.
#pragma once

#include <string>

#include "platform/platform.h"

namespace qd {

enum class BannerMode { Paint, SelectColor, Drag, LineFill };

// Code that F1 delivers, and the codes the menus hand back for items without a key of their own.
constexpr int kMenuKey = 180;
constexpr int kSaveFileCode = 181;
constexpr int kLoadFileCode = 182;
constexpr int kNewCode = 183;
constexpr int kSaveFileAsCode = 184;
constexpr int kHelpCode = 185;

struct ModeState {
    int boxX = 576;   // Magic Box, 0..576
    int boxY = 0;     // 0..160
    int topMode = 1;  // 1 Select Area Mode, 2 Paint Mode
    int canvasX = 368;
    int paintColor = 15;
    int cursorX = 0;
    int cursorY = 0;
    int cursorMinX = 0;
    int cursorMaxX = 0;
    int pixelX = 0;
    int pixelY = 0;
    int cellX = 0;
    int cellY = 0;
    int undoX = 0;
    int undoY = 0;
    int undoColor = 0;
    // Undo only acts on a Space paint made since Paint Mode was last entered.
    bool undoAvailable = false;
    BannerMode bannerMode = BannerMode::Paint;
    int bannerColumn = 8;
    int markerLeft = 0;
    int markerTop = 0;
    int markerRight = 0;
    int markerBottom = 0;
    int workChanged = 0;
    std::string fileName;
    KeyString key;
    int selectMenuShown = 0;
    int saveRequested = 0;
    int canvasBuildAborted = 0;
    int canvasHidden = 0;
    int noCanvasRedraw = 0;
    int boxAlreadyHidden = 0;
    int namingBeforeSave = 0;
    int operationCancelled = 0;
    int canvasRedrawOnly = 0;
    int exitInProgress = 0;
    int screenSaveHeld = 0;
};

}  // namespace qd
