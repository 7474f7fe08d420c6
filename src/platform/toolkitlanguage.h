#pragma once

class QAbstractProxyModel;
class QObject;

namespace platform {

// The language of the toolkit's own texts: standard buttons ("Sì", "No",
// "Annulla"), the print, page set-up and file dialogs. Italian loads the
// toolkit's Italian translations and makes the toolkit's dates, numbers and
// sizes Italian ("8,00 KiB", "13/12/26"); English leaves its own texts and
// gives English dates and numbers. Returns false when the Italian
// translations are not installed (the texts stay English).
bool setToolkitLanguage(bool english);

// The texts a file dialog's list shows of each file: its size and the time
// it was last changed in the toolkit's language, over the dialog's file
// model. The toolkit's own model writes them in the workstation's language
// whatever the program speaks; every file dialog of the program is given
// this model when it shows.
QAbstractProxyModel* fileListTexts(QObject* parent);

}  // namespace platform
