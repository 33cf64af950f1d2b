// The shared state of the painting modes, menus and dialogs.
#pragma once

#include <string>

#include "platform/platform.h"

namespace qd {

enum class BannerMode { Paint, SelectColor, Drag, LineFill };

// Which of the two top-level modes runs; dialogs read it to know which overlay to take off.
enum class TopMode { SelectArea = 1, Paint = 2 };

struct ModeState {
    int boxX = 576;  // Magic Box, 0..576
    int boxY = 0;    // 0..160
    TopMode topMode = TopMode::SelectArea;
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
    bool workChanged = false;
    std::string fileName;
    KeyString key;
    bool selectMenuShown = false;
    bool saveRequested = false;
    bool canvasBuildAborted = false;
    bool canvasHidden = false;
    bool noCanvasRedraw = false;
    bool boxAlreadyHidden = false;
    bool namingBeforeSave = false;
    bool operationCancelled = false;
    bool canvasRedrawOnly = false;
    bool exitInProgress = false;
    bool screenSaveHeld = false;
    // The last save could not write its file: the work is not saved, and a prompt that asked
    // for the save goes no further.
    bool saveFailed = false;
};

}  // namespace qd
