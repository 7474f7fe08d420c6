/*
 * Builds a clause as two parallel texts, the shown one with values written in and the run one with
 * '?', plus its parameters in the order they were added.
 */
#include "recording/boundquery.h"

namespace recording {

void Clause::add(const QString& joinAnd, const QString& joinPlain, const QString& shown,
                 const QString& sql, const QVariantList& values) {
    // Chosen from the text built before this condition: once any shown condition holds '=', every
    // later one takes joinAnd.
    const QString& join = holdsEquals() ? joinAnd : joinPlain;
    text_ += join + shown;
    sql_ += join + sql;
    params_ += values;
}

void Clause::append(const QString& text) {
    text_ += text;
    sql_ += text;
}

BoundQuery Clause::after(const QString& prefix) const {
    return BoundQuery{prefix + text_, prefix + sql_, params_};
}

QString likePrefix(const QString& typed) {
    QString out;
    out.reserve(typed.size() + 8);
    // Example: typed "a*b" gives "a[*]b*".
    for (const QChar c : typed) {
        // Characters special to Like stand for themselves inside a class.
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#') ||
            c == QLatin1Char('['))
            out += QLatin1Char('[') + c + QLatin1Char(']');
        else
            out += c;
    }
    return out + QLatin1Char('*');
}

}  // namespace recording
