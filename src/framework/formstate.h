#pragma once

// The values every data form carries: its capability flags, its state values
// and its print settings while another window is in force.

#include <QString>

#include "framework/procedureprint.h"

namespace framework {

// The twenty capability flags: which menu items and toolbar keys the framework
// enables for a form (enabling.h maps each to its commands). Written with
// designated initialisers in the catalogue: {.GFzIns = true, .GFzRefr = true}.
struct CapabilityFlags {
    bool GFzIns = false;
    bool GFzAggio = false;
    bool GFzCanc = false;
    bool GFzElitot = false;
    bool GFzStampa = false;
    bool GFzRice = false;
    bool GFzRive = false;
    bool GFzColl = false;
    bool GFzRefr = false;
    bool GFzAva = false;
    bool GFzIni = false;
    bool GFzInd = false;
    bool GFzFine = false;
    bool GFzGrig = false;
    bool GFzPagi = false;
    bool GFzPaga = false;
    bool GFzImmag = false;
    bool GFzSuono = false;
    bool GFzTesto = false;
    bool GFzGraf = false;

    bool operator==(const CapabilityFlags&) const = default;
};

// The form state values (the hidden boxes and toggles of every data form).
struct FormStateValues {
    int Arc = 0;         // index in Data1 of the working data control
    int CodI = 0;        // cleared by the main window before an insert
    QString Coll;        // argument handed to Collegamento
    int Pag = 1;         // page shown, from 1
    int TPag = 1;        // number of page frames
    int Trec = 0;        // record count of the working recordset
    bool InsC = false;   // continuous insert: after a save the form starts the next record
    bool Nocnt = false;  // an empty archive does not force insert mode
    bool Grig = false;   // the form has a grid view whose layout is saved
    bool Attg = false;   // the grid view is shown
    bool Trig = false;   // the form is told of page changes (PagAva / PagInd)
};

}  // namespace framework
