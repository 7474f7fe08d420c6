/*
 * Builds the side panel and keeps its three views in step: ten procedure buttons shown five at a
 * time, five accessory buttons fed by the work area's shortcut file, and two scroll buttons. The
 * group shown is shared state in corvaneM().PrimoTProc, which firstState, Procedure_Click and
 * showGroup set. TastiP loads the shortcut commands into comandi_ and the accessory buttons.
 * TAcc_Click passes a stored command through splitShortcut and starts it without a shell.
 * Procedure buttons only emit openRequested with their catalogue form.
 */
#include "shell/sidepanel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "framework/catalogue.h"
#include "framework/corvanem.h"
#include "platform/messages.h"
#include "platform/process.h"
#include "shell/runtimeerror.h"
#include "shell/settingsfiles.h"

namespace fs = std::filesystem;

namespace shell {

namespace {

// Positions in twips, as the panel was drawn; shown at 96 dots per inch.
constexpr int px(int twips) {
    // There are 1440 twips to an inch at 96 dots, so 15 twips make a pixel. For example, a height
    // of 735 becomes 49 px and the width of 1155 becomes 77 px.
    return twips / 15;
}
// These are the tops of the five slots. Both procedure groups and the accessory buttons share
// them.
constexpr int kPlaceTop[5] = {720, 1800, 2880, 3960, 4920};
constexpr int kPlaceHeight = 735;

// The picture of each procedure button; caption and window are the catalogue's.
constexpr QStyle::StandardPixmap kProcIcon[10] = {
    QStyle::SP_FileDialogDetailedView,
    QStyle::SP_FileDialogInfoView,
    QStyle::SP_BrowserReload,
    QStyle::SP_FileDialogContentsView,
    QStyle::SP_FileDialogListView,
    QStyle::SP_DirHomeIcon,
    QStyle::SP_FileIcon,
    QStyle::SP_DialogSaveButton,
    QStyle::SP_DirIcon,
    QStyle::SP_CustomBase,
};

}  // namespace

SidePanel::SidePanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Picture3"));
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(px(1155));
    // 5880 + 495 is the bottom edge of the scroll buttons, so the panel never gets shorter than
    // 6375 twips (425 px).
    setMinimumHeight(px(5880 + 495));

    accessori_ = new QPushButton(QStringLiteral("Accessori"), this);
    accessori_->setObjectName(QStringLiteral("Accessori"));
    accessori_->setGeometry(0, px(0), px(1095), px(255));
    procedure_ = new QPushButton(QStringLiteral("Procedure"), this);
    procedure_->setObjectName(QStringLiteral("Procedure"));
    procedure_->setGeometry(0, px(240), px(1095), px(255));
    connect(accessori_, &QPushButton::clicked, this, &SidePanel::Accessori_Click);
    connect(procedure_, &QPushButton::clicked, this, &SidePanel::Procedure_Click);

    auto makeButton = [this](const QString& name, const QString& caption,
                             QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(caption);
        // SP_CustomBase marks a button with no picture. Only button 10 uses it.
        if (icon != QStyle::SP_CustomBase) b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(24, 24));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        QFont f = b->font();
        f.setPointSizeF(f.pointSizeF() * 0.72);
        b->setFont(f);
        return b;
    };
    for (int n = 1; n <= 10; ++n) {
        const framework::Procedure* p = framework::procedureForButton(n);
        auto* b = makeButton(QStringLiteral("TProc%1").arg(n), p ? p->buttonCaption : QString(),
                             kProcIcon[n - 1]);
        // Buttons 6 to 10 reuse slots 1 to 5. For example, n = 7 takes slot 2, top 1800, which is
        // 120 px.
        const int place = n <= 5 ? n : n - 5;
        const int width = (n == 1 || n == 2 || n == 6) ? 975 : 1095;
        const int left = n == 10 ? 3360 : 0;
        b->setGeometry(px(left), px(kPlaceTop[place - 1]), px(width), px(kPlaceHeight));
        // The lambda captures n by value, so each button reports its own number.
        connect(b, &QToolButton::clicked, this, [this, n] { TProc_Click(n); });
        tproc_[n - 1] = b;
    }
    for (int n = 1; n <= 5; ++n) {
        auto* b = makeButton(QStringLiteral("TAcc%1").arg(n), QStringLiteral("Funzione %1").arg(n),
                             QStyle::SP_ComputerIcon);
        b->setGeometry(0, px(kPlaceTop[n - 1]), px(1095), px(kPlaceHeight));
        connect(b, &QToolButton::clicked, this, [this, n] { TAcc_Click(n); });
        tacc_[n - 1] = b;
    }
    su_ = new QToolButton(this);
    su_->setObjectName(QStringLiteral("Su"));
    su_->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    su_->setGeometry(px(360), px(5880), px(375), px(495));
    giu_ = new QToolButton(this);
    giu_->setObjectName(QStringLiteral("Giu"));
    giu_->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    // Su and Giu share one position. Every view change shows at most one of them.
    giu_->setGeometry(px(360), px(5880), px(375), px(495));
    connect(su_, &QToolButton::clicked, this, &SidePanel::Su_Click);
    connect(giu_, &QToolButton::clicked, this, &SidePanel::Giu_Click);

    firstState();
}

QString SidePanel::formOf(int n) {
    const framework::Procedure* p = framework::procedureForButton(n);
    return p ? p->form : QString();
}

void SidePanel::firstState() {
    giu_->setVisible(true);
    su_->setVisible(false);
    framework::corvaneM().PrimoTProc = 1;
    for (int n = 1; n <= 10; ++n) tproc_[n - 1]->setVisible(n <= 5);
    for (QToolButton* b : tacc_) b->setVisible(false);
}

void SidePanel::showGroup(int primo) {
    int& primoTProc = framework::corvaneM().PrimoTProc;
    // First the group now shown is hidden, capped at button 10. Then the five from primo are
    // shown. Callers pass only 1 or 6, so primo + 4 never passes 10.
    for (int n = primoTProc; n <= primoTProc + 4 && n <= 10; ++n) tproc_[n - 1]->setVisible(false);
    primoTProc = primo;
    for (int n = primo; n <= primo + 4; ++n) tproc_[n - 1]->setVisible(true);
}

void SidePanel::Giu_Click() {
    showGroup(6);
    giu_->setVisible(false);
    su_->setVisible(true);
}

void SidePanel::Su_Click() {
    showGroup(1);
    su_->setVisible(false);
    giu_->setVisible(true);
}

// With both scroll buttons hidden, mousePressEvent treats the panel as being in the accessory
// view.
void SidePanel::Accessori_Click() {
    giu_->setVisible(false);
    su_->setVisible(false);
    for (QToolButton* b : tproc_) b->setVisible(false);
    TastiP();
}

// This resets the same state as firstState: first group, scroll-down button, accessory buttons
// hidden.
void SidePanel::Procedure_Click() {
    giu_->setVisible(true);
    su_->setVisible(false);
    framework::corvaneM().PrimoTProc = 1;
    for (int n = 1; n <= 10; ++n) tproc_[n - 1]->setVisible(n <= 5);
    for (QToolButton* b : tacc_) b->setVisible(false);
}

void SidePanel::TastiP() {
    auto& m = framework::corvaneM();
    const ShortcutRead read = readShortcuts(m.DirLavoro);
    // On any failure every stored command is cleared, so a later TAcc_Click finds nothing to run.
    // The message gives the error number, the file's path and the error's description.
    if (read.status != platform::ReadStatus::Ok) {
        // The buttons stay hidden; the program goes on.
        const RunError e = RunError::of(read.errorNumber);
        platform::tell(m.TitoloMsg, QStringLiteral("Errore #") + QString::number(e.number) +
                                        QStringLiteral(" verificato su ") +
                                        qpath(m.DirLavoro / "Tasti.set") + QStringLiteral(" ") +
                                        e.description);
        for (int n = 1; n <= 5; ++n) {
            comandi_[n - 1].clear();
            tacc_[n - 1]->setVisible(false);
            tacc_[n - 1]->setEnabled(false);
        }
        return;
    }
    for (int n = 1; n <= 5; ++n) {
        QToolButton* b = tacc_[n - 1];
        comandi_[n - 1] = read.commands[n - 1];
        // An empty field hides and disables its button, which leaves a gap in its slot.
        if (comandi_[n - 1].isEmpty()) {
            b->setText(QString());
            b->setVisible(false);
            b->setEnabled(false);
        } else {
            // The caption shows only the tail of the command. The tooltip keeps it whole.
            b->setText(shortcutCaption(comandi_[n - 1]));
            b->setToolTip(comandi_[n - 1]);
            b->setVisible(true);
            b->setEnabled(true);
        }
    }
}

void SidePanel::TProc_Click(int n) {
    const QString form = formOf(n);
    // Buttons with no catalogue form, such as button 10, emit nothing.
    if (!form.isEmpty()) emit openRequested(form);
}

void SidePanel::TAcc_Click(int n) {
    const QString& command = comandi_[n - 1];
    if (command.isEmpty()) return;
    const ShortcutCommand c = splitShortcut(command, framework::corvaneM().DirProgramma);
    // A command with no usable program and a program that fails to start both get the same single
    // message.
    if (c.program.isEmpty() ||
        !platform::startProgram(fs::path(c.program.toStdString()), c.arguments)) {
        platform::tell(framework::corvaneM().TitoloMsg,
                       QStringLiteral("Collegamento a programma esterno non corretto"));
    }
}

void SidePanel::setProcedureAvailable(int n, bool available) {
    tproc_[n - 1]->setEnabled(available);
}

void SidePanel::mousePressEvent(QMouseEvent* event) {
    // A right press on the background of the accessory view reloads it.
    if (event->button() == Qt::RightButton && !su_->isVisible() && !giu_->isVisible()) TastiP();
    QFrame::mousePressEvent(event);
}

ShortcutCommand splitShortcut(const QString& command, const fs::path& programArea) {
    ShortcutCommand c;
    // splitCommand follows quoting, so a quoted program path with spaces stays one token. The
    // first token is the program and the rest are its arguments.
    QStringList parts = QProcess::splitCommand(command);
    if (parts.isEmpty()) return c;
    QString program = parts.takeFirst();
    if (!fs::path(program.toStdString()).is_absolute()) {
        // Never the search path: a plain name is a program of the program area.
        if (programArea.empty() || !programArea.is_absolute()) return c;
        const fs::path inArea = platform::programPath(programArea, program);
        if (inArea.empty()) return c;
        program = QString::fromStdString(inArea.string());
    }
    c.program = program;
    c.arguments = parts;
    return c;
}

QString shortcutCaption(const QString& command) {
    // For example, "  C:\Tools\calc.exe " gives "s\calc.exe". A command shorter than ten
    // characters is shown whole.
    return command.trimmed().right(10);
}

}  // namespace shell
