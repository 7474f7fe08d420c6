#include "framework/formarchivio.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <algorithm>
#include <cmath>

#include "framework/corvanem.h"
#include "framework/formhooks.h"
#include "framework/recordcommands.h"
#include "framework/texts.h"
#include "platform/messages.h"

namespace framework {

FormArchivio::FormArchivio(const QString& formName, const QString& procedura, QWidget* parent)
    : QWidget(parent), procedura_(procedura) {
    setObjectName(formName);
}

FormArchivio::~FormArchivio() = default;

void FormArchivio::Controlli() {
    corvaneM().ErrOp = 0;
}

void FormArchivio::GesProg() {
    auto& m = corvaneM();
    platform::tell(m.TitoloMsg, testi::PosizioneOccupata, platform::Icon::Exclamation);
    m.ErrOp = 1;
}

void FormArchivio::Definizioni() {
    auto& m = corvaneM();
    m.FormAttiva = this;
    TPag = std::max<int>(1, static_cast<int>(Pagina.size()));
    m.ProcCorrente = procedura_;
    m.TitoloMsg = m.ProcCorrente;
}

void FormArchivio::Form_Load() {
    if (loaded_) return;
    loaded_ = true;
    for (data::DataControl* control : Data1) {
        if (!control->recordSource().isEmpty()) underPolicy(*this, [&] { control->refresh(); });
    }
    Definizioni();
    CaricaForm(*this);
    const auto& m = corvaneM();
    bool okH = false, okW = false;
    const double h = m.AltezzaForm.toDouble(&okH);
    const double w = m.LarghezzaForm.toDouble(&okW);
    if (okH && okW && h > 0 && w > 0)
        resizeTwips(static_cast<int>(std::lround(h)), static_cast<int>(std::lround(w)));
    Ordinamento();
}

void FormArchivio::Form_Activate() {
    if (unloaded_) return;
    if (accessDenied_) {
        closeWindow();
        return;
    }
    CommandSurface& surface = commandSurface();
    surface.setWaitCursor(true);
    corvaneM().ErrOp = 0;
    Definizioni();
    AttivaForm(*this);
    afterActivation();
    surface.setWaitCursor(false);
    if (firstField_ && firstField_->isEnabled()) firstField_->setFocus();
}

void FormArchivio::Form_Deactivate() {
    if (unloaded_) return;
    DisattivaForm(*this);
}

void FormArchivio::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    RilasciaForm(*this);
    for (data::DataControl* control : Data1) control->close();
}

void FormArchivio::closeEvent(QCloseEvent* event) {
    if (!unloaded_) Form_Unload();
    QWidget::closeEvent(event);
}

data::DataControl* FormArchivio::addDataControl(const std::filesystem::path& database,
                                                const QString& recordSource) {
    auto* control = new data::DataControl(this);
    control->setObjectName(QStringLiteral("Data1_%1").arg(Data1.size()));
    control->setDatabaseName(database);
    control->setRecordSource(recordSource);
    Data1.push_back(control);
    return control;
}

data::DataControl* FormArchivio::workingControl() const {
    if (Arc < 0 || Arc >= static_cast<int>(Data1.size())) return nullptr;
    return Data1[static_cast<size_t>(Arc)];
}

data::Recordset* FormArchivio::workingRecordset() const {
    data::DataControl* control = workingControl();
    return control ? control->recordset() : nullptr;
}

QMdiSubWindow* FormArchivio::subWindow() const {
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

QWidget* FormArchivio::windowFrame() {
    if (QMdiSubWindow* sub = subWindow()) return sub;
    return this;
}

int FormArchivio::windowStateCode() {
    const Qt::WindowStates state = windowFrame()->windowState();
    if (state & Qt::WindowMinimized) return 1;
    if (state & Qt::WindowMaximized) return 2;
    return 0;
}

void FormArchivio::setWindowStateCode(int code) {
    QWidget* frame = windowFrame();
    Qt::WindowStates state = frame->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (code == 1) state |= Qt::WindowMinimized;
    if (code == 2) state |= Qt::WindowMaximized;
    frame->setWindowState(state);
}

int FormArchivio::heightTwips() {
    QWidget* frame = windowFrame();
    return pixelsToTwips(frame->height(), frame->logicalDpiY());
}

int FormArchivio::widthTwips() {
    QWidget* frame = windowFrame();
    return pixelsToTwips(frame->width(), frame->logicalDpiX());
}

void FormArchivio::resizeTwips(int heightTwips, int widthTwips) {
    QWidget* frame = windowFrame();
    // A minimised or maximised window keeps its state; the size is its
    // normal size.
    if (windowStateCode() != 0) return;
    frame->resize(twipsToPixels(widthTwips, frame->logicalDpiX()),
                  twipsToPixels(heightTwips, frame->logicalDpiY()));
}

void FormArchivio::closeWindow() {
    if (QMdiSubWindow* sub = subWindow()) {
        // The sub-window may be in the middle of its own activation.
        QMetaObject::invokeMethod(sub, &QMdiSubWindow::close, Qt::QueuedConnection);
    } else {
        close();
    }
}

int twipsToPixels(int twips, int dpi) {
    if (dpi <= 0) dpi = 96;
    return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / 1440.0));
}

int pixelsToTwips(int pixels, int dpi) {
    if (dpi <= 0) dpi = 96;
    return static_cast<int>(std::lround(static_cast<double>(pixels) * 1440.0 / dpi));
}

}  // namespace framework
