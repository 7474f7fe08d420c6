#pragma once

// Fixture of the framework tests: a temporary installation with the
// settings database, a company database holding the table Articoli, a fake
// main window, a message recorder and the end-of-program trap; and a small
// archive form over Articoli.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QString>
#include <filesystem>
#include <memory>

#include "common/forms/formtestenvironment.h"
#include "common/temparea.h"
#include "framework/archiveform.h"
#include "platform/beep.h"
#include "platform/endprogram.h"
#include "platform/messages.h"

namespace testing_support {

// An archive form over Articoli (Codice unique, Descrizione, Data), in the
// page layout; it counts its Inserisci and GesProg calls.
class FrmArticoli : public framework::ArchiveForm {
public:
    // What GesProg answers to a duplicate code.
    enum class Duplicato { Rinuncia, Successivo, Insiste };

    FrmArticoli(const std::filesystem::path& database, const QString& parola = "Articoli",
                const QString& source = "Articoli", int pagine = 1);

    void Inserisci() override;
    void GesProg() override;

    QLineEdit* FCodice = nullptr;
    QLineEdit* FDescr = nullptr;
    QLineEdit* FData = nullptr;
    Duplicato duplicato = Duplicato::Rinuncia;
    int inserisci = 0;
    int gesProg = 0;
};

class FrameworkTest : public ::testing::Test {
protected:
    FrameworkTest();
    ~FrameworkTest() override;

    std::filesystem::path archivio() const { return area.company() / "Archivio.mdb"; }
    std::filesystem::path impostazioni() const { return area.dataArea() / "Impostazioni.mdb"; }
    // Rows with Codice 1..n and Descrizione "Articolo <n>".
    void addRows(int n);
    int rowCount(const QString& where = {});
    // A form loaded and activated as the main window does it.
    std::unique_ptr<FrmArticoli> open(const QString& parola = "Articoli",
                                      const QString& source = "Articoli", int pagine = 1);
    QString settingsText(const QString& parola);
    void writeSettings(const QString& parola, const QByteArray& text);

    FormTestEnvironment env;
    TempArea& area = env.area;
    FakeCommandSurface& surface = env.surface;
    platform::MessageRecorder& messages = env.messages;
    platform::EndProgramTrap& trap = env.trap;
    platform::BeepRecorder& beeps = env.beeps;
};

}  // namespace testing_support
