#pragma once

// The print settings of one procedure: its printer, font and size, whether
// each is its own or the general one, and its print layout. The shared state
// holds the settings of the window in force as one of these; each other open
// window keeps a copy of its own until it is in force again.

#include <QString>

namespace framework {

struct ProcedurePrint {
    QString StampanteProc;
    QString FontProc;
    QString DimFontProc;
    // True while the procedure keeps no value of its own (its field is written empty).
    bool DefStampante = true;
    bool DefFont = true;
    bool DefDim = true;
    // The procedure's print layout (stem of Reports/<name>.rpt).
    QString LayoutProc;
};

}  // namespace framework
