// The tone generator on the sound card: a square wave queued by exact sample counts. The music
// keeps time by the clock as well, so that without a sound card the tones still take their time.
// The device opens with the first tone and closes once it has been silent a while.
#pragma once

#include <cstdint>
#include <functional>
#include <iostream>
#include <optional>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/clock.h"
#include "platform/square_wave.h"

namespace qd {

class SdlSound final : public ToneGenerator {
public:
    static constexpr std::int16_t kToneAmplitude = 3000;

    // Without a sound device one line says so on messages. whilePlaying is called between the
    // looks at the music, so that the window goes on meanwhile.
    SdlSound(Clock& clock, std::ostream& messages, std::function<void()> whilePlaying);
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    void queue(const Tone& tone) override;
    void waitUntilPlayed() override;

    // Closes the sound device when it has been silent a while.
    void closeIfIdle();
    // Milliseconds until closeIfIdle() may have something to do; none while the device is closed.
    std::optional<int> msUntilIdleClose();
    // Whether the tones are heard, once the first one has tried the sound device (a device
    // closed while silent opens again for the next tone).
    bool soundDevice() const { return audioUp_ || audioClosedWhenSilent_; }

private:
    // Tries the sound device once; says so when there is none.
    bool openAudio();
    bool openAudioDevice();
    void closeAudio();

    Clock& clock_;
    std::ostream& messages_;
    std::function<void()> whilePlaying_;
    bool audioTried_ = false;
    bool audioClosedWhenSilent_ = false;
    bool audioUp_ = false;
    std::uint32_t audioDevice_ = 0;  // an SDL_AudioDeviceID
    SquareWave wave_{kToneAmplitude};
    std::vector<std::int16_t> samples_;
    // When the tones queued so far finish, by the clock's nowSeconds().
    double soundEndSeconds_ = 0;
};

}  // namespace qd
