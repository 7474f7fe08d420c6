#pragma once

namespace platform {

// The language of the toolkit's own texts: standard buttons ("Sì", "No",
// "Annulla"), the print, page set-up and file dialogs. Italian loads the
// toolkit's Italian translations; English leaves its own texts. Returns false
// when the Italian translations are not installed (the texts stay English).
bool setToolkitLanguage(bool english);

}  // namespace platform
