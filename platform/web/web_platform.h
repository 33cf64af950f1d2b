// The machine in a browser tab: the 640 x 200 picture in a canvas at the 4:3 shape, the keyboard
// from the page's key events, the tone generator through Web Audio and the program's directory
// kept in the browser's storage. The program runs on the page's one
// thread; every wait for a key or for the music hands the thread back to the browser (ASYNCIFY),
// so an idle program uses no time at all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/key_queue.h"
#include "platform/platform.h"

namespace qd {

class WebPlatform final : public Platform,
                          public Display,
                          public KeySource,
                          public ToneGenerator,
                          public FileStore {
public:
    WebPlatform();

    // Platform
    Display& display() override { return *this; }
    KeySource& keys() override { return *this; }
    ToneGenerator& tones() override { return *this; }
    FileStore& fileStore() override { return *this; }

    // Display: the page has its canvas from the start.
    bool graphicsAvailable() override { return true; }
    void attach(FrameSource& source) override;
    // The tab's title.
    void setTitle(const std::string& title) override;

    // KeySource
    void collect(const KeyRequest& request, KeySink& sink) override;

    // ToneGenerator
    void queue(const Tone& tone) override;
    void waitUntilPlayed() override;

    // FileStore: waits until the browser's storage has committed the file.
    std::string persist(const std::filesystem::path& file) override;
    // Reads the folder from the browser's storage again: what another tab stored appears, what
    // was deleted there goes, and a file the storage never took is gone.
    void refresh(const std::filesystem::path& folder) override;

    // What the page needs to know of the running program: whether leaving the page would lose
    // work (the browser then asks its leave question), and the painting file a save would write
    // now with the painting's name, for the download buttons. Empty functions when no program
    // runs.
    struct ProgramView {
        std::function<bool()> unsavedWork;
        std::function<std::string()> paintingFile;
        std::function<std::string()> fileName;
    };
    void setProgramView(ProgramView view);

    // After the program has ended: the page offers to start it again; returns when asked to.
    void offerRestart(int status);

private:
    // Puts the frame on the canvas when it changed since it was last shown.
    void present();
    // Takes the page's key and pointer events into pending_.
    void takeKeyEvents();
    void takePointerEvent();
    // Serves the page's buttons and tells the page about unsaved work.
    void serveThePage();
    // Waits for a key event (timeoutMs < 0: as long as it takes), giving the browser the thread.
    void waitForKey(int timeoutMs);
    // The page's clock, in seconds.
    static double nowSeconds();

    FrameSource* source_ = nullptr;
    std::uint64_t shownVersion_ = 0;
    bool shownOnce_ = false;
    std::vector<std::uint32_t> rgba_;
    KeyQueue pending_;
    ProgramView view_;
    int unsavedShown_ = -1;
    double lastYield_ = 0;
};

}  // namespace qd
