#pragma once

#include <QString>
#include <stdexcept>

namespace data {

// Engine error numbers the forms react to: the numbers the program's messages
// show and its error policy tests (3022 a duplicate key, 524 a held database).
namespace err {
constexpr int DuplicateKey = 3022;     // unique index or primary key violated
constexpr int ValueDoesNotFit = 3426;  // a value the field cannot take
constexpr int Locked = 524;            // another workstation holds the database
constexpr int CannotOpen = 3051;       // the file cannot be opened
constexpr int FileNotFound = 3024;     // no such database file
constexpr int SyntaxError = 3075;      // malformed query text
constexpr int NoSuchTable = 3078;      // table or query missing
constexpr int NoSuchField = 3265;      // field name not in the collection
constexpr int NoCurrentRecord = 3021;  // move past BOF/EOF or deleted row
constexpr int RecordDeleted = 3167;    // the row read was deleted by another workstation
constexpr int NotUpdatable = 3027;     // recordset or database is read-only
constexpr int NoEditPending = 3020;    // Update without Edit or AddNew
constexpr int InUse = 3045;            // the file is open elsewhere
constexpr int Generic = 3000;          // anything else: the engine's own text
}  // namespace err

// A failure of the database engine: a number from err:: and a description in
// the message language (Italian, or English where the program speaks it).
class DbError : public std::runtime_error {
public:
    // One text for both languages (a name, or the engine's own words).
    DbError(int number, const QString& description) : DbError(number, description, description) {}
    DbError(int number, const QString& italian, const QString& english)
        : std::runtime_error(italian.toStdString()),
          number_(number),
          italian_(italian),
          english_(english) {}
    int number() const { return number_; }
    const QString& description() const;
    const QString& italian() const { return italian_; }
    const QString& english() const { return english_; }
    bool isLocked() const { return number_ == err::Locked; }

private:
    int number_;
    QString italian_;
    QString english_;
};

// The program's answer to "are messages in English?", asked each time a
// description is read; until the program gives one, they are Italian.
void setEnglishQuestion(bool (*english)());

}  // namespace data
