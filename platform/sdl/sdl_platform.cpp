#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/sdl/frame_layout.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/window_pixels.h"

namespace qd {

namespace {

constexpr int kSampleRate = SquareWave::kSampleRate;
// A small device buffer keeps the time from queuing a note to hearing it short.
constexpr Uint16 kDeviceBufferSamples = 512;
// The longest sleep of the loops that wait for the music or for a key. A key ends a wait for a
// key at once; the timeout only bounds how long the window goes without a look at the clock.
constexpr int kMusicPollMs = 5;
constexpr int kKeyWaitMs = 100;
// While the program is busy (polls that are not waits) the event queue is looked at no more than
// once a millisecond; once it has been busy this long its picture is shown, no more than once in
// this many, so that long work shows its progress without the showing taking the time.
constexpr int kBusyPresentMs = 16;
// The sound device is closed once it has had nothing to play for this long: an open device keeps
// a thread waking up for every buffer of silence.
constexpr double kSoundIdleCloseSeconds = 1;
// How long the sound card may lag behind the clock before its queue is given up on.
constexpr double kStalledSoundSeconds = 2;

// The signals that ask the program to close, as the window's close button does.
constexpr std::array<int, 3> kCloseSignals{SIGTERM, SIGINT, SIGHUP};

// A signal handler can reach nothing but static storage, so this flag is the one piece of state
// outside the platform object. The handler only sets it; the platform turns it into a close
// request the next time the program asks for one. There is one process and one window, so one
// flag serves every platform object.
volatile std::sig_atomic_t closeSignalled = 0;

void noteCloseSignal(int) {
    closeSignalled = 1;
}

// The sound format SDL_OpenAudioDevice reads and fills in.
using SoundFormat = SDL_AudioSpec;

// Standard error goes nowhere while this lives.
class QuietStandardError {
public:
    QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && nowhere >= 0) ::dup2(nowhere, STDERR_FILENO);
        if (nowhere >= 0) ::close(nowhere);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_;
};

int refreshIntervalOf(SDL_Window* window) {
    SDL_DisplayMode mode;
    const int index = SDL_GetWindowDisplayIndex(window);
    if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0)
        return std::max(1, 1000 / mode.refresh_rate);
    return 16;
}

}  // namespace

SdlPlatform::SdlPlatform(std::ostream& messages)
    : messages_(messages), clockStart_(SDL_GetPerformanceCounter()) {
    // SDL would turn SIGINT and SIGTERM into its quit event; the platform takes all three itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = noteCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kCloseSignals.size(); ++i)
        sigaction(kCloseSignals[i], &action, &previousHandlers_[i]);
}

SdlPlatform::~SdlPlatform() {
    for (std::size_t i = 0; i < kCloseSignals.size(); ++i)
        sigaction(kCloseSignals[i], &previousHandlers_[i], nullptr);
    closeAudio();
    closeWindow();
    SDL_Quit();
}

// ---- Display ----

bool SdlPlatform::graphicsAvailable() {
    if (window_ != nullptr) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    videoUp_ = true;
    // Without a display SDL falls back to drivers that show nothing; only someone who asked for
    // one by name gets it.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoUp_ = false;
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");

    // The default size, made smaller (still 4:3) on a desktop that cannot hold it.
    int width = kDefaultWindowWidth;
    int height = kDefaultWindowHeight;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (usable.w < width || usable.h < height)) {
        const PictureRect fit = letterbox(std::min(usable.w, width), std::min(usable.h, height));
        width = std::max(fit.width, 320);
        height = std::max(fit.height, 240);
    }
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width, height, SDL_WINDOW_RESIZABLE);
    if (window_ != nullptr) renderer_ = createWindowRenderer(window_);
    if (renderer_ != nullptr)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, kFrameWidth, kFrameHeight);
    if (texture_ == nullptr) {
        closeWindow();
        return false;
    }
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_SetWindowMinimumSize(window_, 160, 120);
    showIcon();
    refreshIntervalMs_ = refreshIntervalOf(window_);
    SDL_StartTextInput();
    repaint_ = true;
    shownVersion_.reset();
    presentedOnce_ = false;
    return true;
}

void SdlPlatform::attach(FrameSource& source) {
    source_ = &source;
    shownVersion_.reset();
}

void SdlPlatform::setTitle(const std::string& title) {
    title_ = title;
    if (window_ != nullptr) SDL_SetWindowTitle(window_, title_.c_str());
}

void SdlPlatform::setIcon(int width, int height, const std::uint8_t* rgba) {
    iconWidth_ = width;
    iconHeight_ = height;
    iconRgba_.assign(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
    showIcon();
}

void SdlPlatform::showIcon() {
    if (window_ == nullptr || iconRgba_.empty()) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        iconRgba_.data(), iconWidth_, iconHeight_, 32, iconWidth_ * 4, SDL_PIXELFORMAT_RGBA32);
    // Without an icon the window is still a window.
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void SdlPlatform::closeWindow() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoUp_ = false;
}

bool SdlPlatform::framePending() const {
    if (texture_ == nullptr) return false;
    if (repaint_) return true;
    return source_ != nullptr && (!shownVersion_ || *shownVersion_ != source_->frameVersion());
}

int SdlPlatform::msUntilPresentAllowed(int intervalMs, std::uint64_t nowMs) const {
    if (!presentedOnce_) return 0;
    const std::uint64_t elapsed = nowMs - lastPresentTicks_;
    const auto interval = static_cast<std::uint64_t>(intervalMs);
    return elapsed >= interval ? 0 : static_cast<int>(interval - elapsed);
}

int SdlPlatform::waitTimeout(int maxMs) const {
    if (!framePending()) return maxMs;
    return std::clamp(msUntilPresentAllowed(refreshIntervalMs_, SDL_GetTicks64()), 1, maxMs);
}

void SdlPlatform::presentIfDue(int intervalMs, std::uint64_t nowMs) {
    if (framePending() && msUntilPresentAllowed(intervalMs, nowMs) == 0) present();
}

void SdlPlatform::presentIfDue() {
    presentIfDue(refreshIntervalMs_, SDL_GetTicks64());
}

void SdlPlatform::uploadFrame() {
    const std::uint64_t version = source_->frameVersion();
    if (shownVersion_ && *shownVersion_ == version) return;
    const std::uint8_t* frame = source_->framePixels();
    // Only the rows drawn since the picture last went up, a run of neighbouring rows at a time,
    // converted straight into the texture's memory.
    const auto changed = [&](int y) {
        return !shownVersion_ || source_->rowVersion(y) > *shownVersion_;
    };
    bool uploaded = true;
    for (int first = 0; first < kFrameHeight; ++first) {
        if (!changed(first)) continue;
        int last = first;
        while (last + 1 < kFrameHeight && changed(last + 1)) ++last;
        const SDL_Rect rows{0, first, kFrameWidth, last - first + 1};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, &rows, &pixels, &pitch) == 0) {
            for (int y = first; y <= last; ++y)
                coloursToArgb(frame + static_cast<std::ptrdiff_t>(y) * kFrameWidth,
                              reinterpret_cast<std::uint32_t*>(
                                  static_cast<std::uint8_t*>(pixels) +
                                  static_cast<std::ptrdiff_t>(y - first) * pitch),
                              kFrameWidth);
            SDL_UnlockTexture(texture_);
        } else {
            uploaded = false;
        }
        first = last;
    }
    // A texture that could not be written is written whole next time.
    if (uploaded) {
        shownVersion_ = version;
    } else {
        shownVersion_.reset();
    }
}

void SdlPlatform::present() {
    if (source_ != nullptr) uploadFrame();
    int outWidth = 0;
    int outHeight = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outWidth, &outHeight) != 0)
        SDL_GetWindowSize(window_, &outWidth, &outHeight);
    const PictureRect picture = letterbox(outWidth, outHeight);
    const SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (source_ != nullptr) SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
    repaint_ = false;
    presentedOnce_ = true;
    lastPresentTicks_ = SDL_GetTicks64();
}

void SdlPlatform::toggleFullScreen() {
    if (window_ == nullptr) return;
    const bool wanted = !fullScreen_;
    if (SDL_SetWindowFullscreen(window_, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullScreen_ = wanted;
    repaint_ = true;
}

// ---- Events and keys ----

void SdlPlatform::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            // The program asks the exit question the next time a mode reads a command.
            closeRequested_ = true;
            return;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                    repaint_ = true;
                    break;
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    if (window_ != nullptr) refreshIntervalMs_ = refreshIntervalOf(window_);
                    repaint_ = true;
                    break;
                default:
                    break;
            }
            return;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The texture may have lost its picture: upload it again.
            shownVersion_.reset();
            repaint_ = true;
            return;
        default:
            break;
    }
    const KeyTranslation translation = mapping_.translate(event);
    for (const KeyString& key : translation.keys) pending_.push(key);
    if (translation.toggleFullScreen) toggleFullScreen();
}

void SdlPlatform::pumpEvents() {
    takeEvents(true);
}

void SdlPlatform::takeEvents(bool lookAtWindowSystem) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    if (lookAtWindowSystem) {
        lastPumpTicks_ = SDL_GetTicks64();
        SDL_PumpEvents();
    }
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        handleEvent(event);
}

void SdlPlatform::waitForEvents(int timeoutMs) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        SDL_Delay(static_cast<Uint32>(std::max(timeoutMs, 0)));
        return;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeoutMs) != 0) handleEvent(event);
    pumpEvents();
}

void SdlPlatform::collect(const KeyRequest& request, KeySink& sink) {
    if (!request.waiting) {
        // One look at the clock serves every question here: the busy loops ask thousands of
        // times. Work that takes longer than a present interval shows its progress; shorter
        // work is shown when it is done.
        const std::uint64_t now = SDL_GetTicks64();
        takeEvents(now != lastPumpTicks_);
        pending_.handTo(sink);
        if (!busySince_) busySince_ = now;
        if (now - *busySince_ >= static_cast<std::uint64_t>(kBusyPresentMs))
            presentIfDue(std::max(kBusyPresentMs, refreshIntervalMs_), now);
        return;
    }
    busySince_.reset();
    pumpEvents();
    const int handed = pending_.handTo(sink);
    presentIfDue();
    if (handed > 0) return;
    // The key checks of a tune come between its notes: they do not hold the music up.
    if (request.afterMusic && !request.blocking) return;
    closeAudioIfIdle();

    if (request.blocking) {
        if (!sink.bufferEmpty()) return;
        for (;;) {
            waitForEvents(waitTimeout(kKeyWaitMs));
            if (pending_.handTo(sink) > 0) return;
            presentIfDue();
        }
    }

    // A poll that found nothing, again: sleep until an event comes, so that an idle program
    // asking over and over uses next to no time.
    waitForEvents(waitTimeout(kKeyWaitMs));
    pending_.handTo(sink);
    presentIfDue();
}

bool SdlPlatform::takeCloseRequest() {
    if (closeSignalled != 0) {
        closeSignalled = 0;
        closeRequested_ = true;
    }
    return std::exchange(closeRequested_, false);
}

// ---- Tone generator ----

bool SdlPlatform::openAudio() {
    if (audioTried_) return audioUp_;
    audioTried_ = true;
    audioClosedWhenSilent_ = false;
    {
        // The sound libraries under SDL write their own complaints straight to the terminal.
        const QuietStandardError quiet;
        audioUp_ = openAudioDevice();
    }
    if (!audioUp_) messages_ << "no sound device: playing without sound" << std::endl;
    return audioUp_;
}

bool SdlPlatform::openAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SoundFormat wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kDeviceBufferSamples;
    wanted.callback = nullptr;
    SoundFormat obtained{};
    // No changes allowed: SDL converts to whatever the sound card wants.
    audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (audioDevice_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(audioDevice_, 0);
    return true;
}

void SdlPlatform::closeAudio() {
    if (audioDevice_ != 0) SDL_CloseAudioDevice(audioDevice_);
    audioDevice_ = 0;
    if (audioUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioUp_ = false;
}

void SdlPlatform::closeAudioIfIdle() {
    if (!audioUp_ || SDL_GetQueuedAudioSize(audioDevice_) != 0 ||
        nowSeconds() < soundEndSeconds_ + kSoundIdleCloseSeconds)
        return;
    closeAudio();
    // The next tone opens it again.
    audioTried_ = false;
    audioClosedWhenSilent_ = true;
}

void SdlPlatform::queue(const Tone& tone) {
    samples_.clear();
    wave_.render(tone, samples_);
    if (samples_.empty()) return;
    // The music runs on the clock as well: a sound card takes its data a buffer or two ahead of
    // the ear, and without one the tones must still take their time.
    const double now = nowSeconds();
    if (soundEndSeconds_ < now) soundEndSeconds_ = now;
    soundEndSeconds_ += static_cast<double>(samples_.size()) / kSampleRate;
    if (openAudio())
        SDL_QueueAudio(audioDevice_, samples_.data(),
                       static_cast<Uint32>(samples_.size() * sizeof(std::int16_t)));
}

void SdlPlatform::waitUntilPlayed() {
    for (;;) {
        const double leftSeconds = soundEndSeconds_ - nowSeconds();
        const double leftMs = 1000 * leftSeconds;
        int sleepMs = kMusicPollMs;
        bool playing = false;
        if (leftMs > 0) {
            playing = true;
            sleepMs = std::clamp(static_cast<int>(std::ceil(leftMs)), 1, sleepMs);
        }
        if (audioUp_ && SDL_GetQueuedAudioSize(audioDevice_) > 0) {
            if (SDL_GetAudioDeviceStatus(audioDevice_) != SDL_AUDIO_PLAYING ||
                leftSeconds < -kStalledSoundSeconds) {
                // The sound card stopped taking data (unplugged, say): drop what is left.
                SDL_ClearQueuedAudio(audioDevice_);
            } else {
                playing = true;
                sleepMs = std::min(sleepMs, 2);
            }
        }
        if (!playing) return;
        pumpEvents();
        presentIfDue();
        SDL_Delay(static_cast<Uint32>(sleepMs));
    }
}

double SdlPlatform::nowSeconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - clockStart_) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace qd
