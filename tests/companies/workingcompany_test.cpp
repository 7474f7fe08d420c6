// Choosing the working company: the rule, and the choice applied to the
// settings file and the shared variables.

#include "companies/workingcompany.h"

#include <gtest/gtest.h>

#include "common/temparea.h"
#include "framework/corvanem.h"

namespace {

using companies::Choice;
using framework::CompanyRow;
using framework::DefaultsRead;
using framework::InstallDefaults;
using framework::WorkspaceRead;
using framework::WorkspaceSettings;
using platform::ReadStatus;
using testing_support::readFile;
using testing_support::TempArea;

// Every field starts as "wN" (N is 1-based), so any field the rule rewrites stands apart from the
// values it was read with.
WorkspaceSettings asRead() {
    QStringList f;
    for (int i = 1; i <= WorkspaceSettings::FieldCount; ++i) f << QStringLiteral("w%1").arg(i);
    f[1] = QStringLiteral("1");  // English messages
    return WorkspaceSettings::fromFields(f);
}

// Every defaults field is "oN", so a copied value shows which defaults field it came from: "o6" is
// field 6.
InstallDefaults defaults() {
    QStringList f;
    for (int i = 1; i <= InstallDefaults::FieldCount; ++i) f << QStringLiteral("o%1").arg(i);
    return InstallDefaults::fromFields(f);
}

// One case of the choice rule. It gives the optional register row, how the workspace and defaults
// files read, and the expected outcome and message.
struct RuleCase {
    const char* name;
    std::optional<CompanyRow> row;
    ReadStatus workspace, defaults;
    Choice outcome;
    QString message;
    // Fields 4, 5, 6, 8 and 9 when chosen.
    QStringList changed;
};

// The run's listing shows a case by its name, not as its raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

class WorkingCompanyRule : public ::testing::TestWithParam<RuleCase> {};

// Only a Chosen outcome carries settings, so the field checks run just for those cases.
TEST_P(WorkingCompanyRule, GivesTheRecordToWriteOrWhyNot) {
    const RuleCase& c = GetParam();
    const companies::ChoiceResult r = companies::chooseCompany(
        c.row, WorkspaceRead{c.workspace, asRead()}, DefaultsRead{c.defaults, defaults()});
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.message, c.message);
    if (c.outcome != Choice::Chosen) return;
    const QStringList written = r.settings.fields();
    QStringList expected = asRead().fields();
    // The indexes are 0-based, so expected[3] is field 4, and so on through expected[8], which is
    // field 9.
    expected[3] = c.changed[0];
    expected[4] = c.changed[1];
    expected[5] = c.changed[2];
    expected[7] = c.changed[3];
    expected[8] = c.changed[4];
    // Workspace fields 10 to 16 take defaults fields 7 to 13. For example, i = 9 gives "o7" and i
    // = 15 gives "o13".
    for (int i = 9; i <= 15; ++i) expected[i] = QStringLiteral("o%1").arg(i - 2);  // fields 7 to 13
    EXPECT_EQ(written, expected);
}

// The message prefix when the defaults file is missing.
const QString kErrore53 = QStringLiteral("Errore # 53 verificato: ");

// Across the cases, the directory and name are copied, and "E" is written only for a euro company.
// A company with decimals gets defaults field 6 and flag "1"; one without gets field 5 and "0".
// Each case's name becomes the test's suffix.
INSTANTIATE_TEST_SUITE_P(Cases, WorkingCompanyRule,
                         ::testing::Values(RuleCase{"EmptyRegister",
                                                    std::nullopt,
                                                    ReadStatus::Ok,
                                                    ReadStatus::Ok,
                                                    Choice::NoCompany,
                                                    "Non ci sono ditte da selezionare",
                                                    {}},
                                           RuleCase{"NoDirectory",
                                                    CompanyRow{"Alfa", "", true, true},
                                                    ReadStatus::Ok,
                                                    ReadStatus::Ok,
                                                    Choice::NoDirectory,
                                                    "Directory errata",
                                                    {}},
                                           RuleCase{"EuroWithDecimals",
                                                    CompanyRow{"Alfa", "/dati/Alfa", true, true},
                                                    ReadStatus::Ok,
                                                    ReadStatus::Ok,
                                                    Choice::Chosen,
                                                    "",
                                                    {"/dati/Alfa", "E", "Alfa", "o6", "1"}},
                                           RuleCase{
                                               "LireWithoutDecimals",
                                               CompanyRow{"Beta, Gamma", "/dati/B", false, false},
                                               ReadStatus::Ok,
                                               ReadStatus::Ok,
                                               Choice::Chosen,
                                               "",
                                               {"/dati/B", "", "Beta, Gamma", "o5", "0"}},
                                           RuleCase{"EuroWithoutDecimals",
                                                    CompanyRow{"D", "/d", true, false},
                                                    ReadStatus::Ok,
                                                    ReadStatus::Ok,
                                                    Choice::Chosen,
                                                    "",
                                                    {"/d", "E", "D", "o5", "0"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// If either file cannot be read, the outcome is NotReadable. A short workspace gives error 62, and
// a missing defaults file gives error 53.
TEST(WorkingCompanyRuleFiles, AMissingOrShortFileChangesNothing) {
    const CompanyRow row{"Alfa", "/dati/Alfa", true, true};
    const auto shortWorkspace = companies::chooseCompany(
        row, WorkspaceRead{ReadStatus::PastEnd, {}}, DefaultsRead{ReadStatus::Ok, defaults()});
    EXPECT_EQ(shortWorkspace.outcome, Choice::NotReadable);
    EXPECT_TRUE(shortWorkspace.message.startsWith(QLatin1String("Errore # 62 verificato: ")));
    const auto noDefaults = companies::chooseCompany(row, WorkspaceRead{ReadStatus::Ok, asRead()},
                                                     DefaultsRead{ReadStatus::FileMissing, {}});
    EXPECT_EQ(noDefaults.outcome, Choice::NotReadable);
    EXPECT_TRUE(noDefaults.message.startsWith(kErrore53));
}

// The shared variables are reset before and after each test so that no values carry over between
// tests. The workspace starts with no company directory and euro currency.
class MakeWorkingCompany : public ::testing::Test {
protected:
    MakeWorkingCompany() {
        framework::resetCorvaneM();
        auto& m = framework::corvaneM();
        m.DirAvvio = area_.startup();
        m.DirDati = area_.dataArea();
        WorkspaceSettings s = asRead();
        s.dirDitta = QString();
        s.valuta = QStringLiteral("E");
        EXPECT_TRUE(framework::writeWorkspace(area_.startup(), s));
        EXPECT_TRUE(framework::writeDefaults(area_.dataArea() / "Opzioni.dat", defaults()));
    }
    ~MakeWorkingCompany() override { framework::resetCorvaneM(); }
    TempArea area_;
};

TEST_F(MakeWorkingCompany, WritesTheSettingsAndSetsTheSharedVariables) {
    // The row is in lire with decimals.
    const CompanyRow row{"Neri S.r.l.", TempArea::q(area_.company()), false, true};
    ASSERT_EQ(companies::makeWorkingCompany(row).outcome, Choice::Chosen);
    const auto& m = framework::corvaneM();
    EXPECT_EQ(m.DirDitta, area_.company());
    EXPECT_EQ(m.NomeDitta, "Neri S.r.l.");
    // A company not in euro gets InLire -1.
    EXPECT_EQ(m.InLire, -1);
    EXPECT_EQ(m.FormatoImporti, "o6");
    EXPECT_EQ(m.FlagDecimali, "1");
    // CodMaxLen takes defaults field 13.
    EXPECT_EQ(m.CodMaxLen, "o13");

    const WorkspaceRead back = framework::readWorkspace(area_.startup());
    ASSERT_EQ(back.status, ReadStatus::Ok);
    EXPECT_EQ(back.settings.nomeDitta, "Neri S.r.l.");
    // The currency is written empty for a lire company, while the language keeps the "1" it was
    // read with.
    EXPECT_EQ(back.settings.valuta, "");
    EXPECT_EQ(back.settings.lingua, "1");

    // The same company again writes the same file.
    const QByteArray once = readFile(framework::workspaceFile(area_.startup()));
    ASSERT_EQ(companies::makeWorkingCompany(row).outcome, Choice::Chosen);
    EXPECT_EQ(readFile(framework::workspaceFile(area_.startup())), once);
}

TEST_F(MakeWorkingCompany, WithoutTheDefaultsFileNeitherTheFileNorTheVariablesChange) {
    // With the defaults file gone, the shared variables and the workspace file must keep their
    // earlier values.
    std::filesystem::remove(area_.dataArea() / "Opzioni.dat");
    const QByteArray before = readFile(framework::workspaceFile(area_.startup()));
    framework::corvaneM().NomeDitta = QStringLiteral("Prima");
    const companies::ChoiceResult r = companies::makeWorkingCompany(
        CompanyRow{"Dopo", TempArea::q(area_.company()), true, false});
    EXPECT_EQ(r.outcome, Choice::NotReadable);
    EXPECT_EQ(framework::corvaneM().NomeDitta, "Prima");
    EXPECT_EQ(readFile(framework::workspaceFile(area_.startup())), before);
}

}  // namespace
