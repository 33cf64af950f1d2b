// Random but valid key scripts for the headless program: sessions of a user who does a bit of
// everything, in every mode, menu and dialog, in the order a user might, with stray keys between.
// One seed always gives the same session.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qd::soak {

// A screenshot the script asks for once this many keys have been typed; the last one is asked
// for at the very end, so it is written only when the program took every key.
struct Checkpoint {
    std::size_t keys = 0;
    std::string file;
};

struct SessionScript {
    std::string text;
    // Keys typed: each key, each character of a text and each key of a group counts.
    std::size_t keys = 0;
    std::vector<Checkpoint> checkpoints;
    // The last keys confirm the exit question and leave the exit note, so the program ends
    // before the last checkpoint.
    bool endsWithExit = false;
};

struct SessionShape {
    std::size_t keys = 3000;  // about this many keys; the last phrase may run a little over
    std::size_t checkpointEvery = 500;
    int exitPercent = 20;  // sessions that end by leaving the program
    std::string shotsFolder = "shots";
};

// The names the sessions save and load under most of the time, so that saves replace paintings
// of earlier saves and of the scratch folder, and loads find them. Typed names never have a Y in
// them: a Y is the answer that ends the program when the exit question is up.
constexpr std::array<std::string_view, 13> kPaintingNames{
    "PIC",  "A",     "SOAK", "ABCDEFGH", "low",  "P01", "BROKEN",
    "ZERO", "WRONG", "DIR",  "PIPE",     "LINK", "LOOP"};

// How long the session of a seed is: 300 to 4,000 keys.
std::size_t sessionLength(std::uint64_t seed);

SessionScript generateSession(std::uint64_t seed, const SessionShape& shape);

}  // namespace qd::soak
