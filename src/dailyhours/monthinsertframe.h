#pragma once

// The fast month insert frame Inserim of the daily-hours register: one
// employee's hours and minutes for every day of a month, written in one go.

#include <QFrame>
#include <array>
#include <functional>

#include "dailyhours/monthinsert.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace data {
class Database;
}

namespace dailyhours {

class MonthInsertFrame : public QFrame {
    Q_OBJECT
public:
    // `database` gives the register's connection to the company database.
    MonthInsertFrame(std::function<data::Database&()> database, QWidget* parent = nullptr);

    // Fills the boxes from the selection bar (an empty month or year takes
    // the processing date's), empties the day boxes, lays the days out and
    // shows the frame.
    void open(const QString& employee, const QString& month, const QString& year);

    // "Conferma": the checks, then every day with hours written in one
    // transaction; the frame closes after a write.
    void SSCommand5_Click();
    // "Annulla": the frame closes; nothing is written or emptied.
    void SSCommand6_Click();
    // The surname search of FIRag.
    void SSCommand4_Click();

    // The boxes as typed.
    MonthInsertBoxes boxes() const;
    int dayCount() const { return layout_.dayCount; }

    QLineEdit* FICod = nullptr;
    QLineEdit* FIRag = nullptr;
    QPushButton* SSCommand4 = nullptr;
    QLineEdit* FIAnn = nullptr;
    QLineEdit* FIMes = nullptr;
    std::array<QLabel*, kDayBoxes> dayCaptions{};
    std::array<QLineEdit*, kDayBoxes> FHh{};
    std::array<QLineEdit*, kDayBoxes> FMm{};
    QLabel* Label14 = nullptr;
    QPushButton* SSCommand5 = nullptr;
    QPushButton* SSCommand6 = nullptr;

signals:
    // The frame closed: after a write (written true) or by "Annulla".
    void closed(bool written);

private:
    void lookUpEmployee();
    void yearChanged();
    void monthLeft();
    void layOutDays();
    void warn(const QString& message, QWidget* focus);

    std::function<data::Database&()> database_;
    DayLayout layout_;
    bool filling_ = false;  // the opening fills the boxes: no year check
};

}  // namespace dailyhours
