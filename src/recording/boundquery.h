#pragma once

// Queries built from what a user typed: the SQL text as the window shows it
// and, beside it, the statement that runs, in which every typed value is a
// bound parameter.

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace recording {

struct BoundQuery {
    QString text;  // as shown: values written into the text
    QString sql;   // as run: '?' for each value
    QVariantList params;
    bool operator==(const BoundQuery&) const = default;
};

// CondizioneSelezione, the joining rule of selection conditions: a condition
// takes its "And" form when the clause built so far holds an equals sign.
class Clause {
public:
    // joinAnd / joinPlain: what goes before the condition in either case;
    // shown: the condition as the window shows it; sql: the same with '?'.
    void add(const QString& joinAnd, const QString& joinPlain, const QString& shown,
             const QString& sql, const QVariantList& values = {});
    // A text written the same in both forms of the clause (the order part).
    void append(const QString& text);

    bool holdsEquals() const { return text_.contains(QLatin1Char('=')); }
    const QString& text() const { return text_; }
    const QString& sql() const { return sql_; }
    const QVariantList& params() const { return params_; }

    // prefix followed by the clause (both texts).
    BoundQuery after(const QString& prefix) const;

private:
    QString text_;
    QString sql_;
    QVariantList params_;
};

// A text for the Jet Like of a prefix search: the typed characters match
// only themselves, then "*" for the rest.
QString likePrefix(const QString& typed);

}  // namespace recording
