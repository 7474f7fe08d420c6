#include "recording/ricordini.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "ordersfixture.h"

using namespace recording;

namespace {
class RicordiniTest : public rectest::OrdersFixture {};
}  // namespace

// The dialog as a user drives it: a criteria search in find mode, "Trova
// succ." to its end, then a new opening that goes on with the old criterion,
// and an exclusive selection.
TEST_F(RicordiniTest, FindsAndNarrowsTheOrderRegister) {
    auto dialog = std::make_unique<Ricordini>(link);
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Ricerca ordini"));
    EXPECT_TRUE(dialog->SSEsegui->isDefault());
    EXPECT_TRUE(dialog->FRAnno->hasFocus() || !dialog->isActiveWindow());

    dialog->FRChi->setChecked(true);
    dialog->SSEsegui->click();
    EXPECT_EQ(current(), QStringLiteral("2/0"));
    EXPECT_TRUE(dialog->SSCommand1->isDefault());
    EXPECT_FALSE(dialog->SSEsegui->isDefault());

    // Closed and opened again: empty boxes, "Trova" the default, and "Trova
    // succ." goes on with the old criterion.
    dialog->SSAnnulla->click();
    EXPECT_FALSE(dialog->isVisible());
    dialog = std::make_unique<Ricordini>(link);
    dialog->show();
    EXPECT_FALSE(dialog->FRChi->isChecked());
    EXPECT_TRUE(dialog->SSEsegui->isDefault());
    dialog->SSCommand1->click();
    EXPECT_EQ(current(), QStringLiteral("123/0"));
    dialog->SSCommand1->click();
    EXPECT_EQ(messages.texts(), QStringList{"Nessun altro ordine corrisponde alla selezione"});
    EXPECT_TRUE(dialog->SSEsegui->isDefault());

    // An exclusive selection by key; typed text passes the key filters.
    messages.clear();
    dialog->FRAnno->setText(QStringLiteral("05"));
    dialog->FRNum->setText(QStringLiteral("123"));
    dialog->FRProg->setText(QStringLiteral("1"));
    dialog->FEsc->setChecked(true);
    dialog->SSEsegui->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(control.recordset()->recordCount(), 1);
    EXPECT_EQ(
        base.text,
        QStringLiteral("Select * from Ordini Where Numero = 123 And Anno = 5 And Progressivo = 1"));
    EXPECT_EQ(current(), QStringLiteral("123/1"));

    dialog->grab().save(QString::fromStdString((area().root() / "ricordini.png").string()));
    if (const char* shot = std::getenv("DORVI_SCREENSHOTS"))
        dialog->grab().save(QString::fromUtf8(shot) + QStringLiteral("/ricordini.png"));
}
