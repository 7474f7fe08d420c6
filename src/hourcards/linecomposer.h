#pragma once

// The column rule of the direct printouts: every item is printed at a
// column, counted in character positions from 1 at the left margin; when the
// line's next free position is already beyond that column, the line is
// finished and the item goes to that column of the next line. Items without a
// column follow the previous one directly.

#include <QString>
#include <QStringList>

namespace hourcards {

class LineComposer {
public:
    // The text placed at a column (columns below 1 count as 1).
    LineComposer& at(int column, const QString& text);
    // The text right after what the line holds.
    LineComposer& append(const QString& text);
    // Finishes the line as it stands (an empty line when nothing was placed).
    void endLine();
    // A blank after what the line holds, then the end of the line: on its own,
    // a line holding a single blank.
    void blankLine();

    // The finished lines since the last take, in order; the line being
    // composed stays.
    QStringList takeLines();
    bool hasLines() const { return !lines_.isEmpty(); }
    const QString& current() const { return line_; }

private:
    QString line_;
    QStringList lines_;
};

}  // namespace hourcards
