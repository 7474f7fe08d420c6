#pragma once

// The holiday calendar frmcalendario ("Calendario"): one month of the
// company's Calendario as a grid of day cells, Sunday first. A double click
// on a day makes a working day a holiday (red) or a holiday a working day
// (black). The window has no record commands, no grid view and no report.

#include <QDate>
#include <array>

#include "framework/formarchivio.h"
#include "masterdata/holidaycalendar.h"

class QComboBox;
class QLabel;

namespace masterdata {

class FrmCalendario : public framework::FormArchivio {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("frmcalendario");

    explicit FrmCalendario(QWidget* parent = nullptr);

    // The window as designed, in twips (its frame included).
    static constexpr int DesignHeight = 7140;
    static constexpr int DesignWidth = 5655;

    // Draws the month chosen in the two lists.
    void Calend();
    // A double click on a day cell (0 to 41): the day switches between
    // working day and holiday; an empty cell does nothing.
    void Label2_DblClick(int index);

    // The first day of the month shown.
    const QDate& firstDay() const { return firstDay_; }
    // Whether a cell shows a holiday (its number is red).
    bool isRed(int index) const;

    QComboBox* Combo1 = nullptr;  // the months
    QComboBox* Combo2 = nullptr;  // the years
    QLabel* Label1 = nullptr;
    std::array<QLabel*, 7> Label3{};                  // weekday letters
    std::array<QLabel*, MonthGrid::kCells> Label2{};  // day cells

protected:
    void afterLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintCell(int index, bool holiday);

    QDate firstDay_;
    MonthGrid grid_;
    std::array<bool, MonthGrid::kCells> red_{};
    bool filling_ = false;
};

}  // namespace masterdata
