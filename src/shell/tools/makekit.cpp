// Build step: writes the installation kit (the files the first start expects
// in the start-up directory) into a folder, with the password digest of a
// file; or makes such a digest file from a password read on standard input.
//
//     dorvi_kit <kit folder> <program file> <reports folder> <digest file>
//     dorvi_kit --impronta < password > digest file

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <cstring>

#include "framework/password.h"
#include "shell/installkit.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--impronta") == 0) {
        QTextStream in(stdin);
        const QString password = in.readLine();
        if (password.isEmpty()) {
            std::fprintf(stderr, "dorvi_kit: nessuna password sull'ingresso\n");
            return 2;
        }
        std::printf("%s\n", qPrintable(framework::passwordDigestLine(password)));
        return 0;
    }
    if (argc != 5) {
        std::fprintf(stderr,
                     "uso: dorvi_kit <cartella kit> <programma> <cartella report> <impronta>\n"
                     "     dorvi_kit --impronta < password\n");
        return 2;
    }
    const shell::KitResult r = shell::writeKit(argv[1], argv[2], argv[3], argv[4]);
    for (const QString& w : r.warnings)
        std::fprintf(stderr, "dorvi_kit: avviso: %s\n", qPrintable(w));
    for (const QString& e : r.errors)
        std::fprintf(stderr, "dorvi_kit: errore: %s\n", qPrintable(e));
    return r.errors.isEmpty() ? 0 : 1;
}
