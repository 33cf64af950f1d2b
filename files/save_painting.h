// Saving the painting in its file, NAME.QD1 in the program's folder.
#pragma once

namespace qd {

struct Program;

// Writes the painting (the held capture, or the screen as it is now) to fileName + ".QD1" while
// the saving notice is shown, then puts the painting back on the screen unless the user is
// leaving the program. Run by exhibit while saveRequested is set, so that no overlay is on the
// painting when it is captured. A file that cannot be written leaves the old one as it was, is
// reported in a notice until a key, keeps workChanged and sets saveFailed; the painting is then
// put back on the screen in every case, as the program goes on.
void savePainting(Program& p);

}  // namespace qd
