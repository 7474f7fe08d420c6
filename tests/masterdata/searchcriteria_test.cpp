#include "masterdata/searchcriteria.h"

#include <gtest/gtest.h>

#include "masterfixture.h"

namespace {

using namespace masterdata;

class SearchCriteriaTest : public mdtest::MasterFixture {
protected:
    SearchCriteriaTest() {
        employee(1, "Rossi", "A1", 100);
        employee(2, "Rossini", "B2", 101);
        employee(3, "D'Amico", "A1", 102);
        employee(4, "rossetti", "A1", 5);
        employee(5, "Bianchi", "a1", 5);
        employee(7, "R*oss", "C3");
        schedule(1, "Normale");
        schedule(2, "Notte");
        schedule(12, "Turno A");
        schedule(3, "Turno'B");
    }

    // The keys of the rows a criterion selects, in key order; "none" when
    // there is no criterion.
    QString rows(const std::optional<Criterion>& c, const QString& table, const QString& key) {
        if (!c) return "none";
        return column(company(),
                      QString("SELECT %1 FROM %2 WHERE %3 ORDER BY %1").arg(key, table, c->where),
                      c->params)
            .join(',');
    }
};

TEST_F(SearchCriteriaTest, EmployeeBoxesSelectTheirRows) {
    const struct {
        EmployeeSearch boxes;
        const char* rows;
    } cases[] = {
        {{"3"}, "3"},
        {{"003"}, "3"},
        {{" 3 "}, "3"},
        {{"3", "Bianchi", "B2", "101"}, "3"},  // the number alone decides
        {{"9"}, ""},
        {{"abc"}, ""},
        {{"1.5"}, ""},
        {{"3'"}, ""},
        {{"", "Ros"}, "1,2,4"},  // by prefix, without regard to case
        {{"", "D'A"}, "3"},      // an apostrophe is an ordinary character
        {{"", "R*"}, "7"},       // so is a wildcard
        {{"", "ros", "A1"}, "1,4"},
        {{"", "", "a1"}, "1,3,4,5"},
        {{"", "", "A1", "5"}, "4,5"},
        {{"", "", "", "5"}, "4,5"},
        {{"", "", "", "x"}, ""},
        {{"", "Rossi ", ""}, ""},  // typed blanks belong to the prefix
        {{" ", " ", " ", " "}, "none"},
        {{}, "none"},
    };
    for (const auto& c : cases) {
        const auto criterion = employeeCriterion(c.boxes);
        EXPECT_EQ(rows(criterion, "Dipendenti", "NumOrdine"), c.rows)
            << c.boxes.number.toStdString() << "|" << c.boxes.surname.toStdString() << "|"
            << c.boxes.department.toStdString() << "|" << c.boxes.personnel.toStdString();
        if (criterion) {
            EXPECT_EQ(criterion->kind == Criterion::Kind::Key, !c.boxes.number.trimmed().isEmpty());
        }
    }
}

TEST_F(SearchCriteriaTest, ScheduleBoxesSelectTheirRows) {
    const struct {
        ScheduleSearch boxes;
        const char* rows;
    } cases[] = {
        {{"12"}, "12"},
        {{"012"}, "12"},
        {{"12xy"}, "12"},  // the number the text
                           // begins with
        {{"1.5"}, ""},     // a fraction is no schedule's code
        {{"abc"}, ""},
        {{"2", "Turno"}, "2"},  // the code alone decides
        {{"", "tur"}, "3,12"},
        {{"", "Turno'"}, "3"},
        {{"", "No"}, "1,2"},
        {{"", "x"}, ""},
        {{" ", " "}, "none"},
        {{}, "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rows(scheduleCriterion(c.boxes), "Orari", "CodOr"), c.rows)
            << c.boxes.code.toStdString() << "|" << c.boxes.description.toStdString();
}

}  // namespace
