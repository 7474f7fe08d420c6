#include "platform/toolkitlanguage.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <algorithm>
#include <memory>

namespace platform {

namespace {

// The toolkit's Italian texts, loaded once and installed while Italian holds.
QTranslator* italian() {
    static std::unique_ptr<QTranslator> translator;
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto t = std::make_unique<QTranslator>();
        if (t->load(QStringLiteral("qtbase_it"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            translator = std::move(t);
    }
    return translator.get();
}

// The columns of the file model whose texts depend on the language.
constexpr int SizeColumn = 1;
constexpr int DateColumn = 3;

class FileListTexts : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid() ||
            (index.column() != SizeColumn && index.column() != DateColumn))
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        if (index.column() == SizeColumn)
            return info.isDir() ? QIdentityProxyModel::data(index, role)
                                : QLocale().formattedDataSize(info.size());
        return QLocale().toString(info.lastModified(), QLocale::ShortFormat);
    }
};

// A file dialog as wide as its list's columns need, as far as the screen
// allows: no column is cut at the list's edge.
void widenToColumns(QFileDialog* dialog, QTreeView* list) {
    const int missing = list->header()->length() - list->viewport()->width();
    if (missing <= 0) return;
    int width = dialog->width() + missing;
    if (const QScreen* screen = dialog->screen())
        width = std::min(width, screen->availableGeometry().width());
    if (width > dialog->width()) dialog->resize(width, dialog->height());
}

// Gives every file dialog the list texts of the toolkit's language as it
// shows, columns as wide as what they show, and the room to show them.
class FileDialogTexts : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        if (!dialog || dialog->proxyModel()) return false;
        QAbstractProxyModel* texts = fileListTexts(dialog);
        dialog->setProxyModel(texts);
        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        auto* files = qobject_cast<QFileSystemModel*>(texts->sourceModel());
        if (!list || !files) return false;
        for (int c = 1; c < list->header()->count(); ++c)
            list->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        // Once a folder's files are listed and the columns took their widths.
        QPointer<QFileDialog> shown = dialog;
        QPointer<QTreeView> view = list;
        connect(files, &QFileSystemModel::directoryLoaded, dialog, [shown, view] {
            QTimer::singleShot(0, shown, [shown, view] {
                if (shown && view) widenToColumns(shown, view);
            });
        });
        return false;
    }
};

void watchFileDialogs() {
    static bool watching = false;
    if (watching) return;
    watching = true;
    qApp->installEventFilter(new FileDialogTexts(qApp));
}

}  // namespace

QAbstractProxyModel* fileListTexts(QObject* parent) {
    return new FileListTexts(parent);
}

bool setToolkitLanguage(bool english) {
    if (!QCoreApplication::instance()) return false;
    QLocale::setDefault(english ? QLocale(QLocale::English, QLocale::UnitedStates)
                                : QLocale(QLocale::Italian, QLocale::Italy));
    // The windows already standing take the new dates and numbers too.
    QEvent changed(QEvent::LocaleChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &changed);
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) watchFileDialogs();
    QTranslator* t = italian();
    if (!t) return english;
    static bool installed = false;
    if (english && installed)
        installed = !QCoreApplication::removeTranslator(t);
    else if (!english && !installed)
        installed = QCoreApplication::installTranslator(t);
    return true;
}

}  // namespace platform
