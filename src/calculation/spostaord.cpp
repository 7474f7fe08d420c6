/*
 * The move dialog's code: the constructor builds the three order boxes and the two buttons, puts
 * the password panel over them and fills the year from the processing date. Esegui_Click puts the
 * card's order, the typed order and the chosen lines into a MoveRequest and runs moveToOrder under
 * a wait cursor. A database error, or any result other than Moved, shows a message and leaves the
 * dialog open. A move rebuilds the card through refreshCard_, shows the result's message and
 * accepts. Every result is kept in last_ for lastMove(); Esci_Click only rejects.
 */
#include "calculation/spostaord.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

#include "calculation/pannellopassword.h"
#include "data/dberror.h"
#include "data/regional.h"
#include "framework/corvanem.h"
#include "framework/formarchivio.h"
#include "framework/keyfilters.h"
#include "framework/layout.h"
#include "framework/recordcommands.h"
#include "framework/waitcursor.h"
#include "platform/messages.h"

namespace calculation {

SpostaOrd::SpostaOrd(const QString& cardYear, const QString& cardNumber,
                     const QString& cardProgressive, std::vector<MoveLine> lines,
                     data::Database& company, std::function<void()> refreshCard, QWidget* parent)
    : QDialog(parent),
      cardYear_(cardYear),
      cardNumber_(cardNumber),
      cardProgressive_(cardProgressive),
      lines_(std::move(lines)),
      company_(company),
      refreshCard_(std::move(refreshCard)) {
    setObjectName(QStringLiteral("SpostaOrd"));
    setWindowTitle(QStringLiteral("Spostamento Ordine"));
    Label1 = new QLabel(QStringLiteral("Sposta su ordine"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Anno Ordine           Prog"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setMaxLength(2);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaxLength(5);
    Text3 = new QLineEdit(this);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setMaxLength(1);
    for (QLineEdit* b : {Text1, Text2, Text3}) framework::fitToLength(b);
    for (QLineEdit* b : {Text1, Text2, Text3})
        framework::applyKeyFilter(b, framework::KeyFilter::Digits);
    Esegui = framework::button(this, QStringLiteral("Esegui"), QStringLiteral("Esegui"));
    Esci = framework::button(this, QStringLiteral("Esci"), QStringLiteral("Esci"));

    auto* g = new QGridLayout(this);
    // The grid follows Label2's caption: year in column 0, number in column 1, progressive in
    // column 2.
    g->addWidget(Label1, 0, 0, 1, 3);
    g->addWidget(Label2, 1, 0, 1, 3);
    g->addWidget(Text2, 2, 0);
    g->addWidget(Text1, 2, 1);
    g->addWidget(Text3, 2, 2);
    // The stretching column 3 and row 3 keep the boxes at the top left and the button row below
    // them.
    g->setColumnStretch(3, 1);
    g->setRowStretch(3, 1);
    g->addLayout(framework::buttonRow({Esegui, Esci}), 4, 0, 1, 4);
    // The chain runs Esegui, number, Esci, year, progressive, so tabbing from the button reaches
    // the number box first.
    setTabOrder(Esegui, Text1);
    setTabOrder(Text1, Esci);
    setTabOrder(Esci, Text2);
    setTabOrder(Text2, Text3);

    // The panel is handed the dialog's widgets it stands over; unlocking puts the focus in the
    // number box, and a refused password closes the dialog as rejected.
    Frame1 = new PannelloPassword(this, {Label1, Label2, Text1, Text2, Text3, Esegui, Esci});
    connect(Frame1, &PannelloPassword::unlocked, this, [this] { Text1->setFocus(); });
    connect(Frame1, &PannelloPassword::refused, this, [this] { reject(); });
    connect(Esegui, &QPushButton::clicked, this, [this] { Esegui_Click(); });
    connect(Esci, &QPushButton::clicked, this, [this] { Esci_Click(); });

    // The processing date DataElab when it is valid, otherwise today.
    const QDate elab = framework::corvaneM().DataElab.isValid() ? framework::corvaneM().DataElab
                                                                : QDate::currentDate();
    // Only the last two characters of the date as formatShortDate writes it, which fits the
    // two-character box: a date written 31/01/2024 gives "24".
    Text2->setText(data::formatShortDate(elab).right(2));
    Text3->setText(QStringLiteral("0"));
    // Sizes are given in twips and turned into pixels with the dialog's own DPI on each axis.
    resize(framework::twipsToPixels(4830, logicalDpiX()),
           framework::twipsToPixels(2985, logicalDpiY()));
}

void SpostaOrd::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Keeps the password panel over the whole dialog at every size.
    Frame1->setGeometry(rect());
}

void SpostaOrd::Esci_Click() {
    reject();
}

void SpostaOrd::Esegui_Click() {
    const QString title = framework::corvaneM().TitoloMsg;
    MoveRequest request;
    request.oldYear = cardYear_;
    request.oldNumber = cardNumber_;
    request.oldProgressive = cardProgressive_;
    request.newNumber = Text1->text();
    request.newYear = Text2->text();
    request.newProgressive = Text3->text();
    // The lines are copied into each request, so the dialog still has them for another click.
    request.lines = lines_;
    try {
        // The wait cursor lives only inside the try block, so it is gone before any message box
        // shows.
        framework::WaitCursor wait;
        last_ = moveToOrder(company_, request);
    } catch (const data::DbError& error) {
        platform::tell(title, framework::errorText(error.number(), error.description()),
                       platform::Icon::Exclamation);
        return;
    }
    // Shows the progressive that the result carries, also when nothing moved, so another click
    // uses it.
    if (Text3->text() != last_.newProgressive) Text3->setText(last_.newProgressive);
    if (last_.status != MoveResult::Status::Moved) {
        platform::tell(title, last_.message, platform::Icon::Exclamation);
        return;
    }
    // The card is rebuilt before the message shows; an empty refreshCard_ is skipped.
    if (refreshCard_) refreshCard_();
    platform::tell(title, last_.message, platform::Icon::Exclamation);
    accept();
}

}  // namespace calculation
