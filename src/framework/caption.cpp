#include "framework/caption.h"

#include <QMdiSubWindow>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTabBar>
#include <QTextItem>

namespace framework {

namespace {

// A paint engine that keeps the texts drawn on it and draws nothing.
class TextRecorder : public QPaintEngine {
public:
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    }
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
    Type type() const override { return QPaintEngine::User; }

    QStringList texts;
};

// A device of the widget's size and resolution that paints through it.
class TextDevice : public QPaintDevice {
public:
    explicit TextDevice(const QWidget& like) : like_(like) {}
    QPaintEngine* paintEngine() const override { return &engine; }

    mutable TextRecorder engine;

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
                return like_.width();
            case PdmHeight:
                return like_.height();
            case PdmDpiX:
            case PdmPhysicalDpiX:
                return like_.logicalDpiX();
            case PdmDpiY:
            case PdmPhysicalDpiY:
                return like_.logicalDpiY();
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return int(devicePixelRatioFScale());
            default:
                return QPaintDevice::metric(m);
        }
    }

private:
    const QWidget& like_;
};

}  // namespace

QString drawnCaption(QMdiSubWindow& sub) {
    // The title bar alone, painted as the window paints it.
    QStyleOptionTitleBar option;
    option.initFrom(&sub);
    const int height = sub.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &sub);
    TextDevice device(sub);
    sub.render(&device, QPoint(), QRegion(0, 0, sub.width(), height + 4),
               QWidget::DrawWindowBackground);
    const QString title = sub.windowTitle();
    for (const QString& text : device.engine.texts)
        if (!text.isEmpty() && (text == title || text.endsWith(QChar(0x2026)))) return text;
    return device.engine.texts.isEmpty() ? QString() : device.engine.texts.first();
}

void fitCaption(QMdiSubWindow& sub) {
    QWidget* form = sub.widget();
    // The form, also where it stands in a scrolled room.
    if (auto* room = qobject_cast<QScrollArea*>(form)) form = room->widget();
    QFont type = form ? form->font() : sub.font();
    if (form) {
        // The window keeps its own type whatever the title bar's: a type
        // whose every property is its own takes nothing from its parent.
        type.setResolveMask(QFont::AllPropertiesResolved);
        form->setFont(type);
    }
    sub.setFont(type);
    const QString title = sub.windowTitle();
    if (title.isEmpty() || drawnCaption(sub) == title) return;
    for (int stretch = 96; stretch >= 80; stretch -= 4) {
        QFont narrower = type;
        narrower.setStretch(stretch);
        sub.setFont(narrower);
        if (drawnCaption(sub) == title) return;
    }
    sub.setFont(type);
}

void fitTabLabels(QTabBar& bar, int width) {
    QFont type = bar.parentWidget() ? bar.parentWidget()->font() : bar.font();
    bar.setFont(type);
    for (int stretch = 96; stretch >= 80 && bar.sizeHint().width() > width; stretch -= 4) {
        type.setStretch(stretch);
        bar.setFont(type);
    }
}

}  // namespace framework
