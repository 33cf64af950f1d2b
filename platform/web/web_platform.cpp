#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <array>

#include "platform/ega_palette.h"
#include "platform/web/browser_keys.h"

// The page's side, in platform/web/bridge.js.
extern "C" {
void qd_show_frame(const std::uint32_t* rgba);
int qd_next_key(char* key, char* code, int size, std::uint32_t* character);
void qd_take_pointer(int* values);
int qd_wait_for_key(int timeoutMs);
int qd_take_requests();
void qd_deliver_painting(const char* bytes, int length, const char* name);
void qd_queue_tone(int frequency, double soundSeconds, double silentSeconds);
void qd_wait_for_music();
int qd_persist(const char* path);
void qd_refresh_folder(const char* path);
void qd_take_message(char* buffer, int size);
void qd_set_unsaved_work(int unsaved);
void qd_toggle_full_screen();
void qd_offer_restart(int status);
void qd_set_title(const char* title);
}

namespace qd {

namespace {

constexpr int kPaintingRequest = 1;
// Work that does not wait for keys (the canvas fill) gives the browser the thread this often, so
// that the page stays alive and Esc can arrive.
constexpr double kLongestBusySeconds = 0.05;
constexpr int kKeyNameSize = 64;
// What qd_next_key says when a pointer event comes next.
constexpr int kPointerNext = -2;

// The palette as the canvas's RGBA bytes in one little-endian word.
std::array<std::uint32_t, 16> canvasPalette() {
    std::array<std::uint32_t, 16> words{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        const Rgb& c = kEgaPalette[i];
        words[i] = 0xFF000000u | (static_cast<std::uint32_t>(c.b) << 16) |
                   (static_cast<std::uint32_t>(c.g) << 8) | c.r;
    }
    return words;
}

}  // namespace

WebPlatform::WebPlatform()
    : rgba_(static_cast<std::size_t>(kFrameWidth) * kFrameHeight, 0), lastYield_(nowSeconds()) {}

void WebPlatform::attach(FrameSource& source) {
    source_ = &source;
    shownOnce_ = false;
}

void WebPlatform::setTitle(const std::string& title) {
    qd_set_title(title.c_str());
}

double WebPlatform::nowSeconds() {
    return emscripten_get_now() / 1000.0;
}

void WebPlatform::present() {
    if (source_ == nullptr) return;
    const std::uint64_t version = source_->frameVersion();
    if (shownOnce_ && version == shownVersion_) return;
    constexpr int kPixels = kFrameWidth * kFrameHeight;
    const std::array<std::uint32_t, 16> palette = canvasPalette();
    const std::uint8_t* colours = source_->framePixels();
    for (int i = 0; i < kPixels; ++i)
        rgba_[static_cast<std::size_t>(i)] = palette[colours[i] & 0x0F];
    qd_show_frame(rgba_.data());
    shownVersion_ = version;
    shownOnce_ = true;
}

void WebPlatform::takeKeyEvents() {
    for (;;) {
        std::array<char, kKeyNameSize> key{};
        std::array<char, kKeyNameSize> code{};
        std::uint32_t character = 0;
        const int mods = qd_next_key(key.data(), code.data(), kKeyNameSize, &character);
        if (mods == kPointerNext) {
            takePointerEvent();
            continue;
        }
        if (mods < 0) return;
        BrowserKeyEvent event;
        event.key = key.data();
        event.code = code.data();
        event.character = static_cast<char32_t>(character);
        event.ctrl = (mods & 1) != 0;
        event.alt = (mods & 2) != 0;
        event.shift = (mods & 4) != 0;
        event.altGraph = (mods & 8) != 0;
        const BrowserKeys keys = translateBrowserKey(event);
        for (const KeyString& k : keys.keys) pending_.push(k);
        if (keys.toggleFullScreen) qd_toggle_full_screen();
    }
}

void WebPlatform::takePointerEvent() {
    std::array<int, 6> v{};
    qd_take_pointer(v.data());
    PointerEvent event;
    event.kind = static_cast<PointerEvent::Kind>(v[0]);
    event.button = v[1] == 1 ? PointerEvent::Button::Right : PointerEvent::Button::Left;
    event.x = v[2];
    event.y = v[3];
    event.secondClick = v[4] != 0;
    event.leftHeld = v[5] != 0;
    // The page sends only places on the picture and the five kinds; anything else is dropped.
    if (v[0] < 0 || v[0] > static_cast<int>(PointerEvent::Kind::WheelDown)) return;
    if (event.x < 0 || event.x >= kFrameWidth || event.y < 0 || event.y >= kFrameHeight) return;
    pending_.push(event);
}

void WebPlatform::setProgramView(ProgramView view) {
    view_ = std::move(view);
    unsavedShown_ = -1;
}

void WebPlatform::serveThePage() {
    const int unsaved = view_.unsavedWork && view_.unsavedWork() ? 1 : 0;
    if (unsaved != unsavedShown_) {
        qd_set_unsaved_work(unsaved);
        unsavedShown_ = unsaved;
    }
    if ((qd_take_requests() & kPaintingRequest) != 0) {
        const std::string bytes = view_.paintingFile ? view_.paintingFile() : std::string();
        const std::string name = view_.fileName ? view_.fileName() : std::string();
        qd_deliver_painting(bytes.data(), static_cast<int>(bytes.size()), name.c_str());
    }
}

void WebPlatform::waitForKey(int timeoutMs) {
    present();
    serveThePage();
    qd_wait_for_key(timeoutMs);
    lastYield_ = nowSeconds();
    serveThePage();
    takeKeyEvents();
}

void WebPlatform::collect(const KeyRequest& request, KeySink& sink) {
    takeKeyEvents();
    const int handed = pending_.handTo(sink);
    if (!request.waiting) {
        // Busy work: now and then the browser gets the thread for a moment.
        if (nowSeconds() - lastYield_ >= kLongestBusySeconds) {
            waitForKey(0);
            pending_.handTo(sink);
        }
        return;
    }
    // A key is there, or this is a key check of the tune, after which the music goes on.
    const bool tuneKeyCheck = request.afterMusic && !request.blocking;
    if (handed > 0 || (request.blocking && !sink.bufferEmpty()) || tuneKeyCheck) {
        present();
        serveThePage();
        return;
    }
    // The program cannot go on without a key (a blocking wait, or a mode loop asking again with
    // nothing drawn): nothing in it runs on the clock, so the page waits for the key itself.
    while (pending_.empty()) waitForKey(-1);
    pending_.handTo(sink);
}

void WebPlatform::queue(const Tone& tone) {
    qd_queue_tone(tone.frequencyHz, tone.soundSeconds, tone.silentSeconds);
}

void WebPlatform::waitUntilPlayed() {
    present();
    serveThePage();
    qd_wait_for_music();
    lastYield_ = nowSeconds();
}

std::string WebPlatform::persist(const std::filesystem::path& file) {
    const int length = qd_persist(file.c_str());
    if (length == 0) return {};
    std::string message(static_cast<std::size_t>(length) * 4 + 1, '\0');
    qd_take_message(message.data(), static_cast<int>(message.size()));
    message.resize(std::char_traits<char>::length(message.c_str()));
    return message;
}

void WebPlatform::refresh(const std::filesystem::path& folder) {
    qd_refresh_folder(folder.c_str());
}

void WebPlatform::offerRestart(int status) {
    present();
    setProgramView({});
    serveThePage();
    qd_offer_restart(status);
    pending_.clear();
    shownOnce_ = false;
}

}  // namespace qd
