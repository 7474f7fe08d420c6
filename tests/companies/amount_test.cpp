// The bank charges as the company data form shows and stores them.

#include "companies/amount.h"

#include <gtest/gtest.h>

namespace {

TEST(Amount, ShownInTheCompanysFormatOrRefused) {
    const struct {
        QString typed;
        const char* format;
        std::optional<QString> shown;
    } cases[] = {
        {"1234,5", "#,##0.00", "1.234,50"},
        {"1.234,50", "#,##0.00", "1.234,50"},  // a stored amount reads back the same
        {"1234567", "#,##0", "1.234.567"},
        {"1.234", "#,##0", "1.234"},  // a point groups thousands
        {"12,6", "#,##0", "13"},
        {"-5", "#,##0.00", "-5,00"},
        {"0", "#,##0", "0"},
        {"", "#,##0.00", ""},
        {"  ", "#,##0.00", ""},
        {"12,5", "", "12,5"},  // no format: as typed
        {"1+2", "#,##0", std::nullopt},
        {",", "#,##0", std::nullopt},
        {"abc", "#,##0", std::nullopt},
        {"nan", "#,##0.00", std::nullopt},
        {"inf", "#,##0.00", std::nullopt},
        {"-inf", "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(companies::amountText(c.typed, QString::fromLatin1(c.format)), c.shown)
            << c.typed.toStdString() << " " << c.format;
}

}  // namespace
