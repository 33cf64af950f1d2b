// The machine under the program: display, keyboard, tone generator and file storage. The program
// never asks the time: it waits by polling the keyboard and by letting the music play.
// Three implementations exist: platform/sdl (a real window), platform/headless (a key script) and
// platform/web (a page in a browser).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace qd {

// One keystroke: "" (none waiting), one character, or character 0 followed by a scan code.
using KeyString = std::string;

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 200;

// What the display shows: 640 x 200 colour numbers 0..15, row by row.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    virtual const std::uint8_t* framePixels() = 0;
    // Changes whenever anything is drawn.
    virtual std::uint64_t frameVersion() const = 0;
    // The frameVersion() at which row y (0..199) last changed, so that a display can redo only
    // the rows drawn since the version it shows. A source that does not know says every row.
    virtual std::uint64_t rowVersion(int y) const {
        (void)y;
        return frameVersion();
    }
};

class Display {
public:
    virtual ~Display() = default;
    // The video test: can the 640 x 200, 16-colour picture be shown at all?
    virtual bool graphicsAvailable() = 0;
    virtual void attach(FrameSource& source) = 0;
    // The window's title and icon; a display without a title bar has nowhere to show them. The
    // icon is width x height pixels of red, green, blue, alpha, row by row.
    virtual void setTitle(const std::string& title) { (void)title; }
    virtual void setIcon(int width, int height, const std::uint8_t* rgba) {
        (void)width, (void)height, (void)rgba;
    }
};

// How the program asks for keys.
struct KeyRequest {
    // The program is waiting for input: a blocking wait, a poll after a poll with nothing drawn
    // between them, or a poll after music has played.
    bool waiting = false;
    // The program will not go on until a key arrives (waitKey, waitKeyPress).
    bool blocking = false;
    // Music has played since the program's previous keyboard call (a key check of the tune).
    bool afterMusic = false;
};

// The mouse or a finger at a pixel (x 0..639, y 0..199) of the picture. Places over the bars
// around the picture are never sent.
struct PointerEvent {
    enum class Kind : std::uint8_t { Press, Release, Move, WheelUp, WheelDown };
    enum class Button : std::uint8_t { Left, Right };
    Kind kind = Kind::Move;
    Button button = Button::Left;  // of a Press or Release
    int x = 0;
    int y = 0;
    bool secondClick = false;  // a Press that makes a double click
    bool leftHeld = false;     // a Move with the left button down

    bool leftPress() const { return kind == Kind::Press && button == Button::Left; }
    bool operator==(const PointerEvent&) const = default;
};

class KeySink {
public:
    virtual ~KeySink() = default;
    // A keystroke as the keyboard sends it; F1..F10 arrive as character 0 and scan code 59..68.
    virtual void typed(const KeyString& key) = 0;
    // The pointer, in order with the keystrokes. Input that only knows keys ignores it.
    virtual void pointed(const PointerEvent& event) { (void)event; }
    virtual bool bufferEmpty() const = 0;
};

class KeySource {
public:
    virtual ~KeySource() = default;
    // Hands over the keystrokes and pointer events that have arrived (zero or more). A blocking
    // request may wait for one. A script used up ends the run by throwing ProgramExit.
    virtual void collect(const KeyRequest& request, KeySink& sink) = 0;
    // The program has taken a keystroke out of its buffer.
    virtual void keyTaken() {}
    // Whether the user has asked for the program to be closed (the window's close button, a
    // signal) since the last call. A request is no keystroke: it waits here until the program
    // asks, so that the program can ask whether to save before it goes.
    virtual bool takeCloseRequest() { return false; }
    // Whether the user has stopped for now: what was drawn is on view and no key is held down
    // or on its way. Work that can wait for such a moment (the recovery copy) is done then. A
    // machine without a picture to show or keys to hold has always stopped.
    virtual bool quiet() { return true; }
};

// One note or rest: frequency 0 is a rest. Times in seconds.
struct Tone {
    int frequencyHz = 0;
    double soundSeconds = 0;
    double silentSeconds = 0;
};

class ToneGenerator {
public:
    virtual ~ToneGenerator() = default;
    virtual void queue(const Tone& tone) = 0;
    // Returns when everything queued has been played.
    virtual void waitUntilPlayed() = 0;
};

// Where the files of the program's directory are kept. On a disk a file is kept once it is
// written and renamed; in a browser the directory lives in memory and is copied to the browser's
// storage, which may refuse it (full, or storage switched off).
class FileStore {
public:
    virtual ~FileStore() = default;
    // Called after a file in the program's directory has been written whole. Returns "" once the
    // storage has taken it, or a sentence for the user saying why it has not; the file then counts
    // as not saved.
    virtual std::string persist(const std::filesystem::path& file) = 0;
    // Called before the folder is listed: brings the folder up to date with the storage, where
    // another tab may have stored or deleted files since. A disk is always up to date.
    virtual void refresh(const std::filesystem::path& folder) { (void)folder; }
};

// A disk: what is written is kept.
class DiskFileStore : public FileStore {
public:
    std::string persist(const std::filesystem::path&) override { return {}; }
};

class Platform {
public:
    virtual ~Platform() = default;
    virtual Display& display() = 0;
    virtual KeySource& keys() = 0;
    virtual ToneGenerator& tones() = 0;
    virtual FileStore& fileStore() = 0;
};

// The end of the program, carrying its exit status. Thrown by the exit screens, the video
// message and the end of a key script.
struct ProgramExit {
    int status = 0;
};

}  // namespace qd
