#pragma once
// A paint device that records each run of text drawn on it with its box (in
// the device's coordinates), to find texts that overprint or spill: what a
// person sees as a garbled row.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QTextItem>
#include <QTransform>

#include <vector>

namespace kelvo::app::testing {

struct DrawnText {
    QString text;
    QRectF box;
};

class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(QSize size) : size_(size), engine_(*this) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    const std::vector<DrawnText>& texts() const { return texts_; }
    void clear() { texts_.clear(); }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        case PdmDepth: return 32;
        case PdmNumColors: return 0x7fffffff;
        default: return size_.width() * 254 / 96;  // millimetres, unused
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder& device) : QPaintEngine(AllFeatures), device_(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & DirtyTransform) transform_ = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawRects(const QRectF*, int) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override {
            QRectF box(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            device_.texts_.push_back({item.text(), transform_.mapRect(box)});
        }
        Type type() const override { return User; }

    private:
        TextRecorder& device_;
        QTransform transform_;
    };

    QSize size_;
    mutable Engine engine_;
    std::vector<DrawnText> texts_;
};

// The first pair of drawn texts whose boxes overlap by more than `slack`
// points each way, as "a / b"; empty when none do.
inline QString firstOverlap(const std::vector<DrawnText>& texts, double slack = 0.5) {
    for (std::size_t a = 0; a < texts.size(); ++a)
        for (std::size_t b = a + 1; b < texts.size(); ++b) {
            QRectF common = texts[a].box.intersected(texts[b].box);
            if (common.width() > slack && common.height() > slack) return texts[a].text + " / " + texts[b].text;
        }
    return {};
}

}  // namespace kelvo::app::testing
