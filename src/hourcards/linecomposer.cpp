/*
 * Builds text lines by column. The line being composed grows until a column lies behind it or
 * endLine is called. takeLines then hands over the finished lines.
 */
#include "hourcards/linecomposer.h"

namespace hourcards {

LineComposer& LineComposer::at(int column, const QString& text) {
    const qsizetype position = column < 1 ? 1 : column;
    // line_.size() + 1 is the next free position. On "abc", at(3, "x") starts a new line "  x",
    // while at(6, "x") gives "abc  x".
    if (line_.size() + 1 > position) endLine();
    if (line_.size() + 1 < position) line_.append(QString(position - 1 - line_.size(), u' '));
    line_.append(text);
    return *this;
}

LineComposer& LineComposer::append(const QString& text) {
    line_.append(text);
    return *this;
}

void LineComposer::endLine() {
    lines_.append(line_);
    line_.clear();
}

void LineComposer::blankLine() {
    line_.append(u' ');
    endLine();
}

QStringList LineComposer::takeLines() {
    QStringList out;
    out.swap(lines_);
    return out;
}

}  // namespace hourcards
