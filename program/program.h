// The one Program object: everything the program keeps for the whole run.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_ops.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "platform/recovery_store.h"
#include "program/bare_painting.h"
#include "program/image_buffers.h"
#include "program/mode_overlay.h"
#include "program/mode_state.h"
#include "program/recovery_copy.h"
#include "screen/keyboard.h"
#include "screen/music.h"
#include "screen/screen.h"

namespace qd {

struct Program {
    // The terminal the program was started from takes the video message and the messages about
    // unusable files.
    Program(Platform& platform, std::filesystem::path directory);
    Program(Platform& platform, std::filesystem::path directory, Messages out, Messages errors);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    // What the dialogs may ask of the painting modes; the modes attach it when the run starts.
    // Asking before that is a programming error (FatalError).
    ModeOverlay& modeOverlay();
    void attachModeOverlay(std::unique_ptr<ModeOverlay> overlay);

    // The file-system steps a save is made of: the operating system's, unless a test hands in
    // one that fails a chosen step.
    FileOps& fileOps() { return *fileOps_; }
    void useFileOps(FileOps& ops) { fileOps_ = &ops; }

    // Where the recovery copy of unsaved work is kept: nowhere, unless the run is handed a store.
    RecoveryStore& recoveryStore() { return *recoveryStore_; }
    void useRecoveryStore(RecoveryStore& store) { recoveryStore_ = &store; }

    Platform& platform;
    Screen screen;
    MusicPlayer music;
    Keyboard keyboard;
    ImageBuffers buffers;
    ModeState state;
    // The program's current directory: paintings and resource images are read and written here.
    std::filesystem::path directory;
    // The terminal the program was started from (the video message goes there too).
    Messages out;
    // Where messages about unusable files go.
    Messages errors;
    // The window title last handed to the display (see keepWindowTitle).
    std::string shownTitle;
    // What the menus and dialogs waiting for keys have laid over the painting, first laid first.
    std::vector<ScreenCover> covers;
    RecoveryCopyState recovery;

private:
    std::unique_ptr<ModeOverlay> modeOverlay_;
    FileOps* fileOps_ = &systemFileOps();
    NoRecoveryStore noRecoveryStore_;
    RecoveryStore* recoveryStore_ = &noRecoveryStore_;
};

}  // namespace qd
