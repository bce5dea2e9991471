#pragma once
// ESC/P bytes of a job for an Epson-compatible 9- or 24-pin printer.
//
// The job starts with: ESC @ (initialise); ESC ( t 3 0 1 3 0 and ESC t 1
// (character table 1 := PC850, selected); ESC 6 (codes 128-159 print as
// characters, where PC850 keeps ç, é, â …); ESC 2 or ESC 0 (1/6 or 1/8 inch
// line spacing); ESC C n (form length in lines; ESC C NUL n in inches for
// forms of more than 127 lines). Each page moves down line by line with CR LF
// and ends with FF. Each item is placed with ESC $ nL nH (absolute position
// in 1/60 inch from the left margin), then whatever pitch and flag commands
// differ from the printer's current state, then its text in PC850.
//
// Pitches: 10 cpi ESC P, 12 cpi ESC M, 15 cpi ESC g, 17.14 cpi ESC P + SI,
// 20 cpi ESC M + SI, expanded ESC P + ESC W 1; DC2 and ESC W 0 cancel
// condensed and expanded. Bold ESC E / ESC F, italic ESC 4 / ESC 5, underline
// ESC - 1 / ESC - 0.

#include "platform/dotmatrix/PageModel.h"

#include <QByteArray>

namespace vx::dotmatrix {

QByteArray escpBytes(const PageModel& job);

// Position of a grid column in 1/60 inch from the left margin.
int escpColumnPosition(int column, const PageSetup& setup);

}  // namespace vx::dotmatrix
