#include "app/run_until_end.h"

#include "modes/main_loop.h"
#include "program/program.h"
#include "screen/fatal_error.h"

namespace qd {

int runUntilEnd(Program& program, const StartPainting* start) {
    try {
        runProgram(program, start);
    } catch (const ProgramExit& exit) {
        return exit.status;
    } catch (const FatalError& error) {
        program.errors << "quilla-dotwork: " << error.what() << "\n";
        return 3;
    }
}

}  // namespace qd
