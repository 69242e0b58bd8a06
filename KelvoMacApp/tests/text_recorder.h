#pragma once
// A paint device that records each run of text drawn on it with its box and
// the painter's clip around it (both in the device's coordinates), to find
// texts that overprint, spill or are cut: what a person sees as a garbled row.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRectF>
#include <QRegion>
#include <QTextItem>
#include <QTransform>

#include <optional>
#include <vector>

namespace kelvo::app::testing {

struct DrawnText {
    QString text;
    QRectF box;
    std::optional<QRectF> clip{};  // the bounds of the painter's clip; none when it clips nothing

    // Part of the text is clipped away at its start or end, and no "…" says so.
    bool cutWithoutEllipsis(double slack = 0.5) const {
        if (!clip || text.endsWith(QChar(0x2026))) return false;
        return box.left() < clip->left() - slack || box.right() > clip->right() + slack;
    }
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
        // QPainter hands an engine without its own clipping each clip in
        // the coordinates of its transform, with how it joins the last one.
        void updateState(const QPaintEngineState& state) override {
            const DirtyFlags dirty = state.state();
            if (dirty & DirtyTransform) transform_ = state.transform();
            if (dirty & DirtyClipEnabled) clipEnabled_ = state.isClipEnabled();
            if (!(dirty & (DirtyClipRegion | DirtyClipPath))) return;
            const QRectF area = transform_.mapRect(dirty & DirtyClipRegion ? QRectF(state.clipRegion().boundingRect())
                                                                           : state.clipPath().boundingRect());
            switch (state.clipOperation()) {
            case Qt::NoClip: clip_.reset(); break;
            case Qt::ReplaceClip: clip_ = area; clipEnabled_ = true; break;
            case Qt::IntersectClip: clip_ = clip_ ? clip_->intersected(area) : area; clipEnabled_ = true; break;
            }
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawRects(const QRectF*, int) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override {
            QRectF box(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            device_.texts_.push_back({item.text(), transform_.mapRect(box), clipEnabled_ ? clip_ : std::nullopt});
        }
        Type type() const override { return User; }

    private:
        TextRecorder& device_;
        QTransform transform_;
        std::optional<QRectF> clip_;
        bool clipEnabled_ = false;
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
