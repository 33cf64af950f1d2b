#include "platform/sdl/sdl_sound.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qd {

namespace {

constexpr int kSampleRate = SquareWave::kSampleRate;
// A small device buffer keeps the time from queuing a note to hearing it short.
constexpr Uint16 kDeviceBufferSamples = 512;
// The longest sleep of the loop that waits for the music.
constexpr int kMusicPollMs = 5;
// The sound device is closed once it has had nothing to play for this long: an open device keeps
// a thread waking up for every buffer of silence.
constexpr double kSoundIdleCloseSeconds = 1;
// How often a sound card that still plays after the music's time is looked at again.
constexpr int kLateSoundLookMs = 100;
// How long the sound card may lag behind the clock before its queue is given up on.
constexpr double kStalledSoundSeconds = 2;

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

}  // namespace

SdlSound::SdlSound(Clock& clock, std::ostream& messages, std::function<void()> whilePlaying)
    : clock_(clock), messages_(messages), whilePlaying_(std::move(whilePlaying)) {}

SdlSound::~SdlSound() {
    closeAudio();
}

bool SdlSound::openAudio() {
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

bool SdlSound::openAudioDevice() {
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

void SdlSound::closeAudio() {
    if (audioDevice_ != 0) SDL_CloseAudioDevice(audioDevice_);
    audioDevice_ = 0;
    if (audioUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioUp_ = false;
}

void SdlSound::closeIfIdle() {
    if (!audioUp_ || SDL_GetQueuedAudioSize(audioDevice_) != 0 ||
        clock_.nowSeconds() < soundEndSeconds_ + kSoundIdleCloseSeconds)
        return;
    closeAudio();
    // The next tone opens it again.
    audioTried_ = false;
    audioClosedWhenSilent_ = true;
}

std::optional<int> SdlSound::msUntilIdleClose() {
    if (!audioUp_) return std::nullopt;
    const double leftSeconds = soundEndSeconds_ + kSoundIdleCloseSeconds - clock_.nowSeconds();
    if (leftSeconds <= 0) return kLateSoundLookMs;
    return static_cast<int>(std::ceil(1000 * leftSeconds));
}

void SdlSound::queue(const Tone& tone) {
    samples_.clear();
    wave_.render(tone, samples_);
    if (samples_.empty()) return;
    // The music runs on the clock as well: a sound card takes its data a buffer or two ahead of
    // the ear, and without one the tones must still take their time.
    const double now = clock_.nowSeconds();
    if (soundEndSeconds_ < now) soundEndSeconds_ = now;
    soundEndSeconds_ += static_cast<double>(samples_.size()) / kSampleRate;
    if (openAudio())
        SDL_QueueAudio(audioDevice_, samples_.data(),
                       static_cast<Uint32>(samples_.size() * sizeof(std::int16_t)));
}

void SdlSound::waitUntilPlayed() {
    for (;;) {
        const double leftSeconds = soundEndSeconds_ - clock_.nowSeconds();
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
        if (whilePlaying_) whilePlaying_();
        clock_.sleep(sleepMs);
    }
}

}  // namespace qd
