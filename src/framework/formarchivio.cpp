#include "framework/formarchivio.h"

#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

#include "framework/caption.h"
#include "framework/corvanem.h"
#include "framework/fieldwidgets.h"
#include "framework/formhooks.h"
#include "framework/recordcommands.h"
#include "framework/texts.h"
#include "framework/waitcursor.h"
#include "framework/windowscroll.h"
#include "platform/messages.h"

namespace framework {

namespace {

constexpr double DesignPointSize = 8.25;

const Procedure& knownEntry(const QString& formName) {
    const Procedure* entry = procedureForForm(formName);
    if (!entry) qFatal("form %s is not in the catalogue", qPrintable(formName));
    return *entry;
}

}  // namespace

FormArchivio::FormArchivio(const QString& formName, QWidget* parent)
    : FormArchivio(knownEntry(formName), parent) {}

FormArchivio::FormArchivio(const Procedure& entry, QWidget* parent)
    : QWidget(parent), entry_(entry) {
    installFieldWidgets();
    // The windows are designed in 8.25-point type: their texts at that size
    // fit the designed places.
    QFont type = font();
    type.setPointSizeF(DesignPointSize);
    setFont(type);
    setObjectName(entry.form);
    setWindowTitle(entry.caption);
    applyCatalogue(*this, entry);
}

namespace {

// Swallows the focus changes of a window that is unloading: the focus
// leaving (or entering) one of its boxes reaches neither the box's own
// handling nor the rules installed on it.
class FocusMute : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::FocusOut || event->type() == QEvent::FocusIn;
    }
};

}  // namespace

FormArchivio::~FormArchivio() {
    // Destroyed without being closed: its boxes lose the focus as they go.
    muteFocusRules();
}

void FormArchivio::muteFocusRules() {
    if (focusMuted_) return;
    focusMuted_ = true;
    // Installed last, so asked first.
    auto* mute = new FocusMute(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(mute);
}

void FormArchivio::Controlli() {
    corvaneM().ErrOp = 0;
}

void FormArchivio::GesProg() {
    auto& m = corvaneM();
    platform::tell(m.TitoloMsg, texts::PosizioneOccupata, platform::Icon::Exclamation);
    m.ErrOp = 1;
}

void FormArchivio::Definizioni() {
    auto& m = corvaneM();
    m.FormAttiva = this;
    TPag = std::max<int>(1, static_cast<int>(Pagina.size()));
    m.ProcCorrente = entry_.procedure;
    m.TitoloMsg = m.ProcCorrente;
}

void FormArchivio::Form_Load() {
    if (loaded_) return;
    loaded_ = true;
    // The databases as the folders of the run stand now.
    for (const Declared& d : declared_) {
        d.control->setDatabaseName(d.database.resolve());
        d.control->setSharing(d.database.area == Area::WorkArea ? data::Sharing::Scratch
                                                                : data::Sharing::Shared);
    }
    beforeLoad();
    Definizioni();
    // The window as designed: what a first opening keeps, and what stays
    // unless the settings file keeps another size.
    if (!designTwips_.isEmpty()) resizeTwips(designTwips_.height(), designTwips_.width());
    measureLeast();
    CaricaForm(*this);
    // The margins as designed, before the kept size can change the window.
    measureMargins();
    const auto& m = corvaneM();
    bool okH = false, okW = false;
    const double h = m.AltezzaForm.toDouble(&okH);
    const double w = m.LarghezzaForm.toDouble(&okW);
    // A kept size that is no size leaves the window's own; a side too short
    // for the caption or the first row is the designed one; a larger one
    // than the screen is cut to the screen.
    if (okH && okW && std::isfinite(h) && std::isfinite(w) && h >= 1 && w >= 1) {
        QWidget* frame = windowFrame();
        const QSize screen =
            frame->screen() ? frame->screen()->availableGeometry().size() : QSize(1024, 768);
        const double maxH = pixelsToTwips(screen.height(), frame->logicalDpiY());
        const double maxW = pixelsToTwips(screen.width(), frame->logicalDpiX());
        const QSize kept = sizeToKeep(QSize(static_cast<int>(std::lround(std::min(w, maxW))),
                                            static_cast<int>(std::lround(std::min(h, maxH)))));
        resizeTwips(kept.height(), kept.width());
    }
    // Its caption whole at the width it opens with.
    if (QMdiSubWindow* sub = subWindow()) fitCaption(*sub);
    Form_Resize();
    // A window on the working company's files, with none chosen yet, says
    // so and closes as it is activated, as a denied one does.
    if (!accessDenied_ && entry_.onCompany && m.DirDitta.empty()) {
        platform::tell(entry_.procedure, localized(texts::NessunaDitta, texts::NoWorkingCompany),
                       platform::Icon::Exclamation);
        accessDenied_ = true;
    }
    if (!accessDenied_) openDataControls();
    // A window that closes as it is activated (denied to the user, or its
    // databases cannot be opened) reads nothing more.
    if (accessDenied_) return;
    afterLoad();
    Ordinamento();
}

void FormArchivio::openDataControls() {
    // A database that cannot be opened (its file gone, damaged, another
    // workstation holding it) is told as a warning and the
    // window closes as it is activated, as a denied one does: the program
    // goes on.
    try {
        for (data::DataControl* control : Data1) {
            if (control->recordSource().isEmpty()) continue;
            const auto it = std::find_if(declared_.begin(), declared_.end(),
                                         [&](const Declared& d) { return d.control == control; });
            if (it != declared_.end()) control->setDatabase(connection(it->database));
            control->refresh();
        }
        for (const Declared& d : declared_) {
            if (!d.atLoad || d.control->recordSource().isEmpty() ||
                std::find(Data1.begin(), Data1.end(), d.control) != Data1.end())
                continue;
            d.control->setDatabase(connection(d.database));
            d.control->refresh();
        }
    } catch (const data::DbError& e) {
        platform::tell(entry_.procedure, errorText(e.number(), e.description()),
                       platform::Icon::Exclamation);
        closeDataControls();
        accessDenied_ = true;
    }
}

void FormArchivio::closeDataControls() {
    for (const Declared& d : declared_) d.control->close();
    for (data::DataControl* control : Data1) control->close();
    connections_.clear();
}

data::Database& FormArchivio::database(const DatabaseRef& ref) {
    return *connection(ref);
}

std::shared_ptr<data::Database> FormArchivio::connection(const DatabaseRef& ref) {
    const std::filesystem::path file = ref.resolve();
    if (auto it = connections_.find(file); it != connections_.end() && it->second->isOpen())
        return it->second;
    std::error_code ec;
    if ((ref.area != Area::None && areaFolder(ref.area).empty()) ||
        !std::filesystem::is_regular_file(file, ec))
        throw data::DbError(
            data::err::FileNotFound,
            QStringLiteral("File non trovato: ") + QString::fromStdString(file.string()),
            QStringLiteral("File not found: ") + QString::fromStdString(file.string()));
    auto db = std::make_shared<data::Database>(
        file, data::Database::Open::ExistingOnly,
        ref.area == Area::WorkArea ? data::Sharing::Scratch : data::Sharing::Shared);
    connections_[file] = db;
    return db;
}

data::DataControl* FormArchivio::addDataControl(const QString& name, const DatabaseRef& database,
                                                const QString& recordSource, Read read) {
    auto* control = new data::DataControl(this);
    const bool array = name == QLatin1String("Data1");
    if (array) {
        control->setObjectName(QStringLiteral("Data1_%1").arg(Data1.size()));
        Data1.push_back(control);
    } else {
        control->setObjectName(name);
        named_.insert(name, control);
    }
    control->setDatabaseName(database.resolve());
    control->setRecordSource(recordSource);
    declared_.push_back({control, database, array || read == Read::AtLoad});
    return control;
}

data::DataControl* FormArchivio::dataControl(const QString& name) const {
    if (name == QLatin1String("Data1")) return Data1.empty() ? nullptr : Data1.front();
    return named_.value(name, nullptr);
}

void FormArchivio::Form_Activate() {
    if (unloaded_) return;
    if (accessDenied_) {
        closeWindow();
        return;
    }
    {
        WaitCursor wait;
        corvaneM().ErrOp = 0;
        Definizioni();
        AttivaForm(*this);
        afterActivation();
    }
    if (firstField_ && firstField_->isEnabled()) firstField_->setFocus();
}

void FormArchivio::Form_Deactivate() {
    if (unloaded_) return;
    afterDeactivation(DisattivaForm(*this));
}

void FormArchivio::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    // From here on no focus rule of the window runs: its data controls close.
    muteFocusRules();
    beforeUnload();
    RilasciaForm(*this);
    closeDataControls();
}

void FormArchivio::closeEvent(QCloseEvent* event) {
    if (!unloaded_) Form_Unload();
    QWidget::closeEvent(event);
}

QPushButton* FormArchivio::enterButton() const {
    auto usable = [this](QPushButton* b) {
        return b && isAncestorOf(b) && b->isEnabled() && b->isVisible();
    };
    // The focus of the window the form stands in (the main window's, or its own).
    if (auto* focused = qobject_cast<QPushButton*>(window()->focusWidget()); usable(focused))
        return focused;
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->isDefault() && usable(b)) return b;
    return nullptr;
}

void FormArchivio::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (QPushButton* b = enterButton()) {
            b->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void FormArchivio::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A size other than the arrangement's, neither maximised nor minimised,
    // is the user's: the window's own from now on.
    if (QMdiSubWindow* sub = subWindow(); sub && arrangedPixels_.isValid() && !arranging_ &&
                                          !sub->isMaximized() && !sub->isMinimized() &&
                                          sub->size() != arrangedPixels_)
        arrangedPixels_ = QSize();
    Form_Resize();
}

bool FormArchivio::event(QEvent* event) {
    // A control shown, hidden or moved: the room needed may have changed.
    if (event->type() == QEvent::LayoutRequest) updateRoomNeeded();
    return QWidget::event(event);
}

void FormArchivio::setDesignSize(int heightTwips, int widthTwips) {
    designTwips_ = QSize(widthTwips, heightTwips);
}

void FormArchivio::followWindow(QWidget* child, Follow how) {
    followed_.push_back({child, how, {}, false});
    if (marginsMeasured_) measureMargins();
}

void FormArchivio::followDesigned(QWidget* child, Follow how, QPoint leftTop, QSize margins,
                                  int height) {
    const int width = designTwips_.width() - margins.width();
    if (how == Follow::Stretch)
        child->setGeometry(twipsRect(child, leftTop.x(), leftTop.y(), width,
                                     designTwips_.height() - margins.height()));
    else
        child->setGeometry(
            twipsRect(child, leftTop.x(), 0, width, height)
                .translated(0, topInParent(child, designTwips_.height() - margins.height())));
    followed_.push_back({child, how, margins, true});
}

void FormArchivio::measureMargins() {
    if (designTwips_.isEmpty()) designTwips_ = QSize(widthTwips(), heightTwips());
    // Each follower's room as designed: a frame laying out controls of its
    // own never gets less, so that they are never pressed one over another.
    for (Followed& f : followed_)
        if (f.child && f.room.isEmpty()) f.room = f.child->size();
    for (Followed& f : followed_) {
        if (!f.child || f.designed) continue;
        const int dpiX = logicalDpiX(), dpiY = logicalDpiY();
        const int w = pixelsToTwips(f.child->width(), dpiX);
        const int h =
            pixelsToTwips(f.how == Follow::Stretch ? f.child->height() : f.child->y(), dpiY);
        f.margins = QSize(designTwips_.width() - w, designTwips_.height() - h);
    }
    marginsMeasured_ = true;
}

namespace {

// Top-level layouts of a window's widgets, outer ones first, placed now as
// they will be when the window shows.
void placeLayouts(QWidget& window) {
    std::vector<std::pair<int, QLayout*>> layouts;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->layout()) continue;
        int depth = 0;
        for (QWidget* p = w; p && p != &window; p = p->parentWidget()) ++depth;
        layouts.emplace_back(depth, w->layout());
    }
    if (window.layout()) layouts.emplace_back(0, window.layout());
    std::stable_sort(layouts.begin(), layouts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, layout] : layouts) {
        layout->invalidate();
        layout->activate();
    }
}

// The controls a user reads or types into, in the window's coordinates;
// what a list, a spin box or a combo box holds inside is its own.
std::vector<std::pair<QWidget*, QRect>> readableControls(QWidget& window) {
    std::vector<std::pair<QWidget*, QRect>> found;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        const bool control = w->inherits("QLabel") || w->inherits("QLineEdit") ||
                             w->inherits("QAbstractButton") || w->inherits("QComboBox") ||
                             w->inherits("QAbstractItemView") || w->inherits("QAbstractSpinBox");
        if (!control || !w->isVisibleTo(&window)) continue;
        bool inner = false;
        for (QWidget* p = w->parentWidget(); p && p != &window && !inner; p = p->parentWidget())
            inner = p->inherits("QAbstractItemView") || p->inherits("QAbstractSpinBox") ||
                    p->inherits("QComboBox");
        if (!inner) found.emplace_back(w, QRect(w->mapTo(&window, QPoint(0, 0)), w->size()));
    }
    return found;
}

}  // namespace

void FormArchivio::measureLeast() {
    // Measured with the style's sizes of every control, as they show.
    ensurePolished();
    QMdiSubWindow* sub = subWindow();
    // The caption whole: the narrowest window whose title bar draws it all,
    // in the type it has at the designed width.
    int captionWidth = 0;
    if (sub && !sub->windowTitle().isEmpty()) {
        fitCaption(*sub);
        const QSize designed = sub->size();
        int whole = designed.width(), cut = 0;
        if (drawnCaption(*sub) == sub->windowTitle()) {
            while (whole - cut > 1) {
                const int mid = (whole + cut) / 2;
                sub->resize(mid, designed.height());
                (drawnCaption(*sub) == sub->windowTitle() ? whole : cut) = mid;
            }
        }
        sub->resize(designed);
        captionWidth = whole;
    }
    // The title bar and the borders around the window's contents; the
    // contents as the frame holds them when it shows, laid out as designed.
    const QMargins margins = sub ? sub->contentsMargins() : QMargins();
    if (sub) resize(sub->contentsRect().size());
    placeLayouts(*this);
    // A window that lays out its controls itself keeps them so in a smaller
    // window too: the window shows less of it.
    if (sub && layout() && !designTwips_.isEmpty()) setMinimumSize(size());
    // The first row: the controls whose top lies within a box's height of
    // the topmost one. A list or a box counts one line of its height; a
    // list, which scrolls, none of its width.
    QLineEdit probe;
    probe.setFont(font());
    const int line = probe.sizeHint().height();
    const auto controls = readableControls(*this);
    int top = std::numeric_limits<int>::max();
    for (const auto& [w, r] : controls) top = std::min(top, r.top());
    int bottom = 0, right = 0;
    for (const auto& [w, r] : controls) {
        if (r.top() - top >= line) continue;
        bottom = std::max(bottom, r.top() + std::min(r.height(), line));
        if (!w->inherits("QAbstractItemView")) right = std::max(right, r.left() + r.width());
    }
    for (const QPointer<QWidget>& w : keptInSight_) {
        if (!w || !isAncestorOf(w)) continue;
        const QRect r(w->mapTo(this, QPoint(0, 0)), w->size());
        bottom = std::max(bottom, r.top() + r.height());
        right = std::max(right, r.left() + r.width());
    }
    firstRow_ = QSize(right, bottom);
    frameMargins_ = margins;
    captionWidth_ = captionWidth;
    reckonLeast();
}

void FormArchivio::reckonLeast() {
    if (!firstRow_.isValid()) return;
    const QSize edges(frameMargins_.left() + frameMargins_.right(),
                      frameMargins_.top() + frameMargins_.bottom());
    // The room in sight at the least size: the first row's, beside each bar
    // the form's room makes the window show there. A bar once shown stays
    // reckoned, so that the room only grows and the reckoning ends.
    bool across = false, down = false;
    QSize sight;
    for (;;) {
        const int extent = scroll_ ? scroll_->barExtent() : 0;
        sight =
            QSize(std::max(firstRow_.width() + (down ? extent : 0), captionWidth_ - edges.width()),
                  firstRow_.height() + (across ? extent : 0));
        if (!scroll_) break;
        const auto [a, d] = scroll_->barsAt(sight);
        if ((!a || across) && (!d || down)) break;
        across = across || a;
        down = down || d;
    }
    QWidget* frame = windowFrame();
    leastTwips_ = QSize(pixelsToTwips(sight.width() + edges.width(), frame->logicalDpiX()),
                        pixelsToTwips(sight.height() + edges.height(), frame->logicalDpiY()));
}

QSize FormArchivio::keptSize() {
    return sizeToKeep(arrangedPixels_.isValid() ? ownTwips_ : QSize(widthTwips(), heightTwips()));
}

void FormArchivio::placeArranged(const QRect& geometry) {
    QMdiSubWindow* sub = subWindow();
    if (!sub) return;
    if (!arrangedPixels_.isValid()) ownTwips_ = QSize(widthTwips(), heightTwips());
    arranging_ = true;
    sub->setGeometry(geometry);
    arranging_ = false;
    // An arranged window shows its first row, whatever part of it the
    // focus had brought into sight in a smaller window.
    if (scroll_) scroll_->showTopLeft();
    // The size it took: a window never smaller than its least keeps that.
    arrangedPixels_ = sub->size();
}

QSize FormArchivio::sizeToKeep(QSize twips) const {
    if (leastTwips_.isEmpty() || designTwips_.isEmpty()) return twips;
    QSize kept(twips.width() < leastTwips_.width() ? designTwips_.width() : twips.width(),
               twips.height() < leastTwips_.height() ? designTwips_.height() : twips.height());
    // The designed side can itself be shorter than the least: the designed
    // width is too narrow for the first row beside the bar down the side that
    // a window lower than designed has (and the designed height for the one
    // across a narrower one). Such a window is given its least on that side.
    if (kept.height() < designTwips_.height())
        kept.setWidth(std::max(kept.width(), leastTwips_.width()));
    if (kept.width() < designTwips_.width())
        kept.setHeight(std::max(kept.height(), leastTwips_.height()));
    return kept;
}

void FormArchivio::showGridView(bool on) {
    if (!Griglia) return;
    // The grid view stands in place of the pages and has their room.
    if (on) {
        for (QWidget* page : Pagina) page->hide();
        Griglia->show();
        Griglia->raise();
    } else {
        Griglia->hide();
        if (Pag >= 1 && Pag <= Pagina.size()) Pagina[Pag - 1]->show();
    }
}

int FormArchivio::topInParent(const QWidget* child, int topTwips) const {
    // A top measured from the window's top edge, on the child's parent.
    const int y = twipsToPixels(topTwips, logicalDpiY());
    const QWidget* parent = child->parentWidget();
    return parent && parent != this ? parent->mapFrom(this, QPoint(0, y)).y() : y;
}

QSize FormArchivio::resizeMargins(const QWidget* child) const {
    for (const Followed& f : followed_)
        if (f.child == child) return f.margins;
    return {};
}

void FormArchivio::setResizeMargins(const QWidget* child, QSize margins) {
    for (Followed& f : followed_)
        if (f.child == child) f.margins = margins;
}

QSize FormArchivio::frameExtra() const {
    const QMdiSubWindow* sub = subWindow();
    if (!sub || !scroll_) return {0, 0};
    return sub->size() - sub->contentsRect().size();
}

QSize FormArchivio::laidOutTwips() const {
    if (!scroll_) {
        const QWidget* frame = subWindow() ? static_cast<const QWidget*>(subWindow()) : this;
        return {pixelsToTwips(frame->width(), frame->logicalDpiX()),
                pixelsToTwips(frame->height(), frame->logicalDpiY())};
    }
    const QSize pixels = size() + frameExtra();
    return {pixelsToTwips(pixels.width(), logicalDpiX()),
            pixelsToTwips(pixels.height(), logicalDpiY())};
}

QSize FormArchivio::roomNeeded() const {
    if (layout() || !marginsMeasured_) return minimumSize();
    const QSize extra = frameExtra();
    const int dpiX = logicalDpiX(), dpiY = logicalDpiY();
    auto followed = [this](const QWidget* w) {
        return std::any_of(followed_.begin(), followed_.end(),
                           [w](const Followed& f) { return f.child == w; });
    };
    // What a follower shows needs: a frame laying out controls its designed
    // room; a list or a box its own least; any other frame the controls
    // placed in it that do not follow.
    auto needs = [&](const Followed& f) {
        if (f.child->layout()) return f.room;
        QSize need = f.child->minimumSizeHint().expandedTo(QSize(0, 0));
        if (f.child->inherits("QAbstractScrollArea")) return need;
        for (QWidget* c : f.child->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!c->isWindow() && c->isVisibleTo(f.child) && !followed(c))
                need = need.expandedTo(QSize(c->x() + c->width(), c->y() + c->height()));
        return need;
    };
    QSize least(0, 0);
    for (const QWidget* c : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!c->isWindow() && c->isVisibleTo(this) && !followed(c))
            least = least.expandedTo(QSize(c->x() + c->width(), c->y() + c->height()));
    for (const Followed& f : followed_) {
        if (!f.child || !f.child->isVisibleTo(this)) continue;
        const QSize margins(twipsToPixels(f.margins.width(), dpiX) - extra.width(),
                            twipsToPixels(f.margins.height(), dpiY) - extra.height());
        const QSize need = needs(f);
        least = least.expandedTo(
            QSize(margins.width() + need.width(),
                  margins.height() + (f.how == Follow::Stretch ? need.height() : 0)));
    }
    // The designed room holds it all where only the rounding of twips to
    // pixels says otherwise.
    if (!designTwips_.isEmpty()) {
        const QSize designed(twipsToPixels(designTwips_.width(), dpiX) - extra.width(),
                             twipsToPixels(designTwips_.height(), dpiY) - extra.height());
        if (least.width() > designed.width() && least.width() - designed.width() <= 2)
            least.setWidth(designed.width());
        if (least.height() > designed.height() && least.height() - designed.height() <= 2)
            least.setHeight(designed.height());
    }
    return least;
}

void FormArchivio::updateRoomNeeded() {
    if (!scroll_ || layout() || !marginsMeasured_) return;
    const QSize least = roomNeeded();
    if (least == minimumSize()) return;
    setMinimumSize(least);
    reckonLeast();
    // The scrolled room sized again once the change that asked settled.
    if (roomPending_) return;
    roomPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            roomPending_ = false;
            if (scroll_) scroll_->roomChanged();
        },
        Qt::QueuedConnection);
}

void FormArchivio::Form_Resize() {
    if (!marginsMeasured_ || windowStateCode() == 1) return;
    const QSize laidOut = laidOutTwips();
    const int height = laidOut.height();
    const int width = laidOut.width();
    const int dpiX = logicalDpiX(), dpiY = logicalDpiY();
    for (const Followed& f : followed_) {
        if (!f.child) continue;
        if (height <= f.margins.height() || width <= f.margins.width()) continue;
        int w = twipsToPixels(width - f.margins.width(), dpiX);
        int h = twipsToPixels(height - f.margins.height(), dpiY);
        int top = f.how == Follow::Stretch ? f.child->y()
                                           : topInParent(f.child, height - f.margins.height());
        if (f.how == Follow::KeepHeight) h = f.child->height();
        // A frame of the window never reaches past the window's room, where
        // the designed margins and the window's own frame would leave it so.
        if (scroll_ && f.child->parentWidget() == this) {
            w = std::min(w, this->width() - f.child->x());
            if (f.how == Follow::Stretch)
                h = std::min(h, this->height() - top);
            else
                top = std::min(top, this->height() - h);
        }
        f.child->setGeometry(f.child->x(), top, w, h);
    }
    updateRoomNeeded();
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
    return qobject_cast<QMdiSubWindow*>(scroll_ ? scroll_->parentWidget() : parentWidget());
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

QRect twipsRect(const QWidget* widget, int left, int top, int width, int height) {
    const int dx = widget->logicalDpiX(), dy = widget->logicalDpiY();
    return {twipsToPixels(left, dx), twipsToPixels(top, dy), twipsToPixels(width, dx),
            twipsToPixels(height, dy)};
}

QFrame* FormArchivio::addDesignedPage(int left, int top, int width, int height) {
    auto* page = new QFrame(this);
    page->setObjectName(QStringLiteral("Pagina0"));
    page->setFrameShape(QFrame::StyledPanel);
    page->setGeometry(twipsRect(this, left, top, width, height));
    Pagina.append(page);
    followWindow(page);
    return page;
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
