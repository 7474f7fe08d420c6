// Build step: writes the installation kit (the files the first start expects
// in the start-up directory) into a folder.
//
//     dorvi_kit <kit folder> <program file> <reports folder>

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "shell/installkit.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "uso: dorvi_kit <cartella kit> <programma> <cartella report>\n");
        return 2;
    }
    const shell::KitResult r = shell::writeKit(argv[1], argv[2], argv[3]);
    for (const QString& w : r.warnings)
        std::fprintf(stderr, "dorvi_kit: avviso: %s\n", qPrintable(w));
    for (const QString& e : r.errors)
        std::fprintf(stderr, "dorvi_kit: errore: %s\n", qPrintable(e));
    return r.errors.isEmpty() ? 0 : 1;
}
