#pragma once

// Command enabling from the capability flags of the active form: each routine
// copies the flags of its group into the enabled state of the main window's
// menu items and Toolbar1 keys (or disables the whole group).
//
// The versions without an argument act on FormAttiva (and do nothing when
// there is none); the others on the form given.

namespace framework {

class FormArchivio;

// mnuIns/1, mnuAggio/3, mnuCanc/4, mnuElitot, mnuStampa/8, mnuRice/9,
// mnuRive/10, mnuColl/11, mnuAnn/6.
void AbEdit(FormArchivio& form);
void AbEdit();
// The nine record commands off; hides Griglia of a form whose Grig is True.
void DisEdit(FormArchivio& form);
void DisEdit();
// mnuAva/19, mnuIni/20, mnuInd/18, mnuFine/21, key 26 from GFzGrig and
// pressed from Attg; shows Griglia when Grig is True and key 26 is pressed.
void AbNavigazione(FormArchivio& form);
void AbNavigazione();
// Navigation off and key 26 released; Griglia untouched.
void DisNavigazione();
// Keys 23/24 then mnuPagi/mnuPaga from GFzPagi / GFzPaga.
void AbPagine(FormArchivio& form);
void AbPagine();
void DisPagine();
// Keys 13-16 from GFzImmag, GFzSuono, GFzTesto, GFzGraf.
void AbCollegamenti(FormArchivio& form);
void AbCollegamenti();
void DisCollegamenti();
// AbEdit, AbCollegamenti, AbPagine.
void AbFunzioni(FormArchivio& form);
void AbFunzioni();

}  // namespace framework
