/*
 * Drives the causali form through a test environment that records its messages. On an empty
 * archive the form opens in edit state on a new record, and Aggiorna saves what the boxes hold.
 * The test then checks the refused codes, the rows actually stored and the grid built by
 * Ordinamento.
 */
#include "masterdata/frmcausali.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "common/forms/formtestenvironment.h"
#include "data/database.h"

namespace {

using masterdata::FrmCausali;

class FrmCausaliTest : public ::testing::Test {
protected:
    testing_support::FormTestEnvironment env;
};

TEST_F(FrmCausaliTest, AnEmptyArchiveOpensOnANewReasonAndARepeatedCodeIsRefused) {
    data::Database company(env.makeCompanyDatabase());
    auto form = env.open<FrmCausali>();
    EXPECT_EQ(env.messages.texts(), QStringList{"Archivio vuoto. Inserire i dati"});
    EXPECT_TRUE(form->inEditState());

    // Returns the last recorded message, or an empty string when there is none, so "" means the
    // save went through without complaint.
    auto save = [&](const QString& code, const QString& description) {
        form->FCod->setText(code);
        form->FDes->setText(description);
        form->Aggiorna();
        return env.messages.empty() ? QString() : env.messages.last().text;
    };
    env.messages.clear();
    EXPECT_EQ(save("5", "Entrata"), "");
    EXPECT_FALSE(form->inEditState());
    form->Inserisci();
    EXPECT_EQ(save("2", ""), "");  // the description may be empty

    // Each attempt starts with Inserisci and ends with StopOp, so a refused record does not leave
    // the form in edit state for the next one. A duplicate "5", an empty code and a non-numeric
    // "7x" are all refused.
    for (const auto& [code, message] :
         {std::pair{"5", "Attenzione: posizione occupata - codice gia' utilizzato"},
          {"", "Codice non valido"},
          {"7x", "Codice non valido"}}) {
        env.messages.clear();
        form->Inserisci();
        EXPECT_EQ(save(code, "Altra"), message) << code;
        form->StopOp();
    }
    // Only the two accepted reasons reach the table; ifnull turns the empty description of code 2
    // into "" so the row still joins.
    EXPECT_EQ(company
                  .scalar("SELECT group_concat(Codice || ':' || Descrizione) FROM "
                          "(SELECT Codice, ifnull(Descrizione, '') AS Descrizione FROM "
                          "Causali ORDER BY Codice)")
                  .toString(),
              "2:,5:Entrata");

    // The grid lists the reasons by code.
    form->Ordinamento();
    // After Ordinamento the grid holds both rows sorted by code, so 2 comes first.
    EXPECT_EQ(form->Tabe->model()->rowCount(), 2);
    EXPECT_EQ(form->Tabe->model()->index(0, 0).data().toInt(), 2);
    EXPECT_EQ(form->Tabe->model()->headerData(2, Qt::Horizontal).toString(), "Cod. imput.");
    testing_support::FormTestEnvironment::saveScreenshot(*form, "frmcausali.png");
    form->Inserisci();
    testing_support::FormTestEnvironment::saveScreenshot(*form, "frmcausali_panel.png");
    form->StopOp();
}

}  // namespace
