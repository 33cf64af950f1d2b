// Music strings through a tone generator that only records: pitches, note and rest times, the
// state carried between calls, and the opening tune's strings note by note.
#include "screen/music.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace qd {
namespace {

// Keeps the tones in the order they were queued and never waits. The two lists together show
// whether a wait came after all the tones of its call.
class RecordingTones : public ToneGenerator {
public:
    void queue(const Tone& tone) override { tones.push_back(tone); }
    void waitUntilPlayed() override { queuedAtWait.push_back(tones.size()); }

    std::vector<Tone> tones;
    // How many tones had been queued at each wait.
    std::vector<std::size_t> queuedAtWait;
};

// The whole time a note or rest takes up, including the gap that separates it from the next note.
double total(const Tone& t) {
    return t.soundSeconds + t.silentSeconds;
}

// Octave 6 from C to B, and the rule that every lower octave halves it, rounded halves up.
int expectedFrequency(char letter, int octave) {
    // The position of the letter is also the index into octaveSix, so both must keep the order C
    // to B. Only these seven capitals are valid; for another character find() returns npos and the
    // index is out of range.
    const std::string letters = "CDEFGAB";
    const double octaveSix[] = {4186, 4699, 5274, 5588, 6272, 7040, 7902};
    // Each octave below 6 halves the pitch once more: A2 is 7040 / 16 = 440, and F3 is 5588 / 8 =
    // 698.5, which the next line rounds to 699.
    const double f = octaveSix[letters.find(letter)] / std::pow(2.0, 6 - octave);
    return static_cast<int>(std::floor(f + 0.5));
}

// "G1 G1 F2" -> their frequencies; "P" is a rest.
std::vector<int> notes(const std::string& list) {
    // Each name is a letter and one octave digit, split at blanks. An empty list gives no notes,
    // as the settings string M0 needs.
    std::vector<int> out;
    std::istringstream in(list);
    std::string note;
    while (in >> note) out.push_back(note == "P" ? 0 : expectedFrequency(note[0], note[1] - '0'));
    return out;
}

// Starting at an index lets a test look only at the tones its latest call added; an index equal to
// the size gives an empty list.
std::vector<int> frequencies(const std::vector<Tone>& tones, std::size_t from = 0) {
    std::vector<int> out;
    for (std::size_t i = from; i < tones.size(); ++i) out.push_back(tones[i].frequencyHz);
    return out;
}

class MusicTest : public ::testing::Test {
protected:
    RecordingTones tones;
    MusicPlayer music{tones};
};

TEST_F(MusicTest, NotesSoundAtTheOctaveSixPitchHalvedPerOctave) {
    struct Case {
        const char* commands;
        int hertz;
    };
    // A2, G1 and F3 as the tune uses them; 1046.5 and 1318.5 round up.
    for (const Case c :
         {Case{"o2a", 440}, Case{"o1g", 196}, Case{"o3f", 699}, Case{"o6b", 7902},
          Case{"o4c", 1047}, Case{"o4e", 1319}, Case{"o0c", 65}, Case{"o5d", 2350}}) {
        // Drops the tones of the previous string only. The player keeps its octave, which is why
        // each string sets its own.
        tones.tones.clear();
        music.playMusic(c.commands);
        ASSERT_EQ(tones.tones.size(), 1u) << c.commands;
        EXPECT_EQ(tones.tones[0].frequencyHz, c.hertz) << c.commands;
    }
    // Asks for the frequency directly, covering all seven letters in all seven octaves without
    // parsing a string.
    for (int octave = 0; octave <= 6; ++octave)
        for (const char letter : std::string("CDEFGAB"))
            EXPECT_EQ(MusicPlayer::noteFrequency(letter, octave), expectedFrequency(letter, octave))
                << letter << octave;
}

TEST(MusicTimingTest, NotesLastTheirLengthAtTheTempoAndSoundPartOfIt) {
    struct Case {
        const char* setup;
        double seconds, sounding;
    };
    // A whole note lasts four beats, 240 / tempo seconds, so a note of length L lasts 240 / (L *
    // tempo). At tempo 120 a sixteenth takes 240 / 1920 = 0.125. The note sounds for 7/8 of its
    // time normally and for 3/4 under staccato, here 0.09375.
    const Case cases[] = {
        {"", 0.5, 0.4375},                 // start values: tempo 120, quarter notes, normal
        {"mfmst120 l16", 0.125, 0.09375},  // the tune's settings
        {"t60 l8", 0.5, 0.4375},
        {"t255 l64 ms", 240.0 / (64 * 255), 0.75 * 240.0 / (64 * 255)},
        {"T 32 L 1", 7.5, 7.5 * 7 / 8},
    };
    for (const Case& c : cases) {
        RecordingTones tones;
        MusicPlayer music(tones);
        music.playMusic(c.setup);
        // Played in a separate call, so the settings have to outlast the call that made them. The
        // empty first string must leave the start values alone.
        music.playMusic("c");
        ASSERT_EQ(tones.tones.size(), 1u) << c.setup;
        EXPECT_NEAR(total(tones.tones[0]), c.seconds, 1e-9) << c.setup;
        EXPECT_NEAR(tones.tones[0].soundSeconds, c.sounding, 1e-9) << c.setup;
    }
}

// A rest's number is its own length: p5 at tempo 120 lasts 240 / (5 * 120) = 0.4 seconds.
TEST_F(MusicTest, RestsLastTheirOwnLengthAndLeaveTheNoteLengthAlone) {
    music.playMusic("mfmst120 l16");
    music.playMusic("p15");
    music.playMusic("p5");
    music.playMusic("c");
    ASSERT_EQ(tones.tones.size(), 3u);
    EXPECT_EQ(tones.tones[0].frequencyHz, 0);
    EXPECT_NEAR(total(tones.tones[0]), 240.0 / (15 * 120), 1e-9);
    EXPECT_EQ(tones.tones[1].frequencyHz, 0);
    EXPECT_NEAR(total(tones.tones[1]), 0.4, 1e-9);
    // The rests ran their full time despite staccato, and the note after them is still 1/16.
    EXPECT_EQ(music.defaultLength(), 16);
    EXPECT_NEAR(total(tones.tones[2]), 0.125, 1e-9);
    EXPECT_NEAR(tones.tones[2].soundSeconds, 0.09375, 1e-9);
}

TEST_F(MusicTest, OctaveStepsStopAtTheEnds) {
    struct Case {
        const char* commands;
        int octave;
        const char* expected;
    };
    // Steps past an end are dropped, not remembered: in o0<<<>c the three steps down do nothing,
    // so the single step up reaches octave 1.
    for (const Case c : {Case{"o0<c", 0, "C0"}, Case{"o0<<<>c", 1, "C1"}, Case{"o6>c", 6, "C6"},
                         Case{"o6>>><c", 5, "C5"}, Case{"o3<c>>d", 4, "C2 D4"}}) {
        tones.tones.clear();
        music.playMusic(c.commands);
        EXPECT_EQ(frequencies(tones.tones), notes(c.expected)) << c.commands;
        EXPECT_EQ(music.octave(), c.octave) << c.commands;
    }
}

TEST(MusicSpellingTest, BlanksAndCaseAreIgnored) {
    const std::vector<std::string> spellings = {
        "mfmst120 l16 o2 <gg >>aa p15 f", "MFMST120L16O2<GG>>AAP15F",
        "m f m s t 120 l 16 o 2 < g g > > a a p 15 f", "Mf mS T120 L16 O2< gG>>Aa P15F"};
    std::vector<Tone> reference;
    for (const std::string& s : spellings) {
        RecordingTones tones;
        MusicPlayer music(tones);
        music.playMusic(s);
        // The first spelling supplies the reference for the others. Its notes are checked
        // outright, so the spellings cannot agree on a wrong result, and an empty result stops the
        // test.
        if (reference.empty()) {
            reference = tones.tones;
            ASSERT_EQ(frequencies(reference), (std::vector<int>{196, 196, 880, 880, 0, 699}));
            continue;
        }
        // Fatal, because the loop below indexes both lists up to the reference's length.
        ASSERT_EQ(tones.tones.size(), reference.size()) << s;
        for (std::size_t i = 0; i < reference.size(); ++i) {
            EXPECT_EQ(tones.tones[i].frequencyHz, reference[i].frequencyHz) << s << " tone " << i;
            EXPECT_DOUBLE_EQ(tones.tones[i].soundSeconds, reference[i].soundSeconds) << s;
            EXPECT_DOUBLE_EQ(tones.tones[i].silentSeconds, reference[i].silentSeconds) << s;
        }
    }
}

// The cases share one player and depend on their order. A2 opens on F2 only because A1 ends with a
// step back up to octave 2, and B2 reaches D3 from the octave 1 that B1 ends in. B1 sets o2
// itself, which is why a second pass gives the same notes.
TEST_F(MusicTest, TheTuneStringsPlayTheirNotesWithTheOctaveCarriedOver) {
    struct Case {
        const char* label;
        const char* commands;
        const char* notes;
        double seconds;
    };
    // In the order the tune plays them: the introduction, then one pass of B and C.
    const Case cases[] = {
        {"M0", "mfmst120 l16", "", 0},
        {"A1", "o2 <gg>f<gg>f<gg>f<gg>", "G1 G1 F2 G1 G1 F2 G1 G1 F2 G1 G1", 1.375},
        {"A2", "f<gg>f<g>fg <gg>f", "F2 G1 G1 F2 G1 F2 G2 G1 G1 F2", 1.25},
        {"A3", "<gg>f<gg>f<gg>f", "G1 G1 F2 G1 G1 F2 G1 G1 F2", 1.125},
        {"A4", "<gg>fg", "G1 G1 F2 G2", 0.5},
        {"B1", "o2 <gg>>g<<gg>>f<<gg>>e<<gg", "G1 G1 G3 G1 G1 F3 G1 G1 E3 G1 G1", 1.375},
        {"B2", ">>d<<gg>>cd>a", "D3 G1 G1 C3 D3 A4", 0.75},
        {"B3", "<<<g>>>f<<<g>>>dc<<<g>>a", "G1 F4 G1 D4 C4 G1 A3", 0.875},
        {"B4", "<<g>>f<<g>>d<<g>>c<<g>>c", "G1 F3 G1 D3 G1 C3 G1 C3", 1.0},
        // The B section again: the same notes on every pass.
        {"B1", "o2 <gg>>g<<gg>>f<<gg>>e<<gg", "G1 G1 G3 G1 G1 F3 G1 G1 E3 G1 G1", 1.375},
        {"B2", ">>d<<gg>>cd>a", "D3 G1 G1 C3 D3 A4", 0.75},
        {"B3", "<<<g>>>f<<<g>>>dc<<<g>>a", "G1 F4 G1 D4 C4 G1 A3", 0.875},
        {"B4", "<<g>>f<<g>>d<<g>>c<<g>>c", "G1 F3 G1 D3 G1 C3 G1 C3", 1.0},
        {"C1", "o2 <gg >>aa <<g >>ff", "G1 G1 A3 A3 G1 F3 F3", 0.875},
        {"C2", "<<g >>dd <<g>> f<<g>>f<<g>>fg", "G1 D3 D3 G1 F3 G1 F3 G1 F3 G3", 1.25},
        {"C3", "o2 <gg>>a<<gg>>b<<gg>>>c", "G1 G1 A3 G1 G1 B3 G1 G1 C4", 1.125},
        {"C4", "<<<gg>>b<<gg>>ag", "G1 G1 B3 G1 G1 A3 G3", 0.875},
        {"R1", "p15", "P", 240.0 / (15 * 120)},
        {"R2", "p5", "P", 0.4},
    };
    for (const Case& c : cases) {
        // Tones pile up across the cases, so this marks where those of the current string begin.
        const std::size_t first = tones.tones.size();
        music.playMusic(c.commands);
        double seconds = 0;
        for (std::size_t i = first; i < tones.tones.size(); ++i) {
            seconds += total(tones.tones[i]);
            // Rests are left out, as staccato does not shorten them. Each note is a staccato
            // sixteenth, so eleven of them add up to 11 * 0.125 = 1.375 seconds, as in A1.
            if (tones.tones[i].frequencyHz != 0) {
                EXPECT_NEAR(tones.tones[i].soundSeconds, 0.09375, 1e-9)
                    << c.label << " note " << i - first;
            }
        }
        EXPECT_EQ(frequencies(tones.tones, first), notes(c.notes)) << c.label;
        EXPECT_NEAR(seconds, c.seconds, 1e-9) << c.label;
    }
}

TEST_F(MusicTest, EachCallThatPlaysWaitsOnceForEverythingItQueued) {
    music.playMusic("mfmst120 l16");  // sets the state, plays nothing
    EXPECT_TRUE(tones.queuedAtWait.empty());
    EXPECT_EQ(music.playCount(), 0u);
    music.playMusic("o2 <gg>f");
    music.playMusic("p5");
    music.playMusic("o3");
    music.playMusic("cde");
    // Running totals at each wait: three notes, then the rest as a fourth tone, then three more
    // notes. The call with only o3 queued nothing and so adds no wait, while the rest counts as
    // playing. A wait made before its call had queued everything would show a smaller number.
    EXPECT_EQ(tones.queuedAtWait, (std::vector<std::size_t>{3, 4, 7}));
    EXPECT_EQ(music.playCount(), 3u);
}

}  // namespace
}  // namespace qd
