#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QMap>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <ostream>

#include "framework/corvanem.h"
#include "platform/messages.h"

// Readable texts in the failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The texts of a real question's buttons, read as it shows and answered No.
QStringList questionButtons(platform::Buttons buttons) {
    QStringList texts;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        for (QAbstractButton* b : box->buttons()) texts << b->text().remove(QLatin1Char('&'));
        if (QAbstractButton* no = box->button(QMessageBox::No)) no->click();
    });
    const platform::MessageService* previous = platform::setMessageService(nullptr);
    EXPECT_EQ(platform::ask(QStringLiteral("Dipendenti"),
                            QStringLiteral("Confermi cancellazione dipendente"),
                            platform::Icon::Question, buttons),
              platform::Answer::No);
    platform::setMessageService(const_cast<platform::MessageService*>(previous));
    texts.sort();
    return texts;
}

TEST(MessageLanguage, TheToolkitsButtonsSpeakTheMessageLanguage) {
    struct Case {
        int flagLingua;
        platform::Buttons buttons;
        QStringList texts;  // sorted
    };
    using B = platform::Buttons;
    const Case cases[] = {
        {0, B::YesNo, {"No", "Sì"}},
        {0, B::YesNoCancel, {"Annulla", "No", "Sì"}},
        {1, B::YesNo, {"No", "Yes"}},
        {1, B::YesNoCancel, {"Cancel", "No", "Yes"}},
        {0, B::YesNo, {"No", "Sì"}},  // and back again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flagLingua);
        framework::setMessageLanguage(c.flagLingua);
        EXPECT_EQ(framework::english(), c.flagLingua != 0);
        EXPECT_EQ(questionButtons(c.buttons), c.texts);
    }
    framework::setMessageLanguage(0);
}

}  // namespace

namespace {

// A file dialog of the toolkit over a folder of two files, as a dialog of the
// program shows it: the texts of its detail list, row by file name and
// column, once the folder is read.
struct ShownFolder {
    QMap<QString, QStringList> rows;  // name -> size, kind, date
    QStringList headers;
    // Every column as wide as its widest text, and all of them in sight.
    bool columnsWhole = true;
};

ShownFolder showFolder(const QString& folder) {
    QFileDialog dialog(nullptr, QStringLiteral("Stampa su file"), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    EXPECT_NE(list, nullptr);
    if (!list) return {};
    QAbstractItemModel* model = list->model();
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(list->rootIndex()) == 2; }));
    QApplication::processEvents();
    // The dialog took the room its columns need.
    ShownFolder shown;
    shown.columnsWhole =
        QTest::qWaitFor([&] { return list->header()->length() <= list->viewport()->width(); });
    for (int c = 0; c < model->columnCount(list->rootIndex()); ++c)
        shown.headers << model->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < model->rowCount(list->rootIndex()); ++r) {
        QStringList texts;
        for (int c = 1; c < model->columnCount(list->rootIndex()); ++c) {
            const QModelIndex cell = model->index(r, c, list->rootIndex());
            texts << cell.data().toString();
            const int needed = list->fontMetrics().horizontalAdvance(texts.last());
            if (list->header()->sectionSize(c) < needed) shown.columnsWhole = false;
        }
        shown.rows.insert(model->index(r, 0, list->rootIndex()).data().toString(), texts);
    }
    return shown;
}

// The toolkit's dates, numbers and file sizes (the file dialog the print
// dialog opens for its output file) follow the message language, as its
// buttons do, and the dialog's columns show them whole.
TEST(MessageLanguage, TheToolkitsDatesNumbersAndSizesSpeakTheMessageLanguage) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto write = [&](const char* name, int bytes) {
        QFile f(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
    };
    write("corta.txt", 56);
    write("lunga.txt", 8192);
    const QDateTime changed =
        QFileInfo(folder.filePath(QStringLiteral("lunga.txt"))).lastModified();

    const struct {
        int flagLingua;
        QLocale locale;
        const char* number;
        const char* small;
        const char* large;
    } cases[] = {
        {0, QLocale(QLocale::Italian, QLocale::Italy), "1.234,5", "56 byte", "8,00 KiB"},
        {1, QLocale(QLocale::English, QLocale::UnitedStates), "1,234.5", "56 bytes", "8.00 KiB"},
        {0, QLocale(QLocale::Italian, QLocale::Italy), "1.234,5", "56 byte", "8,00 KiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flagLingua);
        framework::setMessageLanguage(c.flagLingua);
        EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), QString::fromLatin1(c.number));
        const ShownFolder shown = showFolder(folder.path());
        ASSERT_EQ(shown.rows.size(), 2);
        EXPECT_EQ(shown.rows.value(QStringLiteral("corta.txt")).value(0),
                  QString::fromLatin1(c.small));
        EXPECT_EQ(shown.rows.value(QStringLiteral("lunga.txt")).value(0),
                  QString::fromLatin1(c.large));
        EXPECT_EQ(shown.rows.value(QStringLiteral("lunga.txt")).value(2),
                  c.locale.toString(changed, QLocale::ShortFormat));
        EXPECT_TRUE(shown.columnsWhole) << shown.rows.value(QStringLiteral("lunga.txt"))
                                               .join(QLatin1String(" | "))
                                               .toStdString();
    }
    framework::setMessageLanguage(0);
}

}  // namespace
