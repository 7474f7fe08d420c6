#pragma once

// The floor of a printout: the pages a print made (its transcript), drawn with
// QPainter straight into PDF documents, as many as the print made, each into a
// new file of `folder` as the PDF printer makes one for every document, with
// the same lines, fonts, sizes and page layout, and nothing else. Returns the
// files it wrote; a later call writes new ones again.

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/printer.h"

namespace bench {

inline std::vector<std::filesystem::path> drawPdfDocuments(
    const std::vector<platform::PrintedDocument>& documents, const std::filesystem::path& folder,
    const QPageLayout& layout) {
    static int made = 0;
    std::vector<std::filesystem::path> files;
    for (const platform::PrintedDocument& document : documents) {
        files.push_back(folder / ("floor_" + std::to_string(++made) + ".pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(files.back().string()));
        printer.setPageLayout(layout);
        QPainter painter(&printer);
        const double toDevice = printer.resolution() / 72.0;
        QFont font;
        double ascent = 0;
        for (size_t p = 0; p < document.pages.size(); ++p) {
            if (p > 0) printer.newPage();
            double top = 0;
            for (const platform::PrintedLine& line : document.pages[p].lines) {
                if (font.family() != line.font || font.pointSizeF() != line.size ||
                    font.bold() != line.bold) {
                    font = QFont(line.font);
                    font.setPointSizeF(line.size);
                    font.setStyleHint(QFont::TypeWriter);
                    font.setBold(line.bold);
                    painter.setFont(font);
                    ascent = QFontMetricsF(font, &printer).ascent();
                }
                painter.drawText(QPointF(0, top * toDevice + ascent), line.text);
                top += line.size * platform::LineSpacing;
            }
        }
        painter.end();
    }
    return files;
}

}  // namespace bench
