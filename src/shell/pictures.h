#pragma once

// The program's own pictures, drawn: its icon, which every window carries,
// and the images of the personal keys' list ImmPers by their keys.

#include <QIcon>
#include <QString>

namespace shell {

// The program's icon: a clock face.
QIcon programIcon();

// An image of ImmPers by its key ("piu", "meno"); a null icon for a key
// without a drawn image (the key then shows its text).
QIcon immPers(const QString& key);

}  // namespace shell
